#pragma once
// How a block of the window changes: pictures of it compared pixel by pixel, and waits (with a
// deadline) for it to change from, or come back to, a picture taken before.
#include <cstdlib>
#include <vector>

#include "e2e/person.h"

namespace e2e {

struct Area {
  int x, y, w, h;
};

// How many pixels of a block differ clearly from a picture of it taken before.
inline int changed(const std::vector<Rgb>& before, const std::vector<Rgb>& after) {
  int n = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    n += std::abs(before[i].r - after[i].r) + std::abs(before[i].g - after[i].g) +
             std::abs(before[i].b - after[i].b) > 40;
  return n;
}

inline std::vector<Rgb> grab(ProgramUnderTest& p, Area a) { return p.pixels(a.x, a.y, a.w, a.h); }

// A picture of the block once the program has stopped drawing it: alike in every reading for a
// second (a frame on a loaded machine may reach the screen in parts, with pauses between them).
inline std::vector<Rgb> steady(ProgramUnderTest& p, Area a) {
  std::vector<Rgb> last = grab(p, a), now = last;
  int still = 0;
  for (int t = 0; t <= kStartMs && still < 4; t += 250) {
    pause(250);
    now = grab(p, a);
    const bool alike = !now.empty() && now.size() == last.size() && changed(last, now) == 0;
    still = alike ? still + 1 : 0;
    last = now;
  }
  return now;
}

// Waits until the number of pixels of the block that differ from `before` satisfies `ok`.
// Software OpenGL on a loaded machine may take seconds a frame: the waits get the start-up's
// time.
template <typename Ok>
bool waitDifference(ProgramUnderTest& p, Area a, const std::vector<Rgb>& before, Ok ok) {
  for (int t = 0; t <= kStartMs; t += 100) {
    if (ok(changed(before, grab(p, a)))) return true;
    pause(100);
  }
  return false;
}
inline bool waitChange(ProgramUnderTest& p, Area a, const std::vector<Rgb>& before, int least) {
  return waitDifference(p, a, before, [least](int n) { return n > least; });
}
inline bool waitSame(ProgramUnderTest& p, Area a, const std::vector<Rgb>& before, int most) {
  return waitDifference(p, a, before, [most](int n) { return n <= most; });
}

}  // namespace e2e
