#include "discovery/usm_security.h"

#include <cstring>

#include "discovery/ber.h"
#include "discovery/snmp_message.h"

namespace {

bool sameBytes(const uint8_t* a, uint32_t aLength, const uint8_t* b, uint32_t bLength) {
  return aLength == bLength && (aLength == 0 || std::memcmp(a, b, aLength) == 0);
}

size_t textLength(const char* s, size_t cap) { return s ? strnlen(s, cap + 1) : 0; }

// The engine's boots and time as a message gave them, at our clock's now.
void setClock(UsmEngine& e, uint32_t boots, uint32_t time, int64_t now, bool authentic) {
  e.boots = boots;
  e.time = time;
  e.at = now;
  e.latestTime = time;
  e.synchronised = authentic;
}

// RFC 3414 3.2 step 7b, on the side that sent the request: a later boots and time from an
// authentic message update our notion of the engine's clock; a message is outside the window
// when its boots are older, or its time more than 150 s behind our notion, or the engine is
// latched. The first authentic message synchronises an engine whose clock we only know from
// its (unauthenticated) discovery report.
bool inTimeWindow(UsmEngine& e, const UsmSecurityParams& p, int64_t now) {
  if (p.boots >= kUsmBootsMax) return false;
  if (!e.synchronised) {
    setClock(e, p.boots, p.time, now, true);
    return true;
  }
  if (p.boots > e.boots || (p.boots == e.boots && p.time > e.latestTime))
    setClock(e, p.boots, p.time, now, true);
  if (e.boots >= kUsmBootsMax || p.boots < e.boots) return false;
  return uint64_t(p.time) + kUsmTimeWindow >= usmEngineTime(e, now);
}

// The usmStats counter a Report names with its first binding (RFC 3414 5).
UsmReport reportOf(const uint8_t* pdu, size_t n) {
  static const uint8_t kUsmStats[] = {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01};
  size_t pos = 0;
  BerItem whole, id, status, index, list, binding, name;
  if (!berRead(pdu, n, pos, whole)) return UsmReport::Other;
  pos = whole.start;
  if (!berRead(pdu, whole.end(), pos, id) || !berRead(pdu, whole.end(), pos, status) ||
      !berRead(pdu, whole.end(), pos, index) || !berRead(pdu, whole.end(), pos, list) ||
      list.tag != 0x30)
    return UsmReport::Other;
  pos = list.start;
  if (!berRead(pdu, list.end(), pos, binding) || binding.tag != 0x30) return UsmReport::Other;
  pos = binding.start;
  if (!berRead(pdu, binding.end(), pos, name) || name.tag != 0x06 ||
      name.length != sizeof kUsmStats + 2 ||
      std::memcmp(pdu + name.start, kUsmStats, sizeof kUsmStats) != 0 ||
      pdu[name.start + sizeof kUsmStats + 1] != 0)
    return UsmReport::Other;
  switch (pdu[name.start + sizeof kUsmStats]) {
    case 1: return UsmReport::UnsupportedSecLevel;
    case 2: return UsmReport::NotInTimeWindow;
    case 3: return UsmReport::UnknownUser;
    case 4: return UsmReport::UnknownEngine;
    case 5: return UsmReport::WrongDigest;
    case 6: return UsmReport::DecryptionError;
    default: return UsmReport::Other;
  }
}

void saltBytes(uint64_t salt, uint8_t out[kUsmSaltSize]) {
  for (size_t i = 0; i < kUsmSaltSize; ++i) out[i] = uint8_t(salt >> (8 * (7 - i)));
}

}  // namespace

bool usmUserMake(UsmUser& user, const char* name, UsmLevel level, UsmAuth auth,
                 const char* authPass, UsmPriv priv, const char* privPass) {
  usmUserWipe(user);
  const size_t nameLength = textLength(name, kUsmUserMax);
  if (nameLength == 0 || nameLength > kUsmUserMax) return false;
  UsmUser u;
  std::memcpy(u.name, name, nameLength);
  u.nameLength = uint32_t(nameLength);
  u.level = level;
  bool ok = true;
  if (level != UsmLevel::NoAuthNoPriv) {
    const size_t n = textLength(authPass, 1024);
    u.auth = auth;
    ok = auth != UsmAuth::None && n >= kUsmPassphraseMin && n <= 1024 &&
         usmPasswordToKey(auth, authPass, n, u.authKey);
  }
  if (ok && level == UsmLevel::AuthPriv) {
    const size_t n = textLength(privPass, 1024);
    u.priv = priv;
    // The privacy key is made with the authentication protocol's hash.
    ok = priv == UsmPriv::Aes128 && n >= kUsmPassphraseMin && n <= 1024 &&
         usmPasswordToKey(auth, privPass, n, u.privKey);
  }
  if (ok) user = u;
  usmUserWipe(u);
  return ok;
}

void usmUserWipe(UsmUser& user) {
  usmWipe(user.authKey);
  usmWipe(user.privKey);
  user = UsmUser();
}

uint32_t usmEngineTime(const UsmEngine& engine, int64_t nowMs) {
  const int64_t elapsed = nowMs > engine.at ? (nowMs - engine.at) / 1000 : 0;
  const int64_t t = int64_t(engine.time) + elapsed;
  return t > int64_t(0x7FFFFFFF) ? 0x7FFFFFFFu : uint32_t(t);
}

bool usmLocalize(const UsmUser& user, const UsmEngine& engine, UsmLocalKeys& keys) {
  usmKeysWipe(keys);
  if (engine.idLength < kUsmEngineIdMin || engine.idLength > kUsmEngineIdMax) return false;
  UsmLocalKeys k;
  bool ok = true;
  if (user.level != UsmLevel::NoAuthNoPriv)
    ok = usmLocalizeKey(user.auth, user.authKey, engine.id, engine.idLength, k.auth);
  if (ok && user.level == UsmLevel::AuthPriv)
    ok = usmLocalizeKey(user.auth, user.privKey, engine.id, engine.idLength, k.priv);
  if (ok) {
    std::memcpy(k.engineId, engine.id, engine.idLength);
    k.engineIdLength = engine.idLength;
    keys = k;
  }
  usmKeysWipe(k);
  return ok;
}

bool usmKeysFit(const UsmLocalKeys& keys, const UsmEngine& engine) {
  return keys.engineIdLength > 0 &&
         sameBytes(keys.engineId, keys.engineIdLength, engine.id, engine.idLength);
}

void usmKeysWipe(UsmLocalKeys& keys) {
  usmWipe(keys.auth);
  usmWipe(keys.priv);
  keys = UsmLocalKeys();
}

size_t usmEncodeDiscovery(uint32_t msgId, const uint8_t* pdu, size_t pduLength, uint8_t* out,
                          size_t cap) {
  uint8_t scoped[kSnmpRequestMax];
  const size_t scopedLength = encodeScopedPdu(nullptr, 0, pdu, pduLength, scoped, sizeof scoped);
  if (scopedLength == 0) return 0;
  SnmpV3Header header;
  header.msgId = msgId;
  header.flags = kV3FlagReportable;
  const UsmSecurityParams none;
  return encodeSnmpV3Message(header, none, scoped, scopedLength, false, out, cap, nullptr);
}

size_t usmEncodeRequest(const UsmUser& user, const UsmLocalKeys& keys, const UsmEngine& engine,
                        int64_t nowMs, uint32_t msgId, uint64_t salt, const uint8_t* pdu,
                        size_t pduLength, uint8_t* out, size_t cap) {
  if (user.nameLength == 0 || !usmKeysFit(keys, engine)) return 0;
  const bool auth = user.level != UsmLevel::NoAuthNoPriv, priv = user.level == UsmLevel::AuthPriv;
  uint8_t scoped[kSnmpRequestMax];
  const size_t scopedLength =
      encodeScopedPdu(engine.id, engine.idLength, pdu, pduLength, scoped, sizeof scoped);
  if (scopedLength == 0) return 0;

  UsmSecurityParams usm;
  std::memcpy(usm.engineId, engine.id, engine.idLength);
  usm.engineIdLength = engine.idLength;
  usm.boots = engine.boots;
  usm.time = usmEngineTime(engine, nowMs);
  std::memcpy(usm.userName, user.name, user.nameLength);
  usm.userLength = user.nameLength;
  usm.authLength = auth ? uint32_t(usmMacLength(user.auth)) : 0;  // zeros until signed
  SnmpV3Header header;
  header.msgId = msgId;
  header.flags = uint8_t(kV3FlagReportable | (auth ? kV3FlagAuth : 0) | (priv ? kV3FlagPriv : 0));

  uint8_t sealed[kSnmpRequestMax];
  const uint8_t* body = scoped;
  if (priv) {
    saltBytes(salt, usm.privParams);
    usm.privLength = kUsmSaltSize;
    if (!usmAesCfb(true, keys.priv, usm.boots, usm.time, usm.privParams, scoped, scopedLength,
                   sealed))
      return 0;
    body = sealed;
  }
  size_t authOffset = 0;
  const size_t size =
      encodeSnmpV3Message(header, usm, body, scopedLength, priv, out, cap, &authOffset);
  usmWipe(scoped, sizeof scoped);
  if (size == 0) return 0;
  if (auth && !usmMac(user.auth, keys.auth, out, size, out + authOffset)) return 0;
  return size;
}

UsmIncoming usmReadIncoming(const uint8_t* data, size_t n, const UsmPending& pending,
                            int64_t nowMs, uint8_t* scratch, size_t scratchCap,
                            UsmReceived& out) {
  out = UsmReceived();
  SnmpV3Message m;
  if (!pending.engine || !decodeSnmpV3Message(data, n, m)) return UsmIncoming::Dropped;
  if (m.header.msgId != pending.msgId) return UsmIncoming::Foreign;
  UsmEngine& engine = *pending.engine;
  const bool discovery = pending.user == nullptr;
  const bool authentic = m.header.flags & kV3FlagAuth;
  if (m.usm.engineIdLength < kUsmEngineIdMin) return UsmIncoming::Dropped;
  if (!discovery && !sameBytes(m.usm.engineId, m.usm.engineIdLength, engine.id, engine.idLength))
    return UsmIncoming::Dropped;

  // Authentication: the HMAC over the whole message with its own parameters zeroed.
  if (authentic) {
    if (discovery || pending.user->level == UsmLevel::NoAuthNoPriv || !pending.keys ||
        !usmKeysFit(*pending.keys, engine) || !scratch || scratchCap < n)
      return UsmIncoming::Dropped;
    const UsmUser& user = *pending.user;
    if (!sameBytes(m.usm.userName, m.usm.userLength, user.name, user.nameLength) ||
        m.usm.authLength != usmMacLength(user.auth))
      return UsmIncoming::Dropped;
    std::memcpy(scratch, data, n);
    std::memset(scratch + m.authOffset, 0, m.usm.authLength);
    uint8_t mac[kUsmMacMax];
    if (!usmMac(user.auth, pending.keys->auth, scratch, n, mac) ||
        !usmMacEqual(mac, data + m.authOffset, m.usm.authLength))
      return UsmIncoming::Dropped;
    if (!inTimeWindow(engine, m.usm, nowMs)) return UsmIncoming::Dropped;
  }

  const uint8_t* scoped = data + m.dataStart;
  if (m.encrypted) {
    if (pending.user->level != UsmLevel::AuthPriv || scratchCap < m.dataLength ||
        !usmAesCfb(false, pending.keys->priv, m.usm.boots, m.usm.time, m.usm.privParams,
                   data + m.dataStart, m.dataLength, scratch))
      return UsmIncoming::Dropped;
    scoped = scratch;
  }
  SnmpScopedPdu s;
  if (!decodeScopedPdu(scoped, m.dataLength, s)) return UsmIncoming::Dropped;

  if (s.pduTag == 0xA8) {  // Report
    out.report = reportOf(scoped + s.pduStart, s.pduLength);
    // The agent signs a time-window report so that its clock can be trusted.
    if (out.report == UsmReport::NotInTimeWindow && !authentic) return UsmIncoming::Dropped;
    if (discovery) {
      if (out.report != UsmReport::UnknownEngine || m.usm.boots >= kUsmBootsMax)
        return UsmIncoming::Dropped;
      std::memcpy(engine.id, m.usm.engineId, m.usm.engineIdLength);
      engine.idLength = m.usm.engineIdLength;
      setClock(engine, m.usm.boots, m.usm.time, nowMs, false);
    }
    return UsmIncoming::Report;
  }
  if (s.pduTag != 0xA2 || discovery) return UsmIncoming::Dropped;
  // A Response comes at the request's level, from the engine's default context, for the user.
  const UsmUser& user = *pending.user;
  if (authentic != (user.level != UsmLevel::NoAuthNoPriv) ||
      m.encrypted != (user.level == UsmLevel::AuthPriv) ||
      !sameBytes(m.usm.userName, m.usm.userLength, user.name, user.nameLength) ||
      !sameBytes(s.contextEngineId, s.contextEngineIdLength, engine.id, engine.idLength) ||
      s.contextNameLength != 0)
    return UsmIncoming::Dropped;
  out.pdu = scoped + s.pduStart;
  out.pduLength = s.pduLength;
  return UsmIncoming::Response;
}
