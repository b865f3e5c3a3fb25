#include "discovery/layout_space.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kNearestRings = 400;  // rings looked at by nearestFree before it gives up

bool apart(const LayoutCircle& c, float x, float z, float r, float gap) {
  const float dx = c.x - x, dz = c.z - z, reach = c.r + r + gap;
  return dx * dx + dz * dz >= reach * reach;
}

}  // namespace

LayoutSpace::LayoutSpace(float gap, float largestRadius)
    : gap_(gap > 0 ? gap : 0), cell_(std::max(2 * largestRadius + gap_, 0.01f)) {}

int64_t LayoutSpace::cellIndex(float v) const {
  return int64_t(std::clamp(std::floor(double(v) / cell_), -1e9, 1e9));
}

int64_t LayoutSpace::cellKey(int64_t ix, int64_t iz) { return ix * 2000000001LL + iz; }

bool LayoutSpace::fits(float x, float z, float r) const {
  for (uint32_t i : large_)
    if (!apart(circles_[i], x, z, r, gap_)) return false;
  if (2 * r + gap_ > cell_) {  // reaches further than a cell: every footprint is looked at
    for (const LayoutCircle& c : circles_)
      if (!apart(c, x, z, r, gap_)) return false;
    return true;
  }
  const int64_t ix = cellIndex(x), iz = cellIndex(z);
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dz = -1; dz <= 1; ++dz) {
      auto it = cells_.find(cellKey(ix + dx, iz + dz));
      if (it == cells_.end()) continue;
      for (uint32_t i : it->second)
        if (!apart(circles_[i], x, z, r, gap_)) return false;
    }
  return true;
}

void LayoutSpace::add(float x, float z, float r) {
  const uint32_t index = uint32_t(circles_.size());
  circles_.push_back({x, z, r});
  if (2 * r + gap_ > cell_) large_.push_back(index);
  else cells_[cellKey(cellIndex(x), cellIndex(z))].push_back(index);
}

LayoutCircle LayoutSpace::nearestFree(float x, float z, float r) const {
  if (fits(x, z, r)) return {x, z, r};
  const float step = std::max((r + gap_) / 2, 0.05f);
  const double pi = std::numbers::pi;
  for (int k = 1; k <= kNearestRings; ++k) {
    const double radius = double(k) * step;
    const int n = std::max(8, int(std::ceil(2 * pi * radius / step)));
    for (int i = 0; i < n; ++i) {
      // From the front (towards -z, the viewer's side) round both ways alike.
      const double turn = double((i + 1) / 2) * (i % 2 ? 1 : -1) * 2 * pi / n;
      const float cx = x + float(radius * std::sin(turn));
      const float cz = z - float(radius * std::cos(turn));
      if (fits(cx, cz, r)) return {cx, cz, r};
    }
  }
  float minX, minZ, maxX, maxZ;
  if (!bounds(minX, minZ, maxX, maxZ)) return {x, z, r};
  return {maxX + r + gap_, z, r};
}

bool LayoutSpace::bounds(float& minX, float& minZ, float& maxX, float& maxZ) const {
  if (circles_.empty()) return false;
  minX = minZ = INFINITY;
  maxX = maxZ = -INFINITY;
  for (const LayoutCircle& c : circles_) {
    minX = std::min(minX, c.x - c.r);
    minZ = std::min(minZ, c.z - c.r);
    maxX = std::max(maxX, c.x + c.r);
    maxZ = std::max(maxZ, c.z + c.r);
  }
  return true;
}
