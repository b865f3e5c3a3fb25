#pragma once
// Room on the floor for the discovery layout: round footprints (centre and radius, world units
// in the x-z plane) that must keep a gap between each other. Footprints are found again through
// a grid of cells as wide as the largest pair may reach, so a look costs the few neighbours
// around a point whatever the count.
#include <cstdint>
#include <unordered_map>
#include <vector>

struct LayoutCircle {
  float x = 0, z = 0, r = 0;
};

class LayoutSpace {
 public:
  // gap: the least free space between two footprints; largestRadius: no footprint added is
  // larger (a larger one is still found, through a slower look at every footprint).
  LayoutSpace(float gap, float largestRadius);

  // Whether a footprint of radius r at (x, z) keeps the gap to every one added.
  bool fits(float x, float z, float r) const;
  // Adds a footprint (where it fits or not). May throw std::bad_alloc.
  void add(float x, float z, float r);
  // The free place for radius r nearest to (x, z) found on rings around it, (x, z) itself
  // first; beyond everything added when the rings find none. May throw std::bad_alloc.
  LayoutCircle nearestFree(float x, float z, float r) const;

  float gap() const { return gap_; }
  // The box around every footprint (false when there is none).
  bool bounds(float& minX, float& minZ, float& maxX, float& maxZ) const;

 private:
  int64_t cellIndex(float v) const;
  static int64_t cellKey(int64_t ix, int64_t iz);
  float gap_, cell_;
  std::vector<LayoutCircle> circles_;
  std::vector<uint32_t> large_;  // footprints beyond the largest radius: looked at always
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};
