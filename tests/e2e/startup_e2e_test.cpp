#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/program.h"

namespace {

const Rgb kTitleActive{64, 64, 255};
// The floor tiles (light grey, lit) under the modal dimming (0x80000000): about half.
const Rgb kDimmedView{108, 110, 112};
// The same tiles with no modal window.
const Rgb kUndimmedView{215, 219, 223};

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
    EXPECT_TRUE(p.waitForPixel(s.x, s.y, s.colour, 12, kE2eWaitMs))
        << s.what << ": " << describe(p.pixel(s.x, s.y));
  if (HasFailure()) p.savePng("/tmp/qv_e2e_start.png");
}

TEST(ProgramStart, CloseRequestAsksQuitAndKeepsRunning) {
  ProgramUnderTest p;
  ASSERT_TRUE(p.start()) << p.log();
  // The main loop runs once the first frame shows "New Diagram" (a request that comes while
  // the program is still starting is dropped by design).
  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, 12, kE2eWaitMs)) << "no frame drawn";
  p.requestClose();
  // The Quit window replaces the New Diagram window as the modal one.
  EXPECT_TRUE(p.waitForPixel(203, 300, kDimmedView, 12, kE2eWaitMs))
      << "New Diagram still shown: " << describe(p.pixel(203, 300));
  EXPECT_TRUE(p.waitForPixel(310, 146, kTitleActive, 12, kE2eWaitMs)) << describe(p.pixel(310, 146));
  EXPECT_TRUE(p.waitForPixel(303, 230, {224, 224, 255}, 12, kE2eWaitMs)) << describe(p.pixel(303, 230));
  EXPECT_TRUE(p.running()) << p.log();
  // "CANCEL" takes it away for good: the request was withdrawn, not kept (a kept one would
  // bring the window back at once).
  ASSERT_TRUE(p.xdotool({"mousemove", "--window", std::to_string(p.window), "460", "215", "click", "1"}));
  EXPECT_TRUE(p.waitForPixel(310, 146, kUndimmedView, 12, kE2eWaitMs)) << describe(p.pixel(310, 146));
  // A second request is reported again.
  p.requestClose();
  EXPECT_TRUE(p.waitForPixel(310, 146, kTitleActive, 12, kE2eWaitMs)) << describe(p.pixel(310, 146));
  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_quit.png");
}

TEST(ProgramStart, WithoutADisplayItSaysSoOnStderrAndFails) {
  const char* build = std::getenv("QV_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::string program =
      std::string("env -u DISPLAY QUORVANDEL_HOME=/nonexistent ") + build + "/src/app/quorvandel";
  const struct {
    const char* streams;  // what of the program's output is read
    bool message;         // whether the message, ended by a newline, is in it
  } cases[] = {{" 2>&1 >/dev/null", true}, {" 2>/dev/null", false}};
  for (const auto& c : cases) {
    FILE* f = popen((program + c.streams).c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    int status = pclose(f);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // A line of its own (a leak report of the sanitizer build may follow).
    EXPECT_EQ(out.rfind("Error creating graphics\n", 0) == 0, c.message)
        << c.streams << ": " << out;
    if (!c.message) {
      EXPECT_EQ(out.find("Error creating graphics"), std::string::npos) << out;
    }
  }
}
