#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QV_DATA_SUBDIR
#define QV_DATA_SUBDIR "share/quorvandel"
#endif

static bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string installedDataDir(const std::string& exeDir) {
  return exeDir + "/../" QV_DATA_SUBDIR;
}

// The directory made absolute against the current directory, once: start-up later changes
// into the documents folder, and a relative path would then name a different place.
static std::string absoluteDir(const char* dir) {
  char real[PATH_MAX];
  if (realpath(dir, real)) return real;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  return ec ? std::string() : p.lexically_normal().string();
}

std::string findInstallDir() {
  const char* env = std::getenv("QUORVANDEL_HOME");
  if (env && *env) return absoluteDir(env);
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  std::string exe(buf);
  std::string exeDir = exe.substr(0, exe.find_last_of('/'));
  if (exeDir.empty()) exeDir = "/";
  std::string data = installedDataDir(exeDir);
  if (isDir(data)) {
    char real[PATH_MAX];
    if (realpath(data.c_str(), real)) return real;
    return data;
  }
  return exeDir;
}

std::string homeDir() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  struct passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string parseUserDirsDocuments(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string v = line.substr(start + key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (v.empty() || v[0] != '/') return {};  // only absolute or $HOME-relative paths count
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
  }
  return {};
}

std::string documentsDir() {
  std::string home = homeDir();
  if (home.empty()) return {};
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  std::string config = cfg && *cfg ? cfg : home + "/.config";
  std::ifstream f(config + "/user-dirs.dirs");
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    std::string docs = parseUserDirsDocuments(ss.str(), home);
    if (!docs.empty() && docs != home) return docs;
  }
  return home + "/Documents";
}

std::string configDir() {
  const char* own = std::getenv("QUORVANDEL_CONFIG_HOME");
  if (own && *own) return own;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quorvandel";  // relative ones are ignored
  const std::string home = homeDir();
  return home.empty() ? std::string() : home + "/.config/quorvandel";
}
