#include "discovery/live_env.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "discovery/snmp_client.h"
#include "discovery/snmpv3_client.h"

namespace live {

namespace {

std::vector<char*> argvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Starts argv in a child that dies with this process: its standard input /dev/null, its output
// and errors into the file `output` ("" for /dev/null), with the environment variables `env`
// ("NAME=VALUE") added. The child's pid, or -1.
pid_t startChild(const std::vector<std::string>& argv, const std::string& output,
                 const std::vector<std::string>& env = {}) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  const int null = open("/dev/null", O_RDWR);
  const int out = output.empty() ? null : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args = argvOf(argv);
  execvp(args[0], args.data());
  _exit(127);
}

// A new private temporary folder named from the template, or "".
std::string tempDir(const char* name) {
  std::string t = std::string("/tmp/") + name + "-XXXXXX";
  return mkdtemp(t.data()) ? t : std::string();
}

// Ends a child of ours: the signal, then SIGKILL when it has not ended within waitMs.
void endChild(pid_t& pid, int signal, int waitMs) {
  if (pid <= 0) return;
  kill(pid, signal);
  int status = 0;
  for (int i = 0; i < waitMs / 20 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  pid = -1;
}

const char* kPrefix = "qvd";

// Removes namespaces that an earlier, crashed run of a discovery test left behind.
void sweepStaleNamespaces() {
  DIR* d = opendir("/run/netns");
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, kPrefix, 3) != 0) continue;
    long pid = std::strtol(e->d_name + 3, nullptr, 10);
    if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH) stale.push_back(e->d_name);
  }
  closedir(d);
  for (const std::string& n : stale) run({"ip", "netns", "del", n});
}

}  // namespace

int run(const std::vector<std::string>& argv, std::string* output) {
  int pipeFd[2] = {-1, -1};
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFd[0]);
    close(pipeFd[1]);
    return -1;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(pipeFd[1], 1);
    dup2(pipeFd[1], 2);
    std::vector<char*> args = argvOf(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipeFd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipeFd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string namespacesUnavailable() {
  if (geteuid() != 0) return "network namespaces need root (CAP_SYS_ADMIN and CAP_NET_ADMIN)";
  std::string probe = std::string(kPrefix) + std::to_string(getpid()) + "probe";
  std::string out;
  if (run({"ip", "netns", "add", probe}, &out) != 0)
    return "`ip netns add` failed: " + out;
  run({"ip", "netns", "del", probe});
  return "";
}

std::string ifName(const std::string& tag) {
  return std::string(kPrefix) + std::to_string(getpid()) + tag;
}

Netns::Netns(const std::string& tag) : name_(std::string(kPrefix) + std::to_string(getpid()) + tag) {
  static bool swept = false;
  if (!swept) {
    swept = true;
    sweepStaleNamespaces();
  }
  ok_ = live::run({"ip", "netns", "add", name_}) == 0 && ip({"link", "set", "lo", "up"});
}

Netns::~Netns() { live::run({"ip", "netns", "del", name_}); }

bool Netns::ip(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"ip", "-n", name_};
  argv.insert(argv.end(), args.begin(), args.end());
  return live::run(argv) == 0;
}

bool Netns::run(const std::function<void()>& fn) const {
  bool entered = false;
  std::thread t([&] {
    int fd = open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    if (entered) fn();
  });
  t.join();
  return entered;
}

InNetns::InNetns(const Netns& netns) {
  home_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  int fd = open(("/run/netns/" + netns.name()).c_str(), O_RDONLY | O_CLOEXEC);
  ok_ = home_ >= 0 && fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) close(fd);
}

InNetns::~InNetns() {
  if (home_ >= 0) {
    setns(home_, CLONE_NEWNET);
    close(home_);
  }
}

bool veth(const Netns& a, const std::string& ifA, const std::string& addrA, const Netns& b,
          const std::string& ifB, const std::string& addrB) {
  if (run({"ip", "link", "add", ifA, "netns", a.name(), "type", "veth", "peer", "name", ifB,
           "netns", b.name()}) != 0)
    return false;
  if (!a.ip({"link", "set", ifA, "up"}) || !b.ip({"link", "set", ifB, "up"})) return false;
  if (!addrA.empty() && !a.ip({"addr", "add", addrA, "dev", ifA})) return false;
  if (!addrB.empty() && !b.ip({"addr", "add", addrB, "dev", ifB})) return false;
  return true;
}

uint16_t freeUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SnmpAgent::~SnmpAgent() { stop(); }

void SnmpAgent::stop() {
  endChild(pid_, SIGTERM, 2000);
  if (!dir_.empty()) {
    run({"rm", "-rf", dir_});
    dir_.clear();
  }
}

bool SnmpAgent::start(const Netns* netns, const uint8_t addr[4], uint16_t port,
                      const std::string& community, const std::string& sysName,
                      bool anyAddress) {
  SnmpAgentConfig config;
  config.community = community;
  config.sysName = sysName;
  config.anyAddress = anyAddress;
  return start(netns, addr, port, config);
}

bool SnmpAgent::start(const Netns* netns, const uint8_t addr[4], uint16_t port,
                      const SnmpAgentConfig& config) {
  stop();
  dir_ = tempDir("qv-snmpd");
  if (dir_.empty()) {
    error = "no temporary directory";
    return false;
  }
  char ip[16];
  std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", addr[0], addr[1], addr[2], addr[3]);
  const std::string listen = config.anyAddress
                                 ? "udp:" + std::to_string(port)
                                 : "udp:" + std::string(ip) + ":" + std::to_string(port);
  {
    std::ofstream conf(dir_ + "/snmpd.conf");
    conf << "agentAddress " << listen << "\n";
    if (!config.community.empty()) conf << "rocommunity " << config.community << " default\n";
    for (const SnmpV3AgentUser& u : config.users) conf << "rouser " << u.name << " " << u.level << "\n";
    for (const SnmpV3AgentUser& u : config.users) {
      conf << "createUser " << u.name;
      if (!u.auth.empty()) conf << " " << u.auth << " \"" << u.authPass << "\"";
      if (!u.priv.empty()) conf << " " << u.priv << " \"" << u.privPass << "\"";
      conf << "\n";
    }
    conf << "sysName " << config.sysName << "\n"
         << "sysLocation test\nsysContact test\n"
         << extraConfig;
  }
  std::vector<std::string> argv;
  if (netns) argv = {"ip", "netns", "exec", netns->name()};
  for (const char* a : {"snmpd", "-f", "-C", "-Lf"}) argv.push_back(a);
  argv.push_back(dir_ + "/log");
  argv.insert(argv.end(), {"-c", dir_ + "/snmpd.conf", "-I", "-smux,mteTrigger,mteTriggerConf",
                           "-p", dir_ + "/pid"});
  // The agent must not outlive a test that crashed.
  pid_ = startChild(argv, "",
                    {"SNMP_PERSISTENT_DIR=" + dir_, "MIBS=", "MIBDIRS=/nonexistent"});
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  // Ready when it answers; asked from where the agent listens.
  bool answered = false;
  auto ask = [&] {
    for (int i = 0; i < 50 && !answered; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      if (config.community.empty()) {
        UsmEngine engine;
        answered = snmpV3Discover(addr, port, engine, 200);
      } else {
        VarBind vb;
        varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0");
        answered = snmpGet(vb, addr, port, config.community.c_str(), 200);
      }
    }
  };
  if (netns)
    netns->run(ask);
  else
    ask();
  if (!answered) {
    error = "snmpd did not answer on " + listen + "; its log:\n" + readText(dir_ + "/log");
    stop();
  }
  return answered;
}

Capture::~Capture() { stop(); }

bool Capture::start(const Netns& netns, const std::string& iface, const std::string& host) {
  stop();
  dir_ = tempDir("qv-capture");
  if (dir_.empty()) {
    error = "no temporary directory";
    return false;
  }
  const std::string log = dir_ + "/log";
  pid_ = startChild({"ip", "netns", "exec", netns.name(), "tcpdump", "-i", iface, "-n", "-s",
                     "0", "-U", "-Z", "root", "-w", dir_ + "/pcap", "udp", "port", "161", "and",
                     "host", host},
                    log);
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  // It says "listening on <iface>" once the capture has begun.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (readText(log).find("listening on") != std::string::npos) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "tcpdump did not start: " + readText(log);
  stop();
  return false;
}

std::string Capture::stop() {
  endChild(pid_, SIGINT, 5000);  // on SIGINT it writes what it holds and ends
  std::string bytes;
  if (!dir_.empty()) {
    bytes = readText(dir_ + "/pcap");
    run({"rm", "-rf", dir_});
    dir_.clear();
  }
  return bytes;
}

}  // namespace live
