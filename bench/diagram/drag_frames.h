#pragma once
// Frames while dragging, as the program draws them: the application object on the large
// diagram, a selection carrying 1,000 bound elements dragged through the program's own mouse
// handling, each frame one pointer step and one pass of the main loop (scene and GUI), beside
// idle frames of the same diagram; then clicks on elements all over the grid and a rubber
// band over the whole grid, each with the frame drawn after it.
#include <cstdint>
#include <string>

class Quorvandel;

// The application with the large diagram and the bound chain in front of it, seen from above
// (an Empty diagram with the eleven predefined libraries). The chain's first element; -1 when
// something is missing.
int32_t setUpLargeDiagram(Quorvandel& app);

// opengl: the application's window on the display already set up (a private Xvfb); otherwise
// the NULL driver. frames: drag frames and idle frames each, at most (the timed frames stop
// after 20 seconds, once 3 of each are taken). False when the application or
// the diagram could not be set up (a message says why).
bool benchDragFrames(bool opengl, int frames, const std::string& dataDir);
