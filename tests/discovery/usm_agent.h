#pragma once
// The agent's side of SNMPv3 for tests: builds the messages an agent sends (responses and
// reports, authenticated and encrypted or not) byte by byte, so that each test can change or
// break exactly the field it is about. Signing and encryption use the USM primitives, whose
// known answers usm_crypto_test.cpp checks.
#include <algorithm>
#include <cstring>
#include <string>

#include "discovery/ber_build.h"
#include "discovery/usm_crypto.h"
#include "discovery/usm_security.h"

namespace usmtest {

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A PDU: GetResponse (0xA2), Report (0xA8), ...
inline Bytes pdu(uint8_t tag, int64_t requestId, int64_t errorStatus, const Bytes& bindings) {
  return tlv(tag, cat({integer(requestId), integer(errorStatus), integer(0), tlv(0x30, bindings)}));
}

// usmStatsXxx.0 (1.3.6.1.6.3.15.1.1.N.0) as content bytes.
inline Bytes usmStatsOid(uint8_t n) { return {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01, n, 0x00}; }

inline Bytes report(uint8_t usmStat, int64_t requestId = 0) {
  return pdu(0xA8, requestId, 0, binding(usmStatsOid(usmStat), tlv(0x41, {0x01})));
}

// A sysName.0 answer.
inline Bytes sysNameResponse(int64_t requestId, const std::string& name) {
  return pdu(0xA2, requestId, 0, binding(kSysNameOid, tlv(0x04, text(name))));
}

struct AgentMessage {
  int64_t msgId = 1;
  uint8_t flags = 0;  // kV3FlagAuth, kV3FlagPriv
  int64_t maxSize = 65507;
  Bytes engineId = {0x80, 0x00, 0x1F, 0x88, 0x04, 'l', 'a', 'b'};
  int64_t boots = 1;
  int64_t time = 100;
  Bytes user = text("alice");
  Bytes contextEngineId;  // empty: the same as engineId
  Bytes contextName;
  Bytes body;             // the PDU
  UsmAuth auth = UsmAuth::Sha256;
  UsmKey authKey;  // localised; signs when the auth flag is set
  UsmKey privKey;  // localised; encrypts when the priv flag is set
  uint64_t salt = 0x0102030405060708ull;
};

inline Bytes encode(const AgentMessage& m) {
  const Bytes& context = m.contextEngineId.empty() ? m.engineId : m.contextEngineId;
  Bytes data = tlv(0x30, cat({tlv(0x04, context), tlv(0x04, m.contextName), m.body}));
  Bytes salt;
  if (m.flags & kV3FlagPriv) {
    for (int i = 7; i >= 0; --i) salt.push_back(uint8_t(m.salt >> (8 * i)));
    Bytes sealed(data.size());
    usmAesCfb(true, m.privKey, uint32_t(m.boots), uint32_t(m.time), salt.data(), data.data(),
              data.size(), sealed.data());
    data = tlv(0x04, sealed);
  }
  const size_t macLength = (m.flags & kV3FlagAuth) ? usmMacLength(m.auth) : 0;
  const Bytes marker(macLength, 0xA5);
  Bytes params = tlv(0x04, tlv(0x30, cat({tlv(0x04, m.engineId), integer(m.boots), integer(m.time),
                                          tlv(0x04, m.user), tlv(0x04, marker), tlv(0x04, salt)})));
  Bytes global = tlv(0x30, cat({integer(m.msgId), integer(m.maxSize), tlv(0x04, {m.flags}),
                                integer(3)}));
  Bytes out = tlv(0x30, cat({integer(3), global, params, data}));
  if (macLength > 0) {
    auto at = std::search(out.begin(), out.end(), marker.begin(), marker.end());
    std::fill(at, at + long(macLength), 0);
    uint8_t mac[kUsmMacMax];
    usmMac(m.auth, m.authKey, out.data(), out.size(), mac);
    std::copy(mac, mac + macLength, at);
  }
  return out;
}

// A user and the agent's engine with keys localised to it, at every level.
struct Credentials {
  UsmUser user;
  UsmEngine engine;
  UsmLocalKeys keys;
};

inline bool makeCredentials(Credentials& c, UsmLevel level, UsmAuth auth,
                            const Bytes& engineId = AgentMessage().engineId,
                            const char* name = "alice") {
  if (!usmUserMake(c.user, name, level, auth, "auth-passphrase", UsmPriv::Aes128,
                   "priv-passphrase"))
    return false;
  std::memcpy(c.engine.id, engineId.data(), engineId.size());
  c.engine.idLength = uint32_t(engineId.size());
  return usmLocalize(c.user, c.engine, c.keys);
}

// An agent message for the credentials, at their level and keys.
inline AgentMessage messageFor(const Credentials& c, const Bytes& body, int64_t msgId) {
  AgentMessage m;
  m.msgId = msgId;
  m.engineId.assign(c.engine.id, c.engine.id + c.engine.idLength);
  m.user.assign(c.user.name, c.user.name + c.user.nameLength);
  m.auth = c.user.auth;
  m.authKey = c.keys.auth;
  m.privKey = c.keys.priv;
  m.flags = uint8_t((c.user.level != UsmLevel::NoAuthNoPriv ? kV3FlagAuth : 0) |
                    (c.user.level == UsmLevel::AuthPriv ? kV3FlagPriv : 0));
  m.body = body;
  return m;
}

}  // namespace usmtest
