#pragma once
// A network made of recorded answers for the discovery engine: SNMP agents holding the tables
// discovery reads, reachable at one or more addresses, and the addresses that answer a ping.
// Thread-safe: the engine's worker asks while the test thread may change nothing but the
// counters it reads.
#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "discovery/discovery_job.h"

namespace fake {

using Arcs = std::vector<uint32_t>;

struct Value {
  uint8_t type = kSnmpNull;
  int32_t number = 0;   // INTEGER
  std::string bytes;    // OCTET STRING; IpAddress (4 bytes); OBJECT IDENTIFIER (content bytes)
};

Value integer(int32_t v);
Value text(const std::string& s);
Value ipAddress(const uint8_t a[4]);
Value objectId(const char* oidText);

// An address as four bytes from "a.b.c.d".
std::array<uint8_t, 4> ip(const char* text);
Arcs arcs(const char* oidText);

struct Interface {
  int32_t index;
  std::string name;  // ifDescr
  bool up = true;
  std::vector<std::pair<std::string, int>> ipv4;  // "a.b.c.d", mask
  std::vector<std::pair<std::array<uint16_t, 8>, int>> ipv6;
  std::string ifName = "";  // ifXTable's name, when the agent has that table ("" = name)
};

struct Arp {
  int32_t ifIndex;
  std::string address;  // "a.b.c.d", or an IPv6 address (only in ipNetToPhysicalTable)
  int32_t type = 3;  // 3 dynamic, 4 static
  std::string mac = std::string("\x02\x00\x00\x00\x00\x01", 6);
};

// The tables an agent serves: by default the old ones a scan has always read; kModernAgent
// as net-snmp 5.9 does (no IPV6-MIB, IP-MIB's tables of both families, ifXTable).
struct Tables {
  bool ifXTable = false;
  bool ipAddrTable = true;
  bool ipv6Mib = true;
  bool ipAddressTable = false;
  bool ipNetToMedia = true;
  bool ipNetToPhysical = false;
};
constexpr Tables kModernAgent = {true, true, false, true, true, true};

struct Agent {
  std::string community;
  // SNMPv3: the profile (by name) the agent answers as it answers its community, and the
  // refusals other profiles get (a profile in neither meets silence).
  std::string v3Profile;
  std::map<std::string, SnmpRefusal> v3Refusals;
  std::map<Arcs, Value> mib;
  bool bulkError = false;       // answers every GETBULK with genErr
  int32_t maxRepetitions = 50;  // cuts longer GETBULK answers to this many rounds
  // When set, GETNEXT (and each GETBULK round) asks it first: true with the next OID and its
  // value, to make tables no map could hold (one that never ends, say).
  std::function<bool(const Arcs& asked, Arcs& next, Value& value)> next;
  // Requests whose first OID lies at or under one of these get no answer.
  std::vector<Arcs> silentUnder;
};

// LLDP-MIB as an agent serves it: the local chassis id and ports, and the neighbours.
struct LldpPort {
  int32_t number;
  int32_t subtype;  // LldpPortIdSubtype: 3 MAC, 5 interface name, 7 local
  std::string id;
  std::string description;
};
struct LldpNeighbour {
  int32_t localPort;
  int32_t remIndex;
  int32_t chassisSubtype;  // 4 MAC, 7 local
  std::string chassisId;
  int32_t portSubtype;
  std::string portId;
  std::string portDescription;
  std::string sysName;
  std::vector<std::string> addresses = {};  // "a.b.c.d" or IPv6 text
  std::string caps = "";  // lldpRemSysCapEnabled's bytes
  int32_t timeMark = 0;
};
void addLldp(Agent& agent, int32_t chassisSubtype, const std::string& chassisId,
             const std::vector<LldpPort>& ports, const std::vector<LldpNeighbour>& neighbours);

// CISCO-CDP-MIB's cache table.
struct CdpNeighbour {
  int32_t ifIndex;
  int32_t deviceIndex;
  std::string address;  // "a.b.c.d"; "" for none
  std::string deviceId;
  std::string port;
  std::string platform = "";
  std::string caps = "";  // cdpCacheCapabilities' bytes
};
void addCdp(Agent& agent, const std::vector<CdpNeighbour>& neighbours);

// A six-byte MAC address from "aa:bb:cc:dd:ee:ff".
std::string mac(const char* text);

// The tables of a device, as an agent answering with `community`.
std::shared_ptr<Agent> device(const std::string& community, const std::string& sysName,
                              const std::vector<Interface>& interfaces,
                              const std::vector<Arp>& arp = {}, Tables tables = {});

class Network {
 public:
  // The agent answers SNMP at every address given (its interfaces' addresses, usually).
  void addAgent(std::shared_ptr<Agent> agent, const std::vector<std::string>& addresses);
  // These addresses answer a ping.
  void addLive(const std::vector<std::string>& addresses);
  // Makes the agent for an address no agent was added at, when first asked (null: silence).
  void addAgentMaker(std::function<std::shared_ptr<Agent>(const std::array<uint8_t, 4>&)> make) {
    make_ = std::move(make);
  }
  // No ICMP socket: every sweep fails with this errno.
  void failPings(int error) { pingError_ = error; }
  // Calls fn before every exchange (on the worker thread), e.g. to cancel mid-scan.
  void onExchange(std::function<void(const uint8_t addr[4])> fn) { onExchange_ = std::move(fn); }

  // Every sweep and exchange first waits until open() is called or the watched job's cancel
  // byte is set; with evenAfterCancel, only open() ends the wait.
  void hold(bool evenAfterCancel = false);
  void open();
  // Notes each new status text of the job, looked at before every sweep and exchange.
  void watch(DiscoveryJob* job) { job_ = job; }
  std::vector<std::string> statuses() const;

  DiscoveryNet net();

  // Requests by kind, and the bindings all GETNEXT and GETBULK answers held.
  std::atomic<int> gets{0}, getNexts{0}, getBulks{0}, sweeps{0}, nextBindings{0};
  std::atomic<int> v3Requests{0};  // of those, the ones made with an SNMPv3 profile
  // The networks swept, as "a.b.c.d/m" of their first host's network (the list's mask).
  std::vector<std::string> swept() const;

 private:
  bool sweep(PingList& list, const std::atomic<uint8_t>& cancel);
  bool snmp(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
            const char* community);
  bool snmpV3(const char* profile, const SnmpRequest& req, SnmpResponse& resp,
              const uint8_t addr[4]);
  void before();

  mutable std::mutex m_;
  std::map<uint32_t, std::shared_ptr<Agent>> agents_;
  std::set<uint32_t> live_;
  std::vector<std::string> swept_;
  int pingError_ = 0;
  std::function<void(const uint8_t addr[4])> onExchange_;
  std::function<std::shared_ptr<Agent>(const std::array<uint8_t, 4>&)> make_;
  std::atomic<bool> held_{false};
  std::atomic<bool> holdAfterCancel_{false};
  std::atomic<DiscoveryJob*> job_{nullptr};
  std::vector<std::string> statuses_;
};

// Starts the job on the network and waits, with a deadline, for its worker to end. True with
// the final status in `status`; false when the start failed or the run did not end (the job
// is then released, and `status` says what happened).
bool runToEnd(DiscoveryJob& job, Network& net, int32_t mode, const char* address,
              const std::vector<std::string>& communities, std::string& status,
              const SnmpProfiles* profiles = nullptr);

}  // namespace fake
