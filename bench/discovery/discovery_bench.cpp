// Encode and decode rates of the SNMP codec; GET, column walk and /24 ping sweep against
// real peers in network namespaces, each beside the same work done by snmpget, snmpwalk and
// fping (the sweep as a ratio to fping's time in the same run).
// Run as root: bench_discovery [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "discovery/live_env.h"
#include "discovery/ping.h"
#include "discovery/snmp_client.h"
#include "discovery/snmp_message.h"

namespace {

const uint8_t kSysNameOid[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00};

// A GetResponse carrying sysName.0 = "core-router-01.example".
std::vector<uint8_t> sampleReply(uint16_t id) {
  const char* name = "core-router-01.example";
  std::vector<uint8_t> value = {0x04, uint8_t(std::strlen(name))};
  value.insert(value.end(), name, name + std::strlen(name));
  std::vector<uint8_t> bind = {0x06, sizeof kSysNameOid};
  bind.insert(bind.end(), kSysNameOid, kSysNameOid + sizeof kSysNameOid);
  bind.insert(bind.end(), value.begin(), value.end());
  bind.insert(bind.begin(), {0x30, uint8_t(bind.size())});
  bind.insert(bind.begin(), {0x30, uint8_t(bind.size())});
  std::vector<uint8_t> pdu = {0x02, 0x02, uint8_t(id >> 8), uint8_t(id), 0x02, 0x01, 0x00,
                              0x02, 0x01, 0x00};
  pdu.insert(pdu.end(), bind.begin(), bind.end());
  pdu.insert(pdu.begin(), {0xA2, uint8_t(pdu.size())});
  std::vector<uint8_t> msg = {0x02, 0x01, 0x01, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c'};
  msg.insert(msg.end(), pdu.begin(), pdu.end());
  msg.insert(msg.begin(), {0x30, uint8_t(msg.size())});
  return msg;
}

void BM_EncodeGetRequest(benchmark::State& state) {
  uint8_t out[kSnmpRequestMax];
  uint16_t id = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    size_t n = encodeSnmpRequest(SnmpPdu::Get, id++, "public", kSysNameOid,
                                 sizeof kSysNameOid, out, sizeof out);
    benchmark::DoNotOptimize(out);
    bytes += n;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_EncodeGetRequest);

void BM_DecodeGetResponse(benchmark::State& state) {
  std::vector<uint8_t> reply = sampleReply(0x1234);
  VarBind vb;
  for (auto _ : state) {
    vb.oidLength = sizeof kSysNameOid;
    std::memcpy(vb.oid, kSysNameOid, sizeof kSysNameOid);
    SnmpReply r = decodeSnmpResponse(reply.data(), reply.size(), 0x1234, SnmpPdu::Get, vb);
    if (r != SnmpReply::Accepted) state.SkipWithError("sample reply not accepted");
    benchmark::DoNotOptimize(vb.value);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations() * reply.size()));
}
BENCHMARK(BM_DecodeGetResponse);

void BM_OidFromText(benchmark::State& state) {
  uint8_t out[kOidMaxBytes];
  for (auto _ : state) {
    int n = oidFromText(".1.3.6.1.2.1.4.22.1.2.3.192.168.100.254", out, sizeof out);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OidFromText);

// --- Real peers -------------------------------------------------------------------------
// Namespace "c" (client, 10.79.1.1/24) and namespace "h" (hosts: snmpd on 10.79.1.2 and the
// extra live addresses .3, .7 and .200). The benchmark thread itself enters the client
// namespace for the live benchmarks, so our code and the tools it starts run from there.

const uint8_t kAgent[4] = {10, 79, 1, 2};
const char* kCommunity = "qv-bench";

struct Peers {
  std::unique_ptr<live::Netns> client, hosts;
  live::SnmpAgent agent;
  std::string error;
};

Peers* peers() {
  static std::unique_ptr<Peers> p;
  if (p) return p->error.empty() ? p.get() : nullptr;
  p = std::make_unique<Peers>();
  p->error = live::namespacesUnavailable();
  if (!p->error.empty()) return nullptr;
  p->client = std::make_unique<live::Netns>("bc");
  p->hosts = std::make_unique<live::Netns>("bh");
  std::string ifC = live::ifName("bc"), ifH = live::ifName("bh");
  if (!p->client->ok() || !p->hosts->ok() ||
      !live::veth(*p->client, ifC, "10.79.1.1/24", *p->hosts, ifH, "10.79.1.2/24")) {
    p->error = "could not build the namespaces";
    return nullptr;
  }
  for (const char* extra : {"10.79.1.3/24", "10.79.1.7/24", "10.79.1.200/24"})
    p->hosts->ip({"addr", "add", extra, "dev", ifH});
  if (!p->agent.start(p->hosts.get(), kAgent, 161, kCommunity, "bench-agent")) {
    p->error = p->agent.error;
    return nullptr;
  }
  return p.get();
}

#define LIVE_OR_SKIP(state)                                         \
  Peers* p = peers();                                               \
  if (!p) {                                                         \
    state.SkipWithError("no namespaces: run as root");              \
    return;                                                         \
  }                                                                 \
  live::InNetns inClient(*p->client);                               \
  if (!inClient.ok()) {                                             \
    state.SkipWithError("cannot enter the client namespace");       \
    return;                                                         \
  }

std::vector<std::string> snmpTool(const char* tool, const char* oid) {
  return {tool, "-v2c", "-c", kCommunity, "-On", "-m", "", "-M", "/nonexistent",
          "-t", "2", "-r", "0", "10.79.1.2", oid};
}

void BM_SnmpGet_Ours(benchmark::State& state) {
  LIVE_OR_SKIP(state);
  VarBind vb;
  for (auto _ : state) {
    varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0");
    if (!snmpGet(vb, kAgent, 161, kCommunity)) state.SkipWithError("GET failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnmpGet_Ours)->Unit(benchmark::kMicrosecond);

void BM_SnmpGet_Snmpget(benchmark::State& state) {
  LIVE_OR_SKIP(state);
  for (auto _ : state) {
    if (live::run(snmpTool("snmpget", ".1.3.6.1.2.1.1.5.0")) != 0)
      state.SkipWithError("snmpget failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnmpGet_Snmpget)->Unit(benchmark::kMicrosecond);

// The interface and address columns: every row of ifDescr and of ipAdEntAddr.
void BM_SnmpWalk_Ours(benchmark::State& state) {
  LIVE_OR_SKIP(state);
  int64_t rows = 0;
  for (auto _ : state) {
    for (const char* column : {".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.4.20.1.1"}) {
      SnmpWalk walk;
      snmpWalkStart(walk, column);
      SnmpWalkStep step;
      while ((step = snmpWalkNext(walk, kAgent, 161, kCommunity)) == SnmpWalkStep::Row) ++rows;
      if (step == SnmpWalkStep::Failed) state.SkipWithError("walk failed");
    }
  }
  state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_SnmpWalk_Ours)->Unit(benchmark::kMicrosecond);

void BM_SnmpWalk_Snmpwalk(benchmark::State& state) {
  LIVE_OR_SKIP(state);
  int64_t rows = 0;
  for (auto _ : state) {
    for (const char* column : {".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.4.20.1.1"}) {
      std::string out;
      if (live::run(snmpTool("snmpwalk", column), &out) != 0)
        state.SkipWithError("snmpwalk failed");
      for (char c : out) rows += c == '\n';
    }
  }
  state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_SnmpWalk_Snmpwalk)->Unit(benchmark::kMicrosecond);

// A /24 with five live addresses (.1 is the client itself): 254 pings of up to one second,
// ours and fping's on the same addresses in the same run, with their ratio.
void BM_PingSweep24_VsFping(benchmark::State& state) {
  LIVE_OR_SKIP(state);
  const uint8_t net[4] = {10, 79, 1, 0};
  int alive = 0, fpingAlive = 0;
  double oursMs = 0, fpingMs = 0;
  for (auto _ : state) {
    PingList list;
    pingListFill(list, net, 24);
    int64_t t0 = netClockMs();
    if (!pingSweep(list)) state.SkipWithError("sweep failed");
    int64_t t1 = netClockMs();
    std::string out;
    // One request per host and a one-second wait, as our sweep does.
    live::run({"fping", "-a", "-q", "-r", "0", "-t", "1000", "-g", "10.79.1.0/24"}, &out);
    int64_t t2 = netClockMs();
    alive = 0;
    for (const PingEntry& e : list.entries) alive += e.reply;
    fpingAlive = 0;
    for (char c : out) fpingAlive += c == '\n';
    oursMs += double(t1 - t0);
    fpingMs += double(t2 - t1);
  }
  state.counters["alive"] = alive;
  state.counters["fping_alive"] = fpingAlive;
  state.counters["ours_ms"] = oursMs / double(state.iterations());
  state.counters["fping_ms"] = fpingMs / double(state.iterations());
  state.counters["ratio"] = fpingMs > 0 ? oursMs / fpingMs : 0;
}
BENCHMARK(BM_PingSweep24_VsFping)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
