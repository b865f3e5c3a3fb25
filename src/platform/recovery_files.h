#pragma once
// Where a running program keeps the diagram it could lose in a crash, and how a later run finds
// what an earlier one left behind.
//
// The folder is $XDG_STATE_HOME/quorvandel/ (when that is an absolute path), else
// ~/.local/state/quorvandel/, made private (0700) when it is first needed. Each run has a name
// of its own ("run-<process id>-<start time>-<count>") and, once it keeps anything, holds an exclusive
// lock (flock) on "<name>.lock" for as long as it runs: the lock goes with the process however
// it ends, so files whose lock can be taken belong to a run that ended without removing them.
// A run keeps "<name>.m2d", the diagram, and "<name>.txt", the diagram's own file name, both
// written atomically and readable by the user alone (they may hold SNMP communities). Two
// programs running at once never share a name.
#include <cstdint>
#include <string>

// The folder; empty when neither XDG_STATE_HOME nor a home directory is known.
std::string recoveryDir();

// This run's files.
struct RecoveryRun {
  std::string dir;   // empty: this run keeps nothing
  std::string name;  // "run-<pid>-<start time>-<count>"
  int lockFd = -1;   // held while the run keeps files
};
std::string recoveryDiagramPath(const RecoveryRun& run);
std::string recoveryNamePath(const RecoveryRun& run);

// Names the run in the folder (no file yet).
void nameRecoveryRun(RecoveryRun& run, const std::string& dir);
// Makes the folder and takes the run's lock, unless held already. False when either fails.
bool holdRecoveryRun(RecoveryRun& run);
// Removes the run's files and lets its lock go (nothing is left behind).
void endRecoveryRun(RecoveryRun& run);
// Lets the lock go and leaves the files (the end of a run that could not save its work).
void leaveRecoveryRun(RecoveryRun& run);

// What an earlier run left: its files, and its lock, now held by this run, so that no other
// program starting now offers them too.
struct LeftRecovery {
  std::string diagramPath, namePath, lockPath;
  int lockFd = -1;
  int64_t modified = 0;  // seconds since the epoch
};
// The newest diagram a run that ended without removing it left in dir. False when none.
bool findLeftRecovery(const std::string& dir, LeftRecovery& out);
// The file name it was saved under ("" for a diagram never saved).
std::string leftRecoveryName(const LeftRecovery& left);
// Removes its files and lets its lock go; or lets the lock go and leaves the files (for a later
// start to offer again).
void dropLeftRecovery(LeftRecovery& left);
void leaveLeftRecovery(LeftRecovery& left);
