/*
 * Builds the common drawing vocabulary of the icons from raster shapes and paints. Functions such
 * as glyph return geometry for the caller to fill, while those taking an Image paint at once, back
 * to front, so later fills cover earlier ones. Ink edges are laid inside the silhouette, so an
 * object keeps its stated size.
 */
#include "style.h"

#include <cmath>

namespace bmg {

Paint lit(Color base, Box b) {
  return linear({b.x0, b.y0}, lighter(base, 0.45f), {b.x1, b.y1}, darker(base, 0.18f));
}

void body(Image& im, const Shape& s, Color base, Color edge, double width) {
  // Primitives pad their box by one pixel; taking that off makes the gradient start and end at the
  // shape's own corners.
  Box b{s.box.x0 + 1, s.box.y0 + 1, s.box.x1 - 1, s.box.y1 - 1};
  fillEdged(im, s, lit(base, b), edge, width);
}

namespace {

Pt at(double x, double y, double w, double h, double u, double v) { return {x + u * w, y + v * h}; }

std::vector<Pt> scaled(const std::vector<Pt>& unit, double x, double y, double w, double h) {
  std::vector<Pt> out;
  for (const Pt& p : unit) out.push_back(at(x, y, w, h, p.x, p.y));
  return out;
}

}  // namespace

Shape glyph(char c, double x, double y, double w, double h, double stroke) {
  // Strokes run on the centre line of the glyph box; inset so the stroke stays inside.
  double i = stroke / 2;
  x += i;
  y += i;
  w -= stroke;
  h -= stroke;
  auto pl = [&](std::vector<Pt> unit) { return polyline(scaled(unit, x, y, w, h), stroke); };
  switch (c) {
    case '1':
      return pl({{0.15, 0.25}, {0.6, 0.0}, {0.6, 1.0}});
    case '2': {
      // Angles run clockwise on screen from 195, just above the left end, over the top at 270 to
      // 375, just below the right end; the two added points make the diagonal and the foot.
      std::vector<Pt> u = arcPoints(0.5, 0.3, 0.5, 0.3, 195, 375, 16);
      u.push_back({0.0, 1.0});
      u.push_back({1.0, 1.0});
      return pl(u);
    }
    case '3': {
      std::vector<Pt> top = arcPoints(0.48, 0.26, 0.48, 0.26, 200, 450, 16);
      std::vector<Pt> bottom = arcPoints(0.48, 0.74, 0.52, 0.26, 270, 520, 16);
      top.insert(top.end(), bottom.begin(), bottom.end());
      return pl(top);
    }
    case '4':
      return pl({{0.75, 1.0}, {0.75, 0.0}, {0.0, 0.68}, {1.0, 0.68}});
    case 'B': {
      std::vector<Pt> u{{0.0, 0.5}, {0.0, 0.0}, {0.5, 0.0}};
      auto a = arcPoints(0.5, 0.25, 0.4, 0.25, 270, 450, 12);
      u.insert(u.end(), a.begin(), a.end());
      u.push_back({0.0, 0.5});
      u.push_back({0.55, 0.5});
      auto b = arcPoints(0.55, 0.75, 0.45, 0.25, 270, 450, 12);
      u.insert(u.end(), b.begin(), b.end());
      u.push_back({0.0, 1.0});
      u.push_back({0.0, 0.5});
      return pl(u);
    }
    default:
      return rect(0, 0, 0, 0);
  }
}

void cube(Image& im, double cx, double cy, double s, Color base) {
  const double k = std::sqrt(3.0) / 2;
  Pt top{cx, cy - s}, ur{cx + k * s, cy - s / 2}, lr{cx + k * s, cy + s / 2}, bot{cx, cy + s},
      ll{cx - k * s, cy + s / 2}, ul{cx - k * s, cy - s / 2}, c{cx, cy};
  fill(im, polygon({top, ur, c, ul}), lighter(base, 0.55f));
  fill(im, polygon({ul, c, bot, ll}), linear(ul, lighter(base, 0.15f), bot, base));
  fill(im, polygon({c, ur, lr, bot}), linear(c, darker(base, 0.2f), lr, darker(base, 0.35f)));
  Color inner = withAlpha(pal::ink, 0.55f);
  fill(im, polyline({ul, c, ur}, 0.9), inner);
  fill(im, line(c, bot, 0.9), inner);
  // The hexagon minus a copy shrunk by kEdge leaves a band wholly inside; outline would centre it
  // on the edge and put half outside. Drawn last, it covers the outer ends of the inner lines.
  fill(im, subtract(polygon({top, ur, lr, bot, ll, ul}), grow(polygon({top, ur, lr, bot, ll, ul}), -kEdge)),
       pal::ink);
}

void cylinder(Image& im, double cx, double top, double rx, double ry, double h, Color base) {
  // The rectangle's top and bottom run through the ellipse centres, so the parts overlap and
  // fillEdged draws no edge at the joins.
  Shape silhouette = unite(unite(ellipse(cx, top, rx, ry), rect(cx - rx, top, cx + rx, top + h)),
                           ellipse(cx, top + h, rx, ry));
  Paint side = linear({cx - rx, 0}, lighter(base, 0.35f), {cx + rx, 0}, darker(base, 0.3f));
  fillEdged(im, silhouette, side, pal::ink, kEdge);
  fillEdged(im, grow(ellipse(cx, top, rx, ry), -0.5 * kEdge), solid(lighter(base, 0.55f)),
            pal::ink, kEdge);
}

void sphere(Image& im, double cx, double cy, double r, Color base) {
  // The light centre is about 0.53 r from the middle, so the far rim is 1.53 r away, beyond the
  // 1.45 r radius, and its shade is fully dark.
  Paint shade = radial({cx - 0.35 * r, cy - 0.4 * r}, 1.45 * r, lighter(base, 0.75f),
                       darker(base, 0.3f));
  fillEdged(im, circle(cx, cy, r), shade, pal::ink, kEdge);
}

Shape pageShape(double x0, double y0, double x1, double y1, double fold) {
  return polygon({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}});
}

void page(Image& im, double x0, double y0, double x1, double y1, double fold) {
  fillEdged(im, pageShape(x0, y0, x1, y1, fold),
            linear({x0, y0}, pal::paper, {x1, y1}, mix(pal::paper, pal::paperShade, 0.8f)),
            pal::ink, kEdge);
  // The flap shares the diagonal that pageShape cuts, and follows the sheet so its ink marks the
  // fold.
  fillEdged(im, polygon({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}),
            solid(pal::paperShade), pal::ink, kEdge);
}

Shape arrowHead(Pt from, Pt tip, double length, double halfWidth) {
  double dx = tip.x - from.x, dy = tip.y - from.y;
  double l = std::sqrt(dx * dx + dy * dy);
  // Coinciding points give no direction; the zero-size rectangle covers no sample, so nothing is
  // painted.
  if (l <= 0) return rect(0, 0, 0, 0);
  dx /= l;
  dy /= l;
  // From (0, 0) to tip (10, 0) with length 4 and half width 3, base is (6, 0) and the corners are
  // (6, 3) and (6, -3).
  Pt base{tip.x - dx * length, tip.y - dy * length};
  return polygon({tip, {base.x - dy * halfWidth, base.y + dx * halfWidth},
                  {base.x + dy * halfWidth, base.y - dx * halfWidth}});
}

}  // namespace bmg
