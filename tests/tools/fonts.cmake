# The generated fonts as the engine loads them, and the web glyph table against its atlas.
if(NOT QV_FUZZ AND TARGET Irrlicht::Irrlicht)
  qv_test(test_fonts
    SOURCES fonts_engine_test.cpp webgl_glyphs_test.cpp fonts_test_support.cpp
    DEPS Irrlicht::Irrlicht qv_webgl_glyphs
    LABELS tools)
  # Where the data is generated, for runs without QV_DATA_DIR in the environment.
  target_compile_definitions(test_fonts PRIVATE QV_FONTS_TEST_DATA_DIR="${QV_DATA_OUT}")
  add_dependencies(test_fonts qv_data)
endif()
