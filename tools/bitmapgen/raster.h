// A small anti-aliased 2D rasteriser for drawing the GUI bitmaps from vector descriptions.
//
// Shapes are signed distance functions (negative inside, in pixels) with a bounding box, so
// that outlines, insets, unions and cut-outs all come from the same description. Filling
// supersamples every pixel (8 x 8 samples) and composites the covered colour over the image.
// Pixel (i, j) covers [i, i + 1] x [j, j + 1]; y grows downwards.
#pragma once

#include <functional>
#include <vector>

namespace bmg {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// 0xAARRGGBB, the way the GUI writes its colours.
Color argb(unsigned v);
Color rgb(unsigned v);  // 0xRRGGBB, opaque
Color withAlpha(Color c, float a);
Color mix(Color a, Color b, float t);  // t = 0 gives a
Color lighter(Color c, float t);       // towards white
Color darker(Color c, float t);        // towards black

struct Pt {
  double x = 0, y = 0;
};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
  std::function<double(double, double)> dist;
  Box box;
};

using Paint = std::function<Color(double, double)>;

// Premultiplied RGBA image.
struct Image {
  int w = 0, h = 0;
  std::vector<Color> px;
  Image() = default;
  Image(int width, int height);
  Color& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Color& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Primitives.
Shape rect(double x0, double y0, double x1, double y1);
Shape roundRect(double x0, double y0, double x1, double y1, double r);
Shape circle(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape polygon(std::vector<Pt> pts);
Shape line(Pt a, Pt b, double width);  // round caps
Shape polyline(std::vector<Pt> pts, double width);  // round caps and joins
// Stroked circular arc from angle a0 to a1 (degrees, clockwise on screen since y is down).
Shape arc(double cx, double cy, double r, double a0, double a1, double width);

// Combinators.
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape grow(Shape s, double by);   // negative shrinks
Shape outline(Shape s, double width);  // band of the given width centred on the edge
Shape moved(Shape s, double dx, double dy);

// Points along an elliptical arc (degrees), for building polylines and polygons.
std::vector<Pt> arcPoints(double cx, double cy, double rx, double ry, double a0, double a1, int n);

// Paints.
Paint solid(Color c);
Paint linear(Pt p0, Color c0, Pt p1, Color c1);
Paint radial(Pt centre, double radius, Color inner, Color outer);

// Fill the shape with the paint, composited over what is there.
void fill(Image& im, const Shape& s, const Paint& p);
void fill(Image& im, const Shape& s, Color c);
// Fill the shape and draw its edge as an inner band of `width` in `edge`: the result never
// extends beyond the shape itself.
void fillEdged(Image& im, const Shape& s, const Paint& p, Color edge, double width);

// Whole-image helpers.
void drawImage(Image& dst, const Image& src, int x, int y, int scale);  // nearest, composited
void clear(Image& im, Color c);

// Writes 8-bit RGBA (straight alpha). Returns false on failure.
bool writePng(const Image& im, const char* path);

}  // namespace bmg
