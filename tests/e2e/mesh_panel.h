#pragma once
// The mesh library panel at the top left as the real program shows it: a header per loaded
// library, and the thumbnails of the open one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "e2e/person.h"

namespace e2e {

const Rgb kHeader{208, 208, 255};  // the left end of a library header's gradient
// Loading libraries renders every preview; software OpenGL under load takes its time.
constexpr int kLoadMs = kStartMs;

// Header i of the panel when no library is open; library k's open area starts below its
// header and is 400 pixels tall.
inline int headerY(int i) { return 56 + 15 * i; }

inline bool isHeader(Rgb c) { return near(c, kHeader, kTol); }

// Whether the panel lists exactly n library headers (none open).
inline ::testing::AssertionResult headersAre(ProgramUnderTest& p, int n) {
  if (n > 0 && !p.waitForPixel(12, headerY(n - 1) + 7, kHeader, kTol, kLoadMs))
    return ::testing::AssertionFailure() << "header " << n - 1 << " missing: "
                                         << describe(p.pixel(12, headerY(n - 1) + 7));
  for (int i = 0; i < n; ++i)
    if (!isHeader(p.pixel(12, headerY(i) + 7)))
      return ::testing::AssertionFailure() << "header " << i << " missing";
  if (isHeader(p.pixel(12, headerY(n) + 7)))
    return ::testing::AssertionFailure() << "a header " << n << " too many";
  return ::testing::AssertionSuccess();
}

// How many pixels of the first thumbnail of the library open under header y differ clearly
// from the panel's background just left of it (same rows), waiting up to a deadline for some.
inline int thumbnailInk(ProgramUnderTest& p, int y, int timeoutMs) {
  const int x1 = 15, y1 = y + 25;
  int ink = 0;
  for (int t = 0; t <= timeoutMs; t += 200) {
    std::vector<Rgb> px = p.pixels(x1 - 3, y1, 35, 31);
    ink = 0;
    for (int r = 0; r < 31 && !px.empty(); ++r) {
      const Rgb bg = px[size_t(r) * 35];
      for (int c = 3; c < 35; ++c) {
        const Rgb v = px[size_t(r) * 35 + size_t(c)];
        ink += std::abs(v.r - bg.r) + std::abs(v.g - bg.g) + std::abs(v.b - bg.b) > 40;
      }
    }
    if (ink > 40) return ink;
    pause(200);
  }
  return ink;
}

// Starts the program and chooses a Network diagram in the start-up "New Diagram" window: the
// panel lists its libraries, none open, over the view.
inline bool startNetworkDiagram(ProgramUnderTest& p, Person& person) {
  checkLeaksOutsideTheDriver();
  if (!p.start() || !p.waitForPixel(210, 146, kTitleActive, kTol, kStartMs)) return false;
  person.click(300, 285);
  return p.waitForPixel(12, headerY(0) + 7, kHeader, kTol, kLoadMs) &&
         p.waitForPixel(900, 600, kView, kTol, kWaitMs);
}

}  // namespace e2e
