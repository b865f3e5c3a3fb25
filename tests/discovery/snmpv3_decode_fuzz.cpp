// Feeds arbitrary datagrams to the SNMPv3 message reader and to the security checks, as the
// answer to a pending request of each kind: an engine discovery, a request without security
// (so that what follows the checks, the scopedPDU and its PDU, is reached), and requests at
// authNoPriv and authPriv. The pending msgID is the datagram's own when it has one. What a
// check took is then used the way the client uses it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "discovery/snmp_message.h"
#include "discovery/snmpv3_message.h"
#include "discovery/usm_security.h"

namespace {

struct Users {
  UsmUser none, auth, priv;
  UsmEngine engine;
  UsmLocalKeys noKeys, authKeys, privKeys;
  Users() {
    usmUserMake(none, "fuzz", UsmLevel::NoAuthNoPriv, UsmAuth::None, nullptr, UsmPriv::None,
                nullptr);
    usmUserMake(auth, "fuzz", UsmLevel::AuthNoPriv, UsmAuth::Sha1, "fuzz-pass", UsmPriv::None,
                nullptr);
    usmUserMake(priv, "fuzz", UsmLevel::AuthPriv, UsmAuth::Sha256, "fuzz-pass", UsmPriv::Aes128,
                "fuzz-pass");
    const uint8_t id[] = {0x80, 0x00, 0x1F, 0x88, 0x04, 'f', 'u', 'z'};
    std::memcpy(engine.id, id, sizeof id);
    engine.idLength = sizeof id;
    engine.boots = 1;
    engine.time = 100;
    engine.latestTime = 100;
    engine.synchronised = true;
    usmLocalize(none, engine, noKeys);
    usmLocalize(auth, engine, authKeys);
    usmLocalize(priv, engine, privKeys);
  }
};

void useResponse(const UsmReceived& got) {
  SnmpRequest req;
  req.pdu = SnmpPdu::GetBulk;
  req.maxRepetitions = 8;
  req.count = 2;
  static const uint8_t kOid[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x01};
  for (int k = 0; k < 2; ++k) snmpOidSet(req.oids[k], kOid, sizeof kOid);
  SnmpResponse resp;
  if (decodeSnmpResponsePdu(got.pdu, got.pduLength, 7, req, resp) == SnmpReply::Accepted)
    for (const VarBind& vb : resp.bindings)
      if (vb.oidLength <= 0 || vb.oidLength > kOidMaxBytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Users users;
  static std::vector<uint8_t> scratch(70000);
  SnmpV3Message m;
  uint32_t msgId = 1;
  if (decodeSnmpV3Message(data, size, m)) {
    msgId = m.header.msgId;
    if (m.dataStart + m.dataLength > size) __builtin_trap();
    SnmpScopedPdu s;
    if (!m.encrypted && decodeScopedPdu(data + m.dataStart, m.dataLength, s) &&
        s.pduStart + s.pduLength > m.dataLength)
      __builtin_trap();
  }
  struct Pending {
    const UsmUser* user;
    const UsmLocalKeys* keys;
  } kinds[] = {{nullptr, nullptr},
               {&users.none, &users.noKeys},
               {&users.auth, &users.authKeys},
               {&users.priv, &users.privKeys}};
  for (const Pending& k : kinds) {
    UsmEngine engine = k.user ? users.engine : UsmEngine();
    UsmPending pending;
    pending.msgId = msgId;
    pending.user = k.user;
    pending.keys = k.keys;
    pending.engine = &engine;
    UsmReceived got;
    const UsmIncoming r =
        usmReadIncoming(data, size, pending, 5000, scratch.data(), scratch.size(), got);
    if (r == UsmIncoming::Response) {
      if (!got.pdu || got.pduLength == 0) __builtin_trap();
      useResponse(got);
    }
    if (engine.idLength > kUsmEngineIdMax) __builtin_trap();
  }
  return 0;
}
