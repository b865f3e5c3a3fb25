#pragma once
// Records for the layout made by hand (tests and benchmarks of discovery/discovery_layout.h):
// networks named by an IPv4 entry 10.x.y.0/24, and devices with one interface per network
// they join, every one to be drawn unless a flag is cleared.
#include <string>
#include <vector>

#include "data/l3.h"

struct LayoutRecords {
  std::vector<L3Network*> networks;
  std::vector<L3Device*> devices;
  std::vector<uint8_t> drawDevice, drawNetwork;

  explicit LayoutRecords(int networkCount) {
    for (int i = 0; i < networkCount; ++i) {
      L3Network* n = newL3Network();
      const uint8_t a[4] = {10, uint8_t(i / 200), uint8_t(i % 200), 0};
      addL3NetworkIPv4(*n, a, 24);
      networks.push_back(n);
    }
    drawNetwork.assign(size_t(networkCount), 1);
  }
  ~LayoutRecords() {
    for (L3Device* d : devices) destroyL3Device(d);
    for (L3Network* n : networks) destroyL3Network(n);
  }
  LayoutRecords(const LayoutRecords&) = delete;
  LayoutRecords& operator=(const LayoutRecords&) = delete;

  // A device with an interface on each network given (by index); its index.
  int device(const std::vector<int>& on, const std::string& name = "d") {
    L3Device* d = newL3Device();
    setL3DeviceName(*d, name.c_str());
    for (int n : on) {
      const int32_t pos = addL3Interface(*d, ("if" + std::to_string(n)).c_str(), -1);
      attachL3InterfaceToNetwork(*d->interfaces[size_t(pos)], networks[size_t(n)]);
    }
    devices.push_back(d);
    drawDevice.push_back(1);
    return int(devices.size()) - 1;
  }
};
