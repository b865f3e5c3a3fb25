#pragma once
// Running remote-access buttons and command strings: the vectors of data/remote_command.h
// handed to the platform's program starter. A run succeeds once the program has been started;
// what it does afterwards is not watched, but for the terminal launcher of SSH and Telnet,
// which fails at once when it cannot open a terminal: its start is watched for that, briefly.
//
// Every start that can fail takes an optional why, which then receives what the user is told
// after kRunCommandErrorText: the reason the command was refused, that its program was not
// found, or what the terminal launcher said.
#include <string>

#include "data/remote_command.h"

// What the user is told when a button's command could not be run.
constexpr const char* kRunCommandErrorText = "There was an error running this command.";

// How long the terminal launcher's start is watched at most: it hands over or fails within
// milliseconds, so this bounds only a launcher that does neither.
constexpr int kLauncherWatchMs = 2000;

// The vector as it will really start: a terminal vector names xterm when the desktop has no
// x-terminal-emulator. What the preview shows and what starts are both this.
void resolveStartedProgram(ArgVector& argv);

// Starts a built vector (resolved first), not watched. False when nothing could be started.
bool startArgVector(ArgVector argv, std::string* why = nullptr);

// Starts the vector of a definition of this protocol: SSH and Telnet through the terminal
// launcher, watched, so that its failure to open a terminal fails the run with the launcher's
// own words; everything else as startArgVector.
bool startRemoteCommand(int32_t protocol, ArgVector argv, std::string* why = nullptr);

// Resolves, builds and starts the definition at pos of the list. False (nothing started) on
// any resolution or expansion failure, or when the program could not be started.
bool runRemoteAccess(const RemoteAccessList& list, int32_t pos, const RemoteTarget& target,
                     const std::string& installDir, std::string* why = nullptr);

// The command-string launcher used by the help menu and the About window.
bool runCommandString(const char* command, const std::string& installDir);

// The message shown for a run that failed: kRunCommandErrorText, then the reason on a line of
// its own when there is one.
std::string runErrorMessage(const std::string& why);
