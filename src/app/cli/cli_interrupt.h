#pragma once
// Ctrl+C (SIGINT) and SIGTERM for the subcommands. The handler only records the signal; the
// work looks at it between its steps, stops through its normal paths (a running discovery is
// cancelled, temporary files and directories are removed) and the command then exits with
// 128 + the signal's number (130 for Ctrl+C, 143 for SIGTERM), having written nothing.
#include <signal.h>

// Installs the handlers; again after anything that puts its own in their place. A blocking
// system call they interrupt is not restarted: it fails with EINTR, and the file readers give
// up (common/byte_io.h).
void watchInterrupts();

// The signal received since watchInterrupts(), or 0.
int interruptSignal();

// Blocks SIGINT and SIGTERM in the calling thread while it lives, so that threads started
// meanwhile inherit the block and the signals reach the thread that polls for them.
class InterruptsBlocked {
 public:
  InterruptsBlocked();
  ~InterruptsBlocked();
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;  // the thread's previous signal mask
};
