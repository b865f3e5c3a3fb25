// The main loop draws a frame only when something asked for one: never while idle, exactly
// one after an event or after the window system asked for the window to be painted again.
// First on the NULL driver, then with a real window under a private Xvfb, where the exposure
// comes from the X server.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "support/xvfb.h"

// Last: the X headers define names (None, Status) that the program's headers use too.
#include <X11/Xlib.h>

using namespace irr;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check; see the GUI drawing test.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

namespace {

// Passes until one draws nothing (start-up and its window events may ask for frames first).
bool settle(Quorvandel& app) {
  for (int i = 0; i < 40; ++i) {
    const uint64_t before = app.framesDrawn;
    app.runPass();
    if (app.framesDrawn == before) return true;
  }
  return false;
}

}  // namespace

TEST(MainLoop, NoFrameWhileIdleAndOneAfterAnEvent) {
  AppDriver d;
  Quorvandel& app = *d.app;
  ASSERT_TRUE(settle(app));
  const uint64_t idle = app.framesDrawn;
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle) << "an idle pass draws nothing";
  EXPECT_FALSE(app.redraw);

  d.move(400, 300);  // any event, even one that nothing takes
  EXPECT_TRUE(app.redraw);
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle + 1);
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle + 1) << "and then nothing again";

  // In Auto View every pass draws.
  app.previousMode = app.mode;
  app.mode = MODE_AUTO_VIEW;
  app.runPass();
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle + 3);
  d.key(0x1B);  // Escape leaves it
  app.runPass();
  ASSERT_TRUE(settle(app));
  const uint64_t after = app.framesDrawn;
  app.runPass();
  EXPECT_EQ(app.framesDrawn, after);
}

TEST(MainLoopScreen, AnExposureAsksForExactlyOneFrame) {
  useReadableGl();  // softpipe: the JIT of the default renderer and the slow unwinder deadlock
  XvfbServer xvfb;
  ASSERT_TRUE(xvfb.start()) << "Xvfb could not be started";
  PrivateHome home;
  char name[] = "quorvandel";
  char* argv[] = {name, nullptr};
  Quorvandel app(1, argv, DeviceChoice{video::EDT_OPENGL});
  ASSERT_TRUE(settle(app));
  const uint64_t idle = app.framesDrawn;
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle) << "an idle pass draws nothing";

  // Another client asks the server to repaint the window: it sends the window an exposure.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window win = Window(app.rc.driver->getExposedVideoData().OpenGLLinux.X11Window);
  ASSERT_NE(win, 0u);
  XClearArea(other, win, 0, 0, 0, 0, True);
  XSync(other, False);
  // The exposure arrives with one of the next passes (each waits for input on the X
  // connection, so this is no busy loop); then that pass draws one frame.
  for (int i = 0; i < 20 && app.framesDrawn == idle; ++i) app.runPass();
  EXPECT_EQ(app.framesDrawn, idle + 1);
  app.runPass();
  EXPECT_EQ(app.framesDrawn, idle + 1) << "one frame per exposure";
  XCloseDisplay(other);
}
