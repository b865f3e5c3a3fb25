#include "support/cups_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int freePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool answers(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

void writeFile(const fs::path& p, const std::string& text, mode_t mode) {
  std::ofstream(p) << text;
  chmod(p.c_str(), mode);
}

}  // namespace

int runProgram(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> store = args;
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);
  char outName[] = "/tmp/qv_run_XXXXXX";
  int outFd = mkstemp(outName);
  if (outFd < 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, outFd, 2);
  pid_t p;
  int rc = posix_spawnp(&p, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(outFd);
  int status = 0;
  if (rc == 0) waitpid(p, &status, 0);
  if (output) {
    std::ifstream f(outName);
    std::stringstream s;
    s << f.rdbuf();
    *output = s.str();
  }
  unlink(outName);
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string CupsServer::address() const { return "127.0.0.1:" + std::to_string(port); }

bool CupsServer::start(std::string& error) {
  stop();
  if (access(kCupsExec, X_OK) != 0 || access("/usr/sbin/cupsd", X_OK) != 0) {
    error = "cupsd is not installed (packages cups-daemon, cups-client)";
    return false;
  }
  std::string tmpl = (fs::temp_directory_path() / "qv_cups_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    error = "no temporary directory";
    return false;
  }
  dir = tmpl;
  chmod(dir.c_str(), 0755);
  const fs::path root(dir);
  jobDir = (root / "jobs").string();
  for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "jobs", "bin/daemon",
                          "bin/backend", "bin/filter"})
    fs::create_directories(root / sub);
  chmod((root / "tmp").c_str(), 01777);
  chmod(jobDir.c_str(), 01777);
  fs::create_symlink(kCupsExec, root / "bin/daemon/cups-exec");
  // The printer: stores the document and the job's title under the queue's directory.
  const bool asRoot = geteuid() == 0;
  writeFile(root / "bin/backend/qvstore",
            "#!/bin/sh\n"
            "if [ $# -eq 0 ]; then echo 'direct qvstore \"Unknown\" \"Job store\"'; exit 0; fi\n"
            "dir=\"${DEVICE_URI#qvstore:}\"\n"
            "out=\"$dir/job-$(printf '%06d' \"$1\")\"\n"
            "printf '%s' \"$3\" > \"$out.title\"\n"
            "printf '%s' \"$PRINTER\" > \"$out.printer\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
            "mv \"$out.part\" \"$out.out\"\n",
            asRoot ? 0700 : 0755);
  std::ostringstream files;
  files << "ServerRoot " << dir << "/conf\nRequestRoot " << dir << "/spool\nCacheDir " << dir
        << "/cache\nStateDir " << dir << "/state\nTempDir " << dir << "/tmp\nErrorLog " << dir
        << "/log/error_log\nAccessLog " << dir << "/log/access_log\nPageLog " << dir
        << "/log/page_log\nServerBin " << dir << "/bin\nDataDir /usr/share/cups\n";
  if (asRoot) files << "User lp\nGroup lp\nSystemGroup root\n";
  writeFile(root / "conf/cups-files.conf", files.str(), 0644);

  for (int attempt = 0; attempt < 5; ++attempt) {
    port = freePort();
    if (port == 0) continue;
    std::ostringstream conf;
    conf << "Listen 127.0.0.1:" << port << "\nLogLevel info\nBrowsing No\n"
         << "BrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    writeFile(root / "conf/cupsd.conf", conf.str(), 0644);
    const std::string c = dir + "/conf/cupsd.conf", s = dir + "/conf/cups-files.conf";
    const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = dir + "/log/stdout";
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
      pid = -1;
      error = "cupsd could not be started";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (answers(port)) return true;
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        break;  // it ended: perhaps the port was taken meanwhile; try another
      }
      sleepMs(50);
    }
    if (pid > 0) stop();
  }
  error = "cupsd did not start: " + log();
  return false;
}

void CupsServer::stop() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) sleepMs(50);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    pid = -1;
  }
  if (!dir.empty()) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    dir.clear();
  }
}

bool CupsServer::addQueue(const std::string& name, bool makeDefault, const std::string& media) {
  std::vector<std::string> args{"lpadmin", "-h", address(), "-p", name, "-E",
                                "-v", "qvstore:" + jobDir};
  if (!media.empty()) {
    args.push_back("-o");
    args.push_back("media-default=" + media);
  }
  if (runProgram(args) != 0) return false;
  return !makeDefault || runProgram({"lpadmin", "-h", address(), "-d", name}) == 0;
}

bool CupsServer::rejectJobs(const std::string& name) {
  return runProgram({"cupsreject", "-h", address(), name}) == 0;
}

std::vector<std::string> CupsServer::storedJobs() const {
  std::vector<std::string> jobs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(jobDir, ec))
    if (e.path().extension() == ".out") jobs.push_back(e.path().string());
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}

bool CupsServer::waitForJobs(size_t n, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (storedJobs().size() < n) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    sleepMs(50);
  }
  return true;
}

std::string CupsServer::log() const {
  std::stringstream s;
  for (const char* f : {"/log/stdout", "/log/error_log"}) {
    std::ifstream in(dir + f);
    s << in.rdbuf();
  }
  return s.str();
}

std::string jobText(const std::string& document, const char* what) {
  std::ifstream f(document.substr(0, document.size() - 4) + "." + what);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string unusedServiceAddress() { return "127.0.0.1:" + std::to_string(freePort()); }

bool SilentService::start() {
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return false;
  port = ntohs(a.sin_port);
  return true;
}

SilentService::~SilentService() {
  if (fd >= 0) close(fd);
}
