// Parts of widgets (check box, option mark, scroll bar, drop-down arrow), the message box
// icons and the drag pointer.
#include "icons.h"
#include "style.h"

namespace bmg {

namespace {

// Inputs are white wells, slightly shaded towards the light, so they read as sunken.
Paint wellPaint(double size) {
  return linear({0, 0}, pal::paperShade, {size * 0.6, size * 0.6}, pal::paper);
}

}  // namespace

void drawPointer(Image& im) {
  // The pointer's tip sits on the centre pixel, where the GUI puts the mouse; the item being
  // dragged hangs below it.
  cube(im, 25.5, 25, 5.5, pal::blue);
  const Pt unit[] = {{0, 0}, {0, 1.0}, {0.25, 0.78}, {0.43, 1.12}, {0.58, 1.05},
                     {0.41, 0.72}, {0.72, 0.72}};
  std::vector<Pt> pts;
  for (const Pt& p : unit) pts.push_back({15 + p.x * 12, 15 + p.y * 12});
  fillEdged(im, polygon(pts), solid(pal::paper), pal::ink, kEdge);
}

void drawExpand(Image& im) {
  // Four pixels wide leaves no room for anti-aliasing: a crisp two-row arrow.
  fill(im, polygon({{0, 7}, {4, 7}, {4, 8}, {3, 8}, {3, 9}, {1, 9}, {1, 8}, {0, 8}}), pal::ink);
}

void drawOption(Image& im) {
  fillEdged(im, circle(7.5, 7.5, 6.5), wellPaint(15), pal::ink, kEdge);
}

void drawOptionSelected(Image& im) {
  drawOption(im);
  fill(im, circle(7.5, 7.5, 3.2), lit(pal::blue, {4, 4, 11, 11}));
}

void drawArrowUp(Image& im) {
  fill(im, polygon({{7.5, 4}, {12, 10}, {3, 10}}), pal::ink);
}

void drawArrowDown(Image& im) {
  fill(im, polygon({{3, 5}, {12, 5}, {7.5, 11}}), pal::ink);
}

void drawThumbGrip(Image& im) {
  // Three ridges, each a dark line with a light one under it.
  for (int k = 0; k < 3; ++k) {
    int y = 4 + 3 * k;
    fill(im, rect(4, y, 11, y + 1), argb(0xFF606880));
    fill(im, rect(4, y + 1, 11, y + 2), argb(0xFFFFFFFF));
  }
}

void drawCheckBox(Image& im) {
  fillEdged(im, roundRect(1, 1, 14, 14, 2), wellPaint(15), pal::ink, kEdge);
}

void drawCheckBoxTicked(Image& im) {
  drawCheckBox(im);
  fill(im, polyline({{3.8, 7.6}, {6.3, 10.3}, {11.3, 4.2}}, 2.3), lit(pal::blue, {3, 3, 12, 12}));
}

void drawError(Image& im) {
  Paint red = linear({4, 4}, lighter(pal::red, 0.35f), {28, 28}, darker(pal::red, 0.15f));
  fillEdged(im, circle(16, 16, 15), red, pal::redDark, 1.2);
  // A soft highlight near the top, where the light comes from.
  fill(im, ellipse(13, 9, 8, 4.5), withAlpha(pal::paper, 0.18f));
  Shape x = unite(line({11, 11}, {21, 21}, 3.6), line({21, 11}, {11, 21}, 3.6));
  fill(im, x, pal::paper);
}

void drawWarning(Image& im) {
  Shape tri = grow(polygon({{16, 4}, {28.5, 26.5}, {3.5, 26.5}}), 2);
  Paint yellow = linear({8, 4}, lighter(pal::yellow, 0.35f), {24, 30}, darker(pal::yellow, 0.1f));
  fillEdged(im, tri, yellow, pal::amber, 1.2);
  fill(im, line({16, 11.5}, {16, 19}, 3.2), pal::ink);
  fill(im, circle(16, 23.5, 1.9), pal::ink);
}

}  // namespace bmg
