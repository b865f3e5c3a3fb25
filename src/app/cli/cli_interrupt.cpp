#include "app/cli/cli_interrupt.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>

namespace {

// Written by the handler, read by the work: lock-free, so safe in a handler.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int signal) {
  int none = 0;
  received.compare_exchange_strong(none, signal);  // the first signal names the status
}

}  // namespace

void watchInterrupts() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a read or a wait that blocks returns with EINTR, so the work sees the
  // signal instead of waiting on for input that may never come.
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int interruptSignal() { return received.load(); }

InterruptsBlocked::InterruptsBlocked() {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &block, &saved_);
}

InterruptsBlocked::~InterruptsBlocked() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}
