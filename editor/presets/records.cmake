add_library(orvane_presets_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EditorState.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CropAspect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresetRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorModel.cpp
)
target_include_directories(orvane_presets_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvane_presets_core PUBLIC orvane_geometry orvane_motion nlohmann_json::nlohmann_json)

# Loading a preset over the daemon link (Qt, coroutines).
add_library(orvane_presets_load STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LoadPreset.h
  ${CMAKE_CURRENT_LIST_DIR}/LoadPreset.cpp
)
target_include_directories(orvane_presets_load PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvane_presets_load PUBLIC orvane_presets_core orvane_daemon_link)
