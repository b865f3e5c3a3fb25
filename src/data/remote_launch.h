#pragma once
// Running remote-access buttons and command strings: the vectors of data/remote_command.h
// handed to the platform's program starter. A run succeeds once the program has been started;
// what it does afterwards is not watched.
#include <string>

#include "data/remote_command.h"

// What the user is told when a button's command could not be run.
constexpr const char* kRunCommandErrorText = "There was an error running this command.";

// Starts a built vector. A terminal vector falls back to xterm when the desktop has no
// x-terminal-emulator. False when nothing could be started.
bool startArgVector(ArgVector argv);

// Resolves, builds and starts the definition at pos of the list. False (nothing started) on
// any resolution or expansion failure, or when the program could not be started.
bool runRemoteAccess(const RemoteAccessList& list, int32_t pos, const RemoteTarget& target,
                     const std::string& installDir);

// The command-string launcher used by the help menu and the About window.
bool runCommandString(const char* command, const std::string& installDir);
