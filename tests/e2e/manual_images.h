#pragma once
// The pictures of the manual's first walkthrough. The journeys that take its steps in the real
// program (manual_walkthrough_e2e_test.cpp, manual_discovery_e2e_test.cpp) write them into the
// folder "manual-images" beside the build tree's copy of the manual, which is installed with the
// manual; doc/manual.html shows them by that relative path.
#include <cstring>

namespace e2e {

// Every picture the manual shows, by file name without ".png", in the walkthrough's order.
inline constexpr const char* kManualImages[] = {
    "new-diagram",    "placed",         "connected",       "properties",
    "named",          "save-as",        "webgl-exported",  "discovery-form",
    "discovery-results", "discovery-drawn",
};

inline bool isManualImage(const char* name) {
  for (const char* n : kManualImages)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace e2e

// Taking them needs the folder, which the build names to the journeys.
#ifdef QV_MANUAL_IMAGES_DIR
#include <filesystem>
#include <string>

#include "e2e/program.h"
#include "e2e/screen_change.h"

namespace e2e {

// The window's picture, once it has stopped drawing, as one of the manual's pictures. False
// when the name is none of them or the picture cannot be written.
inline bool saveManualImage(ProgramUnderTest& p, const char* name) {
  if (!isManualImage(name)) return false;
  const std::filesystem::path dir = QV_MANUAL_IMAGES_DIR;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int w = 0, h = 0;
  if (!p.windowSize(w, h)) return false;
  steady(p, Area{0, 0, w, h});
  // Written beside its place and moved in, so the folder never holds half a picture.
  const std::filesystem::path tmp = dir / ("." + std::string(name) + ".part.png");
  if (!p.savePng(tmp.string())) return false;
  std::filesystem::rename(tmp, dir / (std::string(name) + ".png"), ec);
  return !ec;
}
}  // namespace e2e
#endif
