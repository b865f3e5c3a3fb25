#pragma once
// A layer-2 lab of network namespaces for the live tests of neighbour discovery: two switches
// in a chain (Linux bridges with lldpd on their ports and net-snmp on their management
// address), a router, hosts with lldpd and SNMP, hosts with lldpd alone, a host with neither,
// and an agent that serves CISCO-CDP-MIB's cache table through a pass_persist script. Every
// lldpd registers with its own namespace's agent over AgentX, so the agents answer LLDP-MIB
// as a switch does. All addresses are on 10.83.1.0/24 (the router also has 10.83.2.1/24):
//
//   lab-r  eth0 .1   ---- swp1  [lab-sw1 .2]  swp2  ---- eth0 lab-ha  .10 (lldpd, SNMP)
//                                             swp3  ---- eth0 lab-hb  .11 (lldpd)
//                                             swp4  ---- eth0 lab-hx  .12 (neither)
//                                             swp9  ---- eth0 scanner .250 (the tests run here)
//                                             swp24 ---- swp1 [lab-sw2 .3] swp2 ---- eth0 lab-hc .20 (lldpd, SNMP)
//                                                                          swp3 ---- eth0 lab-hd .21 (lldpd)
//                                                                          swp5 ---- eth0 lab-cdp .30 (SNMP, CDP rows)
//
// lab-sw1 sends its port names as port ids (subtype 5), the others their MAC addresses with
// the names as port descriptions. lab-cdp's rows name lab-sw2 (10.83.1.3, port "swp5") and a
// phone "SEP00AA11BB22CC" (port "Port 1", no address). Every agent answers "l2lab". The
// router's ARP table holds lab-sw1 and lab-cdp alone, so a discovery by ARP tables finds the
// rest only by following neighbours. IPv6 is off everywhere.
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "discovery/live_env.h"

namespace l2lab {

// lldpd in one namespace, registered with that namespace's agent over AgentX.
class Lldpd {
 public:
  Lldpd() = default;
  ~Lldpd();
  Lldpd(const Lldpd&) = delete;
  Lldpd& operator=(const Lldpd&) = delete;
  // Speaks on the interfaces matching pattern, as `hostname`; portIdName sends port names as
  // port ids; bridge says it is a bridge.
  bool start(const live::Netns& ns, const std::string& dir, const std::string& pattern,
             const std::string& hostname, const std::string& agentx, bool portIdName,
             bool bridge);
  void stop();
  // The system names of the neighbours it has heard (lldpcli).
  std::vector<std::string> neighbourNames() const;
  const std::string& logPath() const { return log_; }

 private:
  std::string log_;
  const live::Netns* ns_ = nullptr;
  std::string socket_;
  pid_t pid_ = -1;
};

struct Lab {
  std::unique_ptr<live::Netns> r, sw1, sw2, ha, hb, hx, hc, hd, cdp, scanner;
  live::SnmpAgent agentR, agentSw1, agentSw2, agentHa, agentHc, agentCdp;
  Lldpd lldpR, lldpSw1, lldpSw2, lldpHa, lldpHb, lldpHc, lldpHd;
  std::string dir;    // configurations, sockets and the CDP script
  std::string error;  // why the lab could not be built

  Lab();
  ~Lab();
  bool ok() const { return error.empty(); }
  // The machine lacks what the lab needs (root for namespaces, lldpd): the tests skip.
  bool cannotBuild() const {
    return error.find("root") != std::string::npos || error.find("not installed") != std::string::npos;
  }

 private:
  bool build();
  bool heard();
};

}  // namespace l2lab
