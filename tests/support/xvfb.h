#pragma once
// A private X server for tests that need a display: starts Xvfb on a display it chooses free,
// points DISPLAY at it, and stops it again. Every test binary that draws makes its own.
#include <string>
#include <sys/types.h>

struct XvfbServer {
  pid_t pid = -1;
  int display = -1;
  std::string name;  // ":N"

  // Starts the server (1280 x 1024 x 24 unless given) and sets DISPLAY once it accepts
  // connections; false when Xvfb could not be started (within a minute).
  bool start(int width = 1280, int height = 1024);
  void stop();
  ~XvfbServer() { stop(); }
};

// Environment for reading pixels back from the OpenGL driver under Xvfb (softpipe reads the
// front buffer correctly; the default llvmpipe returns black screenshots).
void useReadableGl();
