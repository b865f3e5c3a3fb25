// Draws "quorvandel.png", the picture the exported web page shows under its message when the
// browser has no WebGL: a small diagram of boxes joined by connectors on a tiled floor, in the
// colours of the page's 3D view.
//
//   qv_webpagegen OUT.png
#include <cstdio>
#include <vector>

#include "raster.h"
#include "style.h"

using namespace bmg;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A box standing on the floor, seen from the front and a little from above and the right.
void box(Image& im, double x0, double y0, double x1, double y1, double depth, Color base) {
  const double dx = depth, dy = depth * 0.6;
  fillEdged(im, polygon({{x0, y0}, {x0 + dx, y0 - dy}, {x1 + dx, y0 - dy}, {x1, y0}}),
            solid(lighter(base, 0.45f)), pal::ink, 1.5);
  fillEdged(im, polygon({{x1, y0}, {x1 + dx, y0 - dy}, {x1 + dx, y1 - dy}, {x1, y1}}),
            solid(darker(base, 0.3f)), pal::ink, 1.5);
  fillEdged(im, rect(x0, y0, x1, y1), lit(base, {x0, y0, x1, y1}), pal::ink, 1.5);
}

void floorTiles(Image& im) {
  // A floor in perspective: a trapezoid whose rows get narrower towards the horizon.
  const double top = 150, bottom = 300, topHalf = 150, bottomHalf = 330, cx = 200;
  fill(im, polygon({{cx - topHalf, top}, {cx + topHalf, top}, {cx + bottomHalf, bottom},
                    {cx - bottomHalf, bottom}}),
       linear({0, top}, rgb(0xC9CED8), {0, bottom}, rgb(0xF2F4F8)));
  const Color line = withAlpha(pal::grey, 0.6f);
  for (int k = -6; k <= 6; ++k) {
    const double t = k / 6.0;
    fill(im, ::bmg::line({cx + topHalf * t, top}, {cx + bottomHalf * t, bottom}, 1.0), line);
  }
  for (int r = 0; r <= 5; ++r) {
    const double s = r / 5.0, y = top + (bottom - top) * s * s;
    const double half = topHalf + (bottomHalf - topHalf) * s * s;
    fill(im, ::bmg::line({cx - half, y}, {cx + half, y}, 1.0), line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  Image im(kWidth, kHeight);
  fill(im, rect(0, 0, kWidth, kHeight), linear({0, 0}, rgb(0x7F86E8), {0, 150}, rgb(0x9999FF)));
  floorTiles(im);

  // Connectors between the devices, drawn first so the boxes stand on their ends.
  const Color wire = rgb(0xD6342F);
  fill(im, polyline({{200, 150}, {200, 190}, {105, 215}}, 4), wire);
  fill(im, polyline({{200, 190}, {300, 215}}, 4), wire);
  fill(im, line({200, 190}, {200, 230}, 4), wire);

  box(im, 165, 115, 235, 160, 14, pal::blue);    // the router on top
  box(im, 70, 200, 140, 240, 12, pal::green);    // three devices below it
  box(im, 265, 200, 335, 240, 12, pal::green);
  box(im, 172, 225, 228, 262, 10, pal::orange);
  return writePng(im, argv[1]) ? 0 : 1;
}
