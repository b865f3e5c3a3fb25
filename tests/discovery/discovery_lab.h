#pragma once
// A small network built of network namespaces for the live discovery tests:
//
//   ws (10.82.4.10, no SNMP) --+
//   ha1 (10.82.4.20, SNMP) ----+-- brA 10.82.4.1 [r1] 10.82.2.1 ---- 10.82.2.2 [r2] brC 10.82.3.1 --+-- hc1 (10.82.3.20, SNMP)
//   ha2 (10.82.4.21, no SNMP) -+           |                                                   +-- hc2 (10.82.3.30, ARP only)
//                                          +-- 10.82.9.1 (link down) -- dead
//
// Network A is a /24 (or wider, for long sweeps). r1 answers "qvlab" on every address, r2
// "qvlab2", the hosts with SNMP "qvlab". hc2 answers ARP but ignores pings; r2 holds a static
// ARP entry for 10.82.3.99, which is nobody. The routers' ARP tables are primed with their
// neighbours. IPv6 is off, so every address is one the test names; with `ipv6`, r2 and hc1
// also have the addresses fd82:2::2/64 (r2b), fd82:3::1/64 (brC) and fd82:3::20/64, and no
// link-local ones, and r2 has hc1 as an IPv6 neighbour.
#include <memory>
#include <string>

#include "discovery/live_env.h"

namespace lab {

struct Lab {
  std::unique_ptr<live::Netns> ws, r1, r2, ha1, ha2, hc1, hc2, dead;
  live::SnmpAgent agentR1, agentR2, agentHa1, agentHc1;
  // Interface names, as the agents report them.
  std::string r1b, r2b, ha1If, hc1If;
  std::string error;  // why the lab could not be built

  explicit Lab(int maskA = 24, bool ipv6 = false);
  bool ok() const { return error.empty(); }

 private:
  bool build(int maskA, bool ipv6);
};

}  // namespace lab
