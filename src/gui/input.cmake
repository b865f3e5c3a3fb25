# Mouse and keyboard input of the GUI: pure rules over the GUI records, measured text supplied
# by the caller, so it needs no engine.
qv_library(qv_gui_input
  SOURCES input_hit.cpp input_click.cpp input_hover.cpp input_keys.cpp input_scroll.cpp
  DEPS qv_gui_model)
