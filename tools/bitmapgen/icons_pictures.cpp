// Pictures of the four diagram kinds in the "New Diagram" window, 64 x 64.
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "style.h"

namespace bmg {

namespace {

constexpr double kWire = 1.6;  // connections between devices

void monitor(Image& im, double cx, double top) {
  body(im, rect(cx - 5, top + 13, cx + 5, top + 15.5), pal::metal);
  fill(im, rect(cx - 1.5, top + 11, cx + 1.5, top + 13.5), pal::grey);
  fillEdged(im, roundRect(cx - 8.5, top, cx + 8.5, top + 12, 1), solid(pal::rack), pal::ink,
            kEdge);
  fill(im, rect(cx - 7, top + 1.5, cx + 7, top + 10.5),
       linear({cx - 7, top}, lighter(pal::sky, 0.4f), {cx + 7, top + 10}, pal::blue));
}

// A box seen from the front and a little from above and the right: front face, top face
// and right side, lit from the top left.
void box3d(Image& im, double x0, double y0, double x1, double y1, double depth, Color base) {
  double dx = depth, dy = depth * 0.6;
  fillEdged(im, polygon({{x0, y0}, {x0 + dx, y0 - dy}, {x1 + dx, y0 - dy}, {x1, y0}}),
            solid(lighter(base, 0.45f)), pal::ink, kEdge);
  fillEdged(im, polygon({{x1, y0}, {x1 + dx, y0 - dy}, {x1 + dx, y1 - dy}, {x1, y1}}),
            solid(darker(base, 0.3f)), pal::ink, kEdge);
  body(im, rect(x0, y0, x1, y1), base);
}

Shape arrowLine(std::vector<Pt> pts, double width) {
  Pt tip = pts.back(), from = pts[pts.size() - 2];
  double dx = tip.x - from.x, dy = tip.y - from.y;
  double l = std::max(1e-9, std::sqrt(dx * dx + dy * dy));
  pts.back() = {tip.x - dx / l * 3, tip.y - dy / l * 3};  // the head carries the last bit
  return unite(polyline(pts, width), arrowHead(from, tip, 5, 3));
}

}  // namespace

void drawProjectNetwork(Image& im) {
  // A router above a switch, and the computers hanging off the switch.
  Color wire = pal::ink;
  fill(im, line({32, 14}, {32, 26}, kWire), wire);
  fill(im, polyline({{22, 34}, {10, 40}, {10, 46}}, kWire), wire);
  fill(im, line({32, 34}, {32, 46}, kWire), wire);
  fill(im, polyline({{42, 34}, {54, 40}, {54, 46}}, kWire), wire);

  cylinder(im, 32, 7, 11, 4, 6, pal::blue);
  // The router's sign: crossing arrows on its top.
  fill(im, line({26.5, 5.5}, {37.5, 8.5}, 1.2), pal::paper);
  fill(im, line({26.5, 8.5}, {37.5, 5.5}, 1.2), pal::paper);

  box3d(im, 14, 28, 46, 36, 4, pal::blue);
  for (int k = 0; k < 6; ++k) {
    double x = 17 + 4.5 * k;
    fill(im, rect(x, 30.5, x + 3, 33.5), k % 2 ? pal::green : lighter(pal::green, 0.5f));
  }

  monitor(im, 10, 46);
  monitor(im, 32, 46);
  monitor(im, 54, 46);
}

void drawProjectDatacenter(Image& im) {
  // A row of server racks on a tiled floor.
  Shape floor = polygon({{1, 62}, {9, 48}, {63, 48}, {55, 62}});
  fill(im, floor, linear({0, 48}, lighter(pal::metal, 0.3f), {0, 62}, pal::metal));
  for (int k = 1; k < 4; ++k) {
    double t = k / 4.0;
    fill(im, line({1 + 54 * t, 62}, {9 + 54 * t, 48}, 0.7),
         withAlpha(pal::ink, 0.3f));
  }
  fill(im, line({5, 55}, {59, 55}, 0.7), withAlpha(pal::ink, 0.3f));
  fill(im, outline(floor, 1.0), withAlpha(pal::ink, 0.6f));

  for (int r = 0; r < 3; ++r) {
    double x0 = 5 + 17 * r, x1 = x0 + 15, y0 = 12, y1 = 56;
    box3d(im, x0, y0, x1, y1, 5, pal::rack);
    // Server units with their status lights.
    for (int u = 0; u < 8; ++u) {
      double y = y0 + 3 + 5 * u;
      fill(im, rect(x0 + 2, y, x1 - 2, y + 3.5), lighter(pal::rack, 0.25f));
      fill(im, rect(x1 - 4.5, y + 1, x1 - 3, y + 2.5), (u + r) % 3 ? pal::green : pal::sky);
    }
  }
}

void drawProjectOffice(Image& im) {
  // An office seen from above: walls with a door, desks with screens and chairs, a plant.
  fill(im, rect(1, 1, 63, 63), linear({3, 3}, rgb(0xF3E6CF), {61, 61}, rgb(0xE2CCA6)));
  Shape walls = subtract(subtract(rect(1, 1, 63, 63), rect(4.5, 4.5, 59.5, 59.5)),
                         rect(58, 8.5, 64, 19.5));
  fill(im, walls, pal::rack);
  // The door stands open against the top wall; its swing is marked on the floor.
  fill(im, line({59.5, 8.5}, {48.5, 8.5}, 1.6), pal::rack);
  fill(im, arc(59.5, 8.5, 11, 90, 180, 0.8), withAlpha(pal::ink, 0.5f));

  auto desk = [&](double x, double y, bool chairBelow) {
    body(im, rect(x, y, x + 18, y + 9), pal::wood);
    double sy = chairBelow ? y + 2 : y + 5.2;
    fill(im, rect(x + 4, sy, x + 14, sy + 1.8), pal::ink);  // screen, back to the wall side
    double cy = chairBelow ? y + 13.5 : y - 4.5;
    fillEdged(im, circle(x + 9, cy, 3.8), lit(pal::blue, {x + 5, cy - 4, x + 13, cy + 4}),
              pal::ink, kEdge);
  };
  desk(7, 8, true);
  desk(28, 8, true);
  desk(7, 46, false);
  desk(28, 46, false);
  fillEdged(im, circle(53, 51, 4.5), radial({51.5, 49.5}, 6, lighter(pal::green, 0.4f), pal::green),
            darker(pal::green, 0.5f), kEdge);
}

void drawProjectFlow(Image& im) {
  // Start, a step, a decision looping back, and the end.
  Color wire = pal::ink;
  fill(im, arrowLine({{32, 11}, {32, 18}}, kWire), wire);
  fill(im, arrowLine({{32, 28}, {32, 34}}, kWire), wire);
  fill(im, arrowLine({{32, 50}, {32, 55}}, kWire), wire);
  fill(im, arrowLine({{44, 42}, {56, 42}, {56, 23}, {47, 23}}, kWire), wire);

  body(im, roundRect(19, 2, 45, 11, 4.5), pal::green);
  body(im, rect(17, 18, 47, 28), pal::blue);
  body(im, polygon({{32, 34}, {44, 42}, {32, 50}, {20, 42}}), pal::yellow, pal::ink);
  body(im, roundRect(19, 55, 45, 63, 4), pal::red);
  // Lines of text inside the step.
  fill(im, rect(22, 21, 42, 22.2), withAlpha(pal::paper, 0.85f));
  fill(im, rect(22, 24, 36, 25.2), withAlpha(pal::paper, 0.85f));
}

}  // namespace bmg
