orvane_add_test(presets_records_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PresetRecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CropAspectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorModelTest.cpp
  LIBS orvane_presets_core)

orvane_add_test(presets_load_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoadPresetTest.cpp
  LIBS orvane_presets_load)
