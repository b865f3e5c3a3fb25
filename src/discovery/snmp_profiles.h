#pragma once
// The user's SNMPv3 profiles: named credentials (user, security level, protocols and
// passphrases) kept in a private file of the user's, so that neither a diagram nor a command
// line ever holds a secret. A device found with a profile keeps "v3:NAME" in its community.
//
// The file is "snmp-profiles" in the config folder (platform/paths.h), a text file that only
// its owner may read: one block per profile,
//
//   [NAME]
//   user = alice
//   level = authPriv
//   auth = sha256
//   priv = aes128
//   auth-passphrase = ...
//   priv-passphrase = ...
//
// where a value is the rest of its line after " = ", taken as it stands. Blank lines and lines
// starting with '#' are skipped. A file that others may read is neither read nor written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "discovery/usm_security.h"

constexpr int32_t kSnmpProfileMax = 64;
constexpr size_t kSnmpProfileNameMax = 32;
constexpr size_t kSnmpPassphraseMax = 128;
constexpr const char* kSnmpProfilesFile = "snmp-profiles";

struct SnmpProfile {
  char name[kSnmpProfileNameMax + 1] = "";
  char user[kUsmUserMax + 1] = "";
  UsmLevel level = UsmLevel::AuthPriv;
  UsmAuth auth = UsmAuth::Sha256;  // None below authNoPriv
  UsmPriv priv = UsmPriv::Aes128;  // None below authPriv
  char authPass[kSnmpPassphraseMax + 1] = "";
  char privPass[kSnmpPassphraseMax + 1] = "";
};

struct SnmpProfiles {
  int32_t count = 0;
  SnmpProfile profiles[kSnmpProfileMax];
};

// <config folder>/snmp-profiles; empty when there is no config folder.
std::string snmpProfilesPath();

// What is wrong with a profile, or "" when nothing is: a name of 1..32 letters, digits, '.',
// '_' or '-'; a user of 1..32 printable characters; the protocols and passphrases (8..128
// characters, no line break) its level needs, and none that it does not.
std::string snmpProfileProblem(const SnmpProfile& profile);

// Reads the file. A file that does not exist holds no profiles. False, out empty and the
// reason in error, when the file may be read by others, is no regular file, or is damaged
// (the line is named).
bool readSnmpProfiles(const std::string& path, SnmpProfiles& out, std::string& error);

// Writes the profiles, creating the missing folders (mode 700) and the file (mode 600). False
// with the reason when it cannot, or when the file there may be read by others.
bool writeSnmpProfiles(const std::string& path, const SnmpProfiles& profiles,
                       std::string& error);

// The index of the profile of that name, or -1.
int32_t findSnmpProfile(const SnmpProfiles& profiles, const char* name);
// Adds the profile, or replaces the one of the same name. False when the list is full.
bool putSnmpProfile(SnmpProfiles& profiles, const SnmpProfile& profile);
// False when there is no profile of that name.
bool removeSnmpProfile(SnmpProfiles& profiles, const char* name);

// The USM user of a profile (the keys made from its passphrases); false for a profile with a
// problem.
bool snmpProfileUser(const SnmpProfile& profile, UsmUser& user);

// Clears the passphrases from memory.
void wipeSnmpProfile(SnmpProfile& profile);
void wipeSnmpProfiles(SnmpProfiles& profiles);

// The names used in the file and on the command line: "noAuthNoPriv", "authNoPriv",
// "authPriv"; "md5", "sha", "sha224", "sha256", "sha384", "sha512"; "aes128". The readers
// take them in any case and return false for anything else.
const char* snmpLevelName(UsmLevel level);
const char* snmpAuthName(UsmAuth auth);
const char* snmpPrivName(UsmPriv priv);
bool parseSnmpLevel(const char* text, UsmLevel& out);
bool parseSnmpAuth(const char* text, UsmAuth& out);
bool parseSnmpPriv(const char* text, UsmPriv& out);
