#include "gui/draw_window.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "render/render_context.h"
#include "gui/draw_primitives.h"
#include "gui/layout.h"
#include "gui/text_lines.h"
#include "gui/text_measure.h"
#include "gui/window.h"
#include "gui/window_view.h"

namespace {

constexpr int32_t kTopLimit = 46;  // windows stay below the toolbar
// Screen coordinates go through clampCoord (gui/layout.h) so stored rectangles with absurd
// values cannot overflow the arithmetic below; such parts are off screen anyway.

int32_t toInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

void shiftWindow(GuiWindow& w, int64_t dx, int64_t dy) {
  w.x1 = toInt32(w.x1 + dx);
  w.x2 = toInt32(w.x2 + dx);
  w.y1 = toInt32(w.y1 + dy);
  w.y2 = toInt32(w.y2 + dy);
}

void drawLabel(RenderContext& rc, const LabelData& d, const GuiRect& box) {
  drawText(rc, FONT_SEGOE, d.text, box, SColor(kBlack), false);
}

void drawEditField(RenderContext& rc, const EditFieldData& d, const GuiRect& box, bool focused) {
  fillRect(rc, box, SColor(d.valid ? kWhite : 0xFFCDA5A5));
  outlineRect(rc, box, SColor(kBlack));
  char masked[kTextSize];
  const char* text = editFieldShownText(d, masked);
  int32_t shift = 0, c = 0;
  if (focused) {
    int32_t len = int32_t(strnlen(text, kTextSize));
    c = textWidth(rc, FONT_COURIER, text, std::clamp(d.cursor, 0, len));
    int32_t w = box.getWidth();
    if (w < c + 5) shift = w / 2 - c - 5;  // keep the cursor in view
  }
  drawText(rc, FONT_COURIER, text, box, SColor(kBlack), false, 5 + shift, 0);
  if (focused) {
    int32_t x = box.UpperLeftCorner.X + 5 + c + shift;
    drawLine(rc, x, box.UpperLeftCorner.Y, x, box.LowerRightCorner.Y, SColor(kBlack));
  }
}

// Moves the scrolls of a focused TextArea so that its cursor is in view.
void followCursor(RenderContext& rc, TextAreaData& d, const char* text, const GuiRect& box,
                  TextExtent& e) {
  int32_t len = int32_t(std::strlen(text));
  extentAt(rc, FONT_COURIER, text, std::clamp(d.cursor, 0, len), e);
  int32_t boxW = box.getWidth(), boxH = box.getHeight();
  if (e.bottom > boxH + d.scrollY) d.scrollY = e.bottom - boxH;
  if (e.top < d.scrollY) d.scrollY = e.top;
  if (e.width + 5 > boxW + d.scrollX) d.scrollX = e.width - boxW + 15;
  if (e.width < d.scrollX) d.scrollX = e.width;
}

void drawTextArea(RenderContext& rc, TextAreaData& d, const GuiRect& box, bool focused) {
  fillRect(rc, box, SColor(kWhite));
  outlineRect(rc, box, SColor(kBlack));
  int32_t h = lineHeight(rc, FONT_COURIER);
  if (h <= 0) return;  // no font: neither text nor cursor
  // What the user sees is what is measured: a masked area's marks stand where its characters do.
  std::vector<char> masked;
  const char* text = textAreaShownText(d, masked);
  TextExtent e;
  if (focused) followCursor(rc, d, text, box, e);
  // Line by line, so that "\r" and "\n" each break a line exactly as the measuring counts them.
  int32_t left = box.UpperLeftCorner.X + 5 - d.scrollX;
  int64_t y = int64_t(box.UpperLeftCorner.Y) - d.scrollY;
  for (const char* line = text;; y += h) {
    const size_t n = lineLength(line);
    if (y >= box.LowerRightCorner.Y) break;
    if (y + h > box.UpperLeftCorner.Y && n > 0) {
      GuiRect at(left, int32_t(y), box.LowerRightCorner.X, int32_t(y) + h);
      drawTextN(rc, FONT_COURIER, line, int32_t(n), at, SColor(kBlack), false, 0, 0, &box);
    }
    if (!line[n]) break;
    line += n + 1;
  }
  if (focused) {
    int32_t x = box.UpperLeftCorner.X + 5 + e.width - d.scrollX;
    int32_t top = box.UpperLeftCorner.Y;
    drawLine(rc, x, top + e.top - d.scrollY, x, top + e.bottom - d.scrollY, SColor(kBlack));
  }
}

void drawButton(RenderContext& rc, const ButtonData& d, const GuiRect& box) {
  fillRect(rc, box, SColor(kButtonFill));
  const int32_t half = box.getHeight() / 2;  // the box is clamped, so this cannot overflow
  if (d.pressed)
    drawText(rc, FONT_SEGOE, d.caption, box, SColor(kBlack), true, 1, half - 4);
  else
    drawText(rc, FONT_SEGOE, d.caption, box, SColor(kBlack), true, 0, half - 5);
  drawBevelEdges(rc, box, d.pressed != 0);
}

void drawGroupBox(RenderContext& rc, const GroupBoxData& d, const GuiRect& box) {
  int32_t left = box.UpperLeftCorner.X, top = box.UpperLeftCorner.Y;
  int32_t right = box.LowerRightCorner.X, bottom = box.LowerRightCorner.Y;
  GuiRect panel(left, top + 15, right, bottom);
  fillRect(rc, panel, SColor(0xFFA4A4FF));
  outlineRect(rc, panel, SColor(0xFFC0C0A4));
  if (d.caption[0]) {
    GuiRect bar(left, top, right, top + 15);
    fillRect(rc, bar, rgb(128, 128, 255));
    outlineRect(rc, bar, rgb(192, 192, 192));
    drawText(rc, FONT_SEGOE, d.caption, bar, SColor(kBlack), true);
  }
}

// Rows are measured from the window's top, not from its client origin.
void drawColorPicker(RenderContext& rc, const ColorPickerData& d, int32_t left, int32_t rowTop) {
  static const char* const names[3] = {"Red", "Green", "Blue"};
  const SColor pure[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
  const uint8_t values[3] = {d.r, d.g, d.b};
  const int32_t barTop[3] = {20, 35, 50};
  const int32_t markTop[3] = {17, 33, 48}, markBottom[3] = {32, 47, 62};
  for (int i = 0; i < 3; ++i) {
    GuiRect bar(left, rowTop + barTop[i], left + 128, rowTop + barTop[i] + 10);
    fillGradient(rc, bar, pure[i], SColor(kWhite));
    outlineRect(rc, bar, SColor(kBlack));
    drawText(rc, FONT_SEGOE, names[i], bar, SColor(kBlack), true);
    int32_t x = left + values[i] / 2;
    drawLine(rc, x, rowTop + markTop[i], x, rowTop + markBottom[i], SColor(kBlack));
  }
  GuiRect swatch(left + 130, rowTop + 20, left + 170, rowTop + 60);
  fillRect(rc, swatch, rgb(d.r, d.g, d.b));
  outlineRect(rc, swatch, SColor(kBlack));
}

void drawOptionList(RenderContext& rc, const OptionListData& d, const GuiRect& box) {
  int32_t left = box.UpperLeftCorner.X, top = box.UpperLeftCorner.Y;
  for (int32_t k = 0; k < d.count(); ++k) {
    int32_t row = top + 15 * k;
    if (row > kCoordLimit) break;
    drawImage(rc, rc.guiTextures[k == d.selected ? 15 : 14], GuiRect(left, row, left + 15, row + 15));
    const OptionText& t = d.options[size_t(k)];
    drawTextN(rc, FONT_SEGOE, t.data(), int32_t(strnlen(t.data(), t.size())),
              GuiRect(left + 16, row, box.LowerRightCorner.X, row + 15), SColor(kBlack), false,
              0, 0, nullptr);
  }
}

// A scroll bar: its track, the arrows at both ends and the thumb, as lists and tall windows
// show them.
void drawScrollBar(RenderContext& rc, const GuiRect& track, const GuiRect& up, const GuiRect& down,
                   const GuiRect& thumb) {
  fillGradient(rc, track, rgb(64, 64, 64), rgb(96, 96, 96));
  outlineRect(rc, track, rgb(128, 128, 128));
  drawBevelBox(rc, up, rc.guiTextures[16], false);
  drawBevelBox(rc, down, rc.guiTextures[17], false);
  drawBevelBox(rc, thumb, rc.guiTextures[18], false);
}

void drawListBox(RenderContext& rc, const ListBoxData& d, const GuiWidget& wd, const GuiRect& box) {
  fillRect(rc, box, SColor(kWhite));
  outlineRect(rc, box, SColor(kBlack));
  int32_t left = box.UpperLeftCorner.X, top = box.UpperLeftCorner.Y;
  int32_t right = box.LowerRightCorner.X, bottom = box.LowerRightCorner.Y;
  int32_t first = std::max(d.firstVisible, 0);
  for (int32_t i = first; i < d.count; ++i) {
    int64_t row64 = int64_t(top) + 1 + 15 * (int64_t(i) - d.firstVisible);
    if (row64 >= bottom) break;
    int32_t row = int32_t(row64);
    uint8_t icon = 0xFF;
    const char* text = listItemText(d, i, &icon);
    if (!text) break;
    if (icon != 0xFF && icon < kGuiTextureCount)
      drawImage(rc, rc.guiTextures[icon], GuiRect(left + 1, row, left + 16, row + 14), &box);
    GuiRect textBox(left + 16, row, right, row + 14);
    bool selected = i == d.selected;
    fillRect(rc, textBox, selected ? rgb(0, 0, 255) : SColor(kWhite), &box);
    drawTextN(rc, FONT_COURIER, text, int32_t(std::strlen(text)), textBox,
              SColor(selected ? kWhite : kBlack), false, 0, 0, &box);
  }
  const int64_t h = box.getHeight();
  if (d.count <= 0 || int64_t(d.count) * 15 <= h) return;
  // Scroll bar in the last 15 pixels.
  int32_t sx = right - 15;
  int64_t s = h * (h - 32) / (int64_t(d.count) * 15);
  int64_t thumbTop = top + 17 + (h - 32) * d.firstVisible / d.count;
  drawScrollBar(rc, GuiRect(sx, top + 15, right, bottom - 15), GuiRect(sx, top, right, top + 16),
                GuiRect(sx, bottom - 15, right, bottom),
                GuiRect(sx, clampCoord(thumbTop), right, clampCoord(thumbTop + s - 2)));
}

void drawCheckBox(RenderContext& rc, const CheckBoxData& d, const GuiRect& box) {
  int32_t left = box.UpperLeftCorner.X, top = box.UpperLeftCorner.Y;
  drawImage(rc, rc.guiTextures[d.ticked ? 20 : 19], GuiRect(left, top, left + 15, top + 15));
  drawText(rc, FONT_SEGOE, d.text, GuiRect(left + 16, top, box.LowerRightCorner.X, box.LowerRightCorner.Y),
           SColor(kBlack), false);
}

}  // namespace

void bringOnScreen(GuiWindow& w, int32_t viewWidth, int32_t viewHeight) {
  if (w.y2 > viewHeight) shiftWindow(w, 0, int64_t(viewHeight) - w.y2);
  if (w.y1 < kTopLimit) shiftWindow(w, 0, int64_t(kTopLimit) - w.y1);
  // A window taller than the screen scrolls, with its scroll bar beside its right edge: the bar
  // stays on screen too.
  if (w.x1 < 0) shiftWindow(w, -int64_t(w.x1), 0);
  const int32_t right = windowView(w, viewHeight).right;
  if (right > viewWidth) shiftWindow(w, int64_t(viewWidth) - right, 0);
}

void drawWidget(RenderContext& rc, GuiWidget& wd, int32_t originX, int32_t originY, bool focused) {
  GuiRect box(clampCoord(int64_t(originX) + wd.x1), clampCoord(int64_t(originY) + wd.y1 + kClientTop),
              clampCoord(int64_t(originX) + wd.x2), clampCoord(int64_t(originY) + wd.y2 + kClientTop));
  if (wd.marked) {
    // A refused value: a red frame two pixels wide around the widget.
    const SColor red = rgb(224, 0, 0);
    for (int32_t d = 1; d <= 2; ++d)
      outlineRect(rc, GuiRect(box.UpperLeftCorner.X - d, box.UpperLeftCorner.Y - d,
                              box.LowerRightCorner.X + d, box.LowerRightCorner.Y + d), red);
  }
  if (auto* d = payloadAs<LabelData>(&wd)) {
    drawLabel(rc, *d, box);
  } else if (auto* d = payloadAs<EditFieldData>(&wd)) {
    drawEditField(rc, *d, box, focused);
  } else if (auto* d = payloadAs<TextAreaData>(&wd)) {
    drawTextArea(rc, *d, box, focused);
  } else if (auto* d = payloadAs<ButtonData>(&wd)) {
    drawButton(rc, *d, box);
  } else if (auto* d = payloadAs<ImageData>(&wd)) {
    drawImage(rc, imageTexture(rc, d->source, d->index), box);
  } else if (auto* d = payloadAs<GroupBoxData>(&wd)) {
    drawGroupBox(rc, *d, box);
  } else if (auto* d = payloadAs<ColorPickerData>(&wd)) {
    drawColorPicker(rc, *d, box.UpperLeftCorner.X, clampCoord(int64_t(originY) + wd.y1));
  } else if (auto* d = payloadAs<OptionListData>(&wd)) {
    drawOptionList(rc, *d, box);
  } else if (auto* d = payloadAs<ListBoxData>(&wd)) {
    drawListBox(rc, *d, wd, box);
  } else if (auto* d = payloadAs<CheckBoxData>(&wd)) {
    drawCheckBox(rc, *d, box);
  } else if (auto* d = payloadAs<TextureViewData>(&wd)) {
    drawImage(rc, static_cast<irr::video::ITexture*>(d->texture), box);
  }
}

void drawWindow(RenderContext& rc, GuiWindow& w, bool active) {
  const int32_t viewHeight = viewportHeight(rc);
  bringOnScreen(w, viewportWidth(rc), viewHeight);
  if (!w.created) return;
  const WindowView view = windowView(w, viewHeight);
  w.scrollY = view.scroll;  // a window that became shorter scrolls no further than it can
  int32_t x1 = clampCoord(w.x1), y1 = clampCoord(w.y1);
  const int32_t contentRight = clampCoord(w.x2);
  // The frame: the window, or the part of it on screen with its scroll bar.
  int32_t x2 = view.right, y2 = view.bottom;
  fillRect(rc, GuiRect(x1 + 10, y1 + 10, x2 + 10, y2 + 10), SColor(0x80000000));
  GuiRect body(x1, y1, x2, y2);
  fillGradient(rc, body, SColor(0xFFE0E0FF), SColor(0xFFC0C0FF));
  outlineRect(rc, body, SColor(0xFF4040FF));

  SColor barFill = active ? rgb(64, 64, 255) : rgb(224, 224, 255);
  SColor barEdge = rgb(96, 96, 255);
  GuiRect bar(x1, y1, x2, y1 + 15);
  fillRect(rc, bar, barFill);
  outlineRect(rc, bar, barEdge);
  drawTextN(rc, FONT_SEGOE, w.title, int32_t(strnlen(w.title, sizeof w.title)), bar,
            SColor(kWhite), true, 0, 0, nullptr);

  GuiRect closeBox(x2 - 15, y1, x2, y1 + 15);
  fillRect(rc, closeBox, barFill);
  outlineRect(rc, closeBox, barEdge);
  drawText(rc, FONT_SEGOE, "X", closeBox, SColor(kWhite), true);

  if (!view.scrolls()) {
    for (size_t i = 0; i < w.widgets.size(); ++i)
      drawWidget(rc, w.widgets[i], x1, y1, int32_t(i) == w.focused);
    return;
  }
  {
    // Only the client area on screen shows widgets, moved up by the scroll.
    DrawClip clip(rc, GuiRect(x1, y1 + kClientTop, contentRight + 1, y2));
    const int32_t originY = clampCoord(int64_t(y1) - view.scroll);
    for (size_t i = 0; i < w.widgets.size(); ++i)
      drawWidget(rc, w.widgets[i], x1, originY, int32_t(i) == w.focused);
  }
  drawScrollBar(rc, toRect(view.track), toRect(view.up), toRect(view.down), toRect(view.thumb));
}
