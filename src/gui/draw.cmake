# Drawing of the GUI with the engine's 2D calls, and the text measuring it shares with input.
qv_library(qv_gui_draw
  SOURCES draw.cpp draw_window.cpp draw_bars.cpp draw_primitives.cpp text_measure.cpp
  DEPS qv_gui_model qv_render Irrlicht::Irrlicht)
