// The command line's Ctrl+C and SIGTERM handlers end a read that blocks, rather than letting
// the kernel restart it: a child process installs them and reads a pipe nobody writes to.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "app/cli/cli_interrupt.h"

TEST(CliInterrupt, ASignalEndsABlockingRead) {
  for (int signal : {SIGINT, SIGTERM}) {
    int ready[2], data[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(data), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      watchInterrupts();
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(3);
      const ssize_t n = read(data[0], &c, 1);
      // 0: the read was interrupted and the signal recorded.
      _exit(n < 0 && errno == EINTR && interruptSignal() == signal ? 0 : 1);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The child may not be inside read() yet: the signal is sent until it has ended, and should
    // it never end, a byte lets its read return.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ASSERT_EQ(write(data[1], "x", 1), 1);
        waitpid(child, &status, 0);
        break;
      }
      kill(child, signal);
      pollfd none{-1, 0, 0};
      poll(&none, 1, 20);
    }
    close(ready[0]);
    close(data[0]);
    close(data[1]);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the child";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal << " did not end the read";
  }
}
