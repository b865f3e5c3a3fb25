#include "data/remote_launch.h"

#include <cerrno>
#include <cstring>

#include "data/command_preview.h"
#include "platform/spawn.h"

namespace {

bool refuse(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Why argv could not be started, from the errno of the attempt.
std::string startFailure(const ArgVector& argv, int error) {
  const std::string program = argv.empty() ? std::string() : shownArgument(argv[0]);
  switch (error) {
    case ENOENT:
      if (!argv.empty() && argv[0] == kTerminalFallback)
        return std::string("No terminal program found: neither ") + kTerminalProgram + " nor " +
               kTerminalFallback + " is installed.";
      return program + ": program not found.";
    case EACCES:
      return program + ": not allowed to run it (not an executable file).";
    case E2BIG:
      return program + ": the argument list is too long.";
    case EINVAL:
      return "An argument holds a zero byte.";
  }
  return program + ": " + std::strerror(error) + ".";
}

// What a launcher wrote, fit for a message: control characters but line breaks become blanks,
// blanks and line breaks at the ends go.
std::string launcherWords(std::string text) {
  for (char& c : text)
    if ((static_cast<unsigned char>(c) < ' ' && c != '\n') || c == 0x7F) c = ' ';
  const size_t first = text.find_first_not_of(" \n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

bool startWatched(ArgVector argv, std::string* why) {
  SpawnStart start;
  int error = 0;
  if (!spawnWatched(argv, kLauncherWatchMs, start, &error))
    return refuse(why, startFailure(argv, error));
  if (!start.exited || start.status == 0) return true;
  std::string said = launcherWords(start.output);
  if (said.empty())
    said = "The terminal launcher ended with status " + std::to_string(start.status) + ".";
  return refuse(why, said);
}

}  // namespace

void resolveStartedProgram(ArgVector& argv) {
  if (!argv.empty() && argv[0] == kTerminalProgram && !programOnPath(kTerminalProgram))
    argv[0] = kTerminalFallback;
}

bool startArgVector(ArgVector argv, std::string* why) {
  if (argv.empty()) return refuse(why, "There is no program to start.");
  resolveStartedProgram(argv);
  int error = 0;
  if (!spawnDetached(argv, nullptr, &error)) return refuse(why, startFailure(argv, error));
  return true;
}

bool startRemoteCommand(int32_t protocol, ArgVector argv, std::string* why) {
  if ((protocol == kRaSSH || protocol == kRaTelnet) && !argv.empty())
    return startWatched(std::move(argv), why);
  return startArgVector(std::move(argv), why);
}

bool runRemoteAccess(const RemoteAccessList& list, int32_t pos, const RemoteTarget& target,
                     const std::string& installDir, std::string* why) {
  if (pos < 0 || pos >= list.count()) return refuse(why, "There is no such command.");
  const RemoteAccessDef& def = list.defs[size_t(pos)];
  ArgVector argv;
  if (!buildRemoteCommand(def, target, installDir, argv, why)) return false;
  return startRemoteCommand(def.protocol, std::move(argv), why);
}

bool runCommandString(const char* command, const std::string& installDir) {
  ArgVector argv;
  if (!buildCommandString(command, installDir, argv)) return false;
  // "ssh" and "telnet" start the terminal launcher.
  if (argv[0] == installDir + "/" + kSshLauncherName) return startWatched(std::move(argv), nullptr);
  return startArgVector(std::move(argv));
}

std::string runErrorMessage(const std::string& why) {
  return why.empty() ? kRunCommandErrorText : std::string(kRunCommandErrorText) + "\n" + why;
}
