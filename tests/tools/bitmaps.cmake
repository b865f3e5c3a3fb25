# The generated GUI bitmaps as files on disk: present, decodable, sized and shaped for the GUI.
if(NOT QV_FUZZ)
  find_package(PNG REQUIRED)
  qv_test(test_bitmaps
    SOURCES bitmaps_test.cpp
    DEPS PNG::PNG
    LABELS tools)
  target_compile_definitions(test_bitmaps PRIVATE QV_BUILD_DATA_DIR="${QV_DATA_OUT}")
  add_dependencies(test_bitmaps qv_data)
endif()
