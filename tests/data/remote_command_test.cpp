#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/command_preview.h"
#include "data/command_fuzz_input.h"
#include "data/remote_command.h"

namespace {

// An element with data fields 1..9 and an L3 device with two interfaces.
struct Fixture {
  DataDef data;
  L3Device* device = newL3Device();
  RemoteTarget target;

  Fixture() {
    addIPv4Field(data, "MGMT IPv4", "10.0.0.5/24");           // 1
    addIPv6Field(data, "MGMT IPv6", "2001:DB8::1");            // 2
    addIntegerField(data, "Slot", "7", "0", "100");            // 3
    addTextField(data, "Host", "core1.example.net", false, "1");  // 4
    addTextField(data, "Notes", "two\nlines", true, "2");      // 5
    const char o[2][kDataOptionSize] = {"a", "b"};
    addOptionsField(data, "Mode", o, 2);                       // 6
    addIntegerField(data, "Offset", "-5", "-10", "10");        // 7
    addTextField(data, "Port", "/dev/ttyUSB0", false, "1");    // 8
    addTextField(data, "Flag", "-rf", false, "1");             // 9
    const int32_t lo = addL3Interface(*device, "lo0", 1);
    const uint8_t a[4] = {192, 0, 2, 9};
    addL3InterfaceIPv4(*device->interfaces[lo], a, 32);
    const uint16_t g[8] = {0xFC00, 0, 0, 0, 0, 0, 0, 0x99};
    addL3InterfaceIPv6(*device->interfaces[lo], g, 128);
    addL3Interface(*device, "empty", 2);
    target.name = "router-1";
    target.data = &data;
    target.device = device;
  }
  ~Fixture() { destroyL3Device(device); }
};

RemoteAccessDef def(uint8_t protocol, uint8_t source, int32_t field, const char* iface,
                    const char* address, uint16_t port, const char* path) {
  RemoteAccessList l;
  addRemoteAccess(l, "d", protocol, source, field, iface, address, port, path);
  return l.defs[0];
}

std::string show(const ArgVector& v) {
  std::string s;
  for (const std::string& a : v) s += "[" + a + "]";
  return s;
}

const std::string kDir = "/opt/qv/share/quorvandel";
const std::string kSsh = kDir + "/ssh";

}  // namespace

TEST(RemoteCommand, EveryProtocolBuildsItsExactVector) {
  Fixture f;
  struct Case {
    const char* what;
    RemoteAccessDef d;
    ArgVector want;
  } cases[] = {
      {"ssh v4 field", def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""),
       {kSsh, "10.0.0.5", "-P", "22"}},
      {"ssh v6 field", def(kRaSSH, kRaFromDataField, 2, "", "", 22, ""),
       {kSsh, "-6", "2001:DB8:0:0:0:0:0:1", "-P", "22"}},
      {"telnet v4", def(kRaTelnet, kRaFromIPv4, -1, "", "10.9.8.7/16", 23, ""),
       {kSsh, "-telnet", "10.9.8.7", "-P", "23"}},
      {"telnet v6", def(kRaTelnet, kRaFromIPv6, -1, "", "fc00::2", 2323, ""),
       {kSsh, "-telnet", "-6", "FC00:0:0:0:0:0:0:2", "-P", "2323"}},
      {"http name", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"),
       {"xdg-open", "http://router-1:80/"}},
      {"http v6", def(kRaHTTP, kRaFromDataField, 2, "", "", 8080, "/index.html"),
       {"xdg-open", "http://[2001:DB8:0:0:0:0:0:1]:8080/index.html"}},
      {"https v6", def(kRaHTTPS, kRaFromIPv6, -1, "", "FC00::1", 443, "/x"),
       {"xdg-open", "https://[FC00:0:0:0:0:0:0:1]:443/x"}},
      {"https host", def(kRaHTTPS, kRaFromHostName, -1, "", "intranet.local", 8443, ""),
       {"xdg-open", "https://intranet.local:8443"}},
      {"ping v4", def(kRaPing, kRaFromInterfaceIPv4, -1, "lo0", "", 0, ""),
       {"x-terminal-emulator", "-e", "ping", "192.0.2.9"}},
      {"ping v6", def(kRaPing, kRaFromInterfaceIPv6, -1, "lo0", "", 0, ""),
       {"x-terminal-emulator", "-e", "ping", "-6", "FC00:0:0:0:0:0:0:99"}},
      {"rdp v4", def(kRaRDP, kRaFromDataField, 1, "", "", 3389, ""),
       {"xfreerdp", "/v:10.0.0.5:3389"}},
      {"rdp v6", def(kRaRDP, kRaFromDataField, 2, "", "", 3389, ""),
       {"xfreerdp", "/v:[2001:DB8:0:0:0:0:0:1]:3389"}},
      {"ssh text field", def(kRaSSH, kRaFromDataField, 4, "", "", 2222, ""),
       {kSsh, "core1.example.net", "-P", "2222"}},
  };
  for (const Case& c : cases) {
    ArgVector got;
    ASSERT_TRUE(buildRemoteCommand(c.d, f.target, kDir, got)) << c.what;
    EXPECT_EQ(show(got), show(c.want)) << c.what;
  }
}

TEST(RemoteCommand, UnresolvableOrUnsafeAddressesStartNothing) {
  Fixture f;
  RemoteTarget noDevice = f.target;
  noDevice.device = nullptr;
  RemoteTarget blankName = f.target;
  blankName.name = "core router";
  RemoteTarget emptyName = f.target;
  emptyName.name = "";
  RemoteTarget semicolonName = f.target;
  semicolonName.name = "sw1;reboot";
  struct Case {
    const char* what;
    RemoteAccessDef d;
    const RemoteTarget* t;
  } cases[] = {
      {"deleted data field", def(kRaSSH, kRaFromDataField, 42, "", "", 22, ""), &f.target},
      {"integer field", def(kRaSSH, kRaFromDataField, 3, "", "", 22, ""), &f.target},
      {"multiline text field", def(kRaSSH, kRaFromDataField, 5, "", "", 22, ""), &f.target},
      {"options field", def(kRaSSH, kRaFromDataField, 6, "", "", 22, ""), &f.target},
      {"interface on no device", def(kRaPing, kRaFromInterfaceIPv4, -1, "lo0", "", 0, ""),
       &noDevice},
      {"no such interface", def(kRaPing, kRaFromInterfaceIPv4, -1, "eth9", "", 0, ""),
       &f.target},
      {"interface without IPv4", def(kRaPing, kRaFromInterfaceIPv4, -1, "empty", "", 0, ""),
       &f.target},
      {"interface without IPv6", def(kRaPing, kRaFromInterfaceIPv6, -1, "empty", "", 0, ""),
       &f.target},
      {"bad IPv4 text", def(kRaSSH, kRaFromIPv4, -1, "", "10.0.0.256", 22, ""), &f.target},
      {"bad IPv6 text", def(kRaSSH, kRaFromIPv6, -1, "", "1::2::3", 22, ""), &f.target},
      {"host with leading minus", def(kRaSSH, kRaFromHostName, -1, "", "-oProxyCommand=x", 22, ""),
       &f.target},
      {"host with leading slash", def(kRaRDP, kRaFromHostName, -1, "", "/etc/passwd", 3389, ""),
       &f.target},
      {"host with blank", def(kRaSSH, kRaFromHostName, -1, "", "a b", 22, ""), &f.target},
      {"host with tab", def(kRaSSH, kRaFromHostName, -1, "", "a\tb", 22, ""), &f.target},
      {"host with line break", def(kRaSSH, kRaFromHostName, -1, "", "a\nb", 22, ""), &f.target},
      {"host with quote", def(kRaSSH, kRaFromHostName, -1, "", "a\"b", 22, ""), &f.target},
      {"empty host", def(kRaSSH, kRaFromHostName, -1, "", "", 22, ""), &f.target},
      {"element name with blank", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"),
       &blankName},
      {"element name with a semicolon", def(kRaPing, kRaFromElementName, -1, "", "", 0, ""),
       &semicolonName},
      {"empty element name", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"), &emptyName},
      {"unknown source", def(kRaSSH, 9, -1, "", "x", 22, ""), &f.target},
      {"unknown protocol", def(9, kRaFromHostName, -1, "", "x", 22, ""), &f.target},
  };
  for (const Case& c : cases) {
    ArgVector got{"untouched"};
    EXPECT_FALSE(buildRemoteCommand(c.d, *c.t, kDir, got)) << c.what;
    EXPECT_EQ(show(got), "[untouched]") << c.what;
  }
  // Without an installation directory there is no terminal launcher to start.
  ArgVector got;
  EXPECT_FALSE(buildRemoteCommand(def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""), f.target, "",
                                  got));
}

// What can stand as a host: letters, digits and ". _ : @ % -"; the brackets of an IPv6 literal
// only where web addresses and the RDP client take them.
TEST(RemoteCommand, HostValuesHoldOnlyWhatAHostCanBe) {
  struct Case {
    const char* value;
    bool plain, bracketed;
  } cases[] = {
      {"core1.example.net", true, true},
      {"10.0.0.5", true, true},
      {"fe80::1%eth0", true, true},
      {"admin@host-2_b", true, true},
      {"[FC00::1]", false, true},
      {"[]", false, false},
      {"[-x]", false, false},
      {"-oProxyCommand=x", false, false},
      {"", false, false},
      {"/etc/passwd", false, false},
      {"a b", false, false},
      {"a;b", false, false},
      {"a$b", false, false},
      {"a|b", false, false},
      {"a&b", false, false},
      {"a(b)", false, false},
      {"a<b>", false, false},
      {"a`b`", false, false},
      {"a'b", false, false},
      {"a\"b", false, false},
      {"a*", false, false},
      {"a/b", false, false},
      {"r\xFCter", false, false},
      {"r\xC3\xBCter", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isHostValue(c.value), c.plain) << c.value;
    EXPECT_EQ(isHostValue(c.value, true), c.bracketed) << c.value;
  }
  // Through the builders: a host name source for RDP in brackets, for ping not.
  Fixture f;
  ArgVector got;
  EXPECT_TRUE(buildRemoteCommand(def(kRaRDP, kRaFromHostName, -1, "", "[FC00::1]", 3389, ""),
                                 f.target, kDir, got));
  EXPECT_EQ(show(got), "[xfreerdp][/v:[FC00::1]:3389]");
  EXPECT_FALSE(buildRemoteCommand(def(kRaPing, kRaFromHostName, -1, "", "[FC00::1]", 0, ""),
                                  f.target, kDir, got));
}

TEST(RemoteCommand, FreeCommandsSplitFirstThenSubstitute) {
  Fixture f;
  const std::string longName(254, 'n');
  const std::string tooLong = "x " + std::string(2047, 'a');
  const std::string justFits = "x " + std::string(2046, 'a');
  struct Case {
    std::string command;
    bool ok;
    ArgVector want;
  } cases[] = {
      {"notepad", true, {"notepad"}},
      {"cmd %d3;", true, {"cmd", "7"}},
      {"x 100%%", true, {"x", "100%"}},
      {"x %d3", false, {}},
      {"x %d;", false, {}},
      {"x %d99;", false, {}},  // no such field
      {"x %d6;", false, {}},   // options
      {"x %d5;", false, {}},   // multiline text
      {"x %q", false, {}},
      {"x 5%", false, {}},
      {"ssh -l admin %d1;", true, {"ssh", "-l", "admin", "10.0.0.5"}},
      {"ping6 %d2;", true, {"ping6", "2001:DB8:0:0:0:0:0:1"}},
      {"x --host=%d4; --slot %d3;", true, {"x", "--host=core1.example.net", "--slot", "7"}},
      {"x %i4lo0; %i6lo0;", true, {"x", "192.0.2.9", "FC00:0:0:0:0:0:0:99"}},
      {"x %i4empty;", false, {}},
      {"x %i5lo0;", false, {}},
      {"x %i4lo0", false, {}},
      {"x %i4" + longName + ";", false, {}},
      {"x  a\tb\r\nc", true, {"x", "a", "b", "c"}},
      {"x \"two words\" \"%d4;\"", true, {"x", "two words", "core1.example.net"}},
      {"x \"\"", true, {"x", ""}},
      {"x \"open", false, {}},
      {"x ", true, {"x"}},
      {" x", false, {}},
      {"", false, {}},
      // A text value never opens an argument with an option sign; an Integer's minus is its
      // sign, and an absolute path in a Text field is one argument like any other value.
      {"x %d7;", true, {"x", "-5"}},
      {"x %d7;%d3;", true, {"x", "-57"}},
      {"x --offset=%d7;", true, {"x", "--offset=-5"}},
      {"x %d1;%d7;", true, {"x", "10.0.0.5-5"}},
      {"x %d9;", false, {}},
      {"x \"%d9;\"", false, {}},
      {"x --flag=%d9;", true, {"x", "--flag=-rf"}},
      {"screen %d8; 115200", true, {"screen", "/dev/ttyUSB0", "115200"}},
      {"x %d8;%d9;", true, {"x", "/dev/ttyUSB0-rf"}},
      {justFits, true, {"x", std::string(2046, 'a')}},
      {tooLong, false, {}},
  };
  for (const Case& c : cases) {
    ArgVector got{"untouched"};
    EXPECT_EQ(buildCustomCommand(c.command.c_str(), f.target, got), c.ok) << c.command;
    EXPECT_EQ(show(got), show(c.ok ? c.want : ArgVector{"untouched"})) << c.command;
  }
  // A big text field is not taken into a free command.
  DataDef big;
  addTextField(big, "t", std::string(300, 'b').c_str(), false, "1");
  RemoteTarget t;
  t.data = &big;
  ArgVector got;
  EXPECT_FALSE(buildCustomCommand("x %d1;", t, got));
  // CUSTOM definitions run their address text as the command.
  EXPECT_TRUE(buildRemoteCommand(def(kRaCustom, 0, -1, "", "cmd %d3;", 0, ""), f.target, kDir,
                                 got));
  EXPECT_EQ(show(got), "[cmd][7]");
}

TEST(RemoteCommand, CommandStringForms) {
  struct Case {
    const char* command;
    bool ok;
    ArgVector want;
  } cases[] = {
      {"ssh admin host.example", true, {kSsh, "admin@host.example"}},
      {"telnet admin 10.1.1.1", true, {kSsh, "-telnet", "admin@10.1.1.1"}},
      {"http www.example.org/manual", true, {"xdg-open", "http://www.example.org/manual"}},
      {"https\t\"www.example.org/donate\"", true, {"xdg-open", "https://www.example.org/donate"}},
      {"mstsc any 10.2.2.2", true, {"xfreerdp", "/v:10.2.2.2"}},
      {"ssh admin", false, {}},
      {"ssh a b c", false, {}},
      {"http", false, {}},
      {"http a b", false, {}},
      {"mstsc 10.2.2.2", false, {}},
      {"ftp host", false, {}},
      {"", false, {}},
      {"ssh -oProxyCommand=x host", false, {}},
      {"ssh admin -host", false, {}},
      {"mstsc any -x", false, {}},
      {"ssh \"ad min\" host", false, {}},
      {"ssh admin h$(x)", false, {}},
      {"ssh ad@min host", false, {}},
      {"ssh admin [::1]", false, {}},
      {"mstsc any [FC00::1]", true, {"xfreerdp", "/v:[FC00::1]"}},
      {"mstsc any h|x", false, {}},
  };
  for (const Case& c : cases) {
    ArgVector got{"untouched"};
    EXPECT_EQ(buildCommandString(c.command, kDir, got), c.ok) << c.command;
    EXPECT_EQ(show(got), show(c.ok ? c.want : ArgVector{"untouched"})) << c.command;
  }
}

TEST(CommandPreview, EachArgumentShowsAsExactlyOne) {
  struct Case {
    const char* argument;
    const char* shown;
  } cases[] = {
      {"ping", "ping"},
      {"-P", "-P"},
      {"http://[FC00:0:0:0:0:0:0:1]:443/x", "http://[FC00:0:0:0:0:0:0:1]:443/x"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {"line\nbreak", "\"line\\x0Abreak\""},
      {"tab\there", "\"tab\\x09here\""},
      {"\x7F", "\"\\x7F\""},
      {"caf\xE9", "caf\xE9"},  // a Latin-1 letter is shown as it is
  };
  for (const Case& c : cases) EXPECT_EQ(shownArgument(c.argument), c.shown) << c.argument;
  EXPECT_EQ(commandLineText({"ssh", "10.0.0.5", "-P", "22"}), "ssh 10.0.0.5 -P 22");
  EXPECT_EQ(commandLineText({"sh", "-c", "a b"}), "sh -c \"a b\"");
}

TEST(CommandPreview, LinesStartWithEachArgumentAndIndentWhatGoesOn) {
  EXPECT_EQ(commandLineLines({"ssh", "10.0.0.5", "-P", "22"}, 10),
            (std::vector<std::string>{"ssh", "10.0.0.5", "-P", "22"}));
  // 12 characters in lines of 5: 5, then 3 + 3 + 1 behind the two-blank indent.
  EXPECT_EQ(commandLineLines({"abcdefghijkl", "x"}, 5),
            (std::vector<std::string>{"abcde", "  fgh", "  ijk", "  l", "x"}));
  // An argument that begins with blanks is quoted, so no argument's line looks like a
  // continued one.
  const std::vector<std::string> lines = commandLineLines({"prog", "  x"}, 40);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "\"  x\"");
  EXPECT_EQ(commandLineLines({}, 10), std::vector<std::string>{});
  EXPECT_EQ(commandLineLines({"abcd"}, 0), (std::vector<std::string>{"abc", "  d"}));
}

// The fuzz target of the command builder starts from one element per protocol. The seeds are
// written by this test when QV_WRITE_SEEDS is set, and otherwise checked to stay what they
// are: readable, and building the command they were made for.
TEST(RemoteCommand, FuzzSeedsStayValid) {
  namespace fs = std::filesystem;
  const fs::path dir = QV_COMMAND_SEEDS;
  Fixture f;
  struct Seed {
    const char* file;
    RemoteAccessDef d;
    const char* name;
    bool device;
  } seeds[] = {
      {"ssh_field", def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""), "router-1", false},
      {"telnet_v6", def(kRaTelnet, kRaFromIPv6, -1, "", "FC00::2", 23, ""), "sw", false},
      {"http_name", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/index.html"), "core-1", false},
      {"ping_interface", def(kRaPing, kRaFromInterfaceIPv4, -1, "lo0", "", 0, ""), "r", true},
      {"rdp_host", def(kRaRDP, kRaFromHostName, -1, "", "ts.example", 3389, ""), "ts", false},
      {"custom", def(kRaCustom, 0, -1, "", "ping -c %d3; \"%d4;\" %i6lo0; %d7; %d8;", 0, ""), "x",
       true},
  };
  const bool write = std::getenv("QV_WRITE_SEEDS") != nullptr;
  for (const Seed& s : seeds) {
    const fs::path file = dir / s.file;
    if (write) {
      ByteWriter w;
      writeCommandFuzzInput(w, s.name, s.d, f.data, s.device ? f.device : nullptr);
      fs::create_directories(dir);
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(w.buf.data()),
                                                  std::streamsize(w.buf.size()));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    CommandFuzzInput got;
    ASSERT_TRUE(readCommandFuzzInput(bytes.data(), bytes.size(), got)) << s.file;
    EXPECT_EQ(got.name, s.name) << s.file;
    EXPECT_EQ(got.device != nullptr, s.device) << s.file;
    RemoteTarget t;
    t.name = got.name.c_str();
    t.data = &got.data;
    t.device = got.device.get();
    ArgVector argv;
    EXPECT_TRUE(buildRemoteCommand(got.def, t, kDir, argv)) << s.file;
  }
}
