orvane_add_test(motion_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MotionMathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MotionSettingsTest.cpp
  LIBS orvane_motion)
