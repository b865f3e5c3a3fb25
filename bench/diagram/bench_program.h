#pragma once
// The program itself for the benchmarks: its application object in a home folder of its own,
// mouse events for it, and a frame drawn by one pass of its main loop.
#include <filesystem>
#include <memory>
#include <string>

#include <irrlicht.h>

class Quorvandel;

// The program writes its settings under HOME: a folder of its own for the run, with its
// "Documents", removed afterwards.
struct PrivateHome {
  std::filesystem::path dir;
  std::string saved;
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
};

// The application on the OpenGL driver (on the display already set up) or the NULL driver,
// with the installation data of dataDir; null (a message says why) when it did not start.
// what names the benchmark in the message.
std::unique_ptr<Quorvandel> startProgram(bool opengl, const std::string& dataDir,
                                         const char* what);

irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT what, int32_t x, int32_t y);

// A pass of the main loop asked to draw; its time in milliseconds.
double drawnFrameMs(Quorvandel& app);
