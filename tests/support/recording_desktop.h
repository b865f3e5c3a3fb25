#pragma once
// A desktop of recording stand-ins for tests that start other programs: every program named is
// a small script in a private directory that writes its name and arguments to a record file and
// does nothing else. The directory comes first on PATH and is the browser (BROWSER) that the
// real xdg-open falls back to; the variables by which xdg-open would find a real desktop are
// cleared for the test's lifetime, so no real browser, terminal or other program can start.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class RecordingDesktop {
 public:
  using Record = std::vector<std::string>;  // program name, then its arguments

  // stubs: the programs that record. "browser" is always among them.
  explicit RecordingDesktop(std::initializer_list<const char*> stubs = {}) {
    char tmpl[] = "/tmp/qv-desktop-XXXXXX";
    const char* made = mkdtemp(tmpl);
    dir_ = made ? made : "/tmp/qv-desktop-failed";
    bin_ = dir_ / "bin";
    rec_ = dir_ / "rec";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(rec_);
    writeStub("browser");
    for (const char* s : stubs) writeStub(s);
    // Mail-cap viewers would be asked before the browser for a local file: none here.
    writeFailing("run-mailcap");
    for (const char* name : kCleared) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
      unsetenv(name);
    }
    setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("BROWSER", (bin_ / "browser").c_str(), 1);
  }
  ~RecordingDesktop() {
    for (const char* name : kCleared) unsetenv(name);
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;

  // Waits (with a deadline) until n records are there, then takes them; fewer when the
  // deadline passed.
  std::vector<Record> take(size_t n = 1, int deadlineMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::vector<Record> r = records();
    while (r.size() < n && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      r = records();
    }
    std::filesystem::remove_all(rec_);
    std::filesystem::create_directories(rec_);
    return r;
  }

  static std::string show(const std::vector<Record>& rs) {
    std::string s;
    for (const Record& r : rs) {
      s += "{";
      for (const std::string& a : r) s += "[" + a + "]";
      s += "}";
    }
    return s;
  }

  const std::filesystem::path& dir() const { return dir_; }
  const std::filesystem::path& bin() const { return bin_; }  // the stand-ins, first on PATH

 private:
  static constexpr const char* kCleared[] = {
      "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
      "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP",
      "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_DESKTOP", "BROWSER", "PATH"};

  void writeStub(const std::string& name) {
    const std::filesystem::path p = bin_ / name;
    std::ofstream s(p);
    s << "#!/bin/sh\n"
         "f=\"" << rec_.string() << "/" << name << ".$$\"\n"
         "{ printf '%s\\0' \"" << name << "\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
         " > \"$f.part\"\n"
         "mv \"$f.part\" \"$f\"\n";
    s.close();
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
  }

  void writeFailing(const std::string& name) {
    const std::filesystem::path p = bin_ / name;
    std::ofstream(p) << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
  }

  std::vector<Record> records() const {
    std::vector<Record> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(rec_, ec)) {
      if (e.path().extension() == ".part") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string bytes = ss.str();
      Record r;
      size_t start = 0;
      for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0) {
          r.push_back(bytes.substr(start, i - start));
          start = i + 1;
        }
      out.push_back(r);
    }
    return out;
  }

  std::filesystem::path dir_, bin_, rec_;
  std::map<std::string, std::string> saved_;
};
