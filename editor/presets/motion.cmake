# orvane_motion: the motion block and the motion math, Qt-free (the daemon links it too).
add_library(orvane_motion STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MotionSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MotionMath.cpp
)
target_include_directories(orvane_motion PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvane_motion PUBLIC orvane_geometry nlohmann_json::nlohmann_json)
