// List icons, 15 x 14: the file dialog's entries and the mesh-group editor's meshes and parts.
#include "icons.h"
#include "style.h"

namespace bmg {

namespace {

// A document with its corner folded, the common base of the file icons.
void document(Image& im) { page(im, 2, 0, 13, 14, 4); }

}  // namespace

void drawDirectory(Image& im) {
  Color back = darker(pal::yellow, 0.12f);
  body(im, polygon({{0.5, 1.5}, {5.5, 1.5}, {7, 3}, {14, 3}, {14, 12.5}, {0.5, 12.5}}), back,
       pal::amber);
  body(im, polygon({{0.5, 5}, {14, 5}, {14, 12.5}, {0.5, 12.5}}), pal::yellow, pal::amber);
}

void drawFile(Image& im) {
  document(im);
  for (int k = 0; k < 4; ++k) {
    int xe = k == 3 ? 8 : 11;
    fill(im, rect(4, 5 + 2 * k, xe, 6 + 2 * k), pal::inkSoft);
  }
}

void drawFileImage(Image& im) {
  // A framed picture: sky, sun and a green hill.
  fillEdged(im, rect(0.5, 1.5, 14.5, 12.5), solid(pal::paper), pal::ink, kEdge);
  Shape view = rect(2.5, 3.5, 12.5, 10.5);
  fill(im, view, linear({0, 3.5}, pal::sky, {0, 10.5}, lighter(pal::sky, 0.5f)));
  fill(im, circle(5, 5.8, 1.6), pal::yellow);
  fill(im, intersect(view, polygon({{2.5, 10.5}, {7, 6.5}, {9.5, 8.5}, {11, 7.5}, {12.5, 9},
                                    {12.5, 10.5}})),
       pal::green);
}

void drawFileMeshGroup(Image& im) {
  document(im);
  cube(im, 7.5, 8.5, 4.3, pal::blue);
}

void drawFileDiagram(Image& im) {
  // A document holding a small diagram: two boxes joined by a connector.
  document(im);
  fill(im, polyline({{5.5, 6}, {5.5, 10.5}, {9.5, 10.5}}, 1), pal::ink);
  fill(im, rect(4, 4, 7, 7), pal::blue);
  fill(im, rect(8, 9, 11, 12), pal::green);
}

void drawMeshIcon(Image& im) { cube(im, 7.5, 7, 6.5, pal::blue); }

// The four primitive shapes share one material colour so that only their form differs.
void drawCubeIcon(Image& im) { cube(im, 7.5, 7, 6.5, pal::metal); }

void drawSphereIcon(Image& im) { sphere(im, 7.5, 7, 6.3, pal::metal); }

void drawCylinderIcon(Image& im) { cylinder(im, 7.5, 2.6, 5.5, 2.1, 8.8, pal::metal); }

void drawTorusIcon(Image& im) {
  // A ring seen from above at an angle: through the hole the far inner wall shows, in shade.
  Shape hole = ellipse(7.5, 6.6, 3.0, 1.8);
  Paint shade = radial({5, 3.5}, 11, lighter(pal::metal, 0.6f), darker(pal::metal, 0.35f));
  fillEdged(im, subtract(ellipse(7.5, 7, 7, 5), hole), shade, pal::ink, kEdge);
  fill(im, subtract(hole, ellipse(7.5, 7.6, 3.3, 1.8)), darker(pal::metal, 0.4f));
}

}  // namespace bmg
