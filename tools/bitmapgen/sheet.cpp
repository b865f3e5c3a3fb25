#include "sheet.h"

#include <algorithm>
#include <vector>

#include "icons.h"

namespace bmg {

namespace {

const Color kGuiBlue = argb(0xFFD0D0FF);

void box(Image& im, int x0, int y0, int x1, int y1, Color c) {
  for (int y = std::max(0, y0); y < std::min(im.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(im.w, x1); ++x)
      im.at(x, y) = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// The GUI's bevel box: fill, then light and dark 1-pixel edges.
void bevel(Image& im, int x0, int y0, int x1, int y1, bool raised) {
  Color hi = argb(0xFFFFFFFF), lo = argb(0xFF808080);
  if (!raised) std::swap(hi, lo);
  box(im, x0, y0, x1, y1, kGuiBlue);
  box(im, x0, y0, x1, y0 + 1, hi);
  box(im, x0, y0, x0 + 1, y1, hi);
  box(im, x0, y1 - 1, x1, y1, lo);
  box(im, x1 - 1, y0, x1, y1, lo);
}

}  // namespace

bool writeContactSheet(const char* path, int scale) {
  const auto& table = iconTable();
  std::vector<Image> icons;
  for (const IconDef& d : table) {
    Image im(d.w, d.h);
    d.draw(im);
    icons.push_back(std::move(im));
  }

  const int width = 1100, pad = 10;
  // Enlarged icons, flowed in rows.
  struct Place { int x, y; };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  for (const Image& im : icons) {
    int w = im.w * scale, h = im.h * scale;
    if (x + w + pad > width) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    places.push_back({x, y});
    x += w + pad;
    rowH = std::max(rowH, h);
  }
  int mockTop = y + rowH + 3 * pad;
  Image sheet(width, mockTop + 260);
  clear(sheet, kGuiBlue);
  for (size_t i = 0; i < icons.size(); ++i) {
    // A faint frame shows the image bounds.
    const Image& im = icons[i];
    box(sheet, places[i].x - 1, places[i].y - 1, places[i].x + im.w * scale + 1,
        places[i].y + im.h * scale + 1, argb(0xFFB0B0E0));
    box(sheet, places[i].x, places[i].y, places[i].x + im.w * scale,
        places[i].y + im.h * scale, kGuiBlue);
    drawImage(sheet, im, places[i].x, places[i].y, scale);
  }

  // Real size: a toolbar of every 16 x 16 icon, each in its raised bevel box; the first
  // buttons get the drop-down box, one is shown pressed.
  int ty = mockTop;
  box(sheet, 0, ty, width, ty + 26, argb(0xFFB8B8EE));
  int b = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].kind != IconKind::Toolbar) continue;
    int bx = 24 * b + 8;
    bevel(sheet, bx, ty + 4, bx + 18, ty + 22, b != 1);
    drawImage(sheet, icons[i], bx + 1, ty + 5, 1);
    if (b == 2 || b == 8) {
      bevel(sheet, bx + 18, ty + 4, bx + 24, ty + 22, true);
      drawImage(sheet, icons[6], bx + 19, ty + 5, 1);
      ++b;  // the drop-down box takes the neighbour's room
    }
    ++b;
  }

  // A white list box with the list icons, rows 15 apart, and a scroll bar.
  int lx = 8, ly = ty + 40;
  int rows = 0;
  for (const IconDef& d : table) rows += d.kind == IconKind::ListIcon;
  box(sheet, lx, ly, lx + 120, ly + 2 + 15 * rows, argb(0xFF000000));
  box(sheet, lx + 1, ly + 1, lx + 119, ly + 1 + 15 * rows, argb(0xFFFFFFFF));
  int r = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].kind != IconKind::ListIcon) continue;
    int row = ly + 1 + 15 * r;
    if (r == 2) box(sheet, lx + 16, row, lx + 104, row + 14, argb(0xFF0000FF));
    drawImage(sheet, icons[i], lx + 1, row, 1);
    ++r;
  }
  int sx = lx + 104, sh = 15 * rows;
  box(sheet, sx, ly + 15, sx + 15, ly + sh - 15, argb(0xFF505050));
  bevel(sheet, sx, ly + 1, sx + 15, ly + 17, true);
  drawImage(sheet, icons[16], sx, ly + 1, 1);
  bevel(sheet, sx, ly + sh - 15, sx + 15, ly + sh, true);
  drawImage(sheet, icons[17], sx, ly + sh - 15, 1);
  bevel(sheet, sx, ly + 30, sx + 15, ly + 73, true);
  // The thumb grip stretched to the thumb's height, as the GUI scales it.
  Image thumb(15, 43);
  for (int yy = 0; yy < 43; ++yy)
    for (int xx = 0; xx < 15; ++xx) thumb.at(xx, yy) = icons[18].at(xx, yy * 15 / 43);
  drawImage(sheet, thumb, sx, ly + 30, 1);

  // Check boxes and option marks on a window body, then message icons and pictures.
  int cx = 150, cy = ty + 40;
  box(sheet, cx - 5, cy - 5, cx + 60, cy + 70, argb(0xFFD8D8FF));
  drawImage(sheet, icons[19], cx, cy, 1);
  drawImage(sheet, icons[20], cx + 20, cy, 1);
  drawImage(sheet, icons[14], cx, cy + 20, 1);
  drawImage(sheet, icons[15], cx + 20, cy + 20, 1);
  drawImage(sheet, icons[0], cx, cy + 35, 1);
  int mx = 230;
  drawImage(sheet, icons[40], mx, cy, 1);
  drawImage(sheet, icons[41], mx + 40, cy, 1);
  for (int k = 0; k < 4; ++k) {
    int px = 330 + 80 * k;
    box(sheet, px - 4, cy - 4, px + 68, cy + 68, argb(0xFFA4A4FF));
    drawImage(sheet, icons[36 + k], px, cy, 1);
  }
  return writePng(sheet, path);
}

}  // namespace bmg
