// Where the devices go once the networks stand: between their networks, on rings around their
// one network, or in a row in front (discovery/discovery_layout.h tells the whole layout).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "discovery/layout_work.h"

namespace layout_work {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kLineClearance = 0.4f;  // a ring device keeps this far off the lines by it
constexpr int kExtraRings = 20;         // rings tried beyond those planned before giving up

// The middle of a device's two networks: of the room between their rings, which is the middle
// of the two when their rings are alike.
void middleOfTwo(const Work& w, int32_t a, int32_t b, double& x, double& z) {
  const LayoutPoint &pa = w.nodes[size_t(a)].position, &pb = w.nodes[size_t(b)].position;
  const double dx = pb.x - pa.x, dz = pb.z - pa.z, d = std::hypot(dx, dz);
  const double ea = w.extent[size_t(a)], eb = w.extent[size_t(b)];
  const double at = d > ea + eb ? ea + (d - ea - eb) / 2 : d / 2;
  x = pa.x + (d > 0 ? dx / d * at : 0);
  z = pa.z + (d > 0 ? dz / d * at : 0);
}

double angleBetween(double a, double b) {
  const double delta = std::fmod(std::abs(a - b), 2 * kPi);
  return delta > kPi ? 2 * kPi - delta : delta;
}

// Whether a place at angle a on a ring of that radius lies clear of every line from the
// network's centre in the directions given, and its own line clear of the devices on the rings
// inside (angle, distance from the centre).
bool offTheLines(const std::vector<double>& lines,
                 const std::vector<std::pair<double, float>>& inner, double a, float radius,
                 float r) {
  const double half = std::asin(std::min(1.0, double(r + kLineClearance) / radius));
  for (double l : lines)
    if (angleBetween(a, l) < half) return false;
  for (const auto& [angle, at] : inner)
    if (at < radius && angleBetween(a, angle) < kPi / 2 &&
        double(at) * std::sin(angleBetween(a, angle)) < r + kLineClearance)
      return false;
  return true;
}

// One network's ring devices being placed.
struct Rings {
  Work& w;
  LayoutSpace& space;
  size_t n;
  LayoutPoint c;
  float r;                                      // the largest footprint among them
  std::vector<double> lines;                    // to its devices on other networks too
  std::vector<std::pair<double, float>> inner;  // the devices placed so far (angle, distance)
  size_t next = 0;

  // Places what it can of the devices left on ring j, evenly all round rather than on one
  // side: each from its share of the places on, at the first place with room. With
  // keepLinesClear a place on the line of a device inside is left free.
  void fill(int j, bool keepLinesClear) {
    const std::vector<int32_t>& members = w.ringMembers[n];
    const std::vector<std::pair<double, float>> none;
    const float radius = ringRadius(w, int32_t(n), r, j);
    const int slots = ringCapacity(radius, r);
    const double step = 2 * kPi / slots;
    std::vector<double> free;
    for (int s = 0; s < slots; ++s) {
      const double a = -kPi / 2 + double(s) * step + (j % 2 ? step / 2 : 0);
      if (offTheLines(lines, keepLinesClear ? inner : none, a, radius, r)) free.push_back(a);
    }
    const size_t left = members.size() - next;
    const double stride = left < free.size() ? double(free.size()) / double(left) : 1.0;
    size_t place = 0;
    for (size_t k = 0; k < left && place < free.size(); ++k, ++place) {
      place = std::max(place, size_t(double(k) * stride));
      const int32_t d = members[next];
      const float own = w.deviceRadius[size_t(d)];
      for (; place < free.size(); ++place) {
        const double a = free[place];
        const float x = c.x + radius * float(std::cos(a)), z = c.z + radius * float(std::sin(a));
        if (!space.fits(x, z, own)) continue;
        space.add(x, z, own);
        w.points[size_t(d)] = LayoutPoint{x, kLayoutHeight, z};
        inner.emplace_back(a, radius);
        ++next;
        break;
      }
    }
  }
};

}  // namespace

// Devices on several drawn networks: at the middle of them (of the room between the rings,
// for two), else as near as there is room; one between two networks moves across the line
// joining them, so that it keeps off the lines of the others.
void placeHubs(Work& w, LayoutSpace& space) {
  for (size_t d = 0; d < w.devices.size(); ++d) {
    const std::vector<int32_t>& nets = w.deviceNets[d];
    if (nets.size() < 2) continue;
    const float r = w.deviceRadius[d];
    double x = 0, z = 0;
    if (nets.size() == 2) {
      middleOfTwo(w, nets[0], nets[1], x, z);
    } else {
      for (int32_t n : nets) {
        x += w.nodes[size_t(n)].position.x;
        z += w.nodes[size_t(n)].position.z;
      }
      x /= double(nets.size());
      z /= double(nets.size());
    }
    LayoutCircle at{float(x), float(z), r};
    bool found = space.fits(at.x, at.z, r);
    if (!found && nets.size() == 2) {
      const LayoutPoint& a = w.nodes[size_t(nets[0])].position;
      const LayoutPoint& b = w.nodes[size_t(nets[1])].position;
      const double len = std::hypot(b.x - a.x, b.z - a.z);
      const double px = len > 0 ? -(b.z - a.z) / len : 0, pz = len > 0 ? (b.x - a.x) / len : 1;
      for (int k = 1; k <= 40 && !found; ++k) {
        const double off = double((k + 1) / 2) * (k % 2 ? 1 : -1) * (2 * r + kLayoutGap);
        found = space.fits(float(x + off * px), float(z + off * pz), r);
        if (found) at = LayoutCircle{float(x + off * px), float(z + off * pz), r};
      }
    }
    if (!found) at = space.nearestFree(at.x, at.z, r);
    space.add(at.x, at.z, r);
    w.points[d] = LayoutPoint{at.x, kLayoutHeight, at.z};
  }
}

// The devices of one network on rings around it, from the front round, the places on the
// lines to its other devices left free. While two rings hold them all, each ring first keeps
// its lines clear of the devices inside it, then takes what is left on the places that cross
// them, before the next ring out; a crowd fills its rings and its lines pass between.
void placeRings(Work& w, LayoutSpace& space) {
  for (size_t n = 0; n < w.networks.size(); ++n) {
    const std::vector<int32_t>& members = w.ringMembers[n];
    if (members.empty()) continue;
    Rings rings{w, space, n, w.nodes[n].position, largestRadius(w, members), {}, {}, 0};
    for (int32_t d : w.hubs[n])
      rings.lines.push_back(std::atan2(double(w.points[size_t(d)].z - rings.c.z),
                                       double(w.points[size_t(d)].x - rings.c.x)));
    const float r = rings.r;
    const bool few = members.size() <= size_t(ringCapacity(ringRadius(w, int32_t(n), r, 0), r) +
                                              ringCapacity(ringRadius(w, int32_t(n), r, 1), r));
    for (int j = 0; rings.next < members.size() && j < kExtraRings + int(members.size()); ++j) {
      if (few) rings.fill(j, true);
      if (rings.next < members.size()) rings.fill(j, false);
    }
    for (size_t k = rings.next; k < members.size(); ++k) {  // no ring had room: the nearest
      const int32_t d = members[k];
      const LayoutCircle at = space.nearestFree(rings.c.x, rings.c.z, w.deviceRadius[size_t(d)]);
      space.add(at.x, at.z, at.r);
      w.points[size_t(d)] = LayoutPoint{at.x, kLayoutHeight, at.z};
    }
  }
}

// Devices on no drawn network: a row in front of everything else.
void placeLoose(Work& w, LayoutSpace& space, float rootX) {
  float minX = rootX, minZ = 0, maxX = rootX, maxZ = 0;
  const bool any = space.bounds(minX, minZ, maxX, maxZ);
  float x = any ? minX : rootX;
  for (size_t d = 0; d < w.devices.size(); ++d) {
    if (!w.drawDevice[d] || !w.deviceNets[d].empty()) continue;
    const float r = w.deviceRadius[d];
    const float z = any ? minZ - kLayoutGap - r : 0;
    const LayoutCircle at = space.nearestFree(x + r, z, r);
    space.add(at.x, at.z, r);
    w.points[d] = LayoutPoint{at.x, kLayoutHeight, at.z};
    x = at.x + r + kLayoutGap + kSlack;
  }
}

}  // namespace layout_work
