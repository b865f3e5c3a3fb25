#include "app/quorvandel.h"

bool Quorvandel::OnEvent(const irr::SEvent& event) {
  // Every event may change what is shown.
  redraw = true;
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT) {
    lastMouseX = event.MouseInput.X;
    lastMouseY = event.MouseInput.Y;
  } else if (event.EventType == irr::EET_KEY_INPUT_EVENT) {
    controlHeld = event.KeyInput.Control;
  }
  return false;
}
