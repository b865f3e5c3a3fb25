// Reading a device with 1,000 interfaces (net-snmp's agent in a namespace of 500 veth pairs,
// each end with an address): requests and time of our scan with GETBULK, of the same scan with
// GETNEXT only (as for an agent that refuses GETBULK), of the interface table read row by row
// (a GETNEXT and two GETs per row), and of snmpbulkwalk reading the same columns. Each also
// reports what its requests would cost at a 20 ms round trip. (net-snmp answers the old IPv4
// address table slowly, a few milliseconds per row with 1,000 addresses; the scan reads it only
// from agents without IP-MIB's.)
// Run as root: bench_discovery_scan [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "discovery/discovery_job.h"
#include "discovery/discovery_scan.h"
#include "discovery/live_env.h"
#include "discovery/snmp_client.h"

namespace {

constexpr int kPairs = 500;  // veth pairs: 1,000 interfaces, and the agent's loopback
const uint8_t kAgent[4] = {10, 79, 2, 2};
const char* kAgentText = "10.79.2.2";
const char* kCommunity = "qv-scan";

struct BigDevice {
  std::unique_ptr<live::Netns> client, device;
  live::SnmpAgent agent;
  std::string error;
};

BigDevice* bigDevice() {
  static std::unique_ptr<BigDevice> d;
  if (d) return d->error.empty() ? d.get() : nullptr;
  d = std::make_unique<BigDevice>();
  d->error = live::namespacesUnavailable();
  if (!d->error.empty()) return nullptr;
  d->client = std::make_unique<live::Netns>("sc");
  d->device = std::make_unique<live::Netns>("sd");
  if (!d->client->ok() || !d->device->ok() ||
      !live::veth(*d->client, live::ifName("sc"), "10.79.2.1/24", *d->device, live::ifName("sd"),
                  "10.79.2.2/24")) {
    d->error = "could not build the namespaces";
    return nullptr;
  }
  // The pairs in one batch of `ip` commands.
  char batch[] = "/tmp/qv-scan-bench-XXXXXX";
  const int fd = mkstemp(batch);
  if (fd < 0) {
    d->error = "no temporary file";
    return nullptr;
  }
  close(fd);
  {
    std::ofstream out(batch);
    for (int i = 1; i <= kPairs; ++i) {
      const std::string net = std::to_string(100 + i / 250) + "." + std::to_string(i % 250);
      out << "link add p" << i << " type veth peer name q" << i << "\n"
          << "link set p" << i << " up\nlink set q" << i << " up\n"
          << "addr add 10." << net << ".1/24 dev p" << i << "\n"
          << "addr add 10." << net << ".2/24 dev q" << i << "\n";
    }
  }
  const int status = live::run({"ip", "-n", d->device->name(), "-batch", batch});
  std::remove(batch);
  if (status != 0) {
    d->error = "could not make the interfaces";
    return nullptr;
  }
  if (!d->agent.start(d->device.get(), kAgent, 161, kCommunity, "big-device")) {
    d->error = d->agent.error;
    return nullptr;
  }
  return d.get();
}

#define BIG_OR_SKIP(state)                                  \
  BigDevice* d = bigDevice();                               \
  if (!d) {                                                 \
    state.SkipWithError("no namespaces: run as root");      \
    return;                                                 \
  }                                                         \
  live::InNetns inClient(*d->client);                       \
  if (!inClient.ok()) {                                     \
    state.SkipWithError("cannot enter the client namespace"); \
    return;                                                 \
  }

void report(benchmark::State& state, double requests, double interfaces) {
  const double n = double(state.iterations());
  state.counters["requests"] = requests / n;
  state.counters["interfaces"] = interfaces / n;
  state.counters["at_20ms_rtt_s"] = requests / n * 0.020;
}

// The whole scan of the device as discovery runs it; with refuseBulk, every GETBULK is
// answered with genErr before it leaves, so the scan reads row by row with GETNEXT.
void scanBigDevice(benchmark::State& state, bool refuseBulk) {
  BIG_OR_SKIP(state);
  double requests = 0, interfaces = 0;
  for (auto _ : state) {
    DiscoveryJob job;
    job.communities = {kCommunity};
    std::atomic<int> sent{0};
    job.net.snmp = [&sent, refuseBulk](const SnmpRequest& req, SnmpResponse& resp,
                                       const uint8_t addr[4], uint16_t port,
                                       const char* community) {
      if (refuseBulk && req.pdu == SnmpPdu::GetBulk) {
        resp.bindings.clear();
        resp.errorStatus = 5;
        return true;
      }
      ++sent;
      return snmpRequest(req, resp, addr, port, community);
    };
    L3Device* dev = findDiscoveryDevice(job, kAgent);
    if (!dev || scanDiscoveryDevice(job, *dev) != ScanResult::Done) {
      state.SkipWithError("the scan failed");
      return;
    }
    requests += sent.load();
    interfaces += double(dev->interfaces.size());
  }
  report(state, requests, interfaces);
}

void BM_ScanThousandInterfaces_GetBulk(benchmark::State& state) { scanBigDevice(state, false); }
BENCHMARK(BM_ScanThousandInterfaces_GetBulk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScanThousandInterfaces_GetNext(benchmark::State& state) { scanBigDevice(state, true); }
BENCHMARK(BM_ScanThousandInterfaces_GetNext)->Unit(benchmark::kMillisecond)->Iterations(3);

// The interface table as it was read before: a GETNEXT of ifIndex, then a GET of ifDescr and
// of ifOperStatus for each row.
void BM_InterfaceTableRowByRow(benchmark::State& state) {
  BIG_OR_SKIP(state);
  double requests = 0, interfaces = 0;
  for (auto _ : state) {
    SnmpWalk walk;
    snmpWalkStart(walk, kOidIfIndex);
    SnmpWalkStep step;
    while ((step = snmpWalkNext(walk, kAgent, 161, kCommunity)) == SnmpWalkStep::Row) {
      for (const char* column : {kOidIfDescr, kOidIfOperStatus}) {
        VarBind vb;
        varBindSetOid(vb, column);
        varBindAppendArc(vb, uint32_t(varBindInt(walk.row)));
        if (!snmpGet(vb, kAgent, 161, kCommunity)) state.SkipWithError("GET failed");
      }
      requests += 3;
      ++interfaces;
    }
    requests += 1;  // the GETNEXT that found the end
    if (step == SnmpWalkStep::Failed) state.SkipWithError("walk failed");
  }
  report(state, requests, interfaces);
}
BENCHMARK(BM_InterfaceTableRowByRow)->Unit(benchmark::kMillisecond)->Iterations(3);

// snmpbulkwalk (its default of 10 repetitions) over each column the scan reads from this agent
// (whose IP-MIB address table has both families, so that the older address tables are not
// read), one column a walk; its requests counted from its packet dump.
void BM_SnmpBulkWalkOfTheSameColumns(benchmark::State& state) {
  BIG_OR_SKIP(state);
  const char* columns[] = {kOidIfIndex,          kOidIfDescr,
                           kOidIfOperStatus,     kOidIfName,
                           kOidIpAddressIfIndex, kOidIpAddressType,
                           kOidIpAddressPrefix,  kOidIpAddressStatus,
                           kOidIpNetToMediaPhysAddress,    kOidIpNetToMediaType,
                           kOidIpNetToPhysicalPhysAddress, kOidIpNetToPhysicalType};
  double requests = 0, rows = 0;
  for (auto _ : state) {
    for (const char* column : columns) {
      std::string out;
      if (live::run({"snmpbulkwalk", "-v2c", "-c", kCommunity, "-On", "-m", "", "-M",
                     "/nonexistent", "-t", "2", "-r", "0", "-d", kAgentText, column},
                    &out) != 0)
        state.SkipWithError("snmpbulkwalk failed");
      for (size_t at = 0; (at = out.find("\nSending ", at)) != std::string::npos; ++at) ++requests;
      if (out.rfind("Sending ", 0) == 0) ++requests;
      for (size_t at = 0; (at = out.find("\n.1.3.", at)) != std::string::npos; ++at) ++rows;
    }
  }
  report(state, requests, 0);
  state.counters["rows"] = rows / double(state.iterations());
}
BENCHMARK(BM_SnmpBulkWalkOfTheSameColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
