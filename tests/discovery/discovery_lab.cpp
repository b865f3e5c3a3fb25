#include "discovery/discovery_lab.h"

#include <vector>

namespace lab {

namespace {

bool sysctl(const live::Netns& ns, const std::string& setting) {
  return live::run({"ip", "netns", "exec", ns.name(), "sysctl", "-q", "-w", setting}) == 0;
}

// A host namespace joined to a bridge of a router.
bool joinBridge(const live::Netns& host, const std::string& hostIf, const std::string& address,
                const live::Netns& router, const std::string& port, const std::string& bridge) {
  return live::veth(host, hostIf, address, router, port, "") &&
         router.ip({"link", "set", port, "master", bridge});
}

}  // namespace

Lab::Lab(int maskA, bool ipv6) {
  error = live::namespacesUnavailable();
  if (error.empty()) build(maskA, ipv6);
}

bool Lab::build(int maskA, bool ipv6) {
  const std::string a = "/" + std::to_string(maskA);
  ws = std::make_unique<live::Netns>("lw");
  r1 = std::make_unique<live::Netns>("l1");
  r2 = std::make_unique<live::Netns>("l2");
  ha1 = std::make_unique<live::Netns>("la1");
  ha2 = std::make_unique<live::Netns>("la2");
  hc1 = std::make_unique<live::Netns>("lc1");
  hc2 = std::make_unique<live::Netns>("lc2");
  dead = std::make_unique<live::Netns>("lx");
  r1b = live::ifName("r1b");
  r2b = live::ifName("r2b");
  ha1If = live::ifName("a1");
  hc1If = live::ifName("c1");
  auto fail = [this](const char* what) {
    error = what;
    return false;
  };
  for (auto* ns : {&ws, &r1, &r2, &ha1, &ha2, &hc1, &hc2, &dead}) {
    if (!(*ns)->ok()) return fail("a namespace could not be made");
    if (ipv6 && (ns == &r2 || ns == &hc1)) {
      // Only the addresses the lab gives: no link-local ones.
      if (!sysctl(**ns, "net.ipv6.conf.all.addr_gen_mode=1") ||
          !sysctl(**ns, "net.ipv6.conf.default.addr_gen_mode=1"))
        return fail("IPv6 link-local addresses could not be turned off");
      continue;
    }
    if (!sysctl(**ns, "net.ipv6.conf.all.disable_ipv6=1") ||
        !sysctl(**ns, "net.ipv6.conf.default.disable_ipv6=1"))
      return fail("IPv6 could not be turned off");
  }
  if (!sysctl(*r1, "net.ipv4.ip_forward=1") || !sysctl(*r2, "net.ipv4.ip_forward=1") ||
      !sysctl(*hc2, "net.ipv4.icmp_echo_ignore_all=1"))
    return fail("sysctl failed");

  // r1: network A on a bridge, then the link to r2, then a link that is down.
  if (!r1->ip({"link", "add", "brA", "type", "bridge"}) || !r1->ip({"link", "set", "brA", "up"}) ||
      !r1->ip({"addr", "add", "10.82.4.1" + a, "dev", "brA"}))
    return fail("bridge A");
  if (!live::veth(*r1, r1b, "10.82.2.1/24", *r2, r2b, "10.82.2.2/24")) return fail("link B");
  const std::string down = live::ifName("r1x");
  if (!live::veth(*r1, down, "10.82.9.1/24", *dead, live::ifName("dx"), "10.82.9.2/24") ||
      !r1->ip({"link", "set", down, "down"}))
    return fail("the link that is down");
  if (!joinBridge(*ws, live::ifName("w"), "10.82.4.10" + a, *r1, live::ifName("pw"), "brA") ||
      !joinBridge(*ha1, ha1If, "10.82.4.20" + a, *r1, live::ifName("pa1"), "brA") ||
      !joinBridge(*ha2, live::ifName("a2"), "10.82.4.21" + a, *r1, live::ifName("pa2"), "brA"))
    return fail("hosts on A");

  // r2: network C on a bridge.
  if (!r2->ip({"link", "add", "brC", "type", "bridge"}) || !r2->ip({"link", "set", "brC", "up"}) ||
      !r2->ip({"addr", "add", "10.82.3.1/24", "dev", "brC"}))
    return fail("bridge C");
  if (!joinBridge(*hc1, hc1If, "10.82.3.20/24", *r2, live::ifName("pc1"), "brC") ||
      !joinBridge(*hc2, live::ifName("c2"), "10.82.3.30/24", *r2, live::ifName("pc2"), "brC"))
    return fail("hosts on C");
  if (!r2->ip({"neigh", "add", "10.82.3.99", "lladdr", "02:00:00:00:00:99", "dev", "brC", "nud",
               "permanent"}))
    return fail("static ARP entry");
  if (ipv6 && (!r2->ip({"addr", "add", "fd82:2::2/64", "dev", r2b, "nodad"}) ||
               !r2->ip({"addr", "add", "fd82:3::1/64", "dev", "brC", "nodad"}) ||
               !hc1->ip({"addr", "add", "fd82:3::20/64", "dev", hc1If, "nodad"})))
    return fail("IPv6 addresses");

  // Routes.
  for (auto* host : {&ws, &ha1, &ha2})
    if (!(*host)->ip({"route", "add", "default", "via", "10.82.4.1"})) return fail("routes on A");
  for (auto* host : {&hc1, &hc2})
    if (!(*host)->ip({"route", "add", "default", "via", "10.82.3.1"})) return fail("routes on C");
  if (!r1->ip({"route", "add", "10.82.3.0/24", "via", "10.82.2.2"}) ||
      !r2->ip({"route", "add", "default", "via", "10.82.2.1"}))
    return fail("router routes");

  // Agents.
  const uint8_t r1Addr[4] = {10, 82, 4, 1}, r2Addr[4] = {10, 82, 2, 2},
                ha1Addr[4] = {10, 82, 4, 20}, hc1Addr[4] = {10, 82, 3, 20};
  if (!agentR1.start(r1.get(), r1Addr, 161, "qvlab", "lab-r1", true) ||
      !agentR2.start(r2.get(), r2Addr, 161, "qvlab2", "lab-r2", true) ||
      !agentHa1.start(ha1.get(), ha1Addr, 161, "qvlab", "lab-ha1") ||
      !agentHc1.start(hc1.get(), hc1Addr, 161, "qvlab", "lab-hc1")) {
    error = "an agent did not start: " + agentR1.error + agentR2.error + agentHa1.error +
            agentHc1.error;
    return false;
  }

  // The routers learn their neighbours (hc2 ignores the ping but answers ARP).
  struct Prime {
    const live::Netns* from;
    const char* to;
  } primes[] = {{r1.get(), "10.82.4.10"}, {r1.get(), "10.82.4.20"}, {r1.get(), "10.82.4.21"},
                {r1.get(), "10.82.2.2"},  {r2.get(), "10.82.2.1"},  {r2.get(), "10.82.3.20"},
                {r2.get(), "10.82.3.30"}};
  for (const Prime& p : primes)
    live::run({"ip", "netns", "exec", p.from->name(), "ping", "-c", "1", "-W", "1", p.to});
  if (ipv6)
    live::run(
        {"ip", "netns", "exec", r2->name(), "ping", "-6", "-c", "1", "-W", "1", "fd82:3::20"});
  return true;
}

}  // namespace lab
