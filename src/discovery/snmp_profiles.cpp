#include "discovery/snmp_profiles.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/byte_io.h"
#include "common/fixed_text.h"
#include "platform/paths.h"

namespace {

constexpr size_t kFileMax = 1 << 20;  // far above 64 profiles

struct Name {
  const char* text;
  uint8_t value;
};
const Name kLevels[] = {{"noAuthNoPriv", uint8_t(UsmLevel::NoAuthNoPriv)},
                        {"authNoPriv", uint8_t(UsmLevel::AuthNoPriv)},
                        {"authPriv", uint8_t(UsmLevel::AuthPriv)}};
const Name kAuths[] = {{"md5", uint8_t(UsmAuth::Md5)},       {"sha", uint8_t(UsmAuth::Sha1)},
                       {"sha224", uint8_t(UsmAuth::Sha224)}, {"sha256", uint8_t(UsmAuth::Sha256)},
                       {"sha384", uint8_t(UsmAuth::Sha384)}, {"sha512", uint8_t(UsmAuth::Sha512)}};
const Name kPrivs[] = {{"aes128", uint8_t(UsmPriv::Aes128)}};

template <size_t N>
const char* nameOf(const Name (&names)[N], uint8_t value) {
  for (const Name& n : names)
    if (n.value == value) return n.text;
  return "";
}

template <size_t N>
bool parseName(const Name (&names)[N], const char* text, uint8_t& out) {
  if (!text) return false;
  for (const Name& n : names) {
    if (strcasecmp(n.text, text) == 0) {
      out = n.value;
      return true;
    }
  }
  return false;
}

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

std::string passphraseProblem(const char* what, const char* pass) {
  const size_t n = strnlen(pass, kSnmpPassphraseMax + 1);
  if (n < kUsmPassphraseMin)
    return std::string("the ") + what + " passphrase must have at least " +
           std::to_string(kUsmPassphraseMin) + " characters";
  if (n > kSnmpPassphraseMax)
    return std::string("the ") + what + " passphrase must have at most " +
           std::to_string(kSnmpPassphraseMax) + " characters";
  if (std::strpbrk(pass, "\r\n")) return std::string("the ") + what + " passphrase holds a line break";
  return {};
}

// Whether others than the owner may read the file, with the message that says so.
bool readableByOthers(const struct stat& st, const std::string& path, std::string& error) {
  if ((st.st_mode & (S_IRGRP | S_IROTH)) == 0) return false;
  error = path + " can be read by other users, and it holds SNMPv3 passphrases: it is not used. "
                 "Make it private with: chmod 600 " + path;
  return true;
}

// Makes every missing folder of the path, private to the user.
bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void put(std::string& out, const char* key, const char* value) {
  out += key;
  out += " = ";
  out += value;
  out += '\n';
}

// One line of a profile block into the profile; false for an unknown or repeated key or a
// value that does not parse.
bool readField(const std::string& line, SnmpProfile& p, unsigned& seen) {
  const size_t eq = line.find(" = ");
  if (eq == std::string::npos) return false;
  const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
  static const char* kKeys[] = {"user", "level", "auth", "priv", "auth-passphrase",
                                "priv-passphrase"};
  unsigned k = 0;
  while (k < 6 && key != kKeys[k]) ++k;
  if (k == 6 || (seen & (1u << k))) return false;
  seen |= 1u << k;
  uint8_t v = 0;
  switch (k) {
    case 0:
      if (value.size() > kUsmUserMax) return false;
      copyFixed(p.user, value.c_str());
      return true;
    case 1:
      if (!parseName(kLevels, value.c_str(), v)) return false;
      p.level = UsmLevel(v);
      return true;
    case 2:
      if (!parseName(kAuths, value.c_str(), v)) return false;
      p.auth = UsmAuth(v);
      return true;
    case 3:
      if (!parseName(kPrivs, value.c_str(), v)) return false;
      p.priv = UsmPriv(v);
      return true;
    case 4:
    case 5: {
      char* out = k == 4 ? p.authPass : p.privPass;
      if (value.size() > kSnmpPassphraseMax) return false;
      std::memcpy(out, value.data(), value.size());
      out[value.size()] = 0;
      return true;
    }
  }
  return false;
}

// A block starts with the level and protocols unset, so that a missing line is seen.
SnmpProfile emptyProfile(const std::string& name) {
  SnmpProfile p;
  copyFixed(p.name, name.c_str());
  p.auth = UsmAuth::None;
  p.priv = UsmPriv::None;
  return p;
}

bool parseProfiles(const std::string& text, SnmpProfiles& out, std::string& error) {
  size_t lineNo = 0, at = 0;
  bool open = false;  // a block has begun
  unsigned seen = 0;
  SnmpProfile p;
  auto finish = [&]() {
    if (!open) return true;
    if (!(seen & 2)) {  // no level line
      error = std::string("the profile ") + p.name + " has no level";
      return false;
    }
    const std::string problem = snmpProfileProblem(p);
    if (!problem.empty()) {
      error = std::string("the profile ") + p.name + ": " + problem;
      return false;
    }
    if (findSnmpProfile(out, p.name) >= 0) {
      error = std::string("the profile ") + p.name + " is there twice";
      return false;
    }
    if (!putSnmpProfile(out, p)) {
      error = "more than " + std::to_string(kSnmpProfileMax) + " profiles";
      return false;
    }
    return true;
  };
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line[0] == '[') {
      if (!finish()) return false;  // the message names the profile
      if (line.size() < 3 || line.back() != ']') {
        error = where + "a profile name in brackets was expected";
        return false;
      }
      p = emptyProfile(line.substr(1, line.size() - 2));
      if (line.size() - 2 > kSnmpProfileNameMax) p.name[0] = 0;  // refused by the check
      open = true;
      seen = 0;
      continue;
    }
    if (!open || !readField(line, p, seen)) {
      error = where + "not a field of a profile (or one given twice)";
      return false;
    }
  }
  return finish();
}

}  // namespace

std::string snmpProfilesPath() {
  const std::string dir = configDir();
  return dir.empty() ? std::string() : dir + "/" + kSnmpProfilesFile;
}

std::string snmpProfileProblem(const SnmpProfile& p) {
  const size_t nameLength = strnlen(p.name, sizeof p.name);
  if (nameLength == 0 || nameLength > kSnmpProfileNameMax)
    return "a profile name of 1 to " + std::to_string(kSnmpProfileNameMax) + " characters is needed";
  for (size_t i = 0; i < nameLength; ++i)
    if (!nameChar(p.name[i])) return "a profile name holds only letters, digits, '.', '_' and '-'";
  const size_t userLength = strnlen(p.user, sizeof p.user);
  if (userLength == 0 || userLength > kUsmUserMax)
    return "a user name of 1 to " + std::to_string(kUsmUserMax) + " characters is needed";
  for (size_t i = 0; i < userLength; ++i)
    if (uint8_t(p.user[i]) < 0x20 || uint8_t(p.user[i]) == 0x7F)
      return "the user name holds a control character";
  const bool auth = p.level != UsmLevel::NoAuthNoPriv, priv = p.level == UsmLevel::AuthPriv;
  if (p.level != UsmLevel::NoAuthNoPriv && p.level != UsmLevel::AuthNoPriv &&
      p.level != UsmLevel::AuthPriv)
    return "the level is noAuthNoPriv, authNoPriv or authPriv";
  if (auth != (p.auth != UsmAuth::None))
    return auth ? "an authentication protocol is needed" : "noAuthNoPriv takes no authentication";
  if (auth && usmKeyLength(p.auth) == 0) return "unknown authentication protocol";
  if (priv != (p.priv != UsmPriv::None))
    return priv ? "a privacy protocol is needed" : "only authPriv takes privacy";
  if (priv && p.priv != UsmPriv::Aes128) return "unknown privacy protocol";
  if (!auth && p.authPass[0]) return "noAuthNoPriv takes no passphrase";
  if (!priv && p.privPass[0]) return "only authPriv takes a privacy passphrase";
  std::string problem;
  if (auth) problem = passphraseProblem("authentication", p.authPass);
  if (problem.empty() && priv) problem = passphraseProblem("privacy", p.privPass);
  return problem;
}

bool readSnmpProfiles(const std::string& path, SnmpProfiles& out, std::string& error) {
  wipeSnmpProfiles(out);
  error.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) error = "cannot read " + path + ": " + std::strerror(errno);
  if (ok && !S_ISREG(st.st_mode)) {
    error = path + " is not a file";
    ok = false;
  }
  if (ok && readableByOthers(st, path, error)) ok = false;
  if (ok && size_t(st.st_size) > kFileMax) {
    error = path + " is too large for a profiles file";
    ok = false;
  }
  std::string text;
  if (ok) {
    text.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < text.size()) {
      const ssize_t n = read(fd, &text[done], text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "cannot read " + path;
        ok = false;
      } else {
        done += size_t(n);
      }
    }
  }
  close(fd);
  if (ok && !parseProfiles(text, out, error)) {
    error = path + ", " + error;
    ok = false;
  }
  usmWipe(&text[0], text.size());
  if (!ok) wipeSnmpProfiles(out);
  return ok;
}

bool writeSnmpProfiles(const std::string& path, const SnmpProfiles& profiles,
                       std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "no folder for the SNMPv3 profiles is known (no home folder)";
    return false;
  }
  for (int32_t i = 0; i < profiles.count; ++i) {
    const std::string problem = snmpProfileProblem(profiles.profiles[i]);
    if (!problem.empty()) {
      error = std::string("the profile ") + profiles.profiles[i].name + ": " + problem;
      return false;
    }
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) {
    error = "cannot make the folder of " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && readableByOthers(st, path, error)) return false;

  std::string text =
      "# Quorvandel's SNMPv3 profiles. Keep this file private (chmod 600): it holds "
      "passphrases.\n";
  for (int32_t i = 0; i < profiles.count; ++i) {
    const SnmpProfile& p = profiles.profiles[i];
    text += "\n[";
    text += p.name;
    text += "]\n";
    put(text, "user", p.user);
    put(text, "level", snmpLevelName(p.level));
    if (p.level != UsmLevel::NoAuthNoPriv) put(text, "auth", snmpAuthName(p.auth));
    if (p.level == UsmLevel::AuthPriv) put(text, "priv", snmpPrivName(p.priv));
    if (p.level != UsmLevel::NoAuthNoPriv) put(text, "auth-passphrase", p.authPass);
    if (p.level == UsmLevel::AuthPriv) put(text, "priv-passphrase", p.privPass);
  }
  const bool ok = writeFileAtomic(path, text.data(), text.size(), NewFileAccess::kPrivate);
  usmWipe(&text[0], text.size());
  if (!ok) error = "cannot write " + path;
  return ok;
}

int32_t findSnmpProfile(const SnmpProfiles& profiles, const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < profiles.count; ++i)
    if (std::strcmp(profiles.profiles[i].name, name) == 0) return i;
  return -1;
}

bool putSnmpProfile(SnmpProfiles& profiles, const SnmpProfile& profile) {
  const int32_t at = findSnmpProfile(profiles, profile.name);
  if (at >= 0) {
    wipeSnmpProfile(profiles.profiles[at]);
    profiles.profiles[at] = profile;
    return true;
  }
  if (profiles.count >= kSnmpProfileMax) return false;
  profiles.profiles[profiles.count++] = profile;
  return true;
}

bool removeSnmpProfile(SnmpProfiles& profiles, const char* name) {
  const int32_t at = findSnmpProfile(profiles, name);
  if (at < 0) return false;
  for (int32_t i = at; i + 1 < profiles.count; ++i) profiles.profiles[i] = profiles.profiles[i + 1];
  wipeSnmpProfile(profiles.profiles[--profiles.count]);
  return true;
}

bool snmpProfileUser(const SnmpProfile& profile, UsmUser& user) {
  if (!snmpProfileProblem(profile).empty()) {
    usmUserWipe(user);
    return false;
  }
  return usmUserMake(user, profile.user, profile.level, profile.auth, profile.authPass,
                     profile.priv, profile.privPass);
}

void wipeSnmpProfile(SnmpProfile& profile) {
  usmWipe(&profile, sizeof profile);
  profile = SnmpProfile();
}

void wipeSnmpProfiles(SnmpProfiles& profiles) {
  for (int32_t i = 0; i < profiles.count && i < kSnmpProfileMax; ++i)
    wipeSnmpProfile(profiles.profiles[i]);
  profiles.count = 0;
}

const char* snmpLevelName(UsmLevel level) { return nameOf(kLevels, uint8_t(level)); }
const char* snmpAuthName(UsmAuth auth) { return nameOf(kAuths, uint8_t(auth)); }
const char* snmpPrivName(UsmPriv priv) { return nameOf(kPrivs, uint8_t(priv)); }

bool parseSnmpLevel(const char* text, UsmLevel& out) {
  uint8_t v = 0;
  if (!parseName(kLevels, text, v)) return false;
  out = UsmLevel(v);
  return true;
}

bool parseSnmpAuth(const char* text, UsmAuth& out) {
  uint8_t v = 0;
  if (!parseName(kAuths, text, v)) return false;
  out = UsmAuth(v);
  return true;
}

bool parseSnmpPriv(const char* text, UsmPriv& out) {
  uint8_t v = 0;
  if (!parseName(kPrivs, text, v)) return false;
  out = UsmPriv(v);
  return true;
}
