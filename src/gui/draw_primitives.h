#pragma once
// The 2D building blocks of the GUI's look: fills, outlines, lines, scaled images, bevel boxes
// and text drawn into a box. All take screen pixels; a missing texture or font draws nothing.
#include <cstdint>

#include <irrlicht.h>

#include "gui/layout.h"

struct RenderContext;

using GuiRect = irr::core::recti;
using irr::video::SColor;

inline GuiRect toRect(const GuiBox& b) { return GuiRect(b.x1, b.y1, b.x2, b.y2); }

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kEdgeGrey = 0xFF808080;  // the dark edge of raised boxes
constexpr uint32_t kBevelFill = 0xFFD0D0FF;
constexpr uint32_t kButtonFill = 0xFFA0A0FF;  // (160, 160, 255)

inline SColor rgb(uint32_t r, uint32_t g, uint32_t b) { return SColor(255, r, g, b); }

// The driver's viewport, each side rounded down to an even number.
int32_t viewportWidth(const RenderContext& rc);
int32_t viewportHeight(const RenderContext& rc);

// While a DrawClip lives, everything drawn through the functions below stays inside its
// rectangle (as well as inside any clip a call is given). One at a time.
class DrawClip {
 public:
  DrawClip(RenderContext& rc, const GuiRect& r);
  ~DrawClip();
  DrawClip(const DrawClip&) = delete;
  DrawClip& operator=(const DrawClip&) = delete;

 private:
  RenderContext& rc_;
};

// Fills x1..x2-1, y1..y2-1.
void fillRect(RenderContext& rc, const GuiRect& r, SColor c, const GuiRect* clip = nullptr);
// Horizontal gradient: the left corners one colour, the right corners another.
void fillGradient(RenderContext& rc, const GuiRect& r, SColor left, SColor right,
                  const GuiRect* clip = nullptr);
// A 1-pixel outline through x1, x2, y1 and y2.
void outlineRect(RenderContext& rc, const GuiRect& r, SColor c);
// A 1-pixel line from (x1, y1) up to, not including, (x2, y2).
void drawLine(RenderContext& rc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, SColor c);

// The whole texture scaled into r, alpha channel used. Null texture: nothing.
void drawImage(RenderContext& rc, irr::video::ITexture* tex, const GuiRect& r,
               const GuiRect* clip = nullptr);

// The four edge lines just inside r: raised means light top and left, dark bottom and right;
// sunken the reverse.
void drawBevelEdges(RenderContext& rc, const GuiRect& r, bool sunken);
// A bevel box: light blue fill, bevel edges, the image inside inset by one pixel.
void drawBevelBox(RenderContext& rc, const GuiRect& r, irr::video::ITexture* image, bool sunken);

// Text drawn into the box moved by (dx, dy), clipped to the box; horizontally centred or
// left-aligned, never vertically centred. Missing font or empty text: nothing.
void drawText(RenderContext& rc, int font, const char* text, const GuiRect& box, SColor color,
              bool centred, int32_t dx = 0, int32_t dy = 0);
// The same with an explicit length (the text need not be zero-terminated there).
void drawTextN(RenderContext& rc, int font, const char* text, int32_t n, const GuiRect& box,
               SColor color, bool centred, int32_t dx, int32_t dy, const GuiRect* clip);
