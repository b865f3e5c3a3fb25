// The look shared by every GUI bitmap: one palette, one edge weight, light from the top left.
//
// Objects (pages, boxes, folders, shapes) are filled with a gradient lit from the top left and
// edged with a 1-pixel band of ink inside their outline; symbols (arrows, marks, connectors)
// are solid strokes without an edge.
#pragma once

#include "raster.h"

namespace bmg {

namespace pal {
inline const Color ink = rgb(0x1C2540);        // edges, symbols
inline const Color inkSoft = rgb(0x56607A);    // secondary lines, text lines on pages
inline const Color paper = rgb(0xFFFFFF);
inline const Color paperShade = rgb(0xDCE2EE);
inline const Color blue = rgb(0x2F6BD6);
inline const Color blueDark = rgb(0x1B459A);
inline const Color sky = rgb(0x8EC3F2);
inline const Color green = rgb(0x2E9E4F);
inline const Color red = rgb(0xD6342F);
inline const Color redDark = rgb(0x8A1714);
inline const Color yellow = rgb(0xF6C532);
inline const Color amber = rgb(0x9A6400);
inline const Color orange = rgb(0xF0862A);
inline const Color purple = rgb(0x8A55D4);
inline const Color grey = rgb(0x8E98AC);
inline const Color metal = rgb(0xB4BCCC);
inline const Color wood = rgb(0xC98E52);
inline const Color rack = rgb(0x3A4256);
}  // namespace pal

constexpr double kEdge = 1.0;    // edge band of filled objects
constexpr double kStroke = 2.0;  // symbol strokes at toolbar size

// A paint lit from the top left across the box: light tint at the top left, the colour
// itself in the middle, a darker shade at the bottom right.
Paint lit(Color base, Box b);
// Fill a shape lit from the top left and edge it in ink.
void body(Image& im, const Shape& s, Color base, Color edge = pal::ink, double width = kEdge);

// Digits 0..9 and 'B' as strokes in the box (x, y, w, h).
Shape glyph(char c, double x, double y, double w, double h, double stroke);

// Isometric cube seen from above: top face lightest, left face lit, right face shaded.
// (cx, cy) is the centre of the hexagon, s its half height.
void cube(Image& im, double cx, double cy, double s, Color base);
// Upright cylinder: (cx, top) centre of the top ellipse, radii rx, ry, body height h.
void cylinder(Image& im, double cx, double top, double rx, double ry, double h, Color base);
// Sphere with a highlight towards the top left.
void sphere(Image& im, double cx, double cy, double r, Color base);

// A sheet of paper with its top right corner folded.
Shape pageShape(double x0, double y0, double x1, double y1, double fold);
void page(Image& im, double x0, double y0, double x1, double y1, double fold);

// Arrow head: filled triangle with its tip at `tip`, pointing away from `from`.
Shape arrowHead(Pt from, Pt tip, double length, double halfWidth);

}  // namespace bmg
