// What "quorvandel discover" prints while its run goes on, against a network of recorded
// answers: every status text the run sets, in the order set, however short its step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/cli_work.h"
#include "discovery/discovery_job.h"
#include "discovery/fake_network.h"

namespace {

using fake::Interface;

// The lines written to a memory stream by fn.
std::vector<std::string> printed(const std::function<void(FILE*)>& fn) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  if (!f) return {"(no stream)"};
  fn(f);
  std::fclose(f);
  std::vector<std::string> lines;
  std::string all(data, size);
  std::free(data);
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end - start));
    start = end == std::string::npos ? all.size() : end + 1;
  }
  return lines;
}

}  // namespace

TEST(CliDiscoverProgress, EveryStatusTextOfAQuickRunIsPrintedInOrder) {
  // A router whose ARP table names 40 neighbours, each read in a moment: far more steps than a
  // look every so often could catch.
  fake::Network net;
  std::vector<fake::Arp> arp;
  std::vector<std::string> want = {"Initializing Discovery", "Scanning device 10.50.0.1."};
  for (int k = 10; k < 50; ++k) {
    const std::string host = "10.50.0." + std::to_string(k);
    arp.push_back({1, host});
    net.addAgent(fake::device("c", "h" + std::to_string(k),
                              {Interface{1, "e", true, {{host, 24}}, {}}}),
                 {host});
    want.push_back("Scanning device " + host + ".");
  }
  want.push_back("AutoDiscovery finished.");
  net.addAgent(fake::device("c", "r", {Interface{1, "lan", true, {{"10.50.0.1", 24}}, {}}}, arp),
               {"10.50.0.1"});

  DiscoveryJob job;
  job.net = net.net();
  job.keepStatusTexts = true;
  const uint8_t router[4] = {10, 50, 0, 1};
  ASSERT_EQ(discoveryStart(job, kDiscoveryArp, router, {"c"}), DiscoveryStart::Started);
  bool finished = false;
  const std::vector<std::string> lines =
      printed([&](FILE* f) { finished = followDiscovery(job, f); });
  EXPECT_TRUE(finished);
  EXPECT_EQ(lines, want) << "the start's text, set again by the first scan, shows once";
  EXPECT_EQ(job.devices.size(), 41u);
}
