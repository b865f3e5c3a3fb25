#include "data/remote_launch.h"

#include "platform/spawn.h"

bool startArgVector(ArgVector argv) {
  if (argv.empty()) return false;
  if (argv[0] == kTerminalProgram && !programOnPath(kTerminalProgram)) argv[0] = kTerminalFallback;
  return spawnDetached(argv);
}

bool runRemoteAccess(const RemoteAccessList& list, int32_t pos, const RemoteTarget& target,
                     const std::string& installDir) {
  if (pos < 0 || pos >= list.count()) return false;
  ArgVector argv;
  if (!buildRemoteCommand(list.defs[pos], target, installDir, argv)) return false;
  return startArgVector(std::move(argv));
}

bool runCommandString(const char* command, const std::string& installDir) {
  ArgVector argv;
  if (!buildCommandString(command, installDir, argv)) return false;
  return startArgVector(std::move(argv));
}
