#include "discovery/snmpv3_client.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "discovery/ber.h"
#include "platform/icmp_socket.h"

namespace {

// msgIDs and salts start from random values, so that neither repeats what an earlier run of the
// program sent (a reply recorded then can never answer a request of now), and go up by one.
uint32_t nextMsgId() {
  static std::atomic<uint32_t> next{[] {
    uint32_t v = 0;
    usmRandom(&v, sizeof v);
    return v;
  }()};
  return next.fetch_add(1) & 0x7FFFFFFFu;
}

uint64_t nextSalt() {
  static std::atomic<uint64_t> next{[] {
    uint64_t v = 0;
    usmRandom(&v, sizeof v);
    return v;
  }()};
  return next.fetch_add(1);
}

SnmpRefusal refusalOf(UsmReport report) {
  switch (report) {
    case UsmReport::UnknownUser: return SnmpRefusal::UnknownUser;
    case UsmReport::WrongDigest:
    case UsmReport::DecryptionError: return SnmpRefusal::WrongPassword;
    case UsmReport::UnsupportedSecLevel: return SnmpRefusal::UnsupportedLevel;
    case UsmReport::None: return SnmpRefusal::None;
    default: return SnmpRefusal::Other;
  }
}

}  // namespace

const char* snmpV3ProfileOf(const char* credential) {
  const size_t n = std::strlen(kSnmpV3CredentialPrefix);
  if (!credential || std::strncmp(credential, kSnmpV3CredentialPrefix, n) != 0) return nullptr;
  return credential + n;
}

bool snmpV3Discover(const uint8_t addr[4], uint16_t port, UsmEngine& engine, int timeoutMs) {
  if (!addr) return false;
  // A GET of no binding.
  uint8_t pdu[32];
  BerBackWriter w(pdu, sizeof pdu);
  w.item(0x30, nullptr, 0);
  w.integer(0);
  w.integer(0);
  w.integer(snmpNextRequestId());
  w.header(0xA0, sizeof pdu);
  if (!w.ok) return false;
  const uint32_t msgId = nextMsgId();
  uint8_t request[kSnmpRequestMax];
  const size_t size =
      usmEncodeDiscovery(msgId, pdu + w.pos, sizeof pdu - w.pos, request, sizeof request);
  if (size == 0) return false;

  UsmEngine found;
  UsmPending pending;
  pending.msgId = msgId;
  pending.engine = &found;
  uint8_t reply[kSnmpReplyMax];
  const bool ok = snmpSendAndWait(request, size, addr, port, timeoutMs, reply, sizeof reply,
                                  [&](size_t n) {
                                    UsmReceived got;
                                    const UsmIncoming r = usmReadIncoming(
                                        reply, n, pending, netClockMs(), nullptr, 0, got);
                                    return r == UsmIncoming::Report && found.idLength > 0
                                               ? SnmpDatagram::Done
                                               : SnmpDatagram::Wait;
                                  });
  if (ok) engine = found;
  return ok;
}

namespace {

// What one request with the user came to.
struct Outcome {
  bool answered = false;
  UsmReport report = UsmReport::None;
};

Outcome sendOnce(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                 uint16_t port, const UsmUser& user, UsmEngine& engine,
                 const UsmLocalKeys& keys, int timeoutMs, uint8_t* reply, uint8_t* scratch) {
  Outcome o;
  const uint16_t id = snmpNextRequestId();
  uint8_t pdu[kSnmpRequestMax];
  const size_t pduLength = encodeSnmpPdu(req, id, pdu, sizeof pdu);
  if (pduLength == 0) return o;
  const uint32_t msgId = nextMsgId();
  uint8_t request[kSnmpRequestMax];
  const size_t size = usmEncodeRequest(user, keys, engine, netClockMs(), msgId, nextSalt(), pdu,
                                       pduLength, request, sizeof request);
  if (size == 0) return o;

  UsmPending pending;
  pending.msgId = msgId;
  pending.user = &user;
  pending.keys = &keys;
  pending.engine = &engine;
  o.answered = snmpSendAndWait(
      request, size, addr, port, timeoutMs, reply, kSnmpListReplyMax, [&](size_t n) {
        UsmReceived got;
        switch (usmReadIncoming(reply, n, pending, netClockMs(), scratch, kSnmpListReplyMax,
                                got)) {
          case UsmIncoming::Response:
            switch (decodeSnmpResponsePdu(got.pdu, got.pduLength, id, req, resp)) {
              case SnmpReply::Accepted:
              case SnmpReply::Error: return SnmpDatagram::Done;
              case SnmpReply::Foreign: return SnmpDatagram::Wait;
              case SnmpReply::Rejected: return SnmpDatagram::Fail;
            }
            return SnmpDatagram::Fail;
          case UsmIncoming::Report:
            o.report = got.report;
            return SnmpDatagram::Fail;
          case UsmIncoming::Foreign:
          case UsmIncoming::Dropped: break;
        }
        return SnmpDatagram::Wait;
      });
  return o;
}

constexpr int32_t kAuthorizationError = 16;

}  // namespace

bool snmpV3Request(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                   uint16_t port, const UsmUser& user, UsmEngine& engine, UsmLocalKeys& keys,
                   int timeoutMs) {
  resp = SnmpResponse();
  if (!addr || user.nameLength == 0) return false;
  if (engine.idLength == 0 && !snmpV3Discover(addr, port, engine, timeoutMs)) return false;
  if (!usmKeysFit(keys, engine) && !usmLocalize(user, engine, keys)) return false;
  std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[kSnmpListReplyMax]);
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kSnmpListReplyMax]);
  if (!reply || !scratch) return false;

  Outcome o = sendOnce(req, resp, addr, port, user, engine, keys, timeoutMs, reply.get(),
                       scratch.get());
  // Our clock for the engine was off: the report (authenticated) has set it right.
  if (!o.answered && o.report == UsmReport::NotInTimeWindow) {
    resp = SnmpResponse();
    o = sendOnce(req, resp, addr, port, user, engine, keys, timeoutMs, reply.get(),
                 scratch.get());
  }
  if (o.answered && resp.errorStatus != kAuthorizationError) return true;
  // The agent's access control refuses the user at this level (it answers what it can
  // authenticate with authorizationError, RFC 3416 4.2.1).
  if (o.answered) {
    resp = SnmpResponse();
    resp.refusal = SnmpRefusal::UnsupportedLevel;
    return false;
  }
  resp = SnmpResponse();
  resp.refusal = refusalOf(o.report);
  // An agent that cannot decrypt a request drops it without a word. When the same request
  // authenticated but not encrypted gets an authentic answer, it was the privacy passphrase.
  if (o.report == UsmReport::None && user.level == UsmLevel::AuthPriv) {
    UsmUser probe = user;
    probe.level = UsmLevel::AuthNoPriv;
    SnmpResponse ignored;
    const Outcome p = sendOnce(req, ignored, addr, port, probe, engine, keys, timeoutMs,
                               reply.get(), scratch.get());
    usmUserWipe(probe);
    resp.refusal = p.answered ? SnmpRefusal::WrongPassword : refusalOf(p.report);
  }
  return false;
}

SnmpV3Session::~SnmpV3Session() { snmpV3SessionClear(*this); }

void snmpV3SessionClear(SnmpV3Session& session) {
  for (SnmpV3Session::User& u : session.users) usmUserWipe(u.user);
  for (SnmpV3Session::Agent& a : session.agents)
    for (UsmLocalKeys& k : a.keys) usmKeysWipe(k);
  session.users.clear();
  session.agents.clear();
}

bool snmpV3SessionAddUser(SnmpV3Session& session, const std::string& profile,
                          const UsmUser& user) {
  try {
    for (size_t i = 0; i < session.users.size(); ++i) {
      if (session.users[i].profile != profile) continue;
      usmUserWipe(session.users[i].user);
      session.users[i].user = user;
      for (SnmpV3Session::Agent& a : session.agents)
        if (i < a.keys.size()) usmKeysWipe(a.keys[i]);
      return true;
    }
    session.users.push_back({profile, user});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool snmpV3SessionRequest(SnmpV3Session& session, const char* profile, const SnmpRequest& req,
                          SnmpResponse& resp, const uint8_t addr[4], uint16_t port) {
  resp = SnmpResponse();
  resp.refusal = SnmpRefusal::Other;
  if (!profile || !addr) return false;
  size_t u = 0;
  while (u < session.users.size() && session.users[u].profile != profile) ++u;
  if (u == session.users.size()) return false;
  SnmpV3Session::Agent* agent = nullptr;
  for (SnmpV3Session::Agent& a : session.agents)
    if (std::memcmp(a.address, addr, 4) == 0 && a.port == port) agent = &a;
  try {
    if (!agent) {
      session.agents.emplace_back();
      agent = &session.agents.back();
      std::memcpy(agent->address, addr, 4);
      agent->port = port;
    }
    if (agent->keys.size() < session.users.size()) agent->keys.resize(session.users.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return snmpV3Request(req, resp, addr, port, session.users[u].user, agent->engine,
                       agent->keys[u], session.timeoutMs);
}
