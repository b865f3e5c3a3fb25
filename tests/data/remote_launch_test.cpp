// Runs remote-access commands for real against recording stand-ins (support/recording_desktop.h):
// every program the commands may start (terminal, browser, RDP client, ssh, telnet, ping, and
// "touch" as the canary of an injected command) is a small script on a PATH this test makes,
// which writes its name and arguments to a record file. The real installed terminal launcher
// and the desktop's xdg-open run in between, so what is checked is what finally reaches the
// program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "data/remote_launch.h"
#include "platform/spawn.h"
#include "support/recording_desktop.h"

namespace fs = std::filesystem;

namespace {

using Record = RecordingDesktop::Record;  // program name, then its arguments

class RemoteLaunch : public ::testing::Test {
 protected:
  std::unique_ptr<RecordingDesktop> desktop;
  fs::path dir, bin;
  std::string installDir;
  DataDef data;
  L3Device* device = nullptr;
  RemoteTarget target;

  void SetUp() override {
    const char* dataDir = std::getenv("QV_DATA_DIR");
    ASSERT_NE(dataDir, nullptr);
    installDir = dataDir;
    ASSERT_TRUE(fs::exists(installDir + "/ssh")) << "the terminal launcher is not built";
    desktop = std::make_unique<RecordingDesktop>(std::initializer_list<const char*>{
        "x-terminal-emulator", "xterm", "xfreerdp", "ssh", "telnet", "ping", "touch"});
    dir = desktop->dir();
    bin = desktop->bin();

    addIPv4Field(data, "MGMT IPv4", "10.0.0.5/24");              // 1
    addIPv6Field(data, "MGMT IPv6", "2001:DB8::1");               // 2
    addIntegerField(data, "Slot", "7", "0", "100");               // 3
    addTextField(data, "Host", "core1.example.net", false, "1");  // 4
    device = newL3Device();
    const int32_t lo = addL3Interface(*device, "lo0", 1);
    const uint8_t a[4] = {192, 0, 2, 9};
    addL3InterfaceIPv4(*device->interfaces[lo], a, 32);
    const uint16_t g[8] = {0xFC00, 0, 0, 0, 0, 0, 0, 0x99};
    addL3InterfaceIPv6(*device->interfaces[lo], g, 128);
    target.name = "router-1";
    target.data = &data;
    target.device = device;
  }

  void TearDown() override {
    destroyL3Device(device);
    desktop.reset();
  }

  // What was started: the one record a started run leaves, or (a refused run starts nothing:
  // the refusal comes before any program is started) whatever is there already.
  std::vector<Record> collect(bool expectOne) { return desktop->take(expectOne ? 1 : 0); }

  bool run(const RemoteAccessDef& d, std::string* why = nullptr) {
    RemoteAccessList list;
    list.defs.push_back(d);
    return runRemoteAccess(list, 0, target, installDir, why);
  }
};

RemoteAccessDef def(uint8_t protocol, uint8_t source, int32_t field, const char* iface,
                    const char* address, uint16_t port, const char* path) {
  RemoteAccessList l;
  addRemoteAccess(l, "d", protocol, source, field, iface, address, port, path);
  return l.defs[0];
}

constexpr auto show = &RecordingDesktop::show;

}  // namespace

TEST_F(RemoteLaunch, EveryProtocolReachesItsProgramWithExactArguments) {
  struct Case {
    const char* what;
    RemoteAccessDef d;
    Record want;
  } cases[] = {
      {"ssh v4", def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""),
       {"x-terminal-emulator", "-e", "ssh", "-p", "22", "--", "10.0.0.5"}},
      {"ssh v6", def(kRaSSH, kRaFromDataField, 2, "", "", 22, ""),
       {"x-terminal-emulator", "-e", "ssh", "-6", "-p", "22", "--", "2001:DB8:0:0:0:0:0:1"}},
      {"telnet v4", def(kRaTelnet, kRaFromIPv4, -1, "", "10.9.8.7", 23, ""),
       {"x-terminal-emulator", "-e", "telnet", "--", "10.9.8.7", "23"}},
      {"telnet v6", def(kRaTelnet, kRaFromInterfaceIPv6, -1, "lo0", "", 2323, ""),
       {"x-terminal-emulator", "-e", "telnet", "-6", "--", "FC00:0:0:0:0:0:0:99", "2323"}},
      {"http name", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"),
       {"browser", "http://router-1:80/"}},
      {"https v6", def(kRaHTTPS, kRaFromIPv6, -1, "", "FC00::1", 443, "/x"),
       {"browser", "https://[FC00:0:0:0:0:0:0:1]:443/x"}},
      {"ping v4", def(kRaPing, kRaFromInterfaceIPv4, -1, "lo0", "", 0, ""),
       {"x-terminal-emulator", "-e", "ping", "192.0.2.9"}},
      {"ping v6", def(kRaPing, kRaFromDataField, 2, "", "", 0, ""),
       {"x-terminal-emulator", "-e", "ping", "-6", "2001:DB8:0:0:0:0:0:1"}},
      {"rdp v4", def(kRaRDP, kRaFromHostName, -1, "", "ts.example", 3389, ""),
       {"xfreerdp", "/v:ts.example:3389"}},
      {"rdp v6", def(kRaRDP, kRaFromDataField, 2, "", "", 3390, ""),
       {"xfreerdp", "/v:[2001:DB8:0:0:0:0:0:1]:3390"}},
      {"custom", def(kRaCustom, 0, -1, "", "ping -c 3 \"%d4;\" %i4lo0;", 0, ""),
       {"ping", "-c", "3", "core1.example.net", "192.0.2.9"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(run(c.d)) << c.what;
    EXPECT_EQ(show(collect(true)), show({c.want})) << c.what;
  }
}

TEST_F(RemoteLaunch, CommandStringsAndTheTerminalFallback) {
  struct Case {
    const char* command;
    Record want;
  } cases[] = {
      {"ssh admin host.example", {"x-terminal-emulator", "-e", "ssh", "--", "admin@host.example"}},
      {"telnet admin 10.1.1.1",
       {"x-terminal-emulator", "-e", "telnet", "-l", "admin", "--", "10.1.1.1"}},
      {"http www.example.org/manual", {"browser", "http://www.example.org/manual"}},
      {"https www.example.org/donate", {"browser", "https://www.example.org/donate"}},
      {"mstsc any 10.2.2.2", {"xfreerdp", "/v:10.2.2.2"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(runCommandString(c.command, installDir)) << c.command;
    EXPECT_EQ(show(collect(true)), show({c.want})) << c.command;
  }
  EXPECT_FALSE(runCommandString("ftp x", installDir));

  // A desktop without x-terminal-emulator: ping and the launcher use xterm. The PATH then
  // holds only the stand-ins and the one tool they need.
  fs::remove(bin / "x-terminal-emulator");
  const fs::path tools = dir / "tools";
  fs::create_directories(tools);
  fs::create_symlink(fs::exists("/usr/bin/mv") ? "/usr/bin/mv" : "/bin/mv", tools / "mv");
  setenv("PATH", (bin.string() + ":" + tools.string()).c_str(), 1);
  ASSERT_FALSE(programOnPath("x-terminal-emulator"));
  EXPECT_TRUE(run(def(kRaPing, kRaFromDataField, 1, "", "", 0, "")));
  EXPECT_EQ(show(collect(true)), show({{"xterm", "-e", "ping", "10.0.0.5"}}));
  EXPECT_TRUE(run(def(kRaSSH, kRaFromDataField, 1, "", "", 22, "")));
  EXPECT_EQ(show(collect(true)), show({{"xterm", "-e", "ssh", "-p", "22", "--", "10.0.0.5"}}));
  // With no terminal at all nothing starts, and the user learns why: for ping from the
  // program, for SSH and Telnet from the launcher, which fails at once.
  fs::remove(bin / "xterm");
  struct Refused {
    const char* what;
    RemoteAccessDef d;
    const char* why;
  } refused[] = {
      {"ping", def(kRaPing, kRaFromDataField, 1, "", "", 0, ""),
       "No terminal program found: neither x-terminal-emulator nor xterm is installed."},
      {"ssh", def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""), "ssh: no terminal emulator found"},
      {"telnet v6", def(kRaTelnet, kRaFromDataField, 2, "", "", 23, ""),
       "ssh: no terminal emulator found"},
  };
  for (const Refused& c : refused) {
    std::string why;
    EXPECT_FALSE(run(c.d, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  EXPECT_FALSE(runCommandString("ssh admin host.example", installDir));
  EXPECT_TRUE(collect(false).empty());
  EXPECT_EQ(runErrorMessage("ssh: no terminal emulator found"),
            "There was an error running this command.\nssh: no terminal emulator found");
  EXPECT_EQ(runErrorMessage(""), "There was an error running this command.");
}

TEST_F(RemoteLaunch, ProgramsThatCannotStartAreReportedNotPassedAsSuccess) {
  std::string why;
  EXPECT_FALSE(run(def(kRaCustom, 0, -1, "", "qv-no-such-program --x", 0, ""), &why));
  EXPECT_EQ(why, "qv-no-such-program: program not found.");
  fs::remove(bin / "xfreerdp");
  setenv("PATH", bin.c_str(), 1);
  EXPECT_FALSE(run(def(kRaRDP, kRaFromDataField, 1, "", "", 3389, ""), &why));
  EXPECT_EQ(why, "xfreerdp: program not found.");
  // Without the installed launcher SSH cannot start either.
  RemoteAccessList list;
  list.defs.push_back(def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""));
  EXPECT_FALSE(runRemoteAccess(list, 0, target, dir.string(), &why));
  EXPECT_EQ(why, (dir / "ssh").string() + ": program not found.");
  EXPECT_FALSE(runRemoteAccess(list, 1, target, installDir));  // no such definition
  // A refusal says why as well; and a port of 0 read from a file starts nothing.
  EXPECT_FALSE(run(def(kRaHTTP, kRaFromHostName, -1, "", "a@evil.example", 80, "/"), &why));
  EXPECT_NE(why.find("\"@\""), std::string::npos) << why;
  EXPECT_FALSE(run(def(kRaSSH, kRaFromDataField, 1, "", "", 0, ""), &why));
  EXPECT_EQ(why, "Port 0 is no port: give one from 1 to 65535.");
  EXPECT_TRUE(collect(false).empty());
  EXPECT_STREQ(kRunCommandErrorText, "There was an error running this command.");
}

TEST_F(RemoteLaunch, HostileValuesStayOneArgumentOrAreRefused) {
  const std::string canary = (dir / "pwned").string();
  const std::string longHost(4000, 'h');
  // accepted: the value can be a host (letters, digits, ". _ : @ % -") and reaches the
  // program; anything else starts nothing at all.
  struct Case {
    std::string value;
    bool accepted;
  } cases[] = {
      {"a b", false},
      {"a\tb", false},
      {"a\nb", false},
      {"a\"b", false},
      {"-oProxyCommand=touch", false},
      {"--help", false},
      {"/bin/sh", false},
      {"a;touch " + canary, false},
      {"a;touch${IFS}" + canary, false},
      {"$(touch${IFS}" + canary + ")", false},
      {"`touch${IFS}" + canary + "`", false},
      {"x'y", false},
      {"a|b&c>" + canary + "<d", false},
      {"*", false},
      {"%d3;%%", false},
      {"r\xC3\xBCter-\xC3\xA4.example", false},  // UTF-8
      {"r\xFCter", false},                         // Latin-1
      {longHost, true},
      {"fe80::1%eth0", true},
      {"core_1.example-net", true},
  };
  for (const Case& c : cases) {
    // A fresh field each time (same id 4): its buffer then fits the value exactly.
    ASSERT_TRUE(removeField(data, 3));
    ASSERT_TRUE(addTextField(data, "Host", c.value.c_str(), false, "1"));
    ASSERT_EQ(findFieldById(data, 4), 3);
    struct Run {
      const char* what;
      RemoteAccessDef d;
      Record want;
    } runs[] = {
        {"ssh", def(kRaSSH, kRaFromDataField, 4, "", "", 22, ""),
         {"x-terminal-emulator", "-e", "ssh", "-p", "22", "--", c.value}},
        {"telnet", def(kRaTelnet, kRaFromDataField, 4, "", "", 23, ""),
         {"x-terminal-emulator", "-e", "telnet", "--", c.value, "23"}},
        {"http", def(kRaHTTP, kRaFromDataField, 4, "", "", 80, "/"),
         {"browser", "http://" + c.value + ":80/"}},
        {"ping", def(kRaPing, kRaFromDataField, 4, "", "", 0, ""),
         {"x-terminal-emulator", "-e", "ping", c.value}},
        {"rdp", def(kRaRDP, kRaFromDataField, 4, "", "", 3389, ""),
         {"xfreerdp", "/v:" + c.value + ":3389"}},
    };
    for (const Run& r : runs) {
      const std::string what = std::string(r.what) + " <" + c.value.substr(0, 40) + ">";
      EXPECT_EQ(run(r.d), c.accepted) << what;
      const std::vector<Record> got = collect(c.accepted);
      if (c.accepted) {
        EXPECT_EQ(show(got), show({r.want})) << what;
      } else {
        EXPECT_TRUE(got.empty()) << what << " " << show(got);
      }
    }
    // In a free command the value is substituted inside one argument and never expanded
    // again, whatever it holds; only a text opening the argument with "-" is refused. Text
    // fields longer than 255 characters are not taken into free commands.
    if (c.value.size() < 256) {
      const bool ok = c.value[0] != '-';
      EXPECT_EQ(run(def(kRaCustom, 0, -1, "", "ping -n %d4;", 0, "")), ok) << c.value;
      const std::vector<Record> got = collect(ok);
      if (ok) {
        EXPECT_EQ(show(got), show({{"ping", "-n", c.value}})) << c.value;
      } else {
        EXPECT_TRUE(got.empty()) << c.value;
      }
    }
    EXPECT_FALSE(fs::exists(canary)) << c.value;
  }
}

// The launcher's start is watched through a pipe on its standard error; the terminal it opens
// gets the program's own standard error back, and no descriptor beyond it.
TEST_F(RemoteLaunch, TheTerminalGetsTheProgramsOwnStandardErrorBack) {
  const fs::path record = dir / "terminal-fds";
  {
    std::ofstream stub(bin / "x-terminal-emulator");
    stub << "#!/bin/sh\n{ readlink /proc/$$/fd/2; if [ -e /proc/$$/fd/3 ]; then echo 3 open; "
            "else echo 3 closed; fi; } > \""
         << record.string() << ".part\"\nmv \"" << record.string() << ".part\" \""
         << record.string() << "\"\n";
  }
  char ownErr[4096] = "";
  const ssize_t n = readlink("/proc/self/fd/2", ownErr, sizeof ownErr - 1);
  ASSERT_GT(n, 0);
  std::string why;
  EXPECT_TRUE(run(def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""), &why)) << why;
  for (int i = 0; i < 1500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(record);
  std::string err, three;
  std::getline(in, err);
  std::getline(in, three);
  EXPECT_EQ(err, std::string(ownErr, size_t(n)));
  EXPECT_EQ(three, "3 closed");
}

// The launcher on its own refuses anything but the forms the program passes, and starts
// nothing then.
TEST_F(RemoteLaunch, TerminalLauncherRefusesOtherForms) {
  auto exitCode = [&](const std::vector<std::string>& args) {
    std::vector<std::string> all{installDir + "/ssh"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    extern char** environ;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"-6"},
      {"host", "-P"},
      {"host", "-P", "22;touch"},
      {"host", "-P", "0"},
      {"host", "-P", "65536"},
      {"host", "-P", "099999"},
      {"host", "other"},
      {"--", "host"},
      {"-oProxyCommand=touch", "host"},
      {"/bin/sh"},
      {"-telnet", "-x@host"},
      {"-telnet", "user@"},
  };
  for (const auto& args : refused) {
    std::string what;
    for (const std::string& a : args) what += "[" + a + "]";
    EXPECT_EQ(exitCode(args), 2) << what;
  }
  EXPECT_TRUE(collect(false).empty());
  EXPECT_EQ(exitCode({"-telnet", "-6", "we$(ird)@h;st", "-P", "0023"}), 0);
  EXPECT_EQ(show(collect(true)),
            show({{"x-terminal-emulator", "-e", "telnet", "-6", "-l", "we$(ird)", "--", "h;st",
                   "0023"}}));
}
