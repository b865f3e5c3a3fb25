#pragma once
// Real peers for the network tests and benchmarks: network namespaces joined by veth pairs,
// code run inside a namespace, and net-snmp's snmpd started with a private configuration.
//
// Everything made here is removed again by destructors; names carry the process id so that
// parallel runs never meet, and namespaces left by a crashed earlier run are swept away.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace live {

// Runs a program with an argument vector (no shell) and waits for it. Returns its exit status,
// or -1 when it could not be run. Its output goes to *output when given, else is dropped.
int run(const std::vector<std::string>& argv, std::string* output = nullptr);

// Why this process cannot make network namespaces, or "" when it can.
std::string namespacesUnavailable();

// A network namespace with its loopback up.
class Netns {
 public:
  explicit Netns(const std::string& tag);  // tag: a few letters, unique within the test
  ~Netns();
  Netns(const Netns&) = delete;
  Netns& operator=(const Netns&) = delete;

  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }
  // Runs `ip -n <name> args...`; true on exit status 0.
  bool ip(const std::vector<std::string>& args) const;
  // Runs fn on a thread that has entered the namespace (threads it starts are inside too).
  bool run(const std::function<void()>& fn) const;

 private:
  std::string name_;
  bool ok_ = false;
};

// Moves the calling thread into a namespace for the guard's lifetime, then back (for a
// benchmark's own thread; tests use Netns::run).
class InNetns {
 public:
  explicit InNetns(const Netns& netns);
  ~InNetns();
  InNetns(const InNetns&) = delete;
  InNetns& operator=(const InNetns&) = delete;
  bool ok() const { return ok_; }

 private:
  int home_ = -1;
  bool ok_ = false;
};

// Joins two namespaces with a veth pair named ifA / ifB, both up, with the given addresses
// ("10.1.2.3/24"; empty for none).
bool veth(const Netns& a, const std::string& ifA, const std::string& addrA, const Netns& b,
          const std::string& ifB, const std::string& addrB);

// A short name unique to this process, for interfaces (at most 15 characters).
std::string ifName(const std::string& tag);

// A free UDP port on 127.0.0.1 right now.
uint16_t freeUdpPort();

// An SNMPv3 user of the agent: its createUser line ("SHA-256", "AES"; an empty privacy
// protocol for none, an empty authentication protocol for neither) and the level its rouser
// line asks for ("noauth", "auth" or "priv"). The test's own configuration holds the lines.
struct SnmpV3AgentUser {
  std::string name, auth, authPass, priv, privPass, level;
};

// What an agent answers: a community (none when empty: an agent for SNMPv3 only) and users.
struct SnmpAgentConfig {
  std::string community;
  std::string sysName;
  bool anyAddress = false;  // listen on every address of the namespace, as a router does
  std::vector<SnmpV3AgentUser> users;
};

// net-snmp's agent with a private configuration and state directory, started in a namespace
// (or in ours when netns is null), answering `community` on listenAddr:port.
class SnmpAgent {
 public:
  SnmpAgent() = default;
  ~SnmpAgent();
  SnmpAgent(const SnmpAgent&) = delete;
  SnmpAgent& operator=(const SnmpAgent&) = delete;

  // Starts the agent and waits until it answers a GET of sysName.0 at addr; false (with the
  // agent's log in `error`) when it does not within a few seconds. With anyAddress it listens
  // on every address of its namespace, as a router's agent does.
  bool start(const Netns* netns, const uint8_t addr[4], uint16_t port,
             const std::string& community, const std::string& sysName,
             bool anyAddress = false);
  // The same with users; an agent without a community is ready when it answers an SNMPv3
  // engine discovery.
  bool start(const Netns* netns, const uint8_t addr[4], uint16_t port,
             const SnmpAgentConfig& config);
  void stop();
  std::string error;
  // Lines added to the agent's configuration (set before start): an AgentX master, a
  // pass_persist script.
  std::string extraConfig;

 private:
  pid_t pid_ = -1;
  std::string dir_;
};

// tcpdump capturing the SNMP datagrams (UDP port 161) of one interface of a namespace, to or
// from one address, into a file of its own, whole packets, until stopped; for tests that look
// at what went on the wire.
class Capture {
 public:
  Capture() = default;
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Starts tcpdump and waits (a few seconds at most) until it listens; false with its output
  // in `error` when it does not.
  bool start(const Netns& netns, const std::string& iface, const std::string& host);
  // Stops it and returns the bytes it wrote (the pcap file).
  std::string stop();
  std::string error;

 private:
  pid_t pid_ = -1;
  std::string dir_;
};

// Reads a text file whole ("" when it cannot).
std::string readText(const std::string& path);

}  // namespace live
