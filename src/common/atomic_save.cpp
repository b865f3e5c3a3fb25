#include "common/atomic_save.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMarker[] = ".qvsave-";
constexpr size_t kMarkerLength = sizeof kMarker - 1;
constexpr size_t kRandomLength = 6;  // what mkostemp fills in
// The part of the target's name the temporary name repeats: enough for a person to see whose
// it is, short enough that the whole name fits the file system's 255 bytes.
constexpr size_t kNameKept = 200;
// A temporary file untouched for this long belongs to a save that will never finish.
constexpr time_t kStaleSeconds = 60 * 60;
constexpr int kMaxLinks = 40;

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool processGone(long pid) {
  return pid > 0 && pid <= INT_MAX && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

mode_t currentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool saveTarget(const std::string& path, std::string& target) {
  std::string p = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p;  // the file itself, or the name a new file gets
      return true;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(p.c_str(), link, sizeof link);
    if (n <= 0 || size_t(n) >= sizeof link) return false;
    const std::string to(link, size_t(n));
    p = to[0] == '/' ? to : inFolder(folderOf(p), to);
  }
  return false;
}

bool isSaveTemporaryName(const char* name, long* pid) {
  const size_t length = std::strlen(name);
  // ".", at least one character of the name, the marker, a pid, "-", the random part.
  if (length < 1 + 1 + kMarkerLength + 1 + 1 + kRandomLength || name[0] != '.') return false;
  const char* random = name + length - kRandomLength;
  for (const char* c = random; *c; ++c)
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')))
      return false;
  if (random[-1] != '-') return false;
  const char* digitsEnd = random - 1;
  const char* digits = digitsEnd;
  while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
  if (digits == digitsEnd || digitsEnd - digits > 10) return false;
  if (size_t(digits - name) < 2 + kMarkerLength ||
      std::memcmp(digits - kMarkerLength, kMarker, kMarkerLength) != 0)
    return false;
  if (pid) *pid = std::strtol(digits, nullptr, 10);
  return true;
}

int createSaveTemporary(const std::string& target, std::string& tmp) {
  const std::string name = nameOf(target).substr(0, kNameKept);
  tmp = inFolder(folderOf(target), "." + name + kMarker + std::to_string(long(getpid())) + "-" +
                                       std::string(kRandomLength, 'X'));
  return mkostemp(tmp.data(), O_CLOEXEC);
}

int removeStaleSaveTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  const int dfd = dirfd(dir);
  const time_t now = time(nullptr);
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    long pid = 0;
    if (!isSaveTemporaryName(entry->d_name, &pid)) continue;
    struct stat st;
    if (fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    const bool old = now - st.st_mtime > kStaleSeconds;
    if ((old || processGone(pid)) && unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

void giveSavedFileMode(int fd, const std::string& target, bool privateIfNew) {
  struct stat old;
  if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
    fchmod(fd, (privateIfNew ? 0600 : 0666) & ~currentUmask());
    return;
  }
  mode_t mode = old.st_mode & 07777;
  struct stat now;
  if (fstat(fd, &now) != 0) return;
  bool groupKept = now.st_gid == old.st_gid;
  if (now.st_uid != old.st_uid || !groupKept) {
    // Only a privileged process may give a file away; any member of a group may give it that
    // group. Changing the owner clears the set-id bits, so the mode comes after.
    if (fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, uid_t(-1), old.st_gid) == 0)
      groupKept = true;
  }
  if (!groupKept) {
    const mode_t others = mode & S_IRWXO;
    mode = (mode & ~(S_IRWXG | S_ISGID)) | (mode & S_IRWXG & (others << 3));
  }
  fchmod(fd, mode);
}

bool syncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool failed = fsync(fd) != 0 && errno == EIO;
  close(fd);
  return !failed;
}
