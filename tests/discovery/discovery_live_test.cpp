// Whole discovery runs from a workstation namespace through two routers joining three networks
// (see discovery_lab.h): the real ping sweep and SNMP client against net-snmp's agents and the
// kernels' own tables. Also built with ThreadSanitizer (label tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "discovery/discovery_job.h"
#include "discovery/discovery_lab.h"
#include "discovery/discovery_records.h"

namespace {

const std::vector<std::string> kCommunities = {"qvlab", "qvlab2"};

class DiscoveryLive : public testing::Test {
 protected:
  void build(int maskA = 24, bool ipv6 = false) {
    std::string why = live::namespacesUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    lab_ = std::make_unique<lab::Lab>(maskA, ipv6);
    ASSERT_TRUE(lab_->ok()) << lab_->error;
  }

  // Runs the job from the workstation; `whileRunning` sees each status text until it returns
  // true (then the run is cancelled). Returns the final status.
  std::string run(DiscoveryJob& job, int32_t mode, const uint8_t address[4],
                  const std::vector<std::string>& communities,
                  const std::function<bool(const char*)>& whileRunning = nullptr) {
    std::string final;
    EXPECT_TRUE(lab_->ws->run([&] {
      ASSERT_EQ(discoveryStart(job, mode, address, communities), DiscoveryStart::Started);
      char text[kDiscoveryStatusSize];
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
      bool cancelled = false;
      while (discoveryPoll(job, text, sizeof text)) {
        if (!cancelled && whileRunning && whileRunning(text)) {
          discoveryCancel(job);
          cancelled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the run did not end; last status: " << text;
          discoveryRelease(job);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_TRUE(discoveryEnded(job));
      discoveryPoll(job, text, sizeof text);
      final = text;
    }));
    return final;
  }

  std::string r1() const {
    return "lab-r1 | brA 10.82.4.1/24 @10.82.4.0/24 | " + lab_->r1b + " 10.82.2.1/24 @10.82.2.0/24";
  }
  std::string r2() const {
    return "lab-r2 | " + lab_->r2b + " 10.82.2.2/24 @10.82.2.0/24 | brC 10.82.3.1/24 @10.82.3.0/24";
  }
  std::string ha1() const { return "lab-ha1 | " + lab_->ha1If + " 10.82.4.20/24 @10.82.4.0/24"; }
  std::string hc1() const { return "lab-hc1 | " + lab_->hc1If + " 10.82.3.20/24 @10.82.3.0/24"; }

  std::unique_ptr<lab::Lab> lab_;
};

const uint8_t kR1[4] = {10, 82, 4, 1};

}  // namespace

TEST_F(DiscoveryLive, PingingNetworksFindsEveryHostThatAnswersAPing) {
  build();
  DiscoveryJob job;
  EXPECT_EQ(run(job, kDiscoveryPing, kR1, kCommunities), "AutoDiscovery finished.");
  // Not found: the host that ignores pings, the static ARP entry to nobody, the far end of the
  // link that is down; the bridge ports without addresses and the loopbacks are dropped.
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{r1(), "10.82.4.10 | ping 10.82.4.10/24 @10.82.4.0/24", ha1(),
                                      "10.82.4.21 | ping 10.82.4.21/24 @10.82.4.0/24", r2(),
                                      hc1()}));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{
                "10.82.4.0/24 [lab-r1:brA 10.82.4.10:ping lab-ha1:" + lab_->ha1If +
                    " 10.82.4.21:ping]",
                "10.82.2.0/24 [lab-r1:" + lab_->r1b + " lab-r2:" + lab_->r2b + "]",
                "10.82.3.0/24 [lab-r2:brC lab-hc1:" + lab_->hc1If + "]"}));
  EXPECT_EQ(job.devices[4]->community, "qvlab2");
}

TEST_F(DiscoveryLive, UsingArpTablesFindsTheHostThatIgnoresPingsButNotTheStaticEntry) {
  build();
  DiscoveryJob job;
  EXPECT_EQ(run(job, kDiscoveryArp, kR1, kCommunities), "AutoDiscovery finished.");
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{r1(), "10.82.4.10 | ping 10.82.4.10/24 @10.82.4.0/24", ha1(),
                                      "10.82.4.21 | ping 10.82.4.21/24 @10.82.4.0/24", r2(),
                                      hc1(), "10.82.3.30 | ping 10.82.3.30/24 @10.82.3.0/24"}));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{
                "10.82.4.0/24 [lab-r1:brA 10.82.4.10:ping lab-ha1:" + lab_->ha1If +
                    " 10.82.4.21:ping]",
                "10.82.2.0/24 [lab-r1:" + lab_->r1b + " lab-r2:" + lab_->r2b + "]",
                "10.82.3.0/24 [lab-r2:brC lab-hc1:" + lab_->hc1If + " 10.82.3.30:ping]"}));
  const L3Device& r2dev = *job.devices[4];
  EXPECT_EQ(r2dev.arp.size(), 3u) << "the static entry is not kept";
}

TEST_F(DiscoveryLive, OneDeviceReadsItsInterfacesAndNothingElse) {
  build();
  DiscoveryJob job;
  const uint8_t r2Addr[4] = {10, 82, 2, 2};
  EXPECT_EQ(run(job, kDiscoveryOneDevice, r2Addr, {"qvlab2"}), "AutoDiscovery finished.");
  EXPECT_EQ(records::devices(job.devices), (std::vector<std::string>{r2()}));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{"10.82.2.0/24 [lab-r2:" + lab_->r2b + "]",
                                      "10.82.3.0/24 [lab-r2:brC]"}));
}

TEST_F(DiscoveryLive, IPv6AddressesAndNeighboursComeFromTheAgentsIpMibTables) {
  build(24, true);
  DiscoveryJob job;
  const uint8_t r2Addr[4] = {10, 82, 2, 2};
  EXPECT_EQ(run(job, kDiscoveryOneDevice, r2Addr, {"qvlab2"}), "AutoDiscovery finished.");
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{"lab-r2 | " + lab_->r2b +
                                      " 10.82.2.2/24 FD82:2:0:0:0:0:0:2/64 @10.82.2.0/24 | brC "
                                      "10.82.3.1/24 FD82:3:0:0:0:0:0:1/64 @10.82.3.0/24"}));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{
                "10.82.2.0/24 FD82:2:0:0:0:0:0:0/64 [lab-r2:" + lab_->r2b + "]",
                "10.82.3.0/24 FD82:3:0:0:0:0:0:0/64 [lab-r2:brC]"}));
  ASSERT_EQ(job.devices.size(), 1u);
  const uint8_t hc1[16] = {0xfd, 0x82, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20};
  bool found = false;
  for (const L3ArpEntry& e : job.devices[0]->neighbours6)
    found = found || std::memcmp(e.address, hc1, 16) == 0;
  EXPECT_TRUE(found) << "hc1 among r2's IPv6 neighbours";
  EXPECT_EQ(job.devices[0]->arp.size(), 3u) << "the IPv4 neighbours once each";
}

TEST_F(DiscoveryLive, CancelInTheMiddleOfASweepEndsTheRunBeforeTheSweepIsThrough) {
  build(22);  // network A is a /22: its sweep sends 1022 requests, one every 10 ms
  DiscoveryJob job;
  EXPECT_EQ(run(job, kDiscoveryPing, kR1, kCommunities,
                [](const char* status) {
                  return std::string(status) == "Pinging network 10.82.4.0/22.";
                }),
            "AutoDiscovery canceled.");
  EXPECT_EQ(job.success.load(), 1);
  EXPECT_EQ(job.pingList.entries.size(), 1022u);
  EXPECT_LT(job.pingList.sent, 1022) << "the sweep stopped early";
  EXPECT_EQ(job.pingList.done, 0);
}
