# The generated GUI bitmaps as files on disk: present, decodable, sized and shaped for the GUI.
if(NOT QV_FUZZ)
  find_package(PNG REQUIRED)
  qv_test(test_bitmaps
    SOURCES bitmaps_test.cpp
    DEPS PNG::PNG
    LABELS tools)
  add_dependencies(test_bitmaps qv_data)
endif()
