#pragma once
// A person at the real program: real X input (xdotool) in window coordinates, and the start of
// a journey on an empty diagram.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "e2e/program.h"

namespace e2e {

const Rgb kView{215, 219, 223};  // the 3D view: the floor tiles under the start-up camera
const Rgb kTitleActive{64, 64, 255};
constexpr int kTol = 12;
constexpr int kWaitMs = kE2eWaitMs;
// The first frame waits for start-up, which loads the Network diagram's libraries and renders
// their previews: slow in software OpenGL on a loaded machine.
constexpr int kStartMs = kE2eWaitMs;

// The window "Unsaved Changes" (300, 140, 700, 240) asked before unsaved work goes: its title
// bar, and its buttons SAVE, DISCARD and CANCEL on one row.
constexpr int kPromptTitleX = 310, kPromptTitleY = 146;
constexpr int kPromptSaveX = 420, kPromptDiscardX = 500, kPromptCancelX = 580, kPromptY = 205;

inline void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits until the program has made file f (its saves rename a finished file into place).
inline bool waitForFile(const std::filesystem::path& f, int timeoutMs) {
  for (int t = 0; t <= timeoutMs; t += 100) {
    if (std::filesystem::exists(f)) return true;
    pause(100);
  }
  return false;
}

// Items of the diagram editor's "File" menu.
constexpr int kFileSaveAs = 6, kFileExportWebgl = 7, kFileQuit = 12;

// Waits until pixel (x, y) no longer shows colour c (a window gone from there).
inline bool waitForPixelGone(ProgramUnderTest& p, int x, int y, Rgb c) {
  for (int t = 0; t <= kWaitMs; t += 100) {
    if (!near(p.pixel(x, y), c, kTol)) return true;
    pause(100);
  }
  return false;
}

// Real input in window coordinates.
struct Person {
  ProgramUnderTest& p;
  std::string win() { return std::to_string(p.window); }
  void moveTo(int x, int y) {
    p.xdotool({"mousemove", "--window", win(), std::to_string(x), std::to_string(y)});
  }
  void click(int x, int y) {
    p.xdotool({"mousemove", "--window", win(), std::to_string(x), std::to_string(y), "click", "1"});
    pause(150);
  }
  // Presses on (x1, y1), moves to (x2, y2) in steps the program follows one by one, releases.
  void drag(int x1, int y1, int x2, int y2, int steps = 5) {
    moveTo(x1, y1);
    p.xdotool({"mousedown", "1"});
    pause(100);
    for (int i = 1; i <= steps; ++i) {
      moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
      pause(80);
    }
    p.xdotool({"mouseup", "1"});
    pause(150);
  }
  void key(const char* name) {
    p.xdotool({"key", name});
    pause(100);
  }
  void type(const char* text) {
    p.xdotool({"type", "--delay", "30", text});
    pause(100);
  }
  // Menu m (90 pixels apart), item k (22 pixels apart below the bar).
  void menu(int m, int k) {
    click(90 * m + 20, 10);
    click(90 * m + 40, 20 + 22 * k + 11);
  }
};

// These journeys end the program normally, so a sanitizer build checks it for leaks at exit.
// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the check;
// with full unwinding its blocks show the engine's upload in their stacks and are suppressed.
// Our own code stays checked.
struct SuppressionFile {
  std::string path = "/tmp/qv_e2e_" + std::to_string(getpid()) + ".supp";
  ~SuppressionFile() { std::remove(path.c_str()); }
};

inline void checkLeaksOutsideTheDriver() {
  static SuppressionFile file;
  static bool done = false;
  if (done) return;
  done = true;
  const std::string& supp = file.path;
  std::ofstream f(supp);
  if (const char* src = std::getenv("QV_SOURCE_DIR")) {
    std::ifstream shared(std::string(src) + "/tests/lsan.supp");
    f << shared.rdbuf();
  }
  f << "\nleak:irr::video::COpenGLTexture::uploadTexture\n";
  f.close();
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "fast_unwind_on_malloc=0").c_str(), 1);
  setenv("LSAN_OPTIONS", ("suppressions=" + supp + ":print_suppressions=0").c_str(), 1);
}

// Starts the program and chooses an "Empty" diagram in the start-up "New Diagram" window, so no
// mesh library panel covers the view.
inline bool startAndDismiss(ProgramUnderTest& p, Person& person) {
  checkLeaksOutsideTheDriver();
  if (!p.start()) return false;
  if (!p.waitForPixel(210, 146, kTitleActive, kTol, kStartMs)) return false;
  person.click(700, 285);
  return p.waitForPixel(900, 600, kView, kTol, kWaitMs);
}

}  // namespace e2e

// Waits for a pixel to show a colour; on failure says what it showed instead.
#define EXPECT_PIXEL(p, x, y, colour, what)                                  \
  EXPECT_TRUE((p).waitForPixel(x, y, colour, e2e::kTol, e2e::kWaitMs))       \
      << what << ": (" << (x) << ", " << (y) << ") is " << describe((p).pixel(x, y))

