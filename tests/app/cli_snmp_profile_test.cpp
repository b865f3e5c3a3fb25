// "snmp-profile" run as the built program: profiles added from a piped standard input and from
// a terminal that shows nothing typed, listed without a passphrase, removed; and the refusals.
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_run.h"

namespace {

namespace fs = std::filesystem;

struct SnmpProfileCommand : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qv_snmp_profile_" + std::to_string(getpid()));
  fs::path config = dir / "config" / "quorvandel";
  fs::path file = config / "snmp-profiles";

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The program with its config folder in the test's directory and `input` as its standard
  // input.
  ProgramRun run(const std::vector<std::string>& args, const std::string& input = "") {
    const fs::path in = dir / "input";
    std::ofstream(in) << input;
    return runProgram(args, dir, {"QUORVANDEL_CONFIG_HOME=" + config.string()}, in);
  }

  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
};

TEST_F(SnmpProfileCommand, ProfilesAreAddedListedAndRemovedAndNoPassphraseIsShown) {
  ProgramRun r = run({"snmp-profile", "add", "lab", "--user", "alice", "--level", "authPriv"},
                     "alice-auth-secret\nalice-priv-secret\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(config), 0700u);
  r = run({"snmp-profile", "add", "core", "--user", "bob", "--level", "authNoPriv", "--auth",
           "sha512"},
          "bob-auth-secret\n");
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"snmp-profile", "add", "open", "--user", "guest", "--level", "noAuthNoPriv"});
  ASSERT_EQ(r.status, 0) << r.err;

  r = run({"snmp-profile", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "NAME                 USER                 LEVEL         AUTH    PRIV\n"
            "lab                  alice                authPriv      sha256  aes128\n"
            "core                 bob                  authNoPriv    sha512  -\n"
            "open                 guest                noAuthNoPriv  -       -\n");
  const std::string stored = fileText(file);
  EXPECT_NE(stored.find("auth-passphrase = alice-auth-secret\npriv-passphrase = alice-priv-secret\n"),
            std::string::npos);
  EXPECT_NE(stored.find("auth-passphrase = bob-auth-secret\n"), std::string::npos);

  // The same name again replaces the profile.
  r = run({"snmp-profile", "add", "lab", "--user", "carol", "--level", "authNoPriv", "--auth",
           "sha"},
          "carol-auth-secret\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Replaced"), std::string::npos) << r.out;
  r = run({"snmp-profile", "remove", "core"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"snmp-profile", "list"});
  EXPECT_EQ(r.out,
            "NAME                 USER                 LEVEL         AUTH    PRIV\n"
            "lab                  carol                authNoPriv    sha     -\n"
            "open                 guest                noAuthNoPriv  -       -\n");
  const std::string left = fileText(file);
  EXPECT_EQ(left.find("alice"), std::string::npos) << "the replaced profile's secrets are gone";
  EXPECT_EQ(left.find("bob-auth-secret"), std::string::npos) << "the removed one's too";
  EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(SnmpProfileCommand, WhatIsWrongIsSaidAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    const char* says;
  } cases[] = {
      {"no user", {"snmp-profile", "add", "lab", "--level", "authPriv"}, "", 2, "missing option '--user'"},
      {"no level", {"snmp-profile", "add", "lab", "--user", "u"}, "", 2, "missing option '--level'"},
      {"a level that is none", {"snmp-profile", "add", "lab", "--user", "u", "--level", "high"}, "", 2, "bad level 'high'"},
      {"privacy below authPriv",
       {"snmp-profile", "add", "lab", "--user", "u", "--level", "authNoPriv", "--priv", "aes128"}, "", 2,
       "only authPriv takes '--priv'"},
      {"an unknown protocol",
       {"snmp-profile", "add", "lab", "--user", "u", "--level", "authNoPriv", "--auth", "sha1024"}, "x\n", 2,
       "bad authentication protocol"},
      {"a name with a blank", {"snmp-profile", "add", "my lab", "--user", "u", "--level", "noAuthNoPriv"}, "", 2,
       "profile name"},
      {"an action that is none", {"snmp-profile", "rename", "lab"}, "", 2, "unknown action 'rename'"},
      {"no name", {"snmp-profile", "remove"}, "", 2, "missing profile name"},
      {"an option of add on list", {"snmp-profile", "list", "--user", "u"}, "", 2, "an option of 'add'"},
      {"a passphrase too short",
       {"snmp-profile", "add", "lab", "--user", "u", "--level", "authNoPriv"}, "short\n", 1, "at least 8"},
      {"the input ending before the privacy passphrase",
       {"snmp-profile", "add", "lab", "--user", "u", "--level", "authPriv"}, "long-enough-1\n", 1,
       "no Privacy passphrase was given"},
      {"no passphrase at all", {"snmp-profile", "add", "lab", "--user", "u", "--level", "authPriv"}, "", 1,
       "no Authentication passphrase was given"},
      {"a profile that is not there", {"snmp-profile", "remove", "lab"}, "", 1, "no SNMPv3 profile named 'lab'"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists(file)) << c.what;
  }
}

TEST_F(SnmpProfileCommand, AFileOthersMayReadIsRefusedAndKept) {
  fs::create_directories(config);
  const std::string text = "[lab]\nuser = u\nlevel = noAuthNoPriv\n";
  std::ofstream(file) << text;
  chmod(file.c_str(), 0644);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"snmp-profile", "list"},
        std::vector<std::string>{"snmp-profile", "add", "x", "--user", "u", "--level", "noAuthNoPriv"}}) {
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_NE(r.err.find("can be read by other users"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chmod 600 " + file.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("lab"), std::string::npos) << "nothing of it is shown";
  }
  EXPECT_EQ(fileText(file), text);
  EXPECT_EQ(modeOf(file), 0644u);
}

// Runs the program on a terminal of its own, answering each prompt when it shows; returns all
// the terminal showed.
std::string onTerminal(const std::vector<std::string>& args, const fs::path& configDir,
                       const std::vector<std::pair<std::string, std::string>>& answers,
                       int& status) {
  const char* build = std::getenv("QV_BUILD_DIR");
  const std::string exe = std::string(build ? build : ".") + "/src/app/quorvandel";
  const std::string env = "QUORVANDEL_CONFIG_HOME=" + configDir.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    putenv(const_cast<char*>(env.c_str()));
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  std::string shown;
  size_t next = 0, from = 0;  // the answer due, and where its prompt may start
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[256];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the program has ended: its side of the terminal is closed
      shown.append(buf, size_t(n));
    }
    const size_t prompt = next < answers.size() ? shown.find(answers[next].first, from)
                                                : std::string::npos;
    if (prompt != std::string::npos) {
      const std::string line = answers[next].second + "\n";
      if (write(master, line.data(), line.size()) != ssize_t(line.size())) break;
      from = prompt + answers[next].first.size();
      ++next;
    }
  }
  int st = 0;
  waitpid(pid, &st, 0);
  close(master);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return shown;
}

TEST_F(SnmpProfileCommand, OnATerminalThePassphrasesAreAskedForAndNotShown) {
  int status = -1;
  const std::string shown = onTerminal(
      {"snmp-profile", "add", "tty", "--user", "dave", "--level", "authPriv", "--auth", "sha512"},
      config,
      {{"Authentication passphrase: ", "typed-auth-secret"},
       {"Privacy passphrase: ", "typed-priv-secret"}},
      status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(shown.find("typed-"), std::string::npos) << "the terminal showed: " << shown;
  EXPECT_NE(shown.find("Added the SNMPv3 profile tty"), std::string::npos) << shown;
  const std::string stored = fileText(file);
  EXPECT_NE(stored.find("auth-passphrase = typed-auth-secret\npriv-passphrase = typed-priv-secret\n"),
            std::string::npos)
      << stored;
}

}  // namespace

namespace {

TEST_F(SnmpProfileCommand, DiscoverRefusesAProfileThatIsNotThere) {
  ASSERT_EQ(run({"snmp-profile", "add", "lab", "--user", "u", "--level", "noAuthNoPriv"}).status, 0);
  const ProgramRun r = run({"discover", "--initial", "127.0.0.1", "--v3-profile", "lab",
                            "--v3-profile", "labs", "--mode", "arp", "out.m2d"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("no SNMPv3 profile named 'labs'"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.m2d"));
  const ProgramRun none = run({"discover", "--initial", "127.0.0.1", "--mode", "arp", "out.m2d"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no community or profile given"), std::string::npos) << none.err;
}

}  // namespace
