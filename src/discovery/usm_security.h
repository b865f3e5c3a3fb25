#pragma once
// The User-based Security Model (RFC 3414) on the side that sends requests: the user's keys,
// what we know of one agent's engine (its id, boots and time), the request messages we send,
// and the checks every incoming message must pass before its PDU is read.
//
// An incoming message is used only when it answers the request's msgID, names the engine and
// the user the request named, carries a valid HMAC (when authenticated) at the request's
// security level, lies inside the time window and decrypts to a well-formed scopedPDU of the
// engine's context. Everything else is dropped. Reports (unknown engine, unknown user, wrong
// digest, ...) say why an agent refused a request; the agent cannot authenticate most of them,
// so they are taken only for the msgID of the request they answer.
#include <cstddef>
#include <cstdint>

#include "discovery/snmpv3_message.h"
#include "discovery/usm_crypto.h"

enum class UsmLevel : uint8_t { NoAuthNoPriv = 0, AuthNoPriv = 1, AuthPriv = 2 };

constexpr uint32_t kUsmTimeWindow = 150;       // seconds
constexpr uint32_t kUsmBootsMax = 2147483647;  // an engine at this many boots is latched
constexpr size_t kUsmPassphraseMin = 8;        // RFC 3414 A.1 advises no shorter passphrase

// A user's credentials ready for any engine: the keys the passphrases make, not yet localised.
struct UsmUser {
  uint8_t name[kUsmUserMax] = {};
  uint32_t nameLength = 0;
  UsmLevel level = UsmLevel::NoAuthNoPriv;
  UsmAuth auth = UsmAuth::None;
  UsmPriv priv = UsmPriv::None;
  UsmKey authKey, privKey;
};

// Makes the user's keys (a million bytes hashed per passphrase). The level decides which of the
// protocols and passphrases are needed; they must then be given (passphrases of at least
// kUsmPassphraseMin characters). False, user cleared, when anything is missing or out of range.
bool usmUserMake(UsmUser& user, const char* name, UsmLevel level, UsmAuth auth,
                 const char* authPass, UsmPriv priv, const char* privPass);
void usmUserWipe(UsmUser& user);

// What we know of one agent's engine.
struct UsmEngine {
  uint8_t id[kUsmEngineIdMax] = {};
  uint32_t idLength = 0;        // 0 until discovered
  uint32_t boots = 0;
  uint32_t time = 0;            // the engine's time at `at`
  int64_t at = 0;               // our clock (milliseconds) when `time` was learned
  uint32_t latestTime = 0;      // the latest time an authentic message carried
  bool synchronised = false;    // boots and time came from an authentic message
};

// Our notion of the engine's time now.
uint32_t usmEngineTime(const UsmEngine& engine, int64_t nowMs);

// The user's keys localised to one engine.
struct UsmLocalKeys {
  UsmKey auth, priv;
  uint8_t engineId[kUsmEngineIdMax] = {};
  uint32_t engineIdLength = 0;  // the engine they belong to; 0 before localising
};

// Localises the user's keys to the engine. False (keys cleared) when the engine is unknown.
bool usmLocalize(const UsmUser& user, const UsmEngine& engine, UsmLocalKeys& keys);
bool usmKeysFit(const UsmLocalKeys& keys, const UsmEngine& engine);
void usmKeysWipe(UsmLocalKeys& keys);

// The engine discovery request (RFC 3414 4): no security, no engine id, no user, reportable;
// pdu is an encoded PDU (a GET of no binding). Returns its size, 0 when it does not fit.
size_t usmEncodeDiscovery(uint32_t msgId, const uint8_t* pdu, size_t pduLength, uint8_t* out,
                          size_t cap);

// A request at the user's level to a discovered engine: the scopedPDU of the engine's default
// context around pdu, encrypted with the salt when the level asks for privacy, signed when it
// asks for authentication. Returns its size, 0 on failure.
size_t usmEncodeRequest(const UsmUser& user, const UsmLocalKeys& keys, const UsmEngine& engine,
                        int64_t nowMs, uint32_t msgId, uint64_t salt, const uint8_t* pdu,
                        size_t pduLength, uint8_t* out, size_t cap);

enum class UsmReport : uint8_t {
  None,
  UnsupportedSecLevel,  // usmStatsUnsupportedSecLevels
  NotInTimeWindow,      // usmStatsNotInTimeWindows
  UnknownUser,          // usmStatsUnknownUserNames
  UnknownEngine,        // usmStatsUnknownEngineIDs
  WrongDigest,          // usmStatsWrongDigests
  DecryptionError,      // usmStatsDecryptionErrors
  Other,                // any other report
};

// What the request we wait for an answer to was.
struct UsmPending {
  uint32_t msgId = 0;
  const UsmUser* user = nullptr;        // null for the engine discovery
  const UsmLocalKeys* keys = nullptr;   // the user's keys for the engine
  UsmEngine* engine = nullptr;          // updated from authentic messages and by discovery
};

enum class UsmIncoming : uint8_t {
  Response,  // an authentic reply at the request's level: its PDU is at pdu
  Report,    // a report answering the request: `report` says which
  Foreign,   // a well-formed message with another msgID: not an answer to this request
  Dropped,   // anything else
};

struct UsmReceived {
  UsmReport report = UsmReport::None;
  const uint8_t* pdu = nullptr;  // the Response's PDU (tag included), in data or in scratch
  size_t pduLength = 0;
};

// Checks an incoming datagram against the pending request at our clock's nowMs. Decryption
// writes into scratch (at least n bytes). An engine discovery takes the engine id, boots and
// time of its report into *pending.engine (not yet synchronised); an authentic message whose
// boots and time are later than the engine's synchronises it (RFC 3414 3.2 step 7b).
UsmIncoming usmReadIncoming(const uint8_t* data, size_t n, const UsmPending& pending,
                            int64_t nowMs, uint8_t* scratch, size_t scratchCap,
                            UsmReceived& out);
