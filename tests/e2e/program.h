#pragma once
// Drives the real program under a private Xvfb the way a person would: starts it, finds its
// window, reads what the screen shows, sends window-manager requests and real input.
#include <X11/Xlib.h>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/xvfb.h"

// How long a journey waits for what should come (a pixel, a file, the program's end): generous,
// as a loaded machine may take seconds per frame in software rendering. A check that passes
// returns as soon as it sees what it waits for.
constexpr int kE2eWaitMs = 30000;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct ProgramUnderTest {
  XvfbServer xvfb;
  Display* display = nullptr;
  pid_t pid = -1;
  Window window = 0;
  std::string home;     // a private HOME for the run
  // A home the test made for the run instead (stop() leaves it): what one run leaves there, the
  // next finds.
  std::string givenHome;
  std::string logPath;  // the program's standard output and error
  // A command the program is started under, e.g. {"ip", "netns", "exec", "<name>"} (which
  // becomes the program itself, so pid stays the program's).
  std::vector<std::string> prefix;

  // Starts Xvfb and the program with the build tree's data; waits for its window.
  bool start(const std::vector<std::string>& args = {}, int timeoutMs = 2 * kE2eWaitMs);
  // Ends the program (if still running) and the server; removes the private home.
  void stop();
  ~ProgramUnderTest() { stop(); }

  bool running();
  // Waits for the program to end; its exit status, or -1 on time-out.
  int waitExit(int timeoutMs);

  // The window's size and caption as the X server knows them.
  bool windowSize(int& w, int& h);
  std::string caption();
  // Where the pointer is, in window coordinates (false when the server cannot say).
  bool pointer(int& x, int& y);
  // Plays the window manager: asks the window to close (WM_DELETE_WINDOW).
  void requestClose();
  // A pixel of the window, read from the X server.
  Rgb pixel(int x, int y);
  // A w x h block of the window's pixels, row by row (empty when it cannot be read).
  std::vector<Rgb> pixels(int x, int y, int w, int h);
  // The window's picture: width x height pixels, 3 bytes (red, green, blue) each, rows from
  // the top.
  bool picture(int& width, int& height, std::vector<uint8_t>& rgb);
  // Writes the window's picture as a PNG (for people reading a failed test's output).
  bool savePng(const std::string& path);
  // Runs xdotool with the given arguments against this display (real X input).
  bool xdotool(const std::vector<std::string>& args);
  // Polls until pixel (x, y) is within tol of c, up to timeoutMs.
  bool waitForPixel(int x, int y, Rgb c, int tol, int timeoutMs);
  std::string log();
};

bool near(Rgb a, Rgb b, int tol);
std::string describe(Rgb c);
