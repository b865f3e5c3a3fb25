# GUI input: clicks, hovers and keys over the GUI records, with a fixed-width text measure.
qv_test(test_gui_input SOURCES input_click_test.cpp input_widgets_test.cpp
  input_scroll_test.cpp DEPS qv_gui_input)
