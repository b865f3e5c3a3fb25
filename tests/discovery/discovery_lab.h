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
#include <vector>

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

// The lab of the SNMPv3 tests: one LAN 10.84.1.0/24 on a bridge of `sec`, whose agent speaks
// SNMPv3 only (user kUser with SHA-256 and AES, read access at authPriv only; "lab-sec"). On
// the LAN: the workstation ws (.10, no agent), `plain` (.30, the community kCommunity only,
// "lab-plain") and `other` (.40, SNMPv3 only, with another user; "lab-other"). sec has met
// them all, so its ARP table holds them. IPv6 is off.
struct V3Lab {
  std::unique_ptr<live::Netns> ws, sec, plain, other;
  live::SnmpAgent agentSec, agentPlain, agentOther;
  std::string plainIf;  // plain's interface, as its agent names it
  std::string error;    // why the lab could not be built

  static constexpr const char* kUser = "qvsec";
  static constexpr const char* kAuthPass = "qv-sec-auth-pass";
  static constexpr const char* kPrivPass = "qv-sec-priv-pass";
  static constexpr const char* kCommunity = "qvpub";

  V3Lab();
  bool ok() const { return error.empty(); }

 private:
  bool build();
};

// A larger lab grown from a plan, for seeing what discovery draws: routers (each with an agent
// answering "qvlab" on every address) in a tree, each joined to its parent by a link network
// 10.83.<router>.0/24 (the parent .1, the router .2), and LANs 10.83.<100 + lan>.0/24 on
// bridges of their routers (the router .1), holding hosts with agents ("host-<lan>-<k>", from
// .20 on) and hosts that only answer pings (from .60 on). The workstation (.10, no agent)
// stands on the first LAN, which must belong to the first router. Every router knows the way
// to every network and has met its neighbours, so that their ARP tables hold them.
struct Plan {
  struct Lan {
    int router;
    int agentHosts;
    int pingHosts;
  };
  std::vector<int> parents;  // per router: the router it hangs on, -1 for the first
  std::vector<Lan> lans;
};

struct GrownLab {
  std::unique_ptr<live::Netns> ws;
  std::vector<std::unique_ptr<live::Netns>> routers, hosts;
  std::vector<std::unique_ptr<live::SnmpAgent>> agents;
  std::string error;  // why the lab could not be built

  explicit GrownLab(const Plan& plan);
  bool ok() const { return error.empty(); }
  // The first router's address on the workstation's LAN: where a discovery starts.
  static constexpr const char* kFirstRouter = "10.83.100.1";

 private:
  bool build(const Plan& plan);
  int made_ = 0;  // hosts joined so far: each gets interface names of its own
};

// A routed network: twelve networks in a tree of nine routers, with a branch, a fan and a
// chain of four links, and three LANs with hosts.
Plan routedPlan();
// An edge network: a LAN crowded with hosts (eight with agents, three answering pings only)
// behind one router, and a second LAN of four hosts one link away.
Plan edgePlan();

}  // namespace lab
