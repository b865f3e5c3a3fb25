#pragma once
// Never losing a diagram to a crash. While the diagram has unsaved changes it is written, with
// its libraries, to this run's recovery file (platform/recovery_files.h) 60 seconds after the
// last write (or after the changes began) and after every 50 steps, at a pass of the main loop
// without input (or at most 10 seconds later); the program's own thread only encodes the
// records, and a thread of its own writes the libraries and the file. The file goes
// as soon as nothing is unsaved any more (saved, undone back to the saved state, replaced by a
// new or opened diagram), with DISCARD of the question about unsaved changes, and when the
// program ends with nothing unsaved; it stays when the program ends otherwise (its display
// gone: written once more).
//
// At start, a diagram an earlier run left (one that did not end cleanly) is offered: "A diagram
// was not saved when Quorvandel last ended." with RESTORE and DISCARD. Restored, it is an
// unsaved diagram with its original file name; discarded, its files go. Either way the program
// then goes on as it would have; the window's close box leaves the files for the next start.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/background_writer.h"
#include "platform/recovery_files.h"

class Quorvandel;
struct GuiWindow;

constexpr int kRecoveryIntervalMs = 60000;
constexpr uint64_t kRecoveryEverySteps = 50;
// A due write waits for a pass without input, at most this long.
constexpr int kRecoveryPatienceMs = 10000;

// Buttons of the offer's window.
enum RecoveryButton : int { RB_RESTORE = 10, RB_DISCARD = 12 };

struct RecoveryState {
  RecoveryRun run;
  BackgroundWriter writer;
  bool kept = false;        // this run's file exists (or is being written)
  bool changed = false;     // the diagram had unsaved changes at the last look
  bool writeNow = false;    // write at the next look whatever the time
  std::chrono::steady_clock::time_point since;  // the last write, or when the changes began
  uint64_t stepsAtWrite = 0;
  uint64_t inputAtLook = 0;  // the program's input events at the last look
  std::chrono::steady_clock::time_point dueSince;  // when the write waiting now fell due
  bool waiting = false;
  // What an earlier run left, while it is offered; the dialog it was offered over.
  LeftRecovery left;
  GuiWindow* modalBefore = nullptr;
  int dialogBefore = 0;
};

// Builds the offer's window (fixed window 8).
void buildRecoveryWindow(GuiWindow& w);
// At the end of start-up: names this run and offers what an earlier one left.
void startRecovery(Quorvandel& app);
// Every pass of the main loop: writes when due, removes the file once nothing is unsaved.
void keepRecovery(Quorvandel& app);
// DISCARD of the question about unsaved changes: this run's file goes.
void discardRecovery(Quorvandel& app);
// The program ends: the file goes unless changes are still unsaved; displayLost: the program
// ends without the user's choice, so the latest state is written first.
void endRecovery(Quorvandel& app, bool displayLost);
// The offer's buttons and close box.
void recoveryButton(Quorvandel& app, int button);
void recoveryClosed(Quorvandel& app);
