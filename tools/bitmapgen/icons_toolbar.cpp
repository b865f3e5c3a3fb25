// Toolbar buttons, 16 x 16, drawn inside an 18 x 18 bevel box. Hooks are orange wherever
// they appear; layers are coloured tiles carrying their number.
#include <cmath>

#include "icons.h"
#include "style.h"

namespace bmg {

namespace {

// The standard arrow pointer with its tip at (x, y), `s` pixels tall.
Shape pointerShape(double x, double y, double s) {
  const Pt unit[] = {{0, 0}, {0, 1.0}, {0.25, 0.78}, {0.43, 1.12}, {0.58, 1.05},
                     {0.41, 0.72}, {0.72, 0.72}};
  std::vector<Pt> pts;
  for (const Pt& p : unit) pts.push_back({x + p.x * s, y + p.y * s});
  return polygon(pts);
}

// A rectangle outline drawn in dashes along its edge, one pixel wide.
void dashedRect(Image& im, int x0, int y0, int x1, int y1, Color c) {
  // Walk the border pixels clockwise; two on, one off.
  std::vector<std::pair<int, int>> path;
  for (int x = x0; x < x1; ++x) path.push_back({x, y0});
  for (int y = y0 + 1; y < y1; ++y) path.push_back({x1 - 1, y});
  for (int x = x1 - 2; x >= x0; --x) path.push_back({x, y1 - 1});
  for (int y = y1 - 2; y > y0; --y) path.push_back({x0, y});
  for (size_t i = 0; i < path.size(); ++i)
    if (i % 3 != 2) fill(im, rect(path[i].first, path[i].second, path[i].first + 1, path[i].second + 1), c);
}

void textLines(Image& im, int x0, int x1, int y0, int count) {
  for (int k = 0; k < count; ++k) {
    int xe = (k == count - 1) ? x1 - 2 : x1;
    fill(im, rect(x0, y0 + 2 * k, xe, y0 + 2 * k + 1), pal::inkSoft);
  }
}

// A hook marker: an orange ring with an ink edge.
void hookDot(Image& im, double x, double y, double r) {
  fillEdged(im, circle(x, y, r), solid(pal::orange), pal::ink, kEdge);
}

void layerTile(Image& im, Color c, char label) {
  // A second sheet behind the tile says "layer"; the number says which one.
  body(im, roundRect(4, 4, 16, 16, 2), darker(c, 0.15f));
  body(im, roundRect(0, 0, 13, 13, 2), c);
  if (label) fill(im, glyph(label, 3.5, 2.5, 6, 8, 1.7), pal::paper);
}

// Connectors run from the bottom left to the top right between two hook points.
const Pt kFrom{2.5, 13.5};
const Pt kTo{13.5, 2.5};

void connectorEnds(Image& im, bool from, bool to) {
  if (from) hookDot(im, kFrom.x, kFrom.y, 2.0);
  if (to) hookDot(im, kTo.x, kTo.y, 2.0);
}

// A stroke over the top of a circle ending in an arrow head that points down: on the left for
// undo (turning back), mirrored for redo.
void turningArrow(Image& im, bool back, Color light, Color dark) {
  const double cx = 8, cy = 9.5, r = 5;
  const double endX = back ? cx - r : cx + r;
  const Paint paint = linear({0, 0}, light, {16, 16}, dark);
  fill(im, arc(cx, cy, r, 180, 360, kStroke + 0.4), paint);
  fill(im, arrowHead({endX, cy - 4}, {endX, 15.5}, 6, 3.6), paint);
}

}  // namespace

void drawUndo(Image& im) { turningArrow(im, true, lighter(pal::blue, 0.15f), pal::blueDark); }
void drawRedo(Image& im) { turningArrow(im, false, lighter(pal::blue, 0.15f), pal::blueDark); }
void drawUndoOff(Image& im) { turningArrow(im, true, lighter(pal::grey, 0.35f), pal::grey); }
void drawRedoOff(Image& im) { turningArrow(im, false, lighter(pal::grey, 0.35f), pal::grey); }

void drawMove(Image& im) {
  // Four arrows out of one centre.
  Shape cross = polygon({{8, 0.5}, {11.5, 4}, {9, 4}, {9, 7}, {12, 7}, {12, 4.5}, {15.5, 8},
                         {12, 11.5}, {12, 9}, {9, 9}, {9, 12}, {11.5, 12}, {8, 15.5},
                         {4.5, 12}, {7, 12}, {7, 9}, {4, 9}, {4, 11.5}, {0.5, 8}, {4, 4.5},
                         {4, 7}, {7, 7}, {7, 4}, {4.5, 4}});
  fill(im, cross, linear({0, 0}, lighter(pal::blue, 0.15f), {16, 16}, pal::blueDark));
}

void drawCopy(Image& im) {
  page(im, 1, 1, 10, 12, 3);
  textLines(im, 3, 8, 5, 3);
  page(im, 6, 4, 15, 15, 3);
  textLines(im, 8, 13, 8, 3);
}

void drawPaste(Image& im) {
  body(im, roundRect(1, 2, 12, 15.5, 1.5), pal::wood);
  page(im, 6, 6, 15, 15.5, 3);
  textLines(im, 8, 13, 10, 3);
  body(im, roundRect(4, 0.5, 9, 4.5, 1), pal::metal);
}

void drawSelect(Image& im) {
  dashedRect(im, 1, 1, 13, 13, pal::ink);
  fillEdged(im, pointerShape(7.5, 6, 9), solid(pal::paper), pal::ink, kEdge);
}

void drawDelete(Image& im) {
  Shape x = unite(line({3.5, 3.5}, {12.5, 12.5}, 3.4), line({12.5, 3.5}, {3.5, 12.5}, 3.4));
  fill(im, x, linear({2, 2}, lighter(pal::red, 0.2f), {14, 14}, darker(pal::red, 0.2f)));
}

void drawBend(Image& im) {
  Pt bendAt{6.5, 4.5};
  fill(im, polyline({kFrom, bendAt, {13.5, 11}}, kStroke), pal::ink);
  fillEdged(im, rect(4, 2, 9, 7), solid(pal::paper), pal::ink, kEdge);
  hookDot(im, kFrom.x, kFrom.y, 2.0);
  hookDot(im, 13.5, 11, 2.0);
}

void drawShowHooks(Image& im) {
  // An eye (show / hide) whose iris is a hook.
  Shape eye = intersect(circle(8, 14.5, 10), circle(8, 1.5, 10));
  fillEdged(im, eye, solid(pal::paper), pal::ink, kEdge);
  hookDot(im, 8, 8, 3.5);
  fill(im, circle(8, 8, 1.3), pal::ink);
}

void drawGroupBackground(Image& im) { layerTile(im, pal::grey, 'B'); }
void drawGroup1(Image& im) { layerTile(im, pal::blue, '1'); }
void drawGroup2(Image& im) { layerTile(im, pal::green, '2'); }
void drawGroup3(Image& im) { layerTile(im, pal::orange, '3'); }
void drawGroup4(Image& im) { layerTile(im, pal::purple, '4'); }

void drawMeshGroup(Image& im) {
  // A library of shapes: cube, sphere and cylinder together.
  cube(im, 5, 5.5, 4.8, pal::blue);
  sphere(im, 12, 5, 3.5, pal::green);
  cylinder(im, 8.5, 10.5, 4, 1.6, 3.5, pal::orange);
}

void drawMesh(Image& im) { cube(im, 8, 8, 7.5, pal::blue); }

void drawTexture(Image& im) {
  // A checkered tile: the picture that covers a surface.
  Shape tile = roundRect(1, 1, 15, 15, 1.5);
  Paint checker = [](double x, double y) {
    int cx = static_cast<int>(std::floor((x - 1) / 3.5));
    int cy = static_cast<int>(std::floor((y - 1) / 3.5));
    Color c = ((cx + cy) & 1) ? pal::blue : pal::paper;
    return mix(lighter(c, 0.2f), darker(c, 0.1f), static_cast<float>((x + y) / 32));
  };
  fillEdged(im, tile, checker, pal::ink, kEdge);
}

void drawWindow(Image& im) {
  fillEdged(im, roundRect(0.5, 1.5, 15.5, 14.5, 1), solid(pal::paper), pal::ink, kEdge);
  fill(im, rect(1.5, 2.5, 14.5, 6), lit(pal::blue, {1, 2, 15, 6}));
  fill(im, rect(11, 3.5, 13.5, 5.5), pal::paper);
  textLines(im, 3, 12, 8, 3);
}

void drawHooks(Image& im) {
  // A shape with hook points on its faces.
  const double s = 7.5, k = std::sqrt(3.0) / 2;
  cube(im, 8, 8, s, pal::blue);
  hookDot(im, 8, 8 - s / 2, 2.1);
  hookDot(im, 8 - k * s / 2, 8 + s / 4, 2.1);
  hookDot(im, 8 + k * s / 2, 8 + s / 4, 2.1);
}

void drawConnLine(Image& im) {
  fill(im, line(kFrom, kTo, kStroke), pal::ink);
  connectorEnds(im, true, true);
}

void drawConnLightning(Image& im) {
  fill(im, polyline({kFrom, {7.5, 7}, {9, 9.5}, kTo}, kStroke), pal::ink);
  connectorEnds(im, true, true);
}

void drawConnArrow(Image& im) {
  fill(im, line(kFrom, {11, 5}, kStroke), pal::ink);
  fill(im, arrowHead(kFrom, {14.5, 1.5}, 7, 3.5), pal::ink);
  connectorEnds(im, true, false);
}

void drawConnDoubleArrow(Image& im) {
  fill(im, line({5, 11}, {11, 5}, kStroke), pal::ink);
  fill(im, arrowHead(kFrom, {14.5, 1.5}, 7, 3.5), pal::ink);
  fill(im, arrowHead(kTo, {1.5, 14.5}, 7, 3.5), pal::ink);
}

}  // namespace bmg
