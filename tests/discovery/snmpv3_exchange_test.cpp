// The SNMPv3 exchange against a scripted agent on loopback that holds the user's keys: what
// fails the checks (a replayed answer, a late one, a forged one) is dropped and the exchange
// waits on for the real answer; a late answer alone ends in the time-out.
#include "discovery/snmpv3_client.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "discovery/ber.h"
#include "discovery/loopback_socket.h"
#include "discovery/usm_agent.h"

namespace {

using usmtest::AgentMessage;
using usmtest::Credentials;

constexpr int64_t kBoots = 3, kTime = 5000;
const uint8_t kLoopback[4] = {127, 0, 0, 1};

// What the agent read of one of our requests.
struct Asked {
  uint32_t msgId = 0;
  int32_t requestId = 0;
};

// An agent with the user's keys: it answers an engine discovery with its engine id, boots and
// time, and each of the user's requests with what the script returns for it.
class ScriptedV3Agent {
 public:
  using Script = std::function<std::vector<Bytes>(const Asked&)>;

  ScriptedV3Agent(const Credentials& c, Script script) : c_(c), script_(std::move(script)) {
    fd_ = boundSocket("127.0.0.1");
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedV3Agent() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return portOf(fd_); }

  // A GetResponse of sysName.0 for the request, as the agent's user sends it.
  Bytes answer(const Asked& a, const std::string& name, int64_t time = kTime) const {
    AgentMessage m = usmtest::messageFor(c_, usmtest::sysNameResponse(a.requestId, name), a.msgId);
    m.boots = kBoots;
    m.time = time;
    return usmtest::encode(m);
  }

 private:
  // The msgID and the PDU's request id of a request (decrypted when it is sealed).
  bool read(const uint8_t* data, size_t n, Asked& a, bool& discovery) const {
    SnmpV3Message m;
    if (!decodeSnmpV3Message(data, n, m)) return false;
    a.msgId = m.header.msgId;
    discovery = m.usm.userLength == 0;
    Bytes scoped(data + m.dataStart, data + m.dataStart + m.dataLength);
    if (m.encrypted) {
      Bytes opened(scoped.size());
      if (!usmAesCfb(false, c_.keys.priv, m.usm.boots, m.usm.time, m.usm.privParams,
                     scoped.data(), scoped.size(), opened.data()))
        return false;
      scoped = opened;
    }
    SnmpScopedPdu s;
    if (!decodeScopedPdu(scoped.data(), scoped.size(), s)) return false;
    size_t pos = s.pduStart;
    BerItem pdu, id;
    if (!berRead(scoped.data(), scoped.size(), pos, pdu)) return false;
    pos = pdu.start;
    return berRead(scoped.data(), pdu.end(), pos, id) && berInt32(scoped.data(), id, a.requestId);
  }

  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[4096];
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&peer), &len);
      Asked a;
      bool discovery = false;
      if (n <= 0 || !read(buf, size_t(n), a, discovery)) continue;
      std::vector<Bytes> replies;
      if (discovery) {
        AgentMessage r;
        r.msgId = a.msgId;
        r.engineId.assign(c_.engine.id, c_.engine.id + c_.engine.idLength);
        r.user.clear();
        r.boots = kBoots;
        r.time = kTime;
        r.body = usmtest::report(4, a.requestId);
        replies.push_back(usmtest::encode(r));
      } else {
        replies = script_(a);
      }
      for (const Bytes& b : replies)
        sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&peer), len);
    }
  }

  Credentials c_;
  Script script_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

SnmpRequest getSysName() {
  SnmpRequest req;
  req.pdu = SnmpPdu::Get;
  req.count = 1;
  snmpOidSet(req.oids[0], kSysNameOid.data(), int(kSysNameOid.size()));
  return req;
}

std::string nameIn(const SnmpResponse& resp) {
  char text[64] = "";
  if (resp.bindings.size() == 1) varBindText(resp.bindings[0], text, sizeof text);
  return text;
}

}  // namespace

TEST(SnmpV3Exchange, ReplayedLateAndForgedAnswersAreDroppedAndTheRealOneIsTaken) {
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthPriv, UsmAuth::Sha256));
  Bytes first;  // the agent's answer to the first request, kept to be sent again
  // Set once the agent exists; its thread reads it only when a request comes.
  std::atomic<ScriptedV3Agent*> self{nullptr};
  ScriptedV3Agent agent(c, [&](const Asked& a) -> std::vector<Bytes> {
    if (first.empty()) {
      first = self.load()->answer(a, "first");
      return {first};
    }
    Bytes forged = self.load()->answer(a, "forged");
    forged[forged.size() - 1] ^= 1;  // the sealed PDU changed: its HMAC no longer fits
    return {first,                                   // an answer to the earlier request
            self.load()->answer(a, "late", kTime - 400),    // this request's, but from long ago
            forged,
            self.load()->answer(a, "real")};
  });
  self = &agent;
  ASSERT_TRUE(agent.ok());

  UsmEngine engine;
  UsmLocalKeys keys;
  SnmpResponse resp;
  ASSERT_TRUE(snmpV3Request(getSysName(), resp, kLoopback, agent.port(), c.user, engine, keys, 5000));
  EXPECT_EQ(nameIn(resp), "first");
  ASSERT_TRUE(snmpV3Request(getSysName(), resp, kLoopback, agent.port(), c.user, engine, keys, 5000));
  EXPECT_EQ(nameIn(resp), "real");
}

TEST(SnmpV3Exchange, ALateAnswerAloneEndsInTheTimeOut) {
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthNoPriv, UsmAuth::Sha512));
  int answered = 0;
  // Set once the agent exists; its thread reads it only when a request comes.
  std::atomic<ScriptedV3Agent*> self{nullptr};
  ScriptedV3Agent agent(c, [&](const Asked& a) -> std::vector<Bytes> {
    return {self.load()->answer(a, "answer", answered++ == 0 ? kTime : kTime - 400)};
  });
  self = &agent;
  ASSERT_TRUE(agent.ok());
  UsmEngine engine;
  UsmLocalKeys keys;
  SnmpResponse resp;
  ASSERT_TRUE(snmpV3Request(getSysName(), resp, kLoopback, agent.port(), c.user, engine, keys, 5000));
  EXPECT_FALSE(snmpV3Request(getSysName(), resp, kLoopback, agent.port(), c.user, engine, keys, 300));
  EXPECT_TRUE(resp.bindings.empty());
  EXPECT_EQ(resp.refusal, SnmpRefusal::None) << "a dropped answer is no refusal";
}
