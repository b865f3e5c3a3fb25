# GUI drawing and text measuring. The NULL-driver tests need no display; the screenshot tests
# start a private Xvfb.
qv_test(test_gui_draw SOURCES text_measure_test.cpp draw_null_test.cpp
  DEPS qv_gui_draw qv_gui_input)
qv_test(test_gui_draw_screen SOURCES draw_screen_test.cpp
  DEPS qv_gui_draw qv_test_xvfb LABELS display)
