#pragma once
// One autodiscovery run: starting from one device address and a list of SNMP communities it
// finds the layer-3 devices, their interfaces and the networks joining them, on a worker thread
// of its own while the main loop keeps drawing.
//
// Sharing between the worker and the GUI thread: the status text (and the texts kept for a
// reader that follows every one), under the job's lock; the mode and the cancel byte,
// atomically. Everything else (the records, the ping list) belongs to
// the worker until it has ended: the GUI thread reads the records only after discoveryEnded()
// returned true, which joins the worker first.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/l3.h"
#include "discovery/layer2_match.h"
#include "discovery/ping_list.h"
#include "discovery/snmp_message.h"
#include "discovery/snmp_profiles.h"
#include "discovery/snmpv3_client.h"

enum DiscoveryMode : int32_t {
  kDiscoveryIdle = 0,       // not started, or the worker has ended
  kDiscoveryPing = 2,       // "PINGing Networks"
  kDiscoveryArp = 3,        // "Using ARP tables"
  kDiscoveryOneDevice = 4,  // the scan of one device already in the diagram
};

constexpr int kDiscoveryStatusSize = 256;
constexpr int kDiscoveryLockWaitMs = 2000;  // longest wait for the status lock, either side
// Most rows read from one table. Far above any real table (a /16 ARP table has 65534), it
// keeps an agent that never stops answering from holding a scan forever.
constexpr int32_t kDiscoveryMaxRows = 100000;

// The network as discovery sees it. The real one pings and speaks SNMP; tests put recorded
// answers in its place.
struct DiscoveryNet {
  // Pings every entry of the list as pingSweep does; gives up early when cancel is set.
  std::function<bool(PingList& list, const std::atomic<uint8_t>& cancel)> sweep;
  // One SNMP request (GET, GETNEXT or GETBULK of one or more bindings) as snmpRequest does.
  std::function<bool(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                     uint16_t port, const char* community)>
      snmp;
  // One SNMPv3 request with the user of a profile, as snmpV3SessionRequest does. A network
  // without it answers no profile.
  std::function<bool(SnmpV3Session& session, const char* profile, const SnmpRequest& req,
                     SnmpResponse& resp, const uint8_t addr[4], uint16_t port)>
      snmpV3;
};

DiscoveryNet realDiscoveryNet();

struct DiscoveryJob {
  std::vector<L3Device*> devices;    // owned, in the order found
  std::vector<L3Network*> networks;  // owned, in the order found
  std::atomic<int32_t> mode{kDiscoveryIdle};
  std::atomic<uint8_t> success{0};  // 1 when the worker ended normally (a cancel included)
  std::mutex lock;                  // guards status; taken only through lockStatus()
  char status[kDiscoveryStatusSize] = "";
  // Set before the start by a reader that must see every status text, not only the latest
  // (the command line): each text then also goes into statusTexts until that reader takes it.
  bool keepStatusTexts = false;
  std::vector<std::string> statusTexts;  // guarded by lock
  std::condition_variable statusSet;     // a text was set, or the worker ended
  uint8_t currentNetwork[4] = {};  // the network being pinged
  uint8_t currentMask = 32;
  PingList pingList;
  // The credentials to try, in the user's order: communities, and "v3:NAME" for the SNMPv3
  // profile NAME.
  std::vector<std::string> communities;
  // The profiles the credentials name, from the start until the worker has made their users
  // into v3 (then wiped); and the SNMPv3 session, the worker's alone.
  SnmpProfiles profiles;
  SnmpV3Session v3;
  // The first refusal an SNMPv3 agent gave the scan of the device being read (a status text).
  char refusal[kDiscoveryStatusSize] = "";
  std::thread worker;
  std::atomic<uint8_t> cancel{0};
  DiscoveryNet net = realDiscoveryNet();
  // Worker bookkeeping: the networks already swept (address bytes and mask), so that each is
  // swept once however many devices report it.
  std::vector<std::array<uint8_t, 5>> swept;

  // Layer 2, set before the start: whether the devices' neighbour tables are read, and how
  // many hops of neighbours are followed (0..kL2MaxHops) in the modes that search.
  uint8_t readLayer2 = 1;
  int32_t layer2Hops = kL2DefaultHops;
  // Worker: what each device's tables said, and how many neighbours that is in all. After
  // the run: the links and unmanaged devices they make (device indexes into `devices`).
  std::map<const L3Device*, L2Device> layer2;
  size_t layer2Neighbours = 0;
  L2Map links;

  DiscoveryJob() = default;
  DiscoveryJob(const DiscoveryJob&) = delete;
  DiscoveryJob& operator=(const DiscoveryJob&) = delete;
  ~DiscoveryJob();  // as discoveryRelease
};

enum class DiscoveryStart : uint8_t {
  Started,
  Busy,         // the job was started before
  Communities,  // the communities could not be copied
  Failed,       // no memory or no thread: the status says which
  NoProfile,    // a credential names a profile that is not among those given
};

// Sets the mode (2, 3 or 4), makes the ping list the one address (mask 32), copies the
// credentials and the profiles they name (from `profiles`), sets the first status text and
// starts the worker.
DiscoveryStart discoveryStart(DiscoveryJob& job, int32_t mode, const uint8_t address[4],
                              const std::vector<std::string>& communities,
                              const SnmpProfiles* profiles = nullptr);

// Copies the status text into out (cut to cap - 1), waiting at most kDiscoveryLockWaitMs for
// the lock (out empty when it is not had). True while the worker runs. The text copied after
// a false return is the final one.
bool discoveryPoll(DiscoveryJob& job, char* out, size_t cap);

// For a job started with keepStatusTexts: waits at most waitMs for a status text not taken
// yet (or for the worker's end), then appends every such text to out, oldest first. True
// while the worker runs; after a false return out ends with the final text.
bool discoveryTakeStatusTexts(DiscoveryJob& job, std::vector<std::string>& out, int waitMs);

// Asks the worker to stop; it does within about one network exchange (at most 2 s).
void discoveryCancel(DiscoveryJob& job);

// True when no worker runs any more; joins an ended worker, so that afterwards the records
// may be read. Never blocks on a running worker.
bool discoveryEnded(DiscoveryJob& job);

// Stops and joins the worker (blocking until it has ended), then releases every record the job
// still owns: devices and networks that no element took over (a device an element took keeps
// all its interfaces). Leaves the job empty and idle.
void discoveryRelease(DiscoveryJob& job);

// The worker's work for the job's mode, on the calling thread (the worker runs this).
void discoveryWork(DiscoveryJob& job);

// Writes a status text under the lock (skipped when the lock is not had within
// kDiscoveryLockWaitMs).
void setDiscoveryStatus(DiscoveryJob& job, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
