#pragma once
// The SNMPv3 client: the requests snmpRequest sends (GET, GETNEXT, GETBULK of one or more
// bindings), sent with a user of the User-based Security Model, and the session a discovery
// run keeps of its users and of the agents' engines.
//
// The first request to an agent discovers its engine (one extra exchange, RFC 3414 4); every
// later request, whatever user it is for, uses what was learned. When the agent says our clock
// for it is wrong (an authenticated notInTimeWindow report) the request is sent once more with
// the clock it gave. Incoming datagrams that fail the security checks (usm_security.h) or the
// reply checks (snmp_message.h) are dropped and the exchange goes on waiting for the real
// answer until its deadline, so neither a forged nor a replayed datagram can end it.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/snmp_client.h"
#include "discovery/usm_security.h"

// One request with the user to the agent at addr and port. engine is the agent's engine as
// known so far (discovered first when its id is empty); keys are the user's keys for it
// (localised when they belong to another engine). True when the agent answered: resp holds
// the bindings or the agent's error status. False on a time-out, or when the agent refused the
// request: resp.refusal then says why. A refusal is a report, or an authorizationError (the
// agent's access control refuses the user at this level). An agent drops a request it cannot
// decrypt without a word: after such a silence at authPriv the request is sent once more
// authenticated only, and an authentic answer to that tells a wrong privacy passphrase.
bool snmpV3Request(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                   uint16_t port, const UsmUser& user, UsmEngine& engine, UsmLocalKeys& keys,
                   int timeoutMs = kSnmpTimeoutMs);

// The engine discovery alone: true when the agent's report gave its engine id.
bool snmpV3Discover(const uint8_t addr[4], uint16_t port, UsmEngine& engine,
                    int timeoutMs = kSnmpTimeoutMs);

// The text a credential starts with when it names an SNMPv3 profile: "v3:NAME".
constexpr const char* kSnmpV3CredentialPrefix = "v3:";

// The profile name of a "v3:NAME" credential, or null for a community.
const char* snmpV3ProfileOf(const char* credential);

// The SNMPv3 side of one discovery run, used by its worker only: the users made from the
// profiles it may use, and the engines of the agents it met, so that each agent costs one
// engine discovery however many profiles are tried on it and however often it is read.
struct SnmpV3Session {
  struct User {
    std::string profile;
    UsmUser user;
  };
  struct Agent {
    uint8_t address[4] = {};
    uint16_t port = 0;
    UsmEngine engine;
    std::vector<UsmLocalKeys> keys;  // one per user, localised when first used
  };
  std::vector<User> users;
  std::vector<Agent> agents;
  int timeoutMs = kSnmpTimeoutMs;

  SnmpV3Session() = default;
  SnmpV3Session(const SnmpV3Session&) = delete;
  SnmpV3Session& operator=(const SnmpV3Session&) = delete;
  ~SnmpV3Session();  // wipes every key
};

// Adds the user of a profile (a profile of the same name is replaced). False when memory runs
// out.
bool snmpV3SessionAddUser(SnmpV3Session& session, const std::string& profile,
                          const UsmUser& user);
void snmpV3SessionClear(SnmpV3Session& session);

// One request with the profile's user to the agent. False as snmpV3Request, and when the
// session has no user of that profile (resp.refusal Other).
bool snmpV3SessionRequest(SnmpV3Session& session, const char* profile, const SnmpRequest& req,
                          SnmpResponse& resp, const uint8_t addr[4], uint16_t port);
