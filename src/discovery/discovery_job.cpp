#include "discovery/discovery_job.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "common/fixed_text.h"
#include "discovery/discovery_scan.h"
#include "discovery/layer2_follow.h"
#include "discovery/ping.h"
#include "discovery/snmp_client.h"
#include "discovery/special_networks.h"

namespace {

// How a step of the worker ended: go on, stop with the error already in the status, or stop
// because the cancel byte was seen.
enum class Flow : uint8_t { Go, Error, Cancelled };

bool lockStatus(DiscoveryJob& job);

void finish(DiscoveryJob& job, bool ok) {
  if (ok)
    setDiscoveryStatus(job, job.cancel.load() ? "AutoDiscovery canceled."
                                              : "AutoDiscovery finished.");
  job.success.store(ok ? 1 : 0);
  job.mode.store(kDiscoveryIdle);  // last: the GUI thread may read the records from here on
  // Under the lock, so that a reader between its look at the mode and its wait still wakes.
  if (lockStatus(job)) job.lock.unlock();
  job.statusSet.notify_all();
}

// Formats a text naming an address (and a mask when one is given).
void formatAddress(char* out, size_t cap, const char* format, const uint8_t* a, int mask) {
  if (mask < 0)
    std::snprintf(out, cap, format, a[0], a[1], a[2], a[3]);
  else
    std::snprintf(out, cap, format, a[0], a[1], a[2], a[3], mask);
}

Flow fail(DiscoveryJob& job, const char* format, const uint8_t* a, int mask = -1) {
  char text[kDiscoveryStatusSize];
  formatAddress(text, sizeof text, format, a, mask);
  setDiscoveryStatus(job, "%s", text);
  return Flow::Error;
}

void clearMarks(DiscoveryJob& job) {
  for (L3Device* dev : job.devices) dev->scanned = 0;
  for (L3Network* net : job.networks) {
    for (L3Addr4& e : net->ipv4) e.seen = 0;
    for (L3Addr6& e : net->ipv6) e.seen = 0;
  }
}

// Sweeps the job's ping list. When the sweep could not ping at all the status says why.
Flow sweep(DiscoveryJob& job, const char* format, const uint8_t* a, int mask = -1) {
  if (job.net.sweep(job.pingList, job.cancel)) return Flow::Go;
  if (job.cancel.load()) return Flow::Cancelled;
  char text[kDiscoveryStatusSize];
  formatAddress(text, sizeof text, format, a, mask);
  const int error = job.pingList.error;
  if (error != 0 && error != ECANCELED && error != ENOMEM)
    setDiscoveryStatus(job, "%s No ICMP socket: %s.", text, std::strerror(error));
  else
    setDiscoveryStatus(job, "%s", text);
  return Flow::Error;
}

// A scan's outcome as the worker's flow; a device that could not be read gets the address
// where it was found.
Flow visit(DiscoveryJob& job, const uint8_t address[4], int32_t mask) {
  L3Device* dev = findDiscoveryDevice(job, address);
  if (!dev) return fail(job, "Error creating device %i.%i.%i.%i.", address);
  ScanResult r = dev->scanned ? ScanResult::Done : scanDiscoveryDevice(job, *dev);
  if (r == ScanResult::Cancelled) return Flow::Cancelled;
  if (r == ScanResult::NoMemory) return fail(job, "Error scanning %i.%i.%i.%i (memory).", address);
  if (r != ScanResult::Done && !giveDiscoveryPingInterface(job, *dev, address, mask))
    return fail(job, "Error scanning device %i.%i.%i.%i (ping interface).", address);
  return Flow::Go;
}

// Networks with fewer than two interfaces go, then every interface left without a network.
void prune(DiscoveryJob& job) {
  std::vector<L3Network*> kept;
  for (L3Network* net : job.networks) {
    if (net->interfaces.size() >= 2) {
      kept.push_back(net);
    } else {
      destroyL3Network(net);
    }
  }
  job.networks.swap(kept);
  for (L3Device* dev : job.devices) {
    const std::vector<L3Interface*> list = dev->interfaces;
    for (L3Interface* iface : list)
      if (!iface->network) destroyL3Interface(iface);
  }
}

// The next network to sweep: entries are taken in order, each once; local ones and masks
// outside 22..30 are passed over (and flagged), and a network already swept is not again.
bool nextNetwork(DiscoveryJob& job, uint8_t network[4], uint8_t& mask) {
  for (L3Network* net : job.networks) {
    for (L3Addr4& e : net->ipv4) {
      if (e.seen || inLocalIPv4(e.addr, e.mask)) continue;
      e.seen = 1;
      if (e.mask < 22 || e.mask > 30) continue;
      const std::array<uint8_t, 5> key = {e.addr[0], e.addr[1], e.addr[2], e.addr[3], e.mask};
      bool done = false;
      for (const auto& s : job.swept) done = done || s == key;
      if (done) continue;
      try {
        job.swept.push_back(key);
      } catch (const std::bad_alloc&) {
        return false;
      }
      std::memcpy(network, e.addr, 4);
      mask = e.mask;
      return true;
    }
  }
  return false;
}

bool sameNetwork4(const uint8_t a[4], const uint8_t b[4], int32_t mask) {
  uint8_t pa[4], pb[4];
  l3NetworkPart4(a, mask, pa);
  l3NetworkPart4(b, mask, pb);
  return std::memcmp(pa, pb, 4) == 0;
}

// The mask a neighbour from the ARP table is visited with: that of the first address of the
// device's interface (by the entry's index) on the neighbour's network, else 32.
uint8_t arpMask(const L3Device& dev, const L3ArpEntry& arp) {
  const int32_t pos = findL3InterfaceByIndex(dev, arp.ifIndex);
  if (pos < 0) return 32;
  for (const L3Addr4& a : dev.interfaces[size_t(pos)]->ipv4)
    if (sameNetwork4(a.addr, arp.address, a.mask)) return a.mask;
  return 32;
}

Flow initialDeviceUnread(DiscoveryJob& job, ScanResult r, const uint8_t* a) {
  if (r == ScanResult::Refused) {
    setDiscoveryStatus(job, "%s", job.refusal);
    return Flow::Error;
  }
  if (r == ScanResult::NoAnswer)
    return fail(job, "Device %i.%i.%i.%i does not answer SNMP.", a);
  return fail(job, "Error reading the SNMP tables of %i.%i.%i.%i.", a);
}

// Reads the device a run starts from. A run whose initial device cannot be read has found
// nothing, whatever the mode: it fails, saying why.
Flow scanInitialDevice(DiscoveryJob& job, const uint8_t address[4]) {
  L3Device* dev = findDiscoveryDevice(job, address);
  if (!dev) return fail(job, "Error creating device %i.%i.%i.%i.", address);
  const ScanResult r = scanDiscoveryDevice(job, *dev);
  if (r == ScanResult::Cancelled) return Flow::Cancelled;
  if (r == ScanResult::NoMemory) return fail(job, "Error scanning %i.%i.%i.%i (memory).", address);
  if (r != ScanResult::Done) return initialDeviceUnread(job, r, address);
  return Flow::Go;
}

// "PINGing Networks": ping the initial device, then every host of each network found.
Flow pingNetworks(DiscoveryJob& job) {
  clearMarks(job);
  const PingEntry first = job.pingList.entries.front();
  Flow f = sweep(job, "Error pinging %i.%i.%i.%i (network).", first.address);
  if (f != Flow::Go) return f;
  if (!job.pingList.entries.front().reply)
    return fail(job, "Device %i.%i.%i.%i does not answer the ping.", first.address);
  if (job.cancel.load()) return Flow::Cancelled;
  f = scanInitialDevice(job, first.address);
  if (f != Flow::Go) return f;
  for (;;) {
    if (job.cancel.load()) return Flow::Cancelled;
    for (size_t i = 0; i < job.pingList.entries.size(); ++i) {
      if (job.cancel.load()) return Flow::Cancelled;
      const PingEntry e = job.pingList.entries[i];
      if (!e.reply) continue;
      f = visit(job, e.address, job.currentMask);
      if (f != Flow::Go) return f;
    }
    job.pingList.entries.clear();
    uint8_t network[4], mask = 0;
    if (!nextNetwork(job, network, mask)) return Flow::Go;
    std::memcpy(job.currentNetwork, network, 4);
    job.currentMask = mask;
    if (!pingListFill(job.pingList, network, mask))
      return fail(job, "Error scanning network %i.%i.%i.%i/%i (memory).", network, mask);
    setDiscoveryStatus(job, "Pinging network %i.%i.%i.%i/%i.", network[0], network[1],
                       network[2], network[3], mask);
    f = sweep(job, "Error pinging network %i.%i.%i.%i/%i.", network, mask);
    if (f != Flow::Go) return f;
  }
}

// "Using ARP tables": every address of the list, which grows by the neighbours of each device
// read. Entries are copied before anything can add to the list.
Flow followArpTables(DiscoveryJob& job) {
  clearMarks(job);
  for (size_t i = 0; i < job.pingList.entries.size(); ++i) {
    if (job.cancel.load()) return Flow::Cancelled;
    const PingEntry e = job.pingList.entries[i];
    L3Device* dev = findDiscoveryDevice(job, e.address);
    if (!dev) return fail(job, "Error creating device %i.%i.%i.%i.", e.address);
    if (dev->scanned) continue;
    ScanResult r = scanDiscoveryDevice(job, *dev);
    if (r == ScanResult::Cancelled) return Flow::Cancelled;
    if (r == ScanResult::NoMemory) return fail(job, "Error scanning %i.%i.%i.%i (memory).", e.address);
    if (r != ScanResult::Done) {
      if (i == 0) return initialDeviceUnread(job, r, e.address);
      if (!giveDiscoveryPingInterface(job, *dev, e.address, e.mask))
        return fail(job, "Error scanning device %i.%i.%i.%i (ping interface).", e.address);
      continue;
    }
    // The scan has just read the ARP table; its rows are the neighbours to visit.
    for (const L3ArpEntry& arp : dev->arp)
      if (!pingListAdd(job.pingList, arp.address, arpMask(*dev, arp)))
        return fail(job, "Error scanning device %i.%i.%i.%i (ARP ADD).", e.address);
  }
  return Flow::Go;
}

// One device: read it, nothing else.
Flow scanOneDevice(DiscoveryJob& job) {
  clearMarks(job);
  return scanInitialDevice(job, job.pingList.entries.front().address);
}

void workerMain(DiscoveryJob* job) { discoveryWork(*job); }

// Takes the status lock, waiting at most kDiscoveryLockWaitMs. Either side holds it only to
// copy a short text, so a short wait ends it; polling keeps to the plain mutex calls that
// every tool (the thread sanitizer too) understands.
bool lockStatus(DiscoveryJob& job) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kDiscoveryLockWaitMs);
  for (int tries = 0; !job.lock.try_lock(); ++tries) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (tries < 16)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

DiscoveryNet realDiscoveryNet() {
  DiscoveryNet n;
  n.sweep = [](PingList& list, const std::atomic<uint8_t>& cancel) {
    return pingSweep(list, kPingTimeoutMs, IcmpSocketChoice::Any, &cancel);
  };
  n.snmp = [](const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
              uint16_t port, const char* community) {
    return snmpRequest(req, resp, addr, port, community);
  };
  n.snmpV3 = [](SnmpV3Session& session, const char* profile, const SnmpRequest& req,
                SnmpResponse& resp, const uint8_t addr[4], uint16_t port) {
    return snmpV3SessionRequest(session, profile, req, resp, addr, port);
  };
  return n;
}

DiscoveryJob::~DiscoveryJob() { discoveryRelease(*this); }

void setDiscoveryStatus(DiscoveryJob& job, const char* format, ...) {
  char text[kDiscoveryStatusSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (!lockStatus(job)) return;
  copyFixed(job.status, text);
  if (job.keepStatusTexts) {
    try {
      job.statusTexts.emplace_back(job.status);
    } catch (const std::bad_alloc&) {
      // The status itself is set; only its copy for the reader is missing.
    }
  }
  job.lock.unlock();
  job.statusSet.notify_all();
}

DiscoveryStart discoveryStart(DiscoveryJob& job, int32_t mode, const uint8_t address[4],
                              const std::vector<std::string>& communities,
                              const SnmpProfiles* profiles) {
  if (mode != kDiscoveryPing && mode != kDiscoveryArp && mode != kDiscoveryOneDevice)
    return DiscoveryStart::Failed;
  if (job.mode.load() != kDiscoveryIdle || job.worker.joinable() || !job.devices.empty() ||
      !job.networks.empty())
    return DiscoveryStart::Busy;
  job.pingList.entries.clear();
  if (!pingListAdd(job.pingList, address, 32)) {
    setDiscoveryStatus(job, "Error scanning %i.%i.%i.%i (memory).", address[0], address[1],
                       address[2], address[3]);
    return DiscoveryStart::Failed;
  }
  try {
    job.communities = communities;
  } catch (const std::bad_alloc&) {
    job.communities.clear();
    return DiscoveryStart::Communities;
  }
  // Only the profiles the credentials name go with the run.
  wipeSnmpProfiles(job.profiles);
  for (const std::string& c : communities) {
    const char* name = snmpV3ProfileOf(c.c_str());
    if (!name || findSnmpProfile(job.profiles, name) >= 0) continue;
    const int32_t at = profiles ? findSnmpProfile(*profiles, name) : -1;
    if (at < 0 || !putSnmpProfile(job.profiles, profiles->profiles[at])) {
      wipeSnmpProfiles(job.profiles);
      job.communities.clear();
      return DiscoveryStart::NoProfile;
    }
  }
  job.currentMask = 32;
  job.swept.clear();
  job.layer2.clear();
  job.layer2Neighbours = 0;
  job.links = L2Map();
  setDiscoveryStatus(job, mode == kDiscoveryPing ? "Pinging device %i.%i.%i.%i."
                                                 : "Scanning device %i.%i.%i.%i.",
                     address[0], address[1], address[2], address[3]);
  // The byte is cleared here, before the worker exists: a cancel that comes right after the
  // start must not be lost.
  job.cancel.store(0);
  job.success.store(0);
  job.mode.store(mode);
  try {
    job.worker = std::thread(workerMain, &job);
  } catch (const std::system_error&) {
    job.mode.store(kDiscoveryIdle);
    return DiscoveryStart::Failed;
  }
  return DiscoveryStart::Started;
}

namespace {

// The neighbours' devices, hop by hop (the modes that search).
Flow followNeighbours(DiscoveryJob& job) {
  uint8_t at[4] = {};
  switch (followDiscoveryNeighbours(job, at)) {
    case ScanResult::Cancelled: return Flow::Cancelled;
    case ScanResult::NoMemory: return fail(job, "Error scanning %i.%i.%i.%i (memory).", at);
    default: return Flow::Go;
  }
}

}  // namespace

void discoveryWork(DiscoveryJob& job) {
  // The profiles' keys are made here, off the GUI thread (a million bytes hashed per
  // passphrase); the passphrases then leave memory. A profile whose user cannot be made is
  // refused by the agent's side of the session, like an unknown one.
  for (int32_t i = 0; i < job.profiles.count; ++i) {
    UsmUser user;
    if (snmpProfileUser(job.profiles.profiles[i], user))
      snmpV3SessionAddUser(job.v3, job.profiles.profiles[i].name, user);
    usmUserWipe(user);
  }
  wipeSnmpProfiles(job.profiles);
  Flow f = Flow::Go;
  const int32_t mode = job.mode.load();
  switch (mode) {
    case kDiscoveryPing: f = pingNetworks(job); break;
    case kDiscoveryArp: f = followArpTables(job); break;
    case kDiscoveryOneDevice: f = scanOneDevice(job); break;
    default: break;
  }
  if (f == Flow::Go && mode != kDiscoveryOneDevice && job.readLayer2 && job.layer2Hops > 0)
    f = followNeighbours(job);
  if (f == Flow::Error) {
    finish(job, false);
    return;
  }
  // Before pruning: the addresses neighbours are matched by are all still there.
  if (job.readLayer2) matchDiscoveryLayer2(job);
  if (mode != kDiscoveryOneDevice) prune(job);
  finish(job, true);
}

bool discoveryPoll(DiscoveryJob& job, char* out, size_t cap) {
  // The mode first: once it reads 0, the status below is the final one.
  const bool running = job.mode.load() != kDiscoveryIdle;
  if (cap == 0) return running;
  out[0] = 0;
  if (lockStatus(job)) {
    copyFixed(out, cap, job.status);
    job.lock.unlock();
  }
  return running;
}

bool discoveryTakeStatusTexts(DiscoveryJob& job, std::vector<std::string>& out, int waitMs) {
  if (!lockStatus(job)) return job.mode.load() != kDiscoveryIdle;
  std::unique_lock<std::mutex> held(job.lock, std::adopt_lock);
  job.statusSet.wait_for(held, std::chrono::milliseconds(waitMs > 0 ? waitMs : 0), [&] {
    return !job.statusTexts.empty() || job.mode.load() == kDiscoveryIdle;
  });
  // The mode first: once it reads 0, every text the worker set is in the list.
  const bool running = job.mode.load() != kDiscoveryIdle;
  try {
    out.reserve(out.size() + job.statusTexts.size());
  } catch (const std::bad_alloc&) {
    return running;  // taken at the next call
  }
  for (std::string& t : job.statusTexts) out.push_back(std::move(t));
  job.statusTexts.clear();
  return running;
}

void discoveryCancel(DiscoveryJob& job) { job.cancel.store(1); }

bool discoveryEnded(DiscoveryJob& job) {
  if (job.mode.load() != kDiscoveryIdle) return false;
  if (job.worker.joinable()) job.worker.join();
  return true;
}

void discoveryRelease(DiscoveryJob& job) {
  job.cancel.store(1);
  if (job.worker.joinable()) job.worker.join();
  // Records an element took over belong to it, a drawn device with every interface it was
  // found with (those on networks not drawn carry no line, and lose their network below).
  for (L3Device* dev : job.devices)
    if (!dev->element) destroyL3Device(dev);
  job.devices.clear();
  for (L3Network* net : job.networks)
    if (!net->element) destroyL3Network(net);
  job.networks.clear();
  job.pingList.entries.clear();
  job.communities.clear();
  wipeSnmpProfiles(job.profiles);
  snmpV3SessionClear(job.v3);
  job.refusal[0] = 0;
  job.swept.clear();
  job.layer2.clear();
  job.layer2Neighbours = 0;
  job.links = L2Map();
  if (lockStatus(job)) {
    job.statusTexts.clear();
    job.lock.unlock();
  }
  job.mode.store(kDiscoveryIdle);
  job.success.store(0);
}
