// A device's whole layer-2 read answered by arbitrary agent replies (fuzz_replies.h), then
// matched into links against the device itself. However the agent lies,
// the read keeps at most kL2MaxNeighbours neighbours with bounded fields, and every link end
// names a device or an unmanaged device that exists.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "discovery/fuzz_replies.h"
#include "discovery/layer2_match.h"
#include "discovery/layer2_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pos = 0;
  const SnmpSend send = [&](const SnmpRequest& req, SnmpResponse& resp) {
    return nextFuzzedReply(data, size, pos, req, resp);
  };
  bool bulk = true;
  std::atomic<uint8_t> cancel{0};
  L2Device l2;
  readDiscoveryLayer2(send, bulk, &cancel, kL2MaxNeighbours, l2);
  if (l2.neighbours.size() > kL2MaxNeighbours || l2.chassisId.size() > kL2TextMax)
    __builtin_trap();
  for (const L2Neighbour& n : l2.neighbours)
    if (n.addresses.size() > kL2MaxAddresses || n.systemName.size() > kL2TextMax ||
        n.localPortName.size() > 3 * kL2TextMax)
      __builtin_trap();

  L3Device* dev = newL3Device();
  if (!dev) return 0;
  setL3DeviceName(*dev, "sw");
  std::vector<L3Device*> devices = {dev};
  std::vector<const L2Device*> tables = {&l2};
  L2Map map;
  if (matchLayer2(devices, tables, map))
    for (const L2Link& l : map.links)
      for (const L2End* e : {&l.a, &l.b})
        if ((e->device < 0) == (e->unmanaged < 0) || e->device >= 1 ||
            e->unmanaged >= int32_t(map.unmanaged.size()))
          __builtin_trap();
  destroyL3Device(dev);
  return 0;
}
