// Scrolling the windows that are taller than the screen: the wheel over them, and the scroll
// bar's thumb dragged. (A click on the bar itself is part of the window hit test.)
#include <algorithm>
#include <cmath>

#include "gui/input.h"
#include "gui/window_view.h"

namespace {

bool insideFrame(const GuiWindow& w, int32_t viewHeight, int32_t x, int32_t y) {
  const WindowView v = windowView(w, viewHeight);
  return w.x1 <= x && x <= v.right && w.y1 <= y && y <= v.bottom;
}

// The window whose thumb the pointer holds, or null.
GuiWindow* heldWindow(GuiManager& gm) {
  if (gm.modal && gm.modal->thumbGrab >= 0) return gm.modal;
  for (GuiWindow* w : gm.stack)
    if (w && w->thumbGrab >= 0) return w;
  return nullptr;
}

}  // namespace

bool wheelTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y, float wheel) {
  const int32_t viewHeight = envViewportHeight(env);
  GuiWindow* target = nullptr;
  if (gm.modal) {
    if (insideFrame(*gm.modal, viewHeight, x, y)) target = gm.modal;
  } else {
    for (GuiWindow* w : gm.stack)
      if (w && insideFrame(*w, viewHeight, x, y)) {
        target = w;
        break;
      }
  }
  const bool scrolls = target && windowView(*target, viewHeight).scrolls();
  if (scrolls && std::isfinite(wheel)) {
    const double rows = std::clamp(double(wheel), -100.0, 100.0);
    scrollWindowBy(*target, viewHeight, -std::llround(rows * kWindowWheelStep));
  }
  return scrolls || gm.modal != nullptr;
}

bool scrollDragTest(GuiManager& gm, const GuiInputEnv& env, int32_t y) {
  GuiWindow* w = heldWindow(gm);
  if (!w) return false;
  scrollThumbTo(*w, envViewportHeight(env), int64_t(y) - w->thumbGrab);
  return true;
}

void endScrollDrag(GuiManager& gm) {
  if (gm.modal) gm.modal->thumbGrab = -1;
  for (GuiWindow* w : gm.stack)
    if (w) w->thumbGrab = -1;
}
