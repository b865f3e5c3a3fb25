// Layer-2 neighbours read from real peers: lldpd in network namespaces registered with each
// namespace's net-snmp agent over AgentX, switches made of Linux bridges, and an agent serving
// CDP rows through a pass_persist script (see layer2_lab.h). Whole runs from the scanner's
// namespace: the links and their port names, the unmanaged devices, and how far each hop
// limit reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "discovery/discovery_job.h"
#include "discovery/layer2_lab.h"
#include "discovery/layer2_match.h"

namespace {

using Texts = std::vector<std::string>;

std::string endText(const DiscoveryJob& job, const L2End& e) {
  return l2EndName(job.devices, job.links, e) + (e.unmanaged >= 0 ? "*" : "") + ":" + e.port;
}

// "a:port - b:port" per link; an unmanaged device's name carries a "*".
Texts links(const DiscoveryJob& job) {
  Texts out;
  for (const L2Link& l : job.links.links) out.push_back(endText(job, l.a) + " - " + endText(job, l.b));
  return out;
}

Texts names(const DiscoveryJob& job) {
  Texts out;
  for (const L3Device* d : job.devices) out.push_back(d->name);
  return out;
}

class Layer2Live : public testing::Test {
 protected:
  static void SetUpTestSuite() { lab_ = new l2lab::Lab(); }
  static void TearDownTestSuite() {
    delete lab_;
    lab_ = nullptr;
  }
  void SetUp() override {
    if (lab_->cannotBuild()) GTEST_SKIP() << lab_->error;
    ASSERT_TRUE(lab_->ok()) << lab_->error;
  }

  // A run from the scanner's namespace; the final status.
  std::string run(DiscoveryJob& job, int32_t mode, int32_t hops) {
    std::string final;
    job.layer2Hops = hops;
    EXPECT_TRUE(lab_->scanner->run([&] {
      const uint8_t router[4] = {10, 83, 1, 1};
      ASSERT_EQ(discoveryStart(job, mode, router, {"l2lab"}), DiscoveryStart::Started);
      char text[kDiscoveryStatusSize];
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (discoveryPoll(job, text, sizeof text)) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the run did not end; last status: " << text;
          discoveryRelease(job);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(discoveryEnded(job));
      discoveryPoll(job, text, sizeof text);
      final = text;
    }));
    return final;
  }

  static l2lab::Lab* lab_;
};

l2lab::Lab* Layer2Live::lab_ = nullptr;

}  // namespace

TEST_F(Layer2Live, ArpTablesFollowNeighboursExactlyAsFarAsTheHopLimit) {
  const struct {
    int32_t hops;
    Texts devices;
    Texts links;
  } cases[] = {
      {0,
       {"lab-r", "lab-sw1", "lab-cdp", "10.83.1.250"},
       {"lab-r:eth0 - lab-sw1:swp1", "lab-sw1:swp2 - lab-ha*:eth0", "lab-sw1:swp3 - lab-hb*:eth0",
        "lab-sw1:swp24 - lab-sw2*:swp1", "lab-cdp:eth0 - lab-sw2*:swp5",
        "lab-cdp:eth0 - SEP00AA11BB22CC*:Port 1"}},
      {1,
       {"lab-r", "lab-sw1", "lab-cdp", "10.83.1.250", "lab-ha", "lab-sw2"},
       {"lab-r:eth0 - lab-sw1:swp1", "lab-sw1:swp2 - lab-ha:eth0", "lab-sw1:swp3 - lab-hb*:eth0",
        "lab-sw1:swp24 - lab-sw2:swp1", "lab-cdp:eth0 - lab-sw2:swp5",
        "lab-cdp:eth0 - SEP00AA11BB22CC*:Port 1", "lab-sw2:swp2 - lab-hc*:eth0",
        "lab-sw2:swp3 - lab-hd*:eth0"}},
      {2,
       {"lab-r", "lab-sw1", "lab-cdp", "10.83.1.250", "lab-ha", "lab-sw2", "lab-hc"},
       {"lab-r:eth0 - lab-sw1:swp1", "lab-sw1:swp2 - lab-ha:eth0", "lab-sw1:swp3 - lab-hb*:eth0",
        "lab-sw1:swp24 - lab-sw2:swp1", "lab-cdp:eth0 - lab-sw2:swp5",
        "lab-cdp:eth0 - SEP00AA11BB22CC*:Port 1", "lab-sw2:swp2 - lab-hc:eth0",
        "lab-sw2:swp3 - lab-hd*:eth0"}},
  };
  for (const auto& c : cases) {
    DiscoveryJob job;
    EXPECT_EQ(run(job, kDiscoveryArp, c.hops), "AutoDiscovery finished.") << c.hops;
    EXPECT_EQ(names(job), c.devices) << "hops " << c.hops;
    EXPECT_EQ(links(job), c.links) << "hops " << c.hops;
    // The switches say they bridge; the hosts and the phone do not.
    for (const L2Unmanaged& u : job.links.unmanaged)
      EXPECT_EQ(u.bridge, u.name == "lab-sw2" ? 1 : 0) << u.name;
  }
}

TEST_F(Layer2Live, PingingNetworksLinksTheHostsWithoutSnmpUnderTheirLldpNames) {
  DiscoveryJob job;
  EXPECT_EQ(run(job, kDiscoveryPing, 2), "AutoDiscovery finished.");
  EXPECT_EQ(names(job), (Texts{"lab-r", "lab-sw1", "lab-sw2", "lab-ha", "lab-hb", "10.83.1.12",
                               "lab-hc", "lab-hd", "lab-cdp", "10.83.1.250"}));
  EXPECT_EQ(links(job), (Texts{"lab-r:eth0 - lab-sw1:swp1", "lab-sw1:swp2 - lab-ha:eth0",
                               "lab-sw1:swp3 - lab-hb:eth0", "lab-sw1:swp24 - lab-sw2:swp1",
                               "lab-sw2:swp2 - lab-hc:eth0", "lab-sw2:swp3 - lab-hd:eth0",
                               "lab-cdp:eth0 - lab-sw2:swp5",
                               "lab-cdp:eth0 - SEP00AA11BB22CC*:Port 1"}));
}
