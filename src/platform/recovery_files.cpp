#include "platform/recovery_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/byte_io.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kPrefix = "run-";
constexpr std::string_view kDiagram = ".m2d";

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Makes dir and its missing parents, private to the user (as the state folders should be).
bool makePrivateDirs(const std::string& dir) {
  struct stat st{};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makePrivateDirs(dir.substr(0, slash)))
    return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Opens and locks path without waiting; -1 when another process holds it.
int lockFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

std::string recoveryDir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/quorvandel";
  const std::string home = homeDir();
  return home.empty() ? std::string() : home + "/.local/state/quorvandel";
}

std::string recoveryDiagramPath(const RecoveryRun& run) {
  return run.dir + "/" + run.name + std::string(kDiagram);
}

std::string recoveryNamePath(const RecoveryRun& run) { return run.dir + "/" + run.name + ".txt"; }

void nameRecoveryRun(RecoveryRun& run, const std::string& dir) {
  static int runs = 0;  // a process may start the program more than once (tests do)
  run.dir = dir;
  run.name = std::string(kPrefix) + std::to_string(getpid()) + "-" +
             std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
             std::to_string(++runs);
}

bool holdRecoveryRun(RecoveryRun& run) {
  if (run.lockFd >= 0) return true;
  if (run.dir.empty() || !makePrivateDirs(run.dir)) return false;
  run.lockFd = lockFile(run.dir + "/" + run.name + ".lock");
  return run.lockFd >= 0;
}

void endRecoveryRun(RecoveryRun& run) {
  if (run.dir.empty()) return;
  std::remove(recoveryDiagramPath(run).c_str());
  std::remove(recoveryNamePath(run).c_str());
  if (run.lockFd >= 0) std::remove((run.dir + "/" + run.name + ".lock").c_str());
  closeFd(run.lockFd);
}

void leaveRecoveryRun(RecoveryRun& run) { closeFd(run.lockFd); }

bool findLeftRecovery(const std::string& dir, LeftRecovery& out) {
  DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
  if (!d) return false;
  LeftRecovery best;
  while (dirent* entry = readdir(d)) {
    const std::string_view file = entry->d_name;
    if (file.substr(0, kPrefix.size()) != kPrefix || !endsWith(file, kDiagram)) continue;
    const std::string stem = dir + "/" + std::string(file.substr(0, file.size() - kDiagram.size()));
    struct stat st{};
    if (stat((stem + std::string(kDiagram)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (best.lockFd >= 0 && int64_t(st.st_mtime) <= best.modified) continue;
    // A lock another process holds: its run goes on, and so do its files.
    const int fd = lockFile(stem + ".lock");
    if (fd < 0) continue;
    closeFd(best.lockFd);
    best.diagramPath = stem + std::string(kDiagram);
    best.namePath = stem + ".txt";
    best.lockPath = stem + ".lock";
    best.lockFd = fd;
    best.modified = int64_t(st.st_mtime);
  }
  closedir(d);
  if (best.lockFd < 0) return false;
  out = best;
  return true;
}

std::string leftRecoveryName(const LeftRecovery& left) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(left.namePath, bytes, 64 * 1024)) return {};
  return std::string(bytes.begin(), bytes.end());
}

void leaveLeftRecovery(LeftRecovery& left) { closeFd(left.lockFd); }

void dropLeftRecovery(LeftRecovery& left) {
  if (left.lockFd < 0) return;
  std::remove(left.diagramPath.c_str());
  std::remove(left.namePath.c_str());
  std::remove(left.lockPath.c_str());
  closeFd(left.lockFd);
}
