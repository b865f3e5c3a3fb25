#pragma once
// What the discovery lab (tests/discovery/discovery_lab.h) holds, in the forms of
// discovery_records.h and drawn_diagram.h: what a discovery of it must draw.
#include <string>
#include <vector>

#include "discovery/discovery_lab.h"

namespace lab {

using Lines = std::vector<std::string>;

// What the lab has, in the forms of discovery_records.h.
struct Expected {
  const Lab& lab;
  std::string r1() const {
    return "lab-r1 | brA 10.82.4.1/24 @10.82.4.0/24 | " + lab.r1b + " 10.82.2.1/24 @10.82.2.0/24";
  }
  std::string r2() const {
    return "lab-r2 | " + lab.r2b + " 10.82.2.2/24 @10.82.2.0/24 | brC 10.82.3.1/24 @10.82.3.0/24";
  }
  std::string ha1() const { return "lab-ha1 | " + lab.ha1If + " 10.82.4.20/24 @10.82.4.0/24"; }
  std::string hc1() const { return "lab-hc1 | " + lab.hc1If + " 10.82.3.20/24 @10.82.3.0/24"; }
  // A host without SNMP: its name is its address, on the interface "ping".
  static std::string pinged(const char* address, const char* network) {
    return std::string(address) + " | ping " + address + "/24 @" + network;
  }
  std::string networkA() const {
    return "10.82.4.0/24 [lab-r1:brA 10.82.4.10:ping lab-ha1:" + lab.ha1If + " 10.82.4.21:ping]";
  }
  std::string networkB() const {
    return "10.82.2.0/24 [lab-r1:" + lab.r1b + " lab-r2:" + lab.r2b + "]";
  }
  // The devices in the order found; the host that ignores pings is found by ARP tables only.
  Lines devices(bool byArp) const {
    Lines all{r1(), pinged("10.82.4.10", "10.82.4.0/24"), ha1(),
              pinged("10.82.4.21", "10.82.4.0/24"), r2(), hc1()};
    if (byArp) all.push_back(pinged("10.82.3.30", "10.82.3.0/24"));
    return all;
  }
  // The networks drawn: by ARP tables the host that ignores pings is on network C too.
  Lines networks(bool byArp) const {
    return {networkA(), networkB(),
            "10.82.3.0/24 [lab-r2:brC lab-hc1:" + lab.hc1If + (byArp ? " 10.82.3.30:ping]" : "]")};
  }
  // The lines drawn, each device to each network of its interfaces.
  Lines lines(bool byArp) const {
    Lines all = linesOnA();
    if (byArp) all.push_back("10.82.3.30 -ping-> 10.82.3.0/24");
    return all;
  }
  Lines linesOnA() const {
    return {"lab-r1 -brA-> 10.82.4.0/24", "lab-r1 -" + lab.r1b + "-> 10.82.2.0/24",
            "10.82.4.10 -ping-> 10.82.4.0/24", "lab-ha1 -" + lab.ha1If + "-> 10.82.4.0/24",
            "10.82.4.21 -ping-> 10.82.4.0/24", "lab-r2 -" + lab.r2b + "-> 10.82.2.0/24",
            "lab-r2 -brC-> 10.82.3.0/24", "lab-hc1 -" + lab.hc1If + "-> 10.82.3.0/24"};
  }
};

}  // namespace lab
