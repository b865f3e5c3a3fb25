#include "app/cli/cli_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The page's own index is moved last: until then the folder keeps the page it had.
constexpr const char* kMovedLast = "index.html";

// One step done, undone in reverse order when a later one fails.
struct Step {
  enum Kind { OldAside, NewIn } kind;
  fs::path placed, from;  // where the step put a file (or directory), and where it came from
};

struct Move {
  std::vector<Step> steps;
  std::string error;

  bool fail(const fs::path& p, const char* why) {
    error = p.string() + ": " + why;
    return false;
  }
  bool rename(const fs::path& from, const fs::path& to, Step::Kind kind) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(from, std::strerror(errno));
    steps.push_back({kind, to, from});
    return true;
  }
  // Puts everything back; false when something could not be.
  bool undo() {
    bool ok = true;
    for (auto s = steps.rbegin(); s != steps.rend(); ++s)
      ok = ::rename(s->placed.c_str(), s->from.c_str()) == 0 && ok;
    steps.clear();
    return ok;
  }
};

// The names in dir, sorted, the page's index last.
bool namesIn(const fs::path& dir, std::vector<std::string>& out) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    out.push_back(e.path().filename().string());
  if (ec) return false;
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    const bool al = a == kMovedLast, bl = b == kMovedLast;
    return al != bl ? bl : a < b;
  });
  return true;
}

// Moves what from holds into to, the old files of to going into aside (a directory of the same
// shape, made as needed).
bool merge(Move& m, const fs::path& from, const fs::path& to, const fs::path& aside) {
  std::vector<std::string> names;
  if (!namesIn(from, names)) return m.fail(from, "cannot be listed");
  for (const std::string& name : names) {
    const fs::path src = from / name, dst = to / name, old = aside / name;
    struct stat s {}, d {};
    if (::lstat(src.c_str(), &s) != 0) return m.fail(src, std::strerror(errno));
    if (::lstat(dst.c_str(), &d) != 0) {
      if (errno != ENOENT) return m.fail(dst, std::strerror(errno));
      if (!m.rename(src, dst, Step::NewIn)) return false;
      continue;
    }
    // A directory there, or a link to one, is merged into.
    const bool directory = ::stat(dst.c_str(), &d) == 0 && S_ISDIR(d.st_mode);
    if (S_ISDIR(s.st_mode)) {
      if (!directory) return m.fail(dst, "is not a directory");
      if (::mkdir(old.c_str(), 0700) != 0) return m.fail(old, std::strerror(errno));
      if (!merge(m, src, dst, old)) return false;
      continue;
    }
    // A file of the page never replaces a directory of the same name: that is not ours.
    if (directory) return m.fail(dst, "is a directory");
    if (!m.rename(dst, old, Step::OldAside) || !m.rename(src, dst, Step::NewIn)) return false;
  }
  return true;
}

}  // namespace

fs::path makeDirectoryBeside(const fs::path& target, const char* tag) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  std::random_device seed;
  std::mt19937 rng(seed());
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + target.filename().string() + "." + tag + "-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(rng)];
    const fs::path p = parent / name;
    if (::mkdir(p.c_str(), 0777) == 0) return p;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool moveTreeInto(const fs::path& from, const fs::path& target, std::string& error) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (::rename(from.c_str(), target.c_str()) == 0) return true;
    error = target.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = target.string() + ": is not a directory";
    return false;
  }
  const fs::path aside = makeDirectoryBeside(target, "old");
  if (aside.empty()) {
    error = target.parent_path().string() + ": " + std::strerror(errno);
    return false;
  }
  Move m;
  const bool ok = merge(m, from, target, aside);
  std::error_code ec;
  if (ok || m.undo()) {
    fs::remove_all(aside, ec);
  } else {
    m.error += "; the old files that could not be put back are in " + aside.string();
  }
  error = m.error;
  return ok;
}
