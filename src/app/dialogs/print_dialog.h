#pragma once
// "Print...": the scene alone, drawn on the print background and turned for a portrait page,
// printed on a printer chosen in the program's own "Print" window or written to a PDF file
// chosen in "Save File".
#include <string>
#include <vector>

#include "app/window_ids.h"
#include "gui/window.h"
#include "platform/print_cups.h"
#include "platform/print_page.h"

class Quorvandel;
struct RenderContext;

constexpr int kPrintWindowId = kWindowPrint;

// What is being printed while the "Print" window or its "Save File" is open.
struct PrintState {
  RgbPicture page;  // the turned picture
  std::vector<PrintDestination> destinations;  // item i of the printer list
  GuiWindow window;
  bool backAfterMessage = false;  // the message shown comes over the window: it returns after
};

// Draws a frame of the scene alone, cleared to the print background 0xFF8080FF (the GUI is not
// drawn), and returns that picture as the window shows it, width x height of the drawing area.
// False when no picture can be had.
bool captureScene(RenderContext& rc, RgbPicture& picture);

// Command 106.
void printCommand(Quorvandel& app);
// A click in the "Print" window (dialog state 17): widget is its focused widget. "Print" with
// no printer to print on says so over the window; a printed page is confirmed by a message.
void printWindowClick(Quorvandel& app, int widget);
// The message box was closed: a message shown over the "Print" window gives it back.
void printMessageClosed(Quorvandel& app);
// The "Print" window's close box: as its "CANCEL", nothing is printed and nothing shown.
void printWindowClosed(Quorvandel& app);
// Forgets the page (the dialog was cancelled or has done its work).
void dropPrint(Quorvandel& app);
// "Save File" for "Print to PDF file" chose path (".pdf" is added to a name without extension).
void printToPdfFile(Quorvandel& app, const std::string& path);
