#include "gui/window_view.h"

#include <algorithm>
#include <cstdint>

#include "gui/window.h"

namespace {

int32_t fit(int64_t v) { return clampCoord(v); }

// The track between the arrows: its top and its length.
struct Track {
  int64_t top = 0, length = 0, thumb = 0;
};

Track trackOf(const WindowView& v) {
  Track t;
  t.top = v.up.y2;
  t.length = std::max<int64_t>(int64_t(v.down.y1) - v.up.y2, 0);
  t.thumb = int64_t(v.thumb.y2) - v.thumb.y1;
  return t;
}

}  // namespace

WindowView windowView(const GuiWindow& w, int32_t viewHeight) {
  WindowView v;
  const int64_t x2 = clampCoord(w.x2);
  const int64_t y1 = clampCoord(w.y1), y2 = clampCoord(w.y2);
  v.right = w.x2;
  v.bottom = w.y2;
  const int64_t clientTop = y1 + kClientTop;
  if (viewHeight <= 0 || y2 <= viewHeight || viewHeight <= clientTop) return v;
  v.bottom = viewHeight;
  v.scrollMax = fit(y2 - viewHeight);
  v.scroll = std::clamp(w.scrollY, int32_t(0), v.scrollMax);
  // The frame's edge from the stored value itself, so that moving a window by it lands it
  // where it should even when its rectangle is absurd.
  v.right = int32_t(std::min<int64_t>(int64_t(w.x2) + kWindowBarWidth, INT32_MAX));
  const int64_t top = clientTop, bottom = viewHeight;
  const int32_t barRight = fit(x2 + kWindowBarWidth);
  // The arrows take 16 and 15 pixels, as a list's do; a bar too short for both keeps what fits.
  const int64_t upBottom = std::min(top + 16, bottom);
  const int64_t downTop = std::max(bottom - 15, upBottom);
  v.up = GuiBox{fit(x2), fit(top), barRight, fit(upBottom)};
  v.down = GuiBox{fit(x2), fit(downTop), barRight, fit(bottom)};
  v.track = GuiBox{fit(x2), fit(upBottom - 1), barRight, fit(downTop + 1)};
  // The thumb is to the track what the view is to the whole client area.
  const int64_t length = downTop - upBottom;
  const int64_t shown = bottom - top, whole = shown + v.scrollMax;
  const int64_t thumb = std::clamp<int64_t>(length * shown / whole, std::min<int64_t>(10, length),
                                            length);
  const int64_t thumbTop = upBottom + (length - thumb) * v.scroll / v.scrollMax;
  v.thumb = GuiBox{fit(x2), fit(thumbTop), barRight, fit(thumbTop + thumb)};
  return v;
}

bool scrollWindowBy(GuiWindow& w, int32_t viewHeight, int64_t dy) {
  const WindowView v = windowView(w, viewHeight);
  const int32_t next =
      int32_t(std::clamp<int64_t>(int64_t(v.scroll) + dy, 0, int64_t(v.scrollMax)));
  const bool changed = next != w.scrollY;
  w.scrollY = next;
  return changed;
}

void scrollThumbTo(GuiWindow& w, int32_t viewHeight, int64_t thumbTop) {
  const WindowView v = windowView(w, viewHeight);
  if (!v.scrolls()) return;
  const Track t = trackOf(v);
  const int64_t room = t.length - t.thumb;
  if (room <= 0) return;
  const int64_t at = std::clamp<int64_t>(thumbTop - t.top, 0, room);
  w.scrollY = int32_t((at * v.scrollMax + room / 2) / room);
}

void scrollIntoView(GuiWindow& w, int32_t viewHeight, const GuiWidget& wd) {
  const WindowView v = windowView(w, viewHeight);
  if (!v.scrolls()) return;
  // The client rows shown: scroll .. scroll + shown, in widget coordinates.
  const int64_t shown = int64_t(v.bottom) - (int64_t(clampCoord(w.y1)) + kClientTop);
  const int64_t top = clampCoord(wd.y1), bottom = clampCoord(wd.y2);
  int64_t s = v.scroll;
  if (bottom > s + shown) s = bottom - shown;
  if (top < s) s = top;
  w.scrollY = int32_t(std::clamp<int64_t>(s, 0, v.scrollMax));
}
