// Printing through a private print service started by the test (cupsd on 127.0.0.1 with queues
// that store what they print): the destinations and their sheets, a job arriving whole, and
// the failures a user must be told about.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/print_cups.h"
#include "support/cups_server.h"

namespace {

// One service for the whole program: alpha (US Letter), beta (the default, A5), gamma (no
// default media) and closed (rejecting jobs).
class PrintService : public ::testing::Test {
 protected:
  static CupsServer* server;
  static std::string error;

  static void SetUpTestSuite() {
    server = new CupsServer;
    if (!server->start(error)) return;
    setenv("CUPS_SERVER", server->address().c_str(), 1);
    cupsSetServer(server->address().c_str());
    if (!server->addQueue("alpha", false, "na_letter_8.5x11in") ||
        !server->addQueue("beta", true, "iso_a5_148x210mm") || !server->addQueue("gamma", false) ||
        !server->addQueue("closed", false) || !server->rejectJobs("closed"))
      error = "queues could not be made: " + server->log();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(error.empty()) << error; }

  static PrintDestination named(const char* name) {
    for (const PrintDestination& d : printDestinations())
      if (d.name == name) return d;
    return {name, "", false};
  }
};
CupsServer* PrintService::server = nullptr;
std::string PrintService::error;

// Lists the destinations in a child process and waits for its answer at most deadlineMs: the
// count it found, or -1 when none came by then (the child is then ended).
int destinationsWithin(int deadlineMs) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int n = int(printDestinations().size());
    _exit(write(fds[1], &n, sizeof n) == sizeof n ? 0 : 1);
  }
  close(fds[1]);
  int n = -1;
  pollfd p{fds[0], POLLIN, 0};
  if (pid < 0 || poll(&p, 1, deadlineMs) != 1 || read(fds[0], &n, sizeof n) != sizeof n) n = -1;
  close(fds[0]);
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return n;
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

}  // namespace

TEST_F(PrintService, ListsItsQueuesWithTheDefaultMarked) {
  std::vector<PrintDestination> dests = printDestinations();
  std::vector<std::string> names;
  for (const PrintDestination& d : dests) {
    names.push_back(destinationLabel(d));
    EXPECT_EQ(d.isDefault, d.name == "beta") << d.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta", "closed", "gamma"}));
  EXPECT_EQ(destinationLabel({"office", "duplex", false}), "office/duplex");
}

TEST_F(PrintService, EachQueuePrintsOnItsDefaultSheet) {
  struct Case {
    const char* queue;
    double width, height;
  } cases[] = {
      {"alpha", 612.0, 792.0},    // US Letter
      {"beta", 419.53, 595.28},   // A5
      {"gamma", 595.28, 841.89},  // nothing said: A4
      {"nonesuch", 595.28, 841.89},
  };
  for (const Case& c : cases) {
    PageSetup page = destinationPageSetup(named(c.queue));
    EXPECT_NEAR(page.width, c.width, 0.01) << c.queue;
    EXPECT_NEAR(page.height, c.height, 0.01) << c.queue;
    EXPECT_EQ(page.dpi, 300) << c.queue;
  }
  EXPECT_EQ(destinationPageSetup(named("alpha")).media, "na_letter_8.5x11in");
}

TEST_F(PrintService, AJobArrivesWholeWithItsTitle) {
  const size_t before = server->storedJobs().size();
  PrintDestination beta = named("beta");
  PageSetup page = destinationPageSetup(beta);
  RgbPicture pic;
  pic.width = 7;
  pic.height = 5;
  pic.rgb.assign(7 * 5 * 3, 200);
  std::vector<uint8_t> pdf = pagePdf(pic, page, "Quorvandel");
  ASSERT_FALSE(pdf.empty());
  std::string why;
  ASSERT_TRUE(printPdfDocument(beta, page, pdf, "Quorvandel", why)) << why;
  ASSERT_TRUE(server->waitForJobs(before + 1, 20000)) << server->log();
  const std::string job = server->storedJobs().back();
  EXPECT_EQ(readAll(job), pdf) << "the queue got the document byte for byte";
  EXPECT_EQ(jobText(job, "title"), "Quorvandel");
  EXPECT_EQ(jobText(job, "printer"), "beta");
}

TEST_F(PrintService, FailuresAreReportedAndLeaveNoJob) {
  const size_t before = server->storedJobs().size();
  std::vector<uint8_t> pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
  const char* queues[] = {"nonesuch", "closed"};
  for (const char* q : queues) {
    std::string why;
    EXPECT_FALSE(printPdfDocument(named(q), defaultPageSetup(), pdf, "Quorvandel", why)) << q;
    EXPECT_FALSE(why.empty()) << q;
  }
  // Whatever the queues did, nothing was stored.
  std::string why;
  ASSERT_TRUE(printPdfDocument(named("gamma"), defaultPageSetup(), pdf, "marker", why)) << why;
  ASSERT_TRUE(server->waitForJobs(before + 1, 20000));
  EXPECT_EQ(server->storedJobs().size(), before + 1);
}

TEST(PrintServiceGone, NoServiceMeansNoDestinations) {
  cupsSetServer(unusedServiceAddress().c_str());
  EXPECT_TRUE(printDestinations().empty());
  // A service that takes the connection and never answers is given up: the listing comes back
  // empty long before the deadline (waiting for the service's answer took minutes).
  SilentService silent;
  ASSERT_TRUE(silent.start());
  cupsSetServer(silent.address().c_str());
  EXPECT_EQ(destinationsWithin(30000), 0);
  cupsSetServer(unusedServiceAddress().c_str());
  std::string why;
  EXPECT_FALSE(printPdfDocument({"alpha", "", true}, defaultPageSetup(), {'%'}, "t", why));
  EXPECT_FALSE(why.empty());
}
