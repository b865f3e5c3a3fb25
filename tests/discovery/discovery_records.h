#pragma once
// Discovered records as short texts, so that a test can compare what a run found in one line
// per device and per network.
#include <string>
#include <vector>

#include "data/l3.h"

namespace records {

// "eth-a 10.1.1.1/24 2001:DB8:1:0:0:0:0:1/64 @10.1.1.0/24" (the network by its first entry).
std::string interfaceText(const L3Interface& iface);
// The device's name, then its interfaces in order: "core-1 | eth-a ... | eth-b ...".
std::string deviceText(const L3Device& dev);
// The network's entries, then its interfaces as device:interface: "10.1.1.0/24 [core-1:eth-a]".
std::string networkText(const L3Network& net);

std::vector<std::string> devices(const std::vector<L3Device*>& list);
std::vector<std::string> networks(const std::vector<L3Network*>& list);

}  // namespace records
