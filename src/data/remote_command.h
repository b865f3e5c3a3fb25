#pragma once
// What a remote-access button starts: the address resolved from the element, then the argument
// vector of the program for its protocol. Building is kept apart from starting so the exact
// vectors can be checked without running anything.
//
// Programs on this platform:
//   SSH     <install dir>/ssh [-6] ADDR -P PORT          (our terminal launcher)
//   TELNET  <install dir>/ssh -telnet [-6] ADDR -P PORT
//   HTTP(S) xdg-open http[s]://ADDR:PORT/PATH            (IPv6 in brackets; see webPath)
//   PING    x-terminal-emulator -e ping [-6] ADDR        (xterm when there is no such program)
//   RDP     xfreerdp /v:ADDR:PORT                        (IPv6 in brackets)
//   CUSTOM  the command's program and arguments, values substituted inside each argument
// A value taken from the element always stays inside one argument, so it can never become an
// extra argument or another program. Addresses and host names hold only what a host can be
// (isHostValue); in free commands a value never opens an argument with "-" unless it is the
// sign of an Integer field. Every port but that of PING and CUSTOM is 1..65535, whatever a file
// stored.
//
// The builders that can refuse take an optional why: on failure it receives a sentence for the
// user that says what stopped the command (the field missing, the character no host holds...).
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_def.h"
#include "data/l3.h"
#include "data/remote_access.h"

// What an element offers its remote-access commands.
struct RemoteTarget {
  const char* name = "";              // the element's name
  const DataDef* data = nullptr;      // its data fields
  const L3Device* device = nullptr;   // its device when it is an L3 Device, else null
};

using ArgVector = std::vector<std::string>;

constexpr const char* kTerminalProgram = "x-terminal-emulator";
constexpr const char* kTerminalFallback = "xterm";
constexpr const char* kUrlOpener = "xdg-open";
constexpr const char* kRdpClient = "xfreerdp";
constexpr const char* kSshLauncherName = "ssh";
constexpr size_t kMaxCustomParameters = 2046;

// True when a value can be a host name or address: ASCII letters, digits and ". _ : @ % -",
// not empty and not beginning with "-". With brackets, "[...]" around such a value (an IPv6
// literal as web addresses and the RDP client take it) passes too. A web address takes no "@"
// in its host (resolveRemoteAddress): there it would make what comes before it a user name.
bool isHostValue(const std::string& value, bool brackets = false);

// The path of a web address: always beginning with "/", so nothing in it can reach into the
// host part; every byte outside RFC 3986's path characters (letters, digits, "-._~",
// "!$&'()*+,;=", ":", "@", "/") percent-encoded, but a "%" that begins an escape already, the
// "?" of a query and the first "#" (a fragment), which stay as written.
std::string webPath(const char* path);

// Resolves the address of a definition that is not CUSTOM. False (nothing started) when the
// source gives nothing usable or the result is not a host value.
bool resolveRemoteAddress(const RemoteAccessDef& def, const RemoteTarget& target,
                          std::string& address, bool& ipv6, std::string* why = nullptr);

// The argument vector for a definition, CUSTOM included. False when the address cannot be
// resolved, the port is 0 where one is needed, or a CUSTOM command cannot be expanded.
bool buildRemoteCommand(const RemoteAccessDef& def, const RemoteTarget& target,
                        const std::string& installDir, ArgVector& argv,
                        std::string* why = nullptr);

// A CUSTOM command: the program is the text up to the first blank, CR or LF; the rest is split
// into arguments at blanks, tabs and line breaks (double quotes group, and are removed), then
// each argument is expanded: "%%" is "%", "%d<id>;" the value of data field <id>, "%i4<name>;"
// and "%i6<name>;" the first IPv4 / IPv6 address of the device's interface <name>.
bool buildCustomCommand(const char* command, const RemoteTarget& target, ArgVector& argv,
                        std::string* why = nullptr);

// The command-string launcher: "ssh USER HOST", "telnet USER HOST", "http TARGET",
// "https TARGET" or "mstsc ANY HOST" (tokens split at blanks and tabs, double quotes removed).
bool buildCommandString(const char* command, const std::string& installDir, ArgVector& argv);
