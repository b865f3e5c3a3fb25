/*
 * Turns geometric descriptions into pixels. A primitive returns a Shape whose closure yields the
 * distance to its edge and whose box limits the pixels visited; combinators wrap these closures in
 * further ones, so nothing is drawn until fill or fillEdged passes the result to rasterise. That
 * loop tests the pixel centre first, samples only where one colour may not do, and blends the
 * average into the Image. Paints return straight alpha while image pixels are premultiplied, and
 * premul converts between them. Any part of a shape outside its box is cut off.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bmg {

namespace {

constexpr int kSamples = 8;  // per axis, per pixel

double clampd(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

double len(double x, double y) { return std::sqrt(x * x + y * y); }

double segDist(double px, double py, Pt a, Pt b) {
  double ex = b.x - a.x, ey = b.y - a.y;
  double wx = px - a.x, wy = py - a.y;
  double ee = ex * ex + ey * ey;
  // Clamping to 0..1 makes points beyond an end measure to that end point, which gives strokes
  // their round caps. Equal end points leave ee at 0 and fall back to the distance to a.
  double t = ee > 0 ? clampd((wx * ex + wy * ey) / ee, 0, 1) : 0;
  return len(wx - ex * t, wy - ey * t);
}

Box boundsOf(const std::vector<Pt>& pts, double pad) {
  // Starts inverted so the first point sets all four sides; with no points it stays inverted and
  // rasterise visits no pixel.
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const Pt& p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

Box growBox(Box b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

Color premul(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

void over(Color& dst, Color src) {  // both premultiplied
  float k = 1.0f - src.a;
  dst.r = src.r + dst.r * k;
  dst.g = src.g + dst.g * k;
  dst.b = src.b + dst.b * k;
  dst.a = src.a + dst.a * k;
}

// Shared body of fill and fillEdged: `colourAt` gives the straight colour at a sample whose
// distance is d (only called for d <= 0); `solidInside` is how deep a pixel centre must lie
// for the whole pixel to take one colour.
template <class F>
void rasterise(Image& im, const Shape& s, double solidInside, F colourAt) {
  // Rounding outwards keeps partly covered border pixels, and clipping to the image keeps at() in
  // range. An inverted box, which intersect can produce, leaves the loops empty.
  int x0 = std::max(0, static_cast<int>(std::floor(s.box.x0)));
  int y0 = std::max(0, static_cast<int>(std::floor(s.box.y0)));
  int x1 = std::min(im.w, static_cast<int>(std::ceil(s.box.x1)));
  int y1 = std::min(im.h, static_cast<int>(std::ceil(s.box.y1)));
  const double step = 1.0 / kSamples;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      double dc = s.dist(cx, cy);
      if (dc > 1.0) continue;  // the whole pixel is outside
      // Pixel corners lie about 0.71 from the centre, so at a depth beyond 1 no sample can fall
      // outside the shape, and the colour at the centre stands for all 64.
      if (dc < -solidInside) {
        over(im.at(x, y), premul(colourAt(cx, cy, dc)));
        continue;
      }
      Color sum;
      for (int j = 0; j < kSamples; ++j) {
        double sy = y + (j + 0.5) * step;
        for (int i = 0; i < kSamples; ++i) {
          double sx = x + (i + 0.5) * step;
          double d = s.dist(sx, sy);
          if (d > 0) continue;
          Color c = premul(colourAt(sx, sy, d));
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          sum.a += c.a;
        }
      }
      // Divides by all 64 samples, not just the hits, so coverage ends up in the alpha: 32 hits of
      // opaque red give {0.5, 0, 0, 0.5}.
      const float n = kSamples * kSamples;
      if (sum.a > 0) over(im.at(x, y), {sum.r / n, sum.g / n, sum.b / n, sum.a / n});
    }
  }
}

}  // namespace

Color argb(unsigned v) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f,
          ((v >> 24) & 255) / 255.0f};
}
Color rgb(unsigned v) { return argb(0xFF000000u | v); }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color lighter(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darker(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

Image::Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}

Shape rect(double x0, double y0, double x1, double y1) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  return {[=](double x, double y) {
            double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
            return len(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
          },
          {x0 - 1, y0 - 1, x1 + 1, y1 + 1}};
}

Shape roundRect(double x0, double y0, double x1, double y1, double r) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The core is r smaller on each side and the distance is lowered by r again, which rounds the
  // corners. For a 0..10 square with r = 2, hx is 3 and the point (10, 5) gives 2 - 2 = 0.
  double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return {[=](double x, double y) {
            double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
            return len(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
                   r;
          },
          {x0 - 1, y0 - 1, x1 + 1, y1 + 1}};
}

Shape circle(double cx, double cy, double r) {
  return {[=](double x, double y) { return len(x - cx, y - cy) - r; },
          {cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1}};
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return {[=](double x, double y) {
            double px = (x - cx), py = (y - cy);
            double k0 = len(px / rx, py / ry);
            double k1 = len(px / (rx * rx), py / (ry * ry));
            // At the centre k1 is 0 and the quotient below would divide by it, so the depth is
            // given directly. The quotient is an estimate that is zero on the edge: with radii 4
            // and 2, an offset of (8, 0) gives 2 * 1 / 0.5 = 4.
            if (k1 < 1e-12) return -std::min(rx, ry);
            return k0 * (k0 - 1.0) / k1;
          },
          {cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1}};
}

Shape polygon(std::vector<Pt> pts) {
  Box b = boundsOf(pts, 1);
  return {[pts = std::move(pts)](double x, double y) {
            double best = 1e18;
            bool inside = false;
            size_t n = pts.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
              const Pt& a = pts[i];
              const Pt& c = pts[j];
              best = std::min(best, segDist(x, y, a, c));
              // Even-odd crossing test. Using the same strict > for both ends counts a shared
              // vertex once and skips horizontal edges, so the division never sees equal y values.
              if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x)
                inside = !inside;
            }
            return inside ? -best : best;
          },
          b};
}

Shape line(Pt a, Pt b, double width) { return polyline({a, b}, width); }

Shape polyline(std::vector<Pt> pts, double width) {
  double r = width / 2;
  Box b = boundsOf(pts, r + 1);
  return {[pts = std::move(pts), r](double x, double y) {
            double best = 1e18;
            // A single point has no segment, so the loop would leave best at 1e18; it is drawn as
            // a dot instead.
            if (pts.size() == 1) return len(x - pts[0].x, y - pts[0].y) - r;
            for (size_t i = 1; i < pts.size(); ++i)
              best = std::min(best, segDist(x, y, pts[i - 1], pts[i]));
            return best - r;
          },
          b};
}

Shape arc(double cx, double cy, double r, double a0, double a1, double width) {
  const double k = std::numbers::pi / 180.0;
  Pt e0{cx + r * std::cos(a0 * k), cy + r * std::sin(a0 * k)};
  Pt e1{cx + r * std::cos(a1 * k), cy + r * std::sin(a1 * k)};
  double span = a1 - a0;
  double hw = width / 2;
  return {[=](double x, double y) {
            // The angle is measured from a0 and wrapped into 0..360, so an arc may cross the zero
            // direction: for 270 to 450, a point at 0 degrees becomes -270, then 90, within the
            // span of 180. a1 must be at least a0.
            double a = std::atan2(y - cy, x - cx) / k - a0;
            a = std::fmod(a, 360.0);
            if (a < 0) a += 360.0;
            if (a <= span) return std::abs(len(x - cx, y - cy) - r) - hw;
            return std::min(len(x - e0.x, y - e0.y), len(x - e1.x, y - e1.y)) - hw;
          },
          {cx - r - hw - 1, cy - r - hw - 1, cx + r + hw + 1, cy + r + hw + 1}};
}

Shape unite(Shape a, Shape b) {
  Box bx{std::min(a.box.x0, b.box.x0), std::min(a.box.y0, b.box.y0),
         std::max(a.box.x1, b.box.x1), std::max(a.box.y1, b.box.y1)};
  return {[a = std::move(a.dist), b = std::move(b.dist)](double x, double y) {
            // Where two shapes only touch, this is 0 along the seam and fillEdged would draw its
            // edge there; overlapping shapes avoid that.
            return std::min(a(x, y), b(x, y));
          },
          bx};
}

Shape intersect(Shape a, Shape b) {
  Box bx{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0),
         std::min(a.box.x1, b.box.x1), std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a.dist), b = std::move(b.dist)](double x, double y) {
            return std::max(a(x, y), b(x, y));
          },
          bx};
}

Shape subtract(Shape a, Shape b) {
  // Cutting b away can only remove area, so a's box still holds the result.
  Box bx = a.box;
  return {[a = std::move(a.dist), b = std::move(b.dist)](double x, double y) {
            return std::max(a(x, y), -b(x, y));
          },
          bx};
}

Shape grow(Shape s, double by) {
  Box bx = growBox(s.box, std::max(0.0, by));
  return {[d = std::move(s.dist), by](double x, double y) { return d(x, y) - by; }, bx};
}

Shape outline(Shape s, double width) {
  Box bx = growBox(s.box, width / 2);
  return {[d = std::move(s.dist), hw = width / 2](double x, double y) {
            return std::abs(d(x, y)) - hw;
          },
          bx};
}

Shape moved(Shape s, double dx, double dy) {
  Box bx{s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy};
  return {[d = std::move(s.dist), dx, dy](double x, double y) { return d(x - dx, y - dy); }, bx};
}

std::vector<Pt> arcPoints(double cx, double cy, double rx, double ry, double a0, double a1,
                          int n) {
  const double k = std::numbers::pi / 180.0;
  std::vector<Pt> pts;
  // Both ends are included, giving n + 1 points; n must be at least 1, as it divides.
  for (int i = 0; i <= n; ++i) {
    double a = (a0 + (a1 - a0) * i / n) * k;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

Paint solid(Color c) {
  return [c](double, double) { return c; };
}

Paint linear(Pt p0, Color c0, Pt p1, Color c1) {
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  double dd = dx * dx + dy * dy;
  return [=](double x, double y) {
    // Projects the point onto p0-p1, so the end colours continue beyond either end; coinciding
    // points give c0.
    double t = dd > 0 ? clampd(((x - p0.x) * dx + (y - p0.y) * dy) / dd, 0, 1) : 0;
    return mix(c0, c1, static_cast<float>(t));
  };
}

Paint radial(Pt centre, double radius, Color inner, Color outer) {
  return [=](double x, double y) {
    double t = clampd(len(x - centre.x, y - centre.y) / radius, 0, 1);
    return mix(inner, outer, static_cast<float>(t));
  };
}

void fill(Image& im, const Shape& s, const Paint& p) {
  rasterise(im, s, 1.0, [&](double x, double y, double) { return p(x, y); });
}

void fill(Image& im, const Shape& s, Color c) { fill(im, s, solid(c)); }

void fillEdged(Image& im, const Shape& s, const Paint& p, Color edge, double width) {
  // The solid shortcut must start deeper than the band, or a pixel holding both edge and paint
  // would get one colour. With width 1, only centres deeper than 2 skip sampling.
  rasterise(im, s, width + 1.0,
            [&](double x, double y, double d) { return d > -width ? edge : p(x, y); });
}

void drawImage(Image& dst, const Image& src, int x, int y, int scale) {
  for (int sy = 0; sy < src.h * scale; ++sy) {
    for (int sx = 0; sx < src.w * scale; ++sx) {
      int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
      over(dst.at(dx, dy), src.at(sx / scale, sy / scale));
    }
  }
}

void clear(Image& im, Color c) { std::fill(im.px.begin(), im.px.end(), premul(c)); }

}  // namespace bmg
