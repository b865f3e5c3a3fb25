// A walk of a 1,000-row table (the ARP table of net-snmp's agent in a namespace holding 1,000
// neighbours) with SNMPv3 at authPriv (SHA-256, AES-128) beside the same walk with a v2c
// community, and beside net-snmp's snmpbulkwalk with the same user. Each reports its requests
// per walk (the v3 walk's engine discovery apart: a new session each time, so one discovery
// each), its rows and what its requests would cost at a 20 ms round trip.
// Run as root: bench_discovery_v3 [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "discovery/live_env.h"
#include "discovery/snmp_client.h"
#include "discovery/snmp_table.h"
#include "discovery/snmpv3_client.h"

namespace {

constexpr int kRows = 1000;
const uint8_t kAgent[4] = {10, 86, 2, 2};
const char* kAgentText = "10.86.2.2";
const char* kCommunity = "qv-walk";
const char* kUser = "qvwalk";
const char* kAuthPass = "qv-walk-auth-pass";
const char* kPrivPass = "qv-walk-priv-pass";
// ipNetToMediaPhysAddress and ipNetToMediaType: two columns of one table.
const char* const kColumns[] = {".1.3.6.1.2.1.4.22.1.2", ".1.3.6.1.2.1.4.22.1.4"};

struct BigTable {
  std::unique_ptr<live::Netns> client, device;
  live::SnmpAgent agent;
  std::string error;
};

// The namespaces and the agent, made once; their error says why they could not be.
BigTable& bigTable() {
  static std::unique_ptr<BigTable> made;
  if (made) return *made;
  made = std::make_unique<BigTable>();
  BigTable* t = made.get();
  t->error = live::namespacesUnavailable();
  if (!t->error.empty()) return *t;
  t->client = std::make_unique<live::Netns>("wc");
  t->device = std::make_unique<live::Netns>("wd");
  if (!t->client->ok() || !t->device->ok() ||
      !live::veth(*t->client, live::ifName("wc"), "10.86.2.1/24", *t->device, live::ifName("wd"),
                  "10.86.2.2/24")) {
    t->error = "could not build the namespaces";
    return *t;
  }
  char batch[] = "/tmp/qv-v3-bench-XXXXXX";
  const int fd = mkstemp(batch);
  if (fd < 0) {
    t->error = "no temporary file";
    return *t;
  }
  close(fd);
  {
    std::ofstream out(batch);
    out << "link add nb0 type veth peer name nb1\nlink set nb0 up\nlink set nb1 up\n"
        << "addr add 10.87.0.1/16 dev nb0\n";
    for (int i = 0; i < kRows; ++i) {
      char line[128];
      std::snprintf(line, sizeof line,
                    "neigh add 10.87.%d.%d lladdr 02:00:00:00:%02x:%02x dev nb0 nud permanent\n",
                    1 + i / 200, 1 + i % 200, i / 256, i % 256);
      out << line;
    }
  }
  const int status = live::run({"ip", "-n", t->device->name(), "-batch", batch});
  std::remove(batch);
  if (status != 0) {
    t->error = "could not make the neighbours";
    return *t;
  }
  live::SnmpAgentConfig config;
  config.community = kCommunity;
  config.sysName = "big-table";
  config.users = {{kUser, "SHA-256", kAuthPass, "AES", kPrivPass, "priv"}};
  if (!t->agent.start(t->device.get(), kAgent, 161, config)) {
    t->error = t->agent.error;
    return *t;
  }
  return *t;
}

// Runs the walks of one benchmark from inside the client namespace, or skips it saying why.
void inClient(benchmark::State& state, const std::function<void(double&, double&)>& walks) {
  BigTable& t = bigTable();
  if (!t.error.empty()) return state.SkipWithError(t.error.c_str());
  const live::InNetns in(*t.client);
  if (!in.ok()) return state.SkipWithError("cannot enter the client namespace");
  double requests = 0, rows = 0;
  walks(requests, rows);
  const double n = double(state.iterations());
  state.counters["requests"] = requests / n;
  state.counters["rows"] = rows / n;
  state.counters["at_20ms_rtt_s"] = requests / n * 0.020;
}

// One walk of the table through send; false when it did not end well.
bool walkTable(const SnmpSend& send, double& requests, double& rows) {
  auto w = std::make_unique<SnmpTableWalk>();
  if (!snmpTableStart(*w, kColumns, 2)) return false;
  const SnmpSend counted = [&](const SnmpRequest& req, SnmpResponse& resp) {
    ++requests;
    return send(req, resp);
  };
  SnmpTableStep step;
  while ((step = snmpTableNext(*w, counted)) == SnmpTableStep::Row) ++rows;
  return step == SnmpTableStep::End;
}

void BM_Walk1000Rows_V2c(benchmark::State& state) {
  inClient(state, [&](double& requests, double& rows) {
    for (auto _ : state) {
      if (!walkTable(
              [](const SnmpRequest& req, SnmpResponse& resp) {
                return snmpRequest(req, resp, kAgent, 161, kCommunity);
              },
              requests, rows))
        state.SkipWithError("the walk failed");
    }
  });
}
BENCHMARK(BM_Walk1000Rows_V2c)->Unit(benchmark::kMillisecond)->Iterations(5);

// The keys are made once, as a discovery run makes them for its profiles; each walk has a
// session of its own and so discovers the engine once.
void BM_Walk1000Rows_V3AuthPriv(benchmark::State& state) {
  UsmUser user;
  if (!usmUserMake(user, kUser, UsmLevel::AuthPriv, UsmAuth::Sha256, kAuthPass, UsmPriv::Aes128,
                   kPrivPass))
    return state.SkipWithError("no user");
  inClient(state, [&](double& requests, double& rows) {
    for (auto _ : state) {
      SnmpV3Session session;
      snmpV3SessionAddUser(session, "walk", user);
      if (!walkTable(
              [&](const SnmpRequest& req, SnmpResponse& resp) {
                return snmpV3SessionRequest(session, "walk", req, resp, kAgent, 161);
              },
              requests, rows))
        state.SkipWithError("the walk failed");
    }
  });
  usmUserWipe(user);
  state.counters["engine_discoveries"] = 1;
}
BENCHMARK(BM_Walk1000Rows_V3AuthPriv)->Unit(benchmark::kMillisecond)->Iterations(5);

// snmpbulkwalk with the same user, one column a walk (it walks one subtree), its requests
// counted from its packet dump (the engine discovery and the time synchronisation included).
void BM_SnmpBulkWalk1000Rows_V3AuthPriv(benchmark::State& state) {
  inClient(state, [&](double& requests, double& rows) {
    for (auto _ : state) {
      for (const char* column : kColumns) {
        std::string out;
        if (live::run({"snmpbulkwalk", "-v3", "-u", kUser, "-l", "authPriv", "-a", "SHA-256",
                       "-A", kAuthPass, "-x", "AES", "-X", kPrivPass, "-On", "-m", "", "-M",
                       "/nonexistent", "-t", "2", "-r", "0", "-d", kAgentText, column},
                      &out) != 0)
          state.SkipWithError("snmpbulkwalk failed");
        for (size_t at = 0; (at = out.find("\nSending ", at)) != std::string::npos; ++at)
          ++requests;
        if (out.rfind("Sending ", 0) == 0) ++requests;
        for (size_t at = 0; (at = out.find("\n.1.3.", at)) != std::string::npos; ++at) ++rows;
      }
    }
  });
}
BENCHMARK(BM_SnmpBulkWalk1000Rows_V3AuthPriv)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
