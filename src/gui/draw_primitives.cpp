#include "gui/draw_primitives.h"

#include <algorithm>
#include <cstring>

#include "render/render_context.h"
#include "gui/text_measure.h"

using irr::core::position2di;

namespace {

// The clip a primitive uses: its own and the ambient one, intersected. False when nothing of
// the drawing can show.
bool effectiveClip(const RenderContext& rc, const GuiRect* own, GuiRect& out, const GuiRect*& use) {
  use = own;
  if (!rc.guiClipped) return true;
  out = rc.guiClip;
  if (own) {
    out.UpperLeftCorner.X = std::max(out.UpperLeftCorner.X, own->UpperLeftCorner.X);
    out.UpperLeftCorner.Y = std::max(out.UpperLeftCorner.Y, own->UpperLeftCorner.Y);
    out.LowerRightCorner.X = std::min(out.LowerRightCorner.X, own->LowerRightCorner.X);
    out.LowerRightCorner.Y = std::min(out.LowerRightCorner.Y, own->LowerRightCorner.Y);
  }
  use = &out;
  return out.UpperLeftCorner.X < out.LowerRightCorner.X &&
         out.UpperLeftCorner.Y < out.LowerRightCorner.Y;
}

}  // namespace

DrawClip::DrawClip(RenderContext& rc, const GuiRect& r) : rc_(rc) {
  rc_.guiClipped = true;
  rc_.guiClip = r;
}

DrawClip::~DrawClip() { rc_.guiClipped = false; }

int32_t viewportWidth(const RenderContext& rc) {
  return rc.driver ? rc.driver->getViewPort().getWidth() / 2 * 2 : 0;
}

int32_t viewportHeight(const RenderContext& rc) {
  return rc.driver ? rc.driver->getViewPort().getHeight() / 2 * 2 : 0;
}

void fillRect(RenderContext& rc, const GuiRect& r, SColor c, const GuiRect* clip) {
  GuiRect both;
  if (effectiveClip(rc, clip, both, clip)) rc.driver->draw2DRectangle(c, r, clip);
}

void fillGradient(RenderContext& rc, const GuiRect& r, SColor left, SColor right,
                  const GuiRect* clip) {
  GuiRect both;
  if (effectiveClip(rc, clip, both, clip))
    rc.driver->draw2DRectangle(r, left, right, left, right, clip);
}

void outlineRect(RenderContext& rc, const GuiRect& r, SColor c) {
  if (!rc.guiClipped) {
    rc.driver->draw2DRectangleOutline(r, c);
    return;
  }
  // The four edges as lines, each cut to the clip.
  const int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
  const int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
  drawLine(rc, x1, y1, x2 + 1, y1, c);
  drawLine(rc, x1, y2, x2 + 1, y2, c);
  drawLine(rc, x1, y1, x1, y2 + 1, c);
  drawLine(rc, x2, y1, x2, y2 + 1, c);
}

void drawLine(RenderContext& rc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, SColor c) {
  if (rc.guiClipped) {
    // The GUI draws only level and upright lines; those are cut to the clip, others drawn only
    // when both ends lie inside it.
    const GuiRect& k = rc.guiClip;
    const int32_t left = k.UpperLeftCorner.X, top = k.UpperLeftCorner.Y;
    const int32_t right = k.LowerRightCorner.X, bottom = k.LowerRightCorner.Y;
    if (y1 == y2) {
      if (y1 < top || y1 >= bottom) return;
      const int32_t a = std::max(std::min(x1, x2), left), b = std::min(std::max(x1, x2), right);
      if (a >= b) return;
      x1 = a;
      x2 = b;
    } else if (x1 == x2) {
      if (x1 < left || x1 >= right) return;
      const int32_t a = std::max(std::min(y1, y2), top), b = std::min(std::max(y1, y2), bottom);
      if (a >= b) return;
      y1 = a;
      y2 = b;
    } else if (!k.isPointInside(position2di(x1, y1)) || !k.isPointInside(position2di(x2, y2))) {
      return;
    }
  }
  rc.driver->draw2DLine(position2di(x1, y1), position2di(x2, y2), c);
}

void drawImage(RenderContext& rc, irr::video::ITexture* tex, const GuiRect& r,
               const GuiRect* clip) {
  if (!tex) return;
  GuiRect both;
  if (!effectiveClip(rc, clip, both, clip)) return;
  const irr::core::dimension2du& size = tex->getOriginalSize();
  GuiRect source(0, 0, int32_t(size.Width), int32_t(size.Height));
  rc.driver->draw2DImage(tex, r, source, clip, nullptr, true);
}

void drawBevelEdges(RenderContext& rc, const GuiRect& r, bool sunken) {
  SColor light(kWhite), dark(kEdgeGrey);
  SColor topLeft = sunken ? dark : light;
  SColor bottomRight = sunken ? light : dark;
  int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
  int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
  drawLine(rc, x1, y1, x2, y1, topLeft);
  drawLine(rc, x1, y1, x1, y2, topLeft);
  drawLine(rc, x1, y2 - 1, x2, y2 - 1, bottomRight);
  drawLine(rc, x2 - 1, y1, x2 - 1, y2, bottomRight);
}

void drawBevelBox(RenderContext& rc, const GuiRect& r, irr::video::ITexture* image, bool sunken) {
  fillRect(rc, r, SColor(kBevelFill));
  drawBevelEdges(rc, r, sunken);
  drawImage(rc, image,
            GuiRect(r.UpperLeftCorner.X + 1, r.UpperLeftCorner.Y + 1, r.LowerRightCorner.X - 1,
                    r.LowerRightCorner.Y - 1));
}

void drawTextN(RenderContext& rc, int font, const char* text, int32_t n, const GuiRect& box,
               SColor color, bool centred, int32_t dx, int32_t dy, const GuiRect* clip) {
  irr::gui::IGUIFont* f = guiFont(rc, font);
  if (!f || !text || n <= 0) return;
  GuiRect at(box.UpperLeftCorner.X + dx, box.UpperLeftCorner.Y + dy, box.LowerRightCorner.X + dx,
             box.LowerRightCorner.Y + dy);
  GuiRect both;
  const GuiRect* use = clip ? clip : &box;
  if (!effectiveClip(rc, use, both, use)) return;
  f->draw(irr::core::stringw(widenText(rc, text, size_t(n))), at, color, centred, false, use);
}

void drawText(RenderContext& rc, int font, const char* text, const GuiRect& box, SColor color,
              bool centred, int32_t dx, int32_t dy) {
  if (!text) return;
  drawTextN(rc, font, text, int32_t(std::strlen(text)), box, color, centred, dx, dy, nullptr);
}
