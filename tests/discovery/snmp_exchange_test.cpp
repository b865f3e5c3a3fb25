// The UDP exchange and the column walk against a scripted agent on loopback: stray senders,
// foreign request ids, agents that go in circles, deadlines.
#include "discovery/ber.h"
#include "discovery/snmp_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "discovery/ber_build.h"
#include "discovery/loopback_socket.h"

namespace {

struct Request {
  int64_t id = 0;
  uint8_t pdu = 0;
  Bytes oid;
};

// Reads the id, PDU kind and OID of one of our requests.
bool parseRequest(const uint8_t* d, size_t n, Request& r) {
  size_t pos = 0;
  BerItem msg, version, community, pdu, id, status, index, list, vb, oid;
  if (!berRead(d, n, pos, msg)) return false;
  pos = msg.start;
  if (!berRead(d, msg.end(), pos, version) || !berRead(d, msg.end(), pos, community) ||
      !berRead(d, msg.end(), pos, pdu))
    return false;
  pos = pdu.start;
  int32_t v = 0;
  if (!berRead(d, pdu.end(), pos, id) || !berInt32(d, id, v) ||
      !berRead(d, pdu.end(), pos, status) || !berRead(d, pdu.end(), pos, index) ||
      !berRead(d, pdu.end(), pos, list))
    return false;
  pos = list.start;
  if (!berRead(d, list.end(), pos, vb)) return false;
  pos = vb.start;
  if (!berRead(d, vb.end(), pos, oid)) return false;
  r.id = v;
  r.pdu = pdu.tag;
  r.oid.assign(d + oid.start, d + oid.end());
  return true;
}

// One datagram to send back: from the agent's own socket or from a stranger.
struct Send {
  int from;  // 0 agent, 1 stranger on another address, 2 stranger on the agent's address
  Bytes bytes;
};

// An agent on 127.0.0.1 that answers each request with what its script returns.
class ScriptedAgent {
 public:
  using Script = std::function<std::vector<Send>(const Request&)>;

  explicit ScriptedAgent(Script script) : script_(std::move(script)) {
    fds_[0] = boundSocket("127.0.0.1");
    fds_[1] = boundSocket("127.0.0.2");
    fds_[2] = boundSocket("127.0.0.1");
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedAgent() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) close(fd);
  }
  bool ok() const { return fds_[0] >= 0 && fds_[1] >= 0 && fds_[2] >= 0; }
  uint16_t port() const { return portOf(fds_[0]); }
  int requests() const { return requests_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fds_[0], POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[4096];
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      ssize_t n = recvfrom(fds_[0], buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&peer), &len);
      Request r;
      if (n <= 0 || !parseRequest(buf, size_t(n), r)) continue;
      ++requests_;
      for (const Send& s : script_(r))
        sendto(fds_[s.from], s.bytes.data(), s.bytes.size(), 0,
               reinterpret_cast<sockaddr*>(&peer), len);
    }
  }
  Script script_;
  int fds_[3] = {-1, -1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

const uint8_t kLoopback[4] = {127, 0, 0, 1};

Bytes reply(const Request& r, const Bytes& value, int64_t idDelta = 0) {
  return response(r.id + idDelta, 0, binding(r.oid, value));
}

}  // namespace

TEST(SnmpExchange, StraySendersAndForeignIdsAreIgnored) {
  ScriptedAgent agent([](const Request& r) {
    return std::vector<Send>{{1, reply(r, integer(1))},      // right bytes, wrong address
                             {2, reply(r, integer(2))},      // right address, wrong port
                             {0, reply(r, integer(3), 1)},   // right sender, another id
                             {0, reply(r, integer(4))}};     // the answer
  });
  ASSERT_TRUE(agent.ok());
  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0"));
  ASSERT_TRUE(snmpGet(vb, kLoopback, agent.port(), "public", 5000));
  EXPECT_EQ(varBindInt(vb), 4);
}

TEST(SnmpExchange, OnlyStrayRepliesEndInTheTimeOut) {
  ScriptedAgent agent([](const Request& r) {
    return std::vector<Send>{{1, reply(r, integer(1))}, {0, reply(r, integer(3), 7)}};
  });
  ASSERT_TRUE(agent.ok());
  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0"));
  EXPECT_FALSE(snmpGet(vb, kLoopback, agent.port(), "public", 300));
  EXPECT_EQ(vb.valueType, kSnmpNull);
  EXPECT_EQ(agent.requests(), 1) << "one request, no retry";
}

TEST(SnmpExchange, ABrokenReplyFromTheAgentEndsTheExchange) {
  ScriptedAgent agent([](const Request& r) {
    Bytes broken = reply(r, integer(1));
    broken.pop_back();
    return std::vector<Send>{{0, broken}, {0, reply(r, integer(2))}};
  });
  ASSERT_TRUE(agent.ok());
  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0"));
  EXPECT_FALSE(snmpGet(vb, kLoopback, agent.port(), "public", 2000));
  EXPECT_EQ(vb.valueType, kSnmpNull);
}

TEST(SnmpExchange, SteadyStrayTrafficCannotHoldTheDeadlineOpen) {
  // A stranger keeps sending to the client's port until the client gives up or 20 s pass.
  std::atomic<uint16_t> clientPort{0};
  std::atomic<bool> clientDone{false};
  ScriptedAgent agent([&](const Request& r) { return std::vector<Send>{}; });
  ASSERT_TRUE(agent.ok());
  int stranger = boundSocket("127.0.0.2");
  ASSERT_GE(stranger, 0);
  bool stoppedByClient = false;
  std::thread noise([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (clientDone) {
        stoppedByClient = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // The client's ephemeral port is unknown; cover it by sending to the agent's peer.
      // Sending to every port is not possible, so the agent tells us the port below.
      uint16_t p = clientPort;
      if (!p) continue;
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(p);
      inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
      const uint8_t junk[] = {0x30, 0x00};
      sendto(stranger, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
  });
  // Learn the client's port from the agent side: a second agent socket sees the request.
  int spy = boundSocket("127.0.0.1");
  ASSERT_GE(spy, 0);
  std::thread client([&] {
    VarBind vb;
    varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0");
    snmpGet(vb, kLoopback, portOf(spy), "public", 500);
    clientDone = true;
  });
  uint8_t buf[1500];
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  pollfd p{spy, POLLIN, 0};
  if (poll(&p, 1, 5000) > 0 &&
      recvfrom(spy, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&peer), &len) > 0)
    clientPort = ntohs(peer.sin_port);
  client.join();
  noise.join();
  close(spy);
  close(stranger);
  EXPECT_NE(clientPort.load(), 0);
  EXPECT_TRUE(stoppedByClient) << "the exchange waited as long as the stray traffic lasted";
}

TEST(SnmpExchange, RequestIdsCountUpAndWrap) {
  std::vector<int64_t> seen;
  std::mutex m;
  ScriptedAgent agent([&](const Request& r) {
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(r.id);
    return std::vector<Send>{{0, reply(r, integer(0))}};
  });
  ASSERT_TRUE(agent.ok());
  snmpResetRequestId(0xFFFE);
  VarBind vb;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5.0"));
    ASSERT_TRUE(snmpGet(vb, kLoopback, agent.port(), "public", 2000)) << i;
  }
  std::lock_guard<std::mutex> lock(m);
  // Sent as two bytes: FF FE reads as -2 at the agent, FF FF as -1, then 00 00.
  EXPECT_EQ(seen, (std::vector<int64_t>{-2, -1, 0}));
  EXPECT_EQ(snmpPeekRequestId(), 1);
  snmpResetRequestId();
}

namespace {

const char* kColumn = ".1.3.6.1.2.1.2.2.1.1";

Bytes columnRow(uint32_t index) {
  VarBind vb;
  varBindSetOid(vb, kColumn);
  varBindAppendArc(vb, index);
  return Bytes(vb.oid, vb.oid + vb.oidLength);
}

// Walks the column and returns the row indexes seen and how the walk ended.
std::vector<int64_t> walk(uint16_t port, SnmpWalkStep& last, int limit = 50) {
  SnmpWalk w;
  EXPECT_TRUE(snmpWalkStart(w, kColumn));
  std::vector<int64_t> rows;
  for (int i = 0; i < limit; ++i) {
    last = snmpWalkNext(w, kLoopback, port, "public", 500);
    if (last != SnmpWalkStep::Row) break;
    rows.push_back(varBindArcAt(w.row, 10));
  }
  return rows;
}

}  // namespace

TEST(SnmpWalkColumn, EndsAtTheFirstOidOutsideTheColumnOrNotAfterTheLast) {
  struct Case {
    const char* what;
    std::function<Bytes(const Request&)> next;  // the OID returned for a request
    std::vector<int64_t> rows;
    SnmpWalkStep end;
  } cases[] = {
      {"rows then the next column",
       [](const Request& r) {
         int64_t at = r.oid.size() > 9 ? r.oid.back() : 0;
         return at < 3 ? columnRow(uint32_t(at + 1)) : Bytes{0x2B, 6, 1, 2, 1, 2, 2, 1, 2, 1};
       },
       {1, 2, 3}, SnmpWalkStep::End},
      {"the column itself", [](const Request& r) { return r.oid; }, {}, SnmpWalkStep::End},
      {"the same row again",
       [](const Request& r) { return columnRow(5); }, {5}, SnmpWalkStep::End},
      {"a row before the last",
       [](const Request& r) { return r.oid.size() > 9 ? columnRow(2) : columnRow(7); }, {7},
       SnmpWalkStep::End},
      {"a parent of the column",
       [](const Request& r) { return Bytes{0x2B, 6, 1, 2, 1, 2, 2, 1}; }, {}, SnmpWalkStep::End},
  };
  for (const Case& c : cases) {
    ScriptedAgent agent([&](const Request& r) {
      return std::vector<Send>{{0, response(r.id, 0, binding(c.next(r), integer(1)))}};
    });
    ASSERT_TRUE(agent.ok());
    SnmpWalkStep last = SnmpWalkStep::Row;
    EXPECT_EQ(walk(agent.port(), last), c.rows) << c.what;
    EXPECT_EQ(last, c.end) << c.what;
  }
}

TEST(SnmpWalkColumn, AnAgentThatNeverEndsIsStoppedAtTheRowLimit) {
  // Every reply names the next row: without a limit the walk would go on for ever.
  ScriptedAgent agent([](const Request& r) {
    int64_t at = r.oid.size() > 9 ? r.oid.back() : 0;
    return std::vector<Send>{{0, response(r.id, 0, binding(columnRow(uint32_t(at + 1)), integer(1)))}};
  });
  ASSERT_TRUE(agent.ok());
  EXPECT_GE(kSnmpWalkMaxRows, 100000) << "far above any real table";
  SnmpWalk w;
  ASSERT_TRUE(snmpWalkStart(w, kColumn));
  EXPECT_EQ(w.maxRows, kSnmpWalkMaxRows);
  w.maxRows = 40;  // the same rule with a limit a test can reach
  SnmpWalkStep last = SnmpWalkStep::Row;
  int rows = 0;
  for (int i = 0; i < 100; ++i) {
    last = snmpWalkNext(w, kLoopback, agent.port(), "public", 2000);
    if (last != SnmpWalkStep::Row) break;
    ++rows;
    EXPECT_EQ(varBindArcAt(w.row, 10), rows);
  }
  EXPECT_EQ(rows, 40);
  EXPECT_EQ(last, SnmpWalkStep::End);
  EXPECT_EQ(agent.requests(), 40) << "no request after the limit";
  // A new start counts afresh.
  ASSERT_TRUE(snmpWalkStart(w, kColumn));
  EXPECT_EQ(w.rows, 0);
  EXPECT_EQ(snmpWalkNext(w, kLoopback, agent.port(), "public", 2000), SnmpWalkStep::Row);
}

TEST(SnmpWalkColumn, AFailedExchangeFailsTheWalk) {
  ScriptedAgent agent([](const Request& r) {
    if (r.oid.size() > 9) return std::vector<Send>{};  // silent after the first row
    return std::vector<Send>{{0, response(r.id, 0, binding(columnRow(1), integer(1)))}};
  });
  ASSERT_TRUE(agent.ok());
  SnmpWalkStep last = SnmpWalkStep::Row;
  EXPECT_EQ(walk(agent.port(), last), (std::vector<int64_t>{1}));
  EXPECT_EQ(last, SnmpWalkStep::Failed);
  SnmpWalk w;
  EXPECT_FALSE(snmpWalkStart(w, "1.3.6"));
  EXPECT_EQ(snmpWalkNext(w, kLoopback, agent.port(), "public", 100), SnmpWalkStep::Failed);
}
