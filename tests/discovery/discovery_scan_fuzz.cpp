// A whole device scan fed by arbitrary agent replies: the input is cut into datagrams (two
// length bytes, most significant first, then the datagram), and each request of the scan is
// answered by the next one, decoded as a reply to it (request id 7). Every table walk, index
// form, name and address the scan reads from an agent is exercised; the records it builds are
// then checked and released.
#include <cstddef>
#include <cstdint>

#include "discovery/discovery_job.h"
#include "discovery/discovery_scan.h"
#include "discovery/fuzz_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DiscoveryJob job;
  job.communities = {"c"};
  size_t pos = 0;
  job.net.sweep = [](PingList&, const std::atomic<uint8_t>&) { return false; };
  job.net.snmp = [&](const SnmpRequest& req, SnmpResponse& resp, const uint8_t*, uint16_t,
                     const char*) { return nextFuzzedReply(data, size, pos, req, resp); };
  const uint8_t address[4] = {10, 0, 0, 1};
  L3Device* dev = findDiscoveryDevice(job, address);
  if (!dev) return 0;
  scanDiscoveryDevice(job, *dev);
  // The records link up both ways, whatever the agent said.
  for (const L3Interface* iface : dev->interfaces)
    if (iface->device != dev || iface->name.size() > kDiscoveryInterfaceNameMax + 32)
      __builtin_trap();
  for (const L3Network* net : job.networks)
    for (const L3Interface* iface : net->interfaces)
      if (iface->network != net) __builtin_trap();
  return 0;
}
