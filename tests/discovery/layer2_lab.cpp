#include "discovery/layer2_lab.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "discovery/snmp_client.h"

namespace l2lab {

namespace {

constexpr const char* kCommunity = "l2lab";

// The CDP agent's cache table, served by snmpd through pass_persist: two rows on the
// interface of index IF (filled in when written).
constexpr const char* kCdpScript = R"(#!/usr/bin/python3
import sys
IF = __IF__
BASE = [1, 3, 6, 1, 4, 1, 9, 9, 23, 1, 2, 1, 1]
def octets(b): return ('octet', ' '.join('%02x' % x for x in b))
rows = {
    (3, IF, 1): ('integer', '1'),
    (4, IF, 1): octets([10, 83, 1, 3]),
    (5, IF, 1): ('string', 'Linux bridge 1.0'),
    (6, IF, 1): ('string', 'lab-sw2'),
    (7, IF, 1): ('string', 'swp5'),
    (8, IF, 1): ('string', 'Linux bridge'),
    (9, IF, 1): octets([0, 0, 0, 8]),
    (5, IF, 2): ('string', 'SCCP45.9-4-2SR3S'),
    (6, IF, 2): ('string', 'SEP00AA11BB22CC'),
    (7, IF, 2): ('string', 'Port 1'),
    (8, IF, 2): ('string', 'Cisco IP Phone 7945'),
    (9, IF, 2): octets([0, 0, 4, 0x90]),
}
table = sorted((BASE + list(k), v) for k, v in rows.items())
def parse(text): return [int(x) for x in text.strip().strip('.').split('.') if x]
def answer(oid, value):
    sys.stdout.write('.' + '.'.join(map(str, oid)) + '\n' + value[0] + '\n' + value[1] + '\n')
while True:
    line = sys.stdin.readline()
    if not line: break
    line = line.strip()
    if line == 'PING':
        sys.stdout.write('PONG\n')
    elif line in ('get', 'getnext'):
        asked = parse(sys.stdin.readline())
        found = None
        for oid, value in table:
            if (line == 'get' and oid == asked) or (line == 'getnext' and oid > asked):
                found = (oid, value)
                break
        if found: answer(*found)
        else: sys.stdout.write('NONE\n')
    elif line == 'set':
        sys.stdin.readline(); sys.stdin.readline()
        sys.stdout.write('not-writable\n')
    sys.stdout.flush()
)";

bool sysctl(const live::Netns& ns, const std::string& setting) {
  return live::run({"ip", "netns", "exec", ns.name(), "sysctl", "-q", "-w", setting}) == 0;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return bool(out);
}

// The index of an interface inside a namespace, or -1.
int ifIndexOf(const live::Netns& ns, const std::string& name) {
  std::string out;
  if (live::run({"ip", "-n", ns.name(), "-o", "link", "show", name}, &out) != 0) return -1;
  return std::atoi(out.c_str());
}

template <class F>
bool waitFor(int seconds, F&& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

Lldpd::~Lldpd() { stop(); }

bool Lldpd::start(const live::Netns& ns, const std::string& dir, const std::string& pattern,
                  const std::string& hostname, const std::string& agentx, bool portIdName,
                  bool bridge) {
  stop();
  ns_ = &ns;
  socket_ = dir + "/" + hostname + ".lldpd";
  const std::string conf = dir + "/" + hostname + ".lldpd.conf";
  std::string lines = "configure system hostname " + hostname + "\n" +
                      "configure lldp tx-interval 1\n";
  if (portIdName) lines += "configure lldp portidsubtype ifname\n";
  if (bridge) lines += "configure system capabilities enabled bridge\n";
  if (!writeFile(conf, lines)) return false;
  const std::vector<std::string> argv = {
      "ip", "netns", "exec", ns.name(), "lldpd", "-d", "-k", "-u", socket_, "-I", pattern,
      "-m", "10.83.*", "-S", hostname + " (a test device)", "-O", conf, "-x", "-X", agentx};
  log_ = dir + "/" + hostname + ".lldpd.log";
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    setpgid(0, 0);  // stopped as a group: lldpd runs a second process of its own
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    int null = open("/dev/null", O_RDWR);
    int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  setpgid(pid_, pid_);
  return true;
}

void Lldpd::stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  int status = 0;
  if (!waitFor(5, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::vector<std::string> Lldpd::neighbourNames() const {
  std::vector<std::string> names;
  if (!ns_) return names;
  std::string out;
  live::run({"ip", "netns", "exec", ns_->name(), "lldpcli", "-u", socket_, "show", "neighbors",
             "-f", "keyvalue"},
            &out);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(".chassis.name=");
    if (at != std::string::npos) names.push_back(line.substr(at + 14));
  }
  std::sort(names.begin(), names.end());
  return names;
}

Lab::Lab() {
  error = live::namespacesUnavailable();
  if (error.empty() && access("/usr/sbin/lldpd", X_OK) != 0) error = "lldpd is not installed";
  if (error.empty()) build();
}

Lab::~Lab() {
  for (Lldpd* l : {&lldpR, &lldpSw1, &lldpSw2, &lldpHa, &lldpHb, &lldpHc, &lldpHd}) l->stop();
  for (live::SnmpAgent* a : {&agentR, &agentSw1, &agentSw2, &agentHa, &agentHc, &agentCdp})
    a->stop();
  if (!dir.empty()) live::run({"rm", "-rf", dir});
}

bool Lab::build() {
  auto fail = [this](const std::string& what) {
    error = what;
    return false;
  };
  char tmpl[] = "/tmp/qv-l2lab-XXXXXX";
  if (!mkdtemp(tmpl)) return fail("no temporary directory");
  dir = tmpl;
  // lldpd's unprivileged side reaches its control socket here.
  if (chmod(dir.c_str(), 0755) != 0) return fail("the lab's directory");
  struct Node {
    std::unique_ptr<live::Netns>& ns;
    const char* tag;
  } nodes[] = {{r, "yr"},   {sw1, "ys1"}, {sw2, "ys2"}, {ha, "yha"}, {hb, "yhb"},
               {hx, "yhx"}, {hc, "yhc"},  {hd, "yhd"},  {cdp, "ycd"}, {scanner, "ysc"}};
  // (Tags begin with a letter: the process id before them must read as the whole number.)
  for (Node& n : nodes) {
    n.ns = std::make_unique<live::Netns>(n.tag);
    if (!n.ns->ok()) return fail("a namespace could not be made");
    if (!sysctl(*n.ns, "net.ipv6.conf.all.disable_ipv6=1") ||
        !sysctl(*n.ns, "net.ipv6.conf.default.disable_ipv6=1"))
      return fail("IPv6 could not be turned off");
  }
  if (!sysctl(*r, "net.ipv4.ip_forward=1")) return fail("sysctl failed");

  // The switches: a bridge each, its management address on the bridge.
  for (auto* sw : {&sw1, &sw2}) {
    const std::string address = sw == &sw1 ? "10.83.1.2/24" : "10.83.1.3/24";
    if (!(*sw)->ip({"link", "add", "br0", "type", "bridge"}) ||
        !(*sw)->ip({"link", "set", "br0", "up"}) ||
        !(*sw)->ip({"addr", "add", address, "dev", "br0"}))
      return fail("a bridge");
  }
  struct Cable {
    std::unique_ptr<live::Netns>& host;
    const char* hostIf;
    const char* address;  // "" for a switch's uplink
    std::unique_ptr<live::Netns>& sw;
    const char* port;
  } cables[] = {
      {r, "eth0", "10.83.1.1/24", sw1, "swp1"},       {ha, "eth0", "10.83.1.10/24", sw1, "swp2"},
      {hb, "eth0", "10.83.1.11/24", sw1, "swp3"},     {hx, "eth0", "10.83.1.12/24", sw1, "swp4"},
      {scanner, "eth0", "10.83.1.250/24", sw1, "swp9"}, {sw2, "swp1", "", sw1, "swp24"},
      {hc, "eth0", "10.83.1.20/24", sw2, "swp2"},     {hd, "eth0", "10.83.1.21/24", sw2, "swp3"},
      {cdp, "eth0", "10.83.1.30/24", sw2, "swp5"},
  };
  for (const Cable& c : cables) {
    if (!live::veth(*c.host, c.hostIf, c.address, *c.sw, c.port, "") ||
        !c.sw->ip({"link", "set", c.port, "master", "br0"}))
      return fail(std::string("the cable to ") + c.port);
    if (!*c.address && !c.host->ip({"link", "set", c.hostIf, "master", "br0"}))
      return fail("the uplink between the switches");
  }
  // The router's second network, and the way to it from the scanner.
  // (A veth pair of its own: this kernel may have no dummy interfaces.)
  if (!r->ip({"link", "add", "lan2", "type", "veth", "peer", "name", "lan2p"}) ||
      !r->ip({"link", "set", "lan2p", "up"}) || !r->ip({"link", "set", "lan2", "up"}) ||
      !r->ip({"addr", "add", "10.83.2.1/24", "dev", "lan2"}) ||
      !scanner->ip({"route", "add", "default", "via", "10.83.1.1"}))
    return fail("the router's second network");

  // Agents: AgentX masters for the lldpd beside them; the CDP agent's script.
  const int cdpIf = ifIndexOf(*cdp, "eth0");
  std::string script = kCdpScript;
  script.replace(script.find("__IF__"), 6, std::to_string(cdpIf));
  const std::string scriptPath = dir + "/cdp.py";
  if (cdpIf <= 0 || !writeFile(scriptPath, script) || chmod(scriptPath.c_str(), 0755) != 0)
    return fail("the CDP script");
  agentCdp.extraConfig = "pass_persist .1.3.6.1.4.1.9.9.23 " + scriptPath + "\n";
  struct Agent {
    live::SnmpAgent& agent;
    std::unique_ptr<live::Netns>& ns;
    uint8_t address[4];
    const char* name;
  } agents[] = {{agentR, r, {10, 83, 1, 1}, "lab-r"},       {agentSw1, sw1, {10, 83, 1, 2}, "lab-sw1"},
                {agentSw2, sw2, {10, 83, 1, 3}, "lab-sw2"}, {agentHa, ha, {10, 83, 1, 10}, "lab-ha"},
                {agentHc, hc, {10, 83, 1, 20}, "lab-hc"},   {agentCdp, cdp, {10, 83, 1, 30}, "lab-cdp"}};
  for (Agent& a : agents) {
    if (&a.agent != &agentCdp)
      a.agent.extraConfig =
          "master agentx\nagentXSocket " + dir + "/" + a.name + ".agentx\n";
    if (!a.agent.start(a.ns.get(), a.address, 161, kCommunity, a.name, true))
      return fail(std::string("the agent of ") + a.name + ": " + a.agent.error);
  }
  struct Speaker {
    Lldpd& lldpd;
    std::unique_ptr<live::Netns>& ns;
    const char* pattern;
    const char* name;
    bool portIdName, bridge;
  } speakers[] = {{lldpR, r, "eth0", "lab-r", false, false},
                  {lldpSw1, sw1, "swp*", "lab-sw1", true, true},
                  {lldpSw2, sw2, "swp*", "lab-sw2", false, true},
                  {lldpHa, ha, "eth0", "lab-ha", false, false},
                  {lldpHb, hb, "eth0", "lab-hb", false, false},
                  {lldpHc, hc, "eth0", "lab-hc", false, false},
                  {lldpHd, hd, "eth0", "lab-hd", false, false}};
  for (Speaker& s : speakers)
    if (!s.lldpd.start(*s.ns, dir, s.pattern, s.name, dir + "/" + s.name + ".agentx",
                       s.portIdName, s.bridge))
      return fail(std::string("lldpd of ") + s.name);
  if (!heard()) return false;

  // The router knows lab-sw1 and lab-cdp.
  for (const char* to : {"10.83.1.2", "10.83.1.30"})
    live::run({"ip", "netns", "exec", r->name(), "ping", "-c", "1", "-W", "1", to});
  return true;
}

// Waits until every lldpd has heard its cabled neighbours by their names and every agent
// beside an lldpd answers LLDP-MIB with them.
bool Lab::heard() {
  using Names = std::vector<std::string>;
  struct Want {
    Lldpd& lldpd;
    Names names;
  } wants[] = {{lldpR, {"lab-sw1"}},
               {lldpSw1, {"lab-ha", "lab-hb", "lab-r", "lab-sw2"}},
               {lldpSw2, {"lab-hc", "lab-hd", "lab-sw1"}},
               {lldpHa, {"lab-sw1"}},
               {lldpHb, {"lab-sw1"}},
               {lldpHc, {"lab-sw2"}},
               {lldpHd, {"lab-sw2"}}};
  for (Want& w : wants)
    if (!waitFor(30, [&] { return w.lldpd.neighbourNames() == w.names; })) {
      std::string got;
      for (const std::string& n : w.lldpd.neighbourNames()) got += " " + n;
      error = "lldpd did not hear its neighbours in time; heard:" + got + "; its log:\n" +
              live::readText(w.lldpd.logPath());
      return false;
    }
  // The remote table of each agent beside an lldpd names the neighbours too.
  struct Remote {
    std::unique_ptr<live::Netns>& ns;
    uint8_t address[4];
    size_t neighbours;
  } remotes[] = {{r, {10, 83, 1, 1}, 1},  {sw1, {10, 83, 1, 2}, 4}, {sw2, {10, 83, 1, 3}, 3},
                 {ha, {10, 83, 1, 10}, 1}, {hc, {10, 83, 1, 20}, 1}};
  for (Remote& rm : remotes) {
    bool ready = false;
    rm.ns->run([&] {
      ready = waitFor(30, [&] {
        SnmpWalk walk;
        if (!snmpWalkStart(walk, ".1.0.8802.1.1.2.1.4.1.1.9")) return false;
        size_t named = 0;
        for (;;) {
          const SnmpWalkStep step = snmpWalkNext(walk, rm.address, 161, kCommunity, 500);
          if (step != SnmpWalkStep::Row) break;
          if (walk.row.valueType == kSnmpOctetString &&
              std::string(reinterpret_cast<const char*>(walk.row.value)).rfind("lab-", 0) == 0)
            ++named;
        }
        return named == rm.neighbours;
      });
    });
    if (!ready) {
      error = "an agent did not answer LLDP-MIB with its neighbours in time";
      return false;
    }
  }
  return true;
}

}  // namespace l2lab
