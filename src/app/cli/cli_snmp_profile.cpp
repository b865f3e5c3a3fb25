// "snmp-profile": the SNMPv3 profiles of the user's profiles file, added, listed and removed
// from the command line. Passphrases never come from the arguments (they would show in the
// process list and the shell's history): "add" reads them from the terminal without echo, or
// as the first and second lines of a standard input that is not a terminal. "list" shows
// names, users, levels and protocols, never a passphrase.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_work.h"
#include "common/fixed_text.h"
#include "discovery/snmp_profiles.h"

namespace {

// The longest line read for a passphrase: longer ones are refused, not cut.
constexpr size_t kLineMax = 1024;

// Reads one line of the standard input byte by byte (so that nothing after it is taken from
// the stream), without its line break. False at the end of the input before any byte, on an
// error, an interruption or a line longer than kLineMax.
bool readLine(std::string& out, bool& tooLong) {
  out.clear();
  tooLong = false;
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR && !interruptSignal()) continue;
    if (n < 0) return false;
    if (n == 0) return any;
    any = true;
    if (c == '\n') break;
    if (out.size() >= kLineMax) {
      tooLong = true;
      continue;  // read to the end of the line all the same
    }
    out += c;
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return !tooLong;
}

// Turns the terminal's echo off while it lives.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= tcflag_t(~ECHO);
    quiet.c_lflag |= ECHONL;
    on_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (on_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool on() const { return on_; }

 private:
  termios saved_{};
  bool on_ = false;
};

// One passphrase: asked for on a terminal, else the next line of the standard input.
bool readPassphrase(const char* what, char* out, size_t cap, std::string& error) {
  std::string line;
  bool tooLong = false, ok = false;
  if (isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s passphrase: ", what);
    std::fflush(stderr);
    const EchoOff quiet;
    if (!quiet.on()) {
      error = "cannot turn the terminal's echo off";
      return false;
    }
    ok = readLine(line, tooLong);
  } else {
    ok = readLine(line, tooLong);
  }
  if (!ok) {
    error = interruptSignal() ? "interrupted"
            : tooLong         ? std::string("the ") + what + " passphrase is too long"
                              : std::string("no ") + what + " passphrase was given";
  } else if (line.size() >= cap) {
    error = std::string("the ") + what + " passphrase is too long";
    ok = false;
  } else {
    copyFixed(out, cap, line.c_str());
  }
  usmWipe(&line[0], line.size());
  return ok;
}

void printProfiles(const SnmpProfiles& profiles, FILE* out) {
  if (profiles.count == 0) {
    std::fprintf(out, "No SNMPv3 profiles.\n");
    return;
  }
  std::fprintf(out, "%-20s %-20s %-13s %-7s %s\n", "NAME", "USER", "LEVEL", "AUTH", "PRIV");
  for (int32_t i = 0; i < profiles.count; ++i) {
    const SnmpProfile& p = profiles.profiles[i];
    const char* auth = p.level == UsmLevel::NoAuthNoPriv ? "-" : snmpAuthName(p.auth);
    const char* priv = p.level == UsmLevel::AuthPriv ? snmpPrivName(p.priv) : "-";
    std::fprintf(out, "%-20s %-20s %-13s %-7s %s\n", p.name, p.user, snmpLevelName(p.level),
                 auth, priv);
  }
}

// The profile "add" describes, its passphrases read; 2 for bad usage, 1 for another failure.
int profileToAdd(const CliArgs& a, SnmpProfile& p, std::string& error) {
  const std::string& name = a.positional[1];
  if (!a.has("user")) {
    error = "missing option '--user'";
    return 2;
  }
  if (!a.has("level")) {
    error = "missing option '--level'";
    return 2;
  }
  if (!parseSnmpLevel(a.option("level").c_str(), p.level)) {
    error = "bad level '" + a.option("level") + "' (noAuthNoPriv, authNoPriv or authPriv)";
    return 2;
  }
  const bool auth = p.level != UsmLevel::NoAuthNoPriv, priv = p.level == UsmLevel::AuthPriv;
  if (!auth && a.has("auth")) {
    error = "noAuthNoPriv takes no '--auth'";
    return 2;
  }
  if (!priv && a.has("priv")) {
    error = "only authPriv takes '--priv'";
    return 2;
  }
  p.auth = auth ? UsmAuth::Sha256 : UsmAuth::None;
  p.priv = priv ? UsmPriv::Aes128 : UsmPriv::None;
  if (a.has("auth") && !parseSnmpAuth(a.option("auth").c_str(), p.auth)) {
    error = "bad authentication protocol '" + a.option("auth") + "' (sha, sha256 or sha512)";
    return 2;
  }
  if (a.has("priv") && !parseSnmpPriv(a.option("priv").c_str(), p.priv)) {
    error = "bad privacy protocol '" + a.option("priv") + "' (aes128)";
    return 2;
  }
  if (name.size() > kSnmpProfileNameMax || a.option("user").size() > kUsmUserMax) {
    error = name.size() > kSnmpProfileNameMax ? "the profile name is too long"
                                              : "the user name is too long";
    return 2;
  }
  copyFixed(p.name, name.c_str());
  copyFixed(p.user, a.option("user").c_str());
  // A problem of the name or the user is one of usage: found before any passphrase is asked.
  SnmpProfile unchecked = p;
  if (auth) copyFixed(unchecked.authPass, "passphrase");
  if (priv) copyFixed(unchecked.privPass, "passphrase");
  if (const std::string problem = snmpProfileProblem(unchecked); !problem.empty()) {
    error = problem;
    return 2;
  }
  if (auth && !readPassphrase("Authentication", p.authPass, sizeof p.authPass, error)) return 1;
  if (priv && !readPassphrase("Privacy", p.privPass, sizeof p.privPass, error)) return 1;
  if (const std::string problem = snmpProfileProblem(p); !problem.empty()) {
    error = problem;
    return 1;
  }
  return 0;
}

}  // namespace

int snmpProfileCommand(const CliArgs& a, std::string& error, FILE* out) {
  const std::string action = a.positional.empty() ? "" : a.positional[0];
  const size_t wanted = action == "list" ? 1 : 2;
  if (action != "add" && action != "list" && action != "remove") {
    error = "unknown action '" + action + "' (add, list or remove)";
    return 2;
  }
  if (a.positional.size() != wanted) {
    error = a.positional.size() < wanted ? "missing profile name"
                                         : "unexpected argument '" + a.positional[wanted] + "'";
    return 2;
  }
  if (action != "add") {
    for (const char* option : {"user", "level", "auth", "priv"}) {
      if (a.has(option)) {
        error = std::string("'--") + option + "' is an option of 'add'";
        return 2;
      }
    }
  }
  const std::string path = snmpProfilesPath();
  if (path.empty()) {
    error = "no folder for the SNMPv3 profiles is known (no home folder)";
    return 1;
  }
  std::unique_ptr<SnmpProfiles> profiles(new (std::nothrow) SnmpProfiles());
  if (!profiles) {
    error = "no memory";
    return 1;
  }
  if (!readSnmpProfiles(path, *profiles, error)) return 1;
  int status = 0;
  if (action == "list") {
    printProfiles(*profiles, out);
  } else if (action == "remove") {
    if (!removeSnmpProfile(*profiles, a.positional[1].c_str())) {
      error = "no SNMPv3 profile named '" + a.positional[1] + "'";
      status = 1;
    } else if (!writeSnmpProfiles(path, *profiles, error)) {
      status = 1;
    } else {
      std::fprintf(out, "Removed the SNMPv3 profile %s.\n", a.positional[1].c_str());
    }
  } else {
    SnmpProfile p;
    status = profileToAdd(a, p, error);
    const bool replaced = findSnmpProfile(*profiles, p.name) >= 0;
    if (status == 0 && !putSnmpProfile(*profiles, p)) {
      error = "there are " + std::to_string(kSnmpProfileMax) + " profiles already";
      status = 1;
    }
    if (status == 0 && !writeSnmpProfiles(path, *profiles, error)) status = 1;
    if (status == 0)
      std::fprintf(out, "%s the SNMPv3 profile %s (user %s, %s) in %s.\n",
                   replaced ? "Replaced" : "Added", p.name, p.user, snmpLevelName(p.level),
                   path.c_str());
    wipeSnmpProfile(p);
  }
  wipeSnmpProfiles(*profiles);
  return status;
}
