/*
 * Builds shapes from boxes and spheres and registers the points where they connect. Hooks are
 * identified by the order they are added in, so reordering the calls changes what each number
 * means. A rack unit takes its hooks from the box helper.
 */
#include "shapes.h"

void boxHooks(MeshMaker& m, float w, float h, float d, float y0) {
  m.hook({0, y0, -d / 2});
  m.hook({0, y0 + h, 0});
  m.hook({0, y0 + h / 2, -d / 2});
  m.hook({0, y0 + h / 2, d / 2});
  m.hook({-w / 2, y0 + h / 2, 0});
  m.hook({w / 2, y0 + h / 2, 0});
}

void rackUnit(MeshMaker& m, int units, float depth, TexRect body, TexRect front, TexRect top) {
  // Together with the 0.002 offset this leaves a 0.002 gap above and below, so stacked units do
  // not touch.
  float h = units * kRackUnit - 0.004f;
  float bw = kRackBodyWidth / 2, ew = kRackWidth / 2;
  // Body slightly behind the front plate, so the ears stand out.
  m.box({-bw, 0.002f, -depth / 2 + 0.02f}, {bw, 0.002f + h, depth / 2},
        Skin::all(body).top(top));
  m.box({-ew, 0.002f, -depth / 2}, {ew, 0.002f + h, -depth / 2 + 0.02f},
        Skin::all(body).frontFace(front));
  // Uses the full unit height, not the reduced one, so hooks match the rack spacing.
  boxHooks(m, kRackWidth, units * kRackUnit, depth);
}

void cloud(MeshMaker& m, float width, TexRect t) {
  float s = width / 2;
  struct Ball {
    float x, y, z, d;
  };
  const Ball balls[] = {{0, 0.42f, 0, 0.8f},        {-0.45f, 0.3f, 0.05f, 0.6f},
                        {0.45f, 0.3f, -0.05f, 0.62f}, {-0.15f, 0.28f, -0.25f, 0.55f},
                        {0.2f, 0.3f, 0.25f, 0.55f},  {-0.72f, 0.22f, 0, 0.42f},
                        {0.74f, 0.2f, 0.02f, 0.4f}};
  for (const Ball& b : balls)
    m.sphere({b.x * s, b.y * s, b.z * s}, b.d * s, b.d * s * 0.85f, b.d * s, t);
  m.hook({0, 0.02f * s, -0.3f * s});
  m.hook({0, 0.8f * s, 0});
  m.hook({-0.9f * s, 0.25f * s, 0});
  m.hook({0.9f * s, 0.25f * s, 0});
}
