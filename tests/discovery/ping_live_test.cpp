// Ping inside network namespaces: the sender in namespace A (10.78.1.1/26), a host namespace
// B answering for three addresses of the same /26. Only these four addresses live.
#include "discovery/ping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <thread>

#include "discovery/live_env.h"

// Builds both namespaces and the link between them anew for each test, and skips the test where
// namespaces cannot be made. The unique_ptr members remove the namespaces when the fixture is
// destroyed, also after a failed assertion.
class PingNamespaces : public testing::Test {
 protected:
  void SetUp() override {
    std::string why = live::namespacesUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    a_ = std::make_unique<live::Netns>("pa");
    b_ = std::make_unique<live::Netns>("pb");
    ASSERT_TRUE(a_->ok() && b_->ok());
    ASSERT_TRUE(live::veth(*a_, live::ifName("pab"), "10.78.1.1/26", *b_, live::ifName("pba"),
                           "10.78.1.2/26"));
    // The further addresses go on B's one interface, so a single namespace answers as three hosts.
    for (const char* extra : {"10.78.1.5/26", "10.78.1.9/26"})
      ASSERT_TRUE(b_->ip({"addr", "add", extra, "dev", live::ifName("pba")}));
  }

  // The ICMP datagram socket is allowed per namespace, by group.
  void allowDatagramPing(bool allow) {
    // The setting is a range of group ids: "0 2147483647" admits every group, while "1 0" is an
    // empty range and admits none. The command runs inside A because the sender's namespace is the
    // one that counts.
    ASSERT_EQ(live::run({"ip", "netns", "exec", a_->name(), "sysctl", "-q", "-w",
                         std::string("net.ipv4.ping_group_range=") +
                             (allow ? "0 2147483647" : "1 0")}),
              0);
  }

  std::unique_ptr<live::Netns> a_, b_;
};

TEST_F(PingNamespaces, SweepFindsExactlyTheLiveHosts) {
  PingList list;
  const uint8_t net[4] = {10, 78, 1, 0};
  ASSERT_TRUE(pingListFill(list, net, 26));
  ASSERT_EQ(list.entries.size(), 62u);
  bool swept = false;
  // This assertion only says that the namespace was entered; the sweep's own result comes out
  // through `swept`.
  ASSERT_TRUE(a_->run([&] { swept = pingSweep(list); }));
  ASSERT_TRUE(swept) << "error " << list.error;
  EXPECT_EQ(list.done, 1);
  EXPECT_EQ(list.sent, 62);
  std::set<int> alive;
  for (const PingEntry& e : list.entries)
    if (e.reply) alive.insert(e.address[3]);
  // Host 1 is the sender itself, which answers its own ping; 2, 5 and 9 are B's addresses.
  EXPECT_EQ(alive, (std::set<int>{1, 2, 5, 9}));
}

TEST_F(PingNamespaces, ASweepWhoseHostsHaveAllAnsweredEndsWithTheLastReply) {
  // Every host of the list lives; each may wait ten minutes for its reply. The sweep must end
  // as soon as all have answered: it is given half a minute, then cancelled (and the test fails).
  PingList list;
  for (int host : {1, 2, 5, 9}) {
    const uint8_t address[4] = {10, 78, 1, uint8_t(host)};
    ASSERT_TRUE(pingListAdd(list, address, 26));
  }
  std::atomic<uint8_t> cancel{0};
  std::atomic<bool> ended{false};
  bool swept = false;
  ASSERT_TRUE(a_->run([&] {
    std::thread sweeper([&] {
      swept = pingSweep(list, 600000, IcmpSocketChoice::Any, &cancel);
      ended = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cancel = 1;
    sweeper.join();
  }));
  EXPECT_TRUE(swept) << "the sweep was still waiting after every host had answered";
  EXPECT_EQ(list.done, 1);
  for (const PingEntry& e : list.entries) EXPECT_EQ(e.reply, 1) << int(e.address[3]);
}

TEST_F(PingNamespaces, ASweepStopsWhenCancelledAndSaysSo) {
  PingList list;
  const uint8_t net[4] = {10, 78, 1, 0};
  ASSERT_TRUE(pingListFill(list, net, 26));
  // Set before the sweep begins, so not even the first request may go out.
  std::atomic<uint8_t> cancel{1};
  // Starts as true so that the false expected below can only come from the sweep.
  bool swept = true;
  ASSERT_TRUE(a_->run([&] { swept = pingSweep(list, kPingTimeoutMs, IcmpSocketChoice::Any, &cancel); }));
  EXPECT_FALSE(swept) << "a cancelled sweep is not a finished one";
  EXPECT_EQ(list.error, ECANCELED);
  EXPECT_EQ(list.done, 0);
  EXPECT_EQ(list.sent, 0);

}

TEST_F(PingNamespaces, DatagramSocketsWorkWhereAllowedAndFailClearlyWhereNot) {
  const uint8_t live2[4] = {10, 78, 1, 2}, dead[4] = {10, 78, 1, 3};
  allowDatagramPing(true);
  // An ASSERT inside such a lambda leaves only the lambda, not the test.
  ASSERT_TRUE(a_->run([&] {
    EXPECT_EQ(pingHostResult(live2, kPingTimeoutMs, IcmpSocketChoice::DatagramOnly),
              PingResult::Reply);
    EXPECT_EQ(pingHostResult(dead, kPingTimeoutMs, IcmpSocketChoice::DatagramOnly),
              PingResult::NoReply);
  }));

  allowDatagramPing(false);
  ASSERT_TRUE(a_->run([&] {
    EXPECT_EQ(pingHostResult(live2, kPingTimeoutMs, IcmpSocketChoice::DatagramOnly),
              PingResult::NoSocket);
    PingList list;
    ASSERT_TRUE(pingListAdd(list, live2, 26));
    // Preset so that the check below proves a failed sweep clears it.
    list.done = 1;
    EXPECT_FALSE(pingSweep(list, kPingTimeoutMs, IcmpSocketChoice::DatagramOnly))
        << "a sweep that could not ping must not report success";
    EXPECT_EQ(list.done, 0);
    EXPECT_NE(list.error, 0);
    EXPECT_EQ(list.entries[0].reply, 0);
  }));
}

TEST_F(PingNamespaces, SteadyRepliesToOthersDoNotHoldAPingOpen) {
  // One thread pings a live host over and over; every reply it gets also reaches the raw
  // socket of a ping to a dead address, which must still end at its own deadline.
  const uint8_t live2[4] = {10, 78, 1, 2}, dead[4] = {10, 78, 1, 40};
  std::atomic<bool> done{false};
  // Plain variables are enough here: the noise thread writes them, and they are read only after
  // join().
  bool stoppedByPing = false;
  int noiseReplies = 0;
  PingResult result = PingResult::Reply;
  ASSERT_TRUE(a_->run([&] {
    std::thread noise([&] {
      // The 20 s limit ends the noise even if the ping is held open. In that case the thread
      // leaves without setting stoppedByPing, which tells the two endings apart.
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < until) {
        if (done) {
          stoppedByPing = true;
          return;
        }
        if (pingHostResult(live2, 200, IcmpSocketChoice::RawOnly) == PingResult::Reply)
          ++noiseReplies;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    result = pingHostResult(dead, kPingTimeoutMs, IcmpSocketChoice::RawOnly);
    // Set as soon as the ping returns, so a noise thread that sees it proves the ping ended before
    // the traffic did.
    done = true;
    noise.join();
  }));
  EXPECT_EQ(result, PingResult::NoReply);
  EXPECT_TRUE(stoppedByPing) << "the ping waited as long as the other traffic lasted";
  EXPECT_GT(noiseReplies, 5) << "there was steady traffic while the ping waited";
}
