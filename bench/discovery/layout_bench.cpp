// The time "CREATE" spends laying out what a discovery found (discovery/discovery_layout.h):
// a routed tree of networks joined by routers, one LAN crowded with hosts, and many LANs of
// hosts behind a chain of routers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "discovery/discovery_layout.h"
#include "discovery/layout_records.h"

namespace {

struct Found : LayoutRecords {
  using LayoutRecords::LayoutRecords;
  void hosts(int network, int count) {
    for (int h = 0; h < count; ++h)
      device({network}, "10." + std::to_string(network) + ".0." + std::to_string(h + 10));
  }
};

void run(benchmark::State& state, Found& f) {
  for (auto _ : state) {
    DiscoveryLayout out;
    benchmark::DoNotOptimize(
        layoutDiscovery(f.devices, f.networks, f.drawDevice, f.drawNetwork, 0, out));
  }
  state.counters["elements"] = double(f.devices.size() + f.networks.size());
}

// Each network k > 0 hangs on network (k - 1) / 3 through a router, with two hosts on it.
void BM_LayoutRoutedTree(benchmark::State& state) {
  const int networks = int(state.range(0));
  Found f(networks);
  for (int k = 1; k < networks; ++k) f.device({(k - 1) / 3, k}, "router-" + std::to_string(k));
  for (int k = 0; k < networks; ++k) f.hosts(k, 2);
  run(state, f);
}
BENCHMARK(BM_LayoutRoutedTree)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One router between a LAN of hosts and an uplink.
void BM_LayoutCrowdedLan(benchmark::State& state) {
  Found f(2);
  f.device({0, 1}, "edge-router");
  f.hosts(0, int(state.range(0)));
  run(state, f);
}
BENCHMARK(BM_LayoutCrowdedLan)->Arg(50)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A chain of routers, each with a LAN of 50 hosts.
void BM_LayoutChainOfLans(benchmark::State& state) {
  const int lans = int(state.range(0));
  Found f(2 * lans);
  for (int k = 0; k < lans; ++k) {
    if (k > 0) f.device({2 * (k - 1), 2 * k}, "core-" + std::to_string(k));
    f.device({2 * k, 2 * k + 1}, "access-" + std::to_string(k));
    f.hosts(2 * k + 1, 50);
  }
  run(state, f);
}
BENCHMARK(BM_LayoutChainOfLans)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
