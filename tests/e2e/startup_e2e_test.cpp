#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e/program.h"

namespace {

const Rgb kTitleActive{64, 64, 255};
// The floor tiles (light grey, lit) under the modal dimming (0x80000000): about half.
const Rgb kDimmedView{108, 110, 112};

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Start-up loads the Network diagram's libraries and renders their previews before the first
// frame: slow in software OpenGL on a loaded machine.
constexpr int kFirstFrameMs = 30000;

}  // namespace

TEST(ProgramStart, OpensItsWindowWithTheNewDiagramChoice) {
  ProgramUnderTest p;
  ASSERT_TRUE(p.start()) << p.log();
  int w = 0, h = 0;
  ASSERT_TRUE(p.windowSize(w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(p.caption(), "Quorvandel");

  struct Spot {
    const char* what;
    int x, y;
    Rgb colour;
  } spots[] = {
      {"New Diagram title bar", 210, 146, kTitleActive},
      {"New Diagram body, left edge", 203, 300, {224, 224, 255}},
      {"floor under the dimming", 900, 600, kDimmedView},
      {"menu bar under the dimming", 3, 10, {104, 104, 128}},
  };
  // A loaded machine may take a while to render the first frames in software.
  for (const Spot& s : spots)
    EXPECT_TRUE(p.waitForPixel(s.x, s.y, s.colour, 12, kFirstFrameMs))
        << s.what << ": " << describe(p.pixel(s.x, s.y));
  if (HasFailure()) p.savePng("/tmp/qv_e2e_start.png");
}

TEST(ProgramStart, CloseRequestAsksQuitAndKeepsRunning) {
  ProgramUnderTest p;
  ASSERT_TRUE(p.start()) << p.log();
  p.requestClose();
  // The Quit window replaces the New Diagram window as the modal one.
  EXPECT_TRUE(p.waitForPixel(203, 300, kDimmedView, 12, kFirstFrameMs))
      << "New Diagram still shown: " << describe(p.pixel(203, 300));
  EXPECT_TRUE(p.waitForPixel(310, 146, kTitleActive, 12, 5000)) << describe(p.pixel(310, 146));
  EXPECT_TRUE(p.waitForPixel(303, 230, {224, 224, 255}, 12, 5000)) << describe(p.pixel(303, 230));
  pause(1000);
  EXPECT_TRUE(p.running()) << p.log();
  // A second request is reported again: the first one was withdrawn, not kept for good.
  p.requestClose();
  pause(1000);
  EXPECT_TRUE(p.running());
  EXPECT_TRUE(p.waitForPixel(310, 146, kTitleActive, 12, 5000));
  if (HasFailure()) p.savePng("/tmp/qv_e2e_quit.png");
}

TEST(ProgramStart, WithoutADisplayItSaysSoAndFails) {
  const char* build = std::getenv("QV_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string cmd = std::string("env -u DISPLAY QUORVANDEL_HOME=/nonexistent ") + build +
                    "/src/app/quorvandel 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  int status = pclose(f);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("Error creating graphics"), std::string::npos) << out;
}
