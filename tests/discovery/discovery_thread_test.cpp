// The worker thread and the GUI thread sharing a job: the status text under its lock, the mode
// and the cancel byte, and releasing a job whose worker still runs. Also built with
// ThreadSanitizer (label tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "discovery/discovery_job.h"
#include "discovery/fake_network.h"

namespace {

using fake::Interface;

// A router with two networks and a host on each, all answering.
void smallLab(fake::Network& net) {
  net.addAgent(fake::device("c", "r",
                            {Interface{1, "a", true, {{"10.20.1.1", 24}}, {}},
                             Interface{2, "b", true, {{"10.20.2.1", 24}}, {}}}),
               {"10.20.1.1", "10.20.2.1"});
  net.addAgent(fake::device("c", "h1", {Interface{1, "e", true, {{"10.20.1.5", 24}}, {}}}),
               {"10.20.1.5"});
  net.addAgent(fake::device("c", "h2", {Interface{1, "e", true, {{"10.20.2.5", 24}}, {}}}),
               {"10.20.2.5"});
  net.addLive({"10.20.1.1", "10.20.2.1", "10.20.1.5", "10.20.2.5"});
}

// Polls until the worker ends (deadline 30 s); returns the final text.
std::string waitForEnd(DiscoveryJob& job) {
  char text[kDiscoveryStatusSize];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (discoveryPoll(job, text, sizeof text)) {
    if (std::chrono::steady_clock::now() > deadline) return "(still running) " + std::string(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(discoveryEnded(job));
  discoveryPoll(job, text, sizeof text);
  return text;
}

const uint8_t kRouter[4] = {10, 20, 1, 1};

// The small lab and a job watched by it (its status texts noted, its holds ended by a cancel).
struct WatchedJob : testing::Test {
  fake::Network net;
  DiscoveryJob job;
  void SetUp() override {
    smallLab(net);
    job.net = net.net();
    net.watch(&job);
  }
};

}  // namespace

TEST(DiscoveryThreads, TheFirstStatusShowsUntilTheWorkerMovesOnAndASecondStartIsRefused) {
  struct Case {
    int32_t mode;
    const char* first;
  } cases[] = {{kDiscoveryPing, "Pinging device 10.20.1.1."},
               {kDiscoveryArp, "Scanning device 10.20.1.1."},
               {kDiscoveryOneDevice, "Scanning device 10.20.1.1."}};
  for (const Case& c : cases) {
    fake::Network net;
    smallLab(net);
    DiscoveryJob job;
    job.net = net.net();
    net.watch(&job);
    net.hold();
    ASSERT_EQ(discoveryStart(job, c.mode, kRouter, {"c"}), DiscoveryStart::Started);
    char text[kDiscoveryStatusSize];
    EXPECT_TRUE(discoveryPoll(job, text, sizeof text));
    EXPECT_STREQ(text, c.first);
    EXPECT_FALSE(discoveryEnded(job));
    EXPECT_EQ(discoveryStart(job, c.mode, kRouter, {"c"}), DiscoveryStart::Busy);
    net.open();
    EXPECT_EQ(waitForEnd(job), "AutoDiscovery finished.");
    EXPECT_EQ(job.success.load(), 1);
    EXPECT_EQ(discoveryStart(job, c.mode, kRouter, {"c"}), DiscoveryStart::Busy)
        << "a job runs once";
  }
}

TEST_F(WatchedJob, ACancelRightAfterTheStartIsNotLost) {
  net.hold();  // the worker waits at its first sweep until it sees the cancel
  ASSERT_EQ(discoveryStart(job, kDiscoveryPing, kRouter, {"c"}), DiscoveryStart::Started);
  discoveryCancel(job);
  EXPECT_EQ(waitForEnd(job), "AutoDiscovery canceled.");
  EXPECT_EQ(job.success.load(), 1);
  EXPECT_TRUE(job.devices.empty());
}

TEST_F(WatchedJob, CancelInTheMiddleOfARunStopsAtTheNextExchange) {
  std::atomic<int> exchanges{0};
  net.onExchange([&](const uint8_t*) {
    if (++exchanges == 5) discoveryCancel(job);
  });
  ASSERT_EQ(discoveryStart(job, kDiscoveryArp, kRouter, {"c"}), DiscoveryStart::Started);
  EXPECT_EQ(waitForEnd(job), "AutoDiscovery canceled.");
  EXPECT_EQ(exchanges.load(), 5);
}

TEST(DiscoveryThreads, ReleasingARunningJobStopsAndJoinsItsWorkerFirst) {
  fake::Network net;
  smallLab(net);
  auto job = std::make_unique<DiscoveryJob>();
  job->net = net.net();
  net.watch(job.get());
  net.hold();
  ASSERT_EQ(discoveryStart(*job, kDiscoveryArp, kRouter, {"c"}), DiscoveryStart::Started);
  discoveryRelease(*job);  // returns only once the worker has ended
  EXPECT_FALSE(job->worker.joinable());
  EXPECT_EQ(job->mode.load(), kDiscoveryIdle);
  EXPECT_TRUE(job->devices.empty());
  job.reset();
  // And a job destroyed while its worker runs does the same.
  job = std::make_unique<DiscoveryJob>();
  job->net = net.net();
  net.watch(job.get());
  ASSERT_EQ(discoveryStart(*job, kDiscoveryArp, kRouter, {"c"}), DiscoveryStart::Started);
  job.reset();
}

TEST(DiscoveryThreads, PollsDuringARunOnlyEverSeeWholeTexts) {
  fake::Network net;
  smallLab(net);
  DiscoveryJob job;
  job.net = net.net();
  ASSERT_EQ(discoveryStart(job, kDiscoveryPing, kRouter, {"c"}), DiscoveryStart::Started);
  const std::set<std::string> known = {
      "Pinging device 10.20.1.1.",    "Scanning device 10.20.1.1.",
      "Pinging network 10.20.1.0/24.", "Scanning device 10.20.1.5.",
      "Pinging network 10.20.2.0/24.", "Scanning device 10.20.2.5.",
      "AutoDiscovery finished."};
  char text[kDiscoveryStatusSize];
  std::set<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool running = true;
  while (running && std::chrono::steady_clock::now() < deadline) {
    running = discoveryPoll(job, text, sizeof text);
    seen.insert(text);
  }
  EXPECT_FALSE(running);
  for (const std::string& s : seen) EXPECT_TRUE(known.count(s)) << s;
  EXPECT_TRUE(discoveryEnded(job));
  EXPECT_EQ(job.devices.size(), 3u);
  EXPECT_EQ(job.networks.size(), 2u);
}

// A reader that keeps the texts (the command line) gets every one the run set, in order, the
// final one last, however fast the steps go and however late it looks.
TEST(DiscoveryThreads, AReaderKeepingTheTextsGetsEveryOneInOrder) {
  fake::Network net;
  smallLab(net);
  DiscoveryJob job;
  job.net = net.net();
  job.keepStatusTexts = true;
  ASSERT_EQ(discoveryStart(job, kDiscoveryPing, kRouter, {"c"}), DiscoveryStart::Started);
  std::vector<std::string> texts;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool running = true;
  while (running && std::chrono::steady_clock::now() < deadline)
    running = discoveryTakeStatusTexts(job, texts, 1000);
  EXPECT_FALSE(running);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Pinging device 10.20.1.1.", "Scanning device 10.20.1.1.",
                       "Pinging network 10.20.1.0/24.", "Scanning device 10.20.1.5.",
                       "Pinging network 10.20.2.0/24.", "Scanning device 10.20.2.5.",
                       "AutoDiscovery finished."}));
  EXPECT_TRUE(discoveryEnded(job));
  texts.clear();
  EXPECT_FALSE(discoveryTakeStatusTexts(job, texts, 1000)) << "an ended job does not wait";
  EXPECT_TRUE(texts.empty()) << "each text is taken once";
}
