#include "discovery/discovery_lab.h"

#include <functional>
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

V3Lab::V3Lab() {
  error = live::namespacesUnavailable();
  if (error.empty()) build();
}

bool V3Lab::build() {
  ws = std::make_unique<live::Netns>("vw");
  sec = std::make_unique<live::Netns>("vs");
  plain = std::make_unique<live::Netns>("vp");
  other = std::make_unique<live::Netns>("vo");
  plainIf = live::ifName("vp");
  auto fail = [this](const std::string& what) {
    error = what;
    return false;
  };
  for (auto* ns : {&ws, &sec, &plain, &other}) {
    if (!(*ns)->ok()) return fail("a namespace could not be made");
    if (!sysctl(**ns, "net.ipv6.conf.all.disable_ipv6=1") ||
        !sysctl(**ns, "net.ipv6.conf.default.disable_ipv6=1"))
      return fail("IPv6 could not be turned off");
  }
  if (!sec->ip({"link", "add", "brV", "type", "bridge"}) || !sec->ip({"link", "set", "brV", "up"}) ||
      !sec->ip({"addr", "add", "10.84.1.1/24", "dev", "brV"}))
    return fail("the bridge");
  if (!joinBridge(*ws, live::ifName("vw"), "10.84.1.10/24", *sec, live::ifName("pvw"), "brV") ||
      !joinBridge(*plain, plainIf, "10.84.1.30/24", *sec, live::ifName("pvp"), "brV") ||
      !joinBridge(*other, live::ifName("vo"), "10.84.1.40/24", *sec, live::ifName("pvo"), "brV"))
    return fail("the hosts");

  live::SnmpAgentConfig secure;
  secure.sysName = "lab-sec";
  secure.anyAddress = true;
  secure.users = {{kUser, "SHA-256", kAuthPass, "AES", kPrivPass, "priv"}};
  live::SnmpAgentConfig stranger;
  stranger.sysName = "lab-other";
  stranger.users = {{"qvother", "SHA-256", "qv-other-auth-pass", "AES", "qv-other-priv-pass", "priv"}};
  const uint8_t secAddr[4] = {10, 84, 1, 1}, plainAddr[4] = {10, 84, 1, 30},
                otherAddr[4] = {10, 84, 1, 40};
  if (!agentSec.start(sec.get(), secAddr, 161, secure) ||
      !agentPlain.start(plain.get(), plainAddr, 161, kCommunity, "lab-plain") ||
      !agentOther.start(other.get(), otherAddr, 161, stranger))
    return fail("an agent did not start: " + agentSec.error + agentPlain.error + agentOther.error);
  for (const char* to : {"10.84.1.10", "10.84.1.30", "10.84.1.40"})
    live::run({"ip", "netns", "exec", sec->name(), "ping", "-c", "1", "-W", "1", to});
  return true;
}

namespace {

std::string net(int third) { return "10.83." + std::to_string(third); }

// The bytes of "10.83.<third>.<host>".
std::vector<uint8_t> address(int third, int host) {
  return {10, 83, uint8_t(third), uint8_t(host)};
}

}  // namespace

Plan routedPlan() {
  Plan p;
  // r0 (with the workstation's LAN) holds r1, r2 and r3; r1 holds r4; r2 a chain r5, r6, r7;
  // r3 holds r8.
  p.parents = {-1, 0, 0, 0, 1, 2, 5, 6, 3};
  p.lans = {{0, 1, 0}, {7, 1, 0}, {3, 2, 0}};
  return p;
}

Plan edgePlan() {
  Plan p;
  p.parents = {-1, 0};
  p.lans = {{0, 8, 3}, {1, 4, 0}};
  return p;
}

GrownLab::GrownLab(const Plan& plan) {
  error = live::namespacesUnavailable();
  if (error.empty()) build(plan);
}

bool GrownLab::build(const Plan& plan) {
  auto fail = [this](const std::string& what) {
    error = what;
    return false;
  };
  auto made = [&](const std::string& tag) {
    auto ns = std::make_unique<live::Netns>(tag);
    if (!ns->ok() || !sysctl(*ns, "net.ipv6.conf.all.disable_ipv6=1") ||
        !sysctl(*ns, "net.ipv6.conf.default.disable_ipv6=1"))
      ns.reset();
    return ns;
  };
  const size_t n = plan.parents.size();
  if (n == 0 || plan.lans.empty() || plan.lans[0].router != 0) return fail("a plan without a first LAN");
  for (size_t r = 0; r < n; ++r) {
    routers.push_back(made("gr" + std::to_string(r)));
    if (!routers.back() || !sysctl(*routers.back(), "net.ipv4.ip_forward=1"))
      return fail("router namespace " + std::to_string(r));
  }
  // The links to the parents: 10.83.<r>.0/24.
  for (size_t r = 1; r < n; ++r) {
    const int parent = plan.parents[r];
    if (parent < 0 || size_t(parent) >= r) return fail("a parent after its child");
    const std::string tag = "g" + std::to_string(r);
    if (!live::veth(*routers[size_t(parent)], live::ifName(tag + "u"), net(int(r)) + ".1/24",
                    *routers[r], live::ifName(tag + "d"), net(int(r)) + ".2/24"))
      return fail("link " + std::to_string(r));
  }
  // The LANs, their hosts and the workstation.
  std::vector<std::vector<std::string>> neighbours(n);  // per router: addresses to ping
  for (size_t l = 0; l < plan.lans.size(); ++l) {
    const Plan::Lan& lan = plan.lans[l];
    live::Netns& router = *routers[size_t(lan.router)];
    const int third = 100 + int(l);
    const std::string bridge = "br" + std::to_string(l);
    if (!router.ip({"link", "add", bridge, "type", "bridge"}) ||
        !router.ip({"link", "set", bridge, "up"}) ||
        !router.ip({"addr", "add", net(third) + ".1/24", "dev", bridge}))
      return fail("bridge of LAN " + std::to_string(l));
    std::vector<int> members;
    if (l == 0) members.push_back(10);
    for (int k = 0; k < lan.agentHosts; ++k) members.push_back(20 + k);
    for (int k = 0; k < lan.pingHosts; ++k) members.push_back(60 + k);
    for (int host : members) {
      const std::string tag = "h" + std::to_string(l) + "x" + std::to_string(host);
      std::unique_ptr<live::Netns> ns = made(tag);
      if (!ns) return fail("host namespace " + tag);
      const std::string at = net(third) + "." + std::to_string(host);
      const std::string pair = "x" + std::to_string(made_++);
      const std::string port = live::ifName(pair + "p");
      if (!live::veth(*ns, live::ifName(pair + "e"), at + "/24",
                      router, port, "") ||
          !router.ip({"link", "set", port, "master", bridge}) ||
          !ns->ip({"route", "add", "default", "via", net(third) + ".1"}))
        return fail("host " + at);
      neighbours[size_t(lan.router)].push_back(at);
      if (host >= 20 && host < 60) {
        agents.push_back(std::make_unique<live::SnmpAgent>());
        const std::vector<uint8_t> a = address(third, host);
        if (!agents.back()->start(ns.get(), a.data(), 161, "qvlab",
                                  "host-" + std::to_string(l) + "-" + std::to_string(host - 20)))
          return fail("agent of " + at + ": " + agents.back()->error);
      }
      if (host == 10) ws = std::move(ns);
      else hosts.push_back(std::move(ns));
    }
  }
  // Routes: up to the parent by default, down to every network below each child (children
  // come after their parents, so each list is whole before its parent reads it).
  std::vector<std::vector<int>> below(n);  // per router: the third bytes of its networks
  for (size_t l = 0; l < plan.lans.size(); ++l) below[size_t(plan.lans[l].router)].push_back(100 + int(l));
  for (size_t r = n; r-- > 1;) {
    below[r].push_back(int(r));
    const size_t parent = size_t(plan.parents[r]);
    for (int third : below[r]) {
      if (third == int(r)) continue;  // the link itself is the parent's own network
      if (!routers[parent]->ip({"route", "add", net(third) + ".0/24", "via", net(int(r)) + ".2"}))
        return fail("route down to " + net(third));
    }
    below[parent].insert(below[parent].end(), below[r].begin(), below[r].end());
    if (!routers[r]->ip({"route", "add", "default", "via", net(int(r)) + ".1"}))
      return fail("default route of router " + std::to_string(r));
    neighbours[r].push_back(net(int(r)) + ".1");
    neighbours[parent].push_back(net(int(r)) + ".2");
  }
  for (size_t r = 0; r < n; ++r) {
    agents.push_back(std::make_unique<live::SnmpAgent>());
    const std::vector<uint8_t> a = address(r == 0 ? 100 : int(r), r == 0 ? 1 : 2);
    if (!agents.back()->start(routers[r].get(), a.data(), 161, "qvlab", "router-" + std::to_string(r), true))
      return fail("agent of router " + std::to_string(r) + ": " + agents.back()->error);
  }
  for (size_t r = 0; r < n; ++r)
    for (const std::string& to : neighbours[r])
      live::run({"ip", "netns", "exec", routers[r]->name(), "ping", "-c", "1", "-W", "1", to});
  return true;
}

}  // namespace lab
