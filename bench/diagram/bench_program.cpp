/*
 * Sets up and drives the application for the benchmarks. A PrivateHome has to be constructed
 * before startProgram and outlive the application, since HOME points into its folder meanwhile.
 */
#include "bench_program.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "app/quorvandel.h"
#include "large_diagram.h"

PrivateHome::PrivateHome() {
  // The process id keeps the folders of runs going at the same time apart.
  dir = std::filesystem::temp_directory_path() / ("qv_bench_home_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Documents");
  if (const char* h = std::getenv("HOME")) saved = h;
  setenv("HOME", dir.c_str(), 1);
}

PrivateHome::~PrivateHome() {
  setenv("HOME", saved.c_str(), 1);
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(dir, ec);
}

std::unique_ptr<Quorvandel> startProgram(bool opengl, const std::string& dataDir,
                                         const char* what) {
  // The last argument 0 lets a QUORVANDEL_HOME already in the environment win over dataDir.
  setenv("QUORVANDEL_HOME", dataDir.c_str(), 0);
  char name[] = "quorvandel";
  char* argv[] = {name, nullptr};
  try {
    return std::make_unique<Quorvandel>(
        1, argv, DeviceChoice{opengl ? irr::video::EDT_OPENGL : irr::video::EDT_NULL});
  } catch (const char* why) {
    std::fprintf(stderr, "%s: the program did not start: %s\n", what, why);
    return nullptr;
  }
}

irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT what, int32_t x, int32_t y) {
  irr::SEvent e{};
  e.EventType = irr::EET_MOUSE_INPUT_EVENT;
  e.MouseInput.Event = what;
  e.MouseInput.X = x;
  e.MouseInput.Y = y;
  return e;
}

double drawnFrameMs(Quorvandel& app) {
  // Without this request a pass may draw nothing, and the time would be that of an idle loop.
  app.redraw = true;
  const Clock::time_point t = Clock::now();
  app.runPass();
  return msSince(t);
}
