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
       {"xdg-open", "https://intranet.local:8443/"}},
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
  // why: what the user is told after "There was an error running this command."
  struct Case {
    const char* what;
    RemoteAccessDef d;
    const RemoteTarget* t;
    const char* why;
  } cases[] = {
      {"deleted data field", def(kRaSSH, kRaFromDataField, 42, "", "", 22, ""), &f.target,
       "The element has no data field with id 42."},
      {"integer field", def(kRaSSH, kRaFromDataField, 3, "", "", 22, ""), &f.target,
       "Data field \"Slot\" is an Integer field, which an address cannot take."},
      {"multiline text field", def(kRaSSH, kRaFromDataField, 5, "", "", 22, ""), &f.target,
       "Data field \"Notes\" holds several lines, which an address cannot take."},
      {"options field", def(kRaSSH, kRaFromDataField, 6, "", "", 22, ""), &f.target,
       "Data field \"Mode\" is an Options field, which an address cannot take."},
      {"interface on no device", def(kRaPing, kRaFromInterfaceIPv4, -1, "lo0", "", 0, ""),
       &noDevice, "The element is not an L3 Device, so it has no interface \"lo0\"."},
      {"no such interface", def(kRaPing, kRaFromInterfaceIPv4, -1, "eth9", "", 0, ""),
       &f.target, "The element's device has no interface \"eth9\"."},
      {"interface without IPv4", def(kRaPing, kRaFromInterfaceIPv4, -1, "empty", "", 0, ""),
       &f.target, "Interface \"empty\" has no IPv4 address."},
      {"interface without IPv6", def(kRaPing, kRaFromInterfaceIPv6, -1, "empty", "", 0, ""),
       &f.target, "Interface \"empty\" has no IPv6 address."},
      {"bad IPv4 text", def(kRaSSH, kRaFromIPv4, -1, "", "10.0.0.256", 22, ""), &f.target,
       "\"10.0.0.256\" is not an IPv4 address."},
      {"bad IPv6 text", def(kRaSSH, kRaFromIPv6, -1, "", "1::2::3", 22, ""), &f.target,
       "\"1::2::3\" is not an IPv6 address."},
      {"host with leading minus", def(kRaSSH, kRaFromHostName, -1, "", "-oProxyCommand=x", 22, ""),
       &f.target, "The address \"-oProxyCommand=x\" begins with \"-\", which no host name does."},
      {"host with leading slash", def(kRaRDP, kRaFromHostName, -1, "", "/etc/passwd", 3389, ""),
       &f.target, "The address \"/etc/passwd\" holds \"/\", which no host name holds."},
      {"host with blank", def(kRaSSH, kRaFromHostName, -1, "", "a b", 22, ""), &f.target,
       "The address \"a b\" holds a blank, which no host name holds."},
      {"host with tab", def(kRaSSH, kRaFromHostName, -1, "", "a\tb", 22, ""), &f.target,
       "The address \"a\\x09b\" holds a tab, which no host name holds."},
      {"host with line break", def(kRaSSH, kRaFromHostName, -1, "", "a\nb", 22, ""), &f.target,
       "The address \"a\\x0Ab\" holds a line break, which no host name holds."},
      {"host with quote", def(kRaSSH, kRaFromHostName, -1, "", "a\"b", 22, ""), &f.target,
       "The address \"a\\\"b\" holds a double quote, which no host name holds."},
      {"host with a soft hyphen", def(kRaSSH, kRaFromHostName, -1, "", "a\xC2\xAD" "b", 22, ""),
       &f.target,
       "The address \"a\\u{00AD}b\" holds a character beyond ASCII, which no host name holds."},
      {"empty host", def(kRaSSH, kRaFromHostName, -1, "", "", 22, ""), &f.target,
       "The address is empty."},
      {"element name with blank", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"),
       &blankName, "The address \"core router\" holds a blank, which no host name holds."},
      {"element name with a semicolon", def(kRaPing, kRaFromElementName, -1, "", "", 0, ""),
       &semicolonName, "The address \"sw1;reboot\" holds \";\", which no host name holds."},
      {"empty element name", def(kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"), &emptyName,
       "The address is empty."},
      {"web host with a user", def(kRaHTTP, kRaFromHostName, -1, "", "a@evil.example", 80, "/"),
       &f.target,
       "The address \"a@evil.example\" holds \"@\", which in a web address ends a user name, "
       "not a host."},
      {"secure web host with a user",
       def(kRaHTTPS, kRaFromHostName, -1, "", "127.0.0.1:80@evil.example", 443, "/"), &f.target,
       "The address \"127.0.0.1:80@evil.example\" holds \"@\", which in a web address ends a "
       "user name, not a host."},
      {"unknown source", def(kRaSSH, 9, -1, "", "x", 22, ""), &f.target,
       "Address type 9 is unknown."},
      {"unknown protocol", def(9, kRaFromHostName, -1, "", "x", 22, ""), &f.target,
       "Protocol 9 is unknown."},
  };
  for (const Case& c : cases) {
    ArgVector got{"untouched"};
    std::string why;
    EXPECT_FALSE(buildRemoteCommand(c.d, *c.t, kDir, got, &why)) << c.what;
    EXPECT_EQ(show(got), "[untouched]") << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  // Without an installation directory there is no terminal launcher to start.
  ArgVector got;
  EXPECT_FALSE(buildRemoteCommand(def(kRaSSH, kRaFromDataField, 1, "", "", 22, ""), f.target, "",
                                  got));
}

// A port of 0 can come from a file or an XML import (typed ports are 1..65535): it is refused
// when run, for every protocol that has a port; PING and free commands have none.
TEST(RemoteCommand, PortZeroFromAFileIsRefusedWhenRun) {
  Fixture f;
  for (uint8_t protocol : {kRaSSH, kRaTelnet, kRaHTTP, kRaHTTPS, kRaRDP}) {
    ArgVector got{"untouched"};
    std::string why;
    EXPECT_FALSE(buildRemoteCommand(def(protocol, kRaFromDataField, 1, "", "", 0, "/"), f.target,
                                    kDir, got, &why))
        << int(protocol);
    EXPECT_EQ(show(got), "[untouched]") << int(protocol);
    EXPECT_EQ(why, "Port 0 is no port: give one from 1 to 65535.") << int(protocol);
  }
  ArgVector got;
  EXPECT_TRUE(buildRemoteCommand(def(kRaPing, kRaFromDataField, 1, "", "", 0, ""), f.target, kDir,
                                 got));
  EXPECT_TRUE(buildRemoteCommand(def(kRaCustom, 0, -1, "", "cmd %d3;", 0, ""), f.target, kDir,
                                 got));
}

// The path of a web address: it always begins with "/" after the port, so it can never reach
// into the host part, and what is no path character is percent-encoded.
TEST(RemoteCommand, AWebPathNeverReachesIntoTheHost) {
  Fixture f;
  struct Case {
    const char* path;
    const char* url;
  } cases[] = {
      {"@evil.example/x", "http://10.0.0.5:80/@evil.example/x"},
      {"", "http://10.0.0.5:80/"},
      {"/", "http://10.0.0.5:80/"},
      {"index.html", "http://10.0.0.5:80/index.html"},
      {"//evil.example/x", "http://10.0.0.5:80//evil.example/x"},
      {"\\\\evil.example\\x", "http://10.0.0.5:80/%5C%5Cevil.example%5Cx"},
      {"/a b/\"c\"<d>", "http://10.0.0.5:80/a%20b/%22c%22%3Cd%3E"},
      {"/cgi-bin/x?a=1&b=two words", "http://10.0.0.5:80/cgi-bin/x?a=1&b=two%20words"},
      {"/page#part#2", "http://10.0.0.5:80/page#part%232"},
      {"/%41%4g%", "http://10.0.0.5:80/%41%254g%25"},
      {"/~user/!$&'()*+,;=:@-._", "http://10.0.0.5:80/~user/!$&'()*+,;=:@-._"},
      {"/r\xFCter/\xC3\xBC\x01\x7F", "http://10.0.0.5:80/r%FCter/%C3%BC%01%7F"},
  };
  for (const Case& c : cases) {
    ArgVector got;
    ASSERT_TRUE(buildRemoteCommand(def(kRaHTTP, kRaFromDataField, 1, "", "", 80, c.path),
                                   f.target, kDir, got))
        << c.path;
    EXPECT_EQ(show(got), show({"xdg-open", c.url})) << c.path;
  }
  // The same path through HTTPS and an IPv6 host.
  ArgVector got;
  ASSERT_TRUE(buildRemoteCommand(def(kRaHTTPS, kRaFromDataField, 2, "", "", 443, "@evil.example"),
                                 f.target, kDir, got));
  EXPECT_EQ(show(got), "[xdg-open][https://[2001:DB8:0:0:0:0:0:1]:443/@evil.example]");
  // A terminal session keeps its "user@host" form: "@" is a host character there.
  ASSERT_TRUE(buildRemoteCommand(def(kRaSSH, kRaFromHostName, -1, "", "admin@10.0.0.5", 22, ""),
                                 f.target, kDir, got));
  EXPECT_EQ(show(got), show({kSsh, "admin@10.0.0.5", "-P", "22"}));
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
  // What the user is told about a free command that cannot be built.
  struct Refused {
    const char* command;
    const char* why;
  } refused[] = {
      {"", "The command is empty or begins with a blank."},
      {" x", "The command is empty or begins with a blank."},
      {"x \"open", "A double quote in the command is not closed."},
      {"x %d3", "\"%d\" needs a field id and \";\", as in %d3;."},
      {"x %d;", "\"%d\" needs a field id and \";\", as in %d3;."},
      {"x %d99;", "The element has no data field with id 99."},
      {"x %d6;", "Data field \"Mode\" is an Options field, which a command cannot take."},
      {"x %d5;", "Data field \"Notes\" holds several lines, which a command cannot take."},
      {"x %i5lo0;", "\"%i\" needs 4 or 6, an interface name and \";\", as in %i4eth0;."},
      {"x %i4eth9;", "The element's device has no interface \"eth9\"."},
      {"x %i4empty;", "Interface \"empty\" has no IPv4 address."},
      {"x %q", "\"%q\" is no escape: write \"%%\" for a percent sign."},
      {"x 5%", "An argument ends in a lone \"%\": write \"%%\" for a percent sign."},
      {"x %d9;", "The value \"-rf\" would begin an argument with \"-\", as an option does."},
  };
  for (const Refused& r : refused) {
    std::string why;
    EXPECT_FALSE(buildCustomCommand(r.command, f.target, got, &why)) << r.command;
    EXPECT_EQ(why, r.why) << r.command;
  }
  std::string why;
  EXPECT_FALSE(buildCustomCommand(tooLong.c_str(), f.target, got, &why));
  EXPECT_EQ(why, "The command's arguments are longer than 2046 characters.");
  EXPECT_FALSE(buildCustomCommand("x %d1;", t, got, &why));
  EXPECT_EQ(why, "Data field \"t\" is longer than 255 characters, which a command cannot take.");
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
      // Printable Latin-1 given in UTF-8 shows as the fonts draw it, from its own byte; a lone
      // byte above 0x7F is no UTF-8 and shows as what it is.
      {"caf\xC3\xA9", "caf\xE9"},
      {"caf\xE9", "\"caf\\xE9\""},
      {"\xC2\xA1\xC3\xBF", "\xA1\xFF"},
      // Blank-looking and invisible characters, in UTF-8 and as lone bytes.
      {"a\xC2\xA0" "b", "\"a\\u{00A0}b\""},          // no-break space
      {"a\xA0" "b", "\"a\\xA0b\""},                   // the same as a Latin-1 byte
      {"-\xC2\xAD" "delete", "\"-\\u{00AD}delete\""},  // soft hyphen
      {"a\xC2\x85" "b", "\"a\\u{0085}b\""},          // next line, a C1 control
      {"a\x85" "b", "\"a\\x85b\""},
      {"\xC2\x9B", "\"\\u{009B}\""},              // control sequence introducer
      {"a\xE2\x80\x8B" "b", "\"a\\u{200B}b\""},      // zero-width space
      {"\xE2\x80\xAEtxt.exe", "\"\\u{202E}txt.exe\""},  // right-to-left override
      {"\xEF\xBB\xBFx", "\"\\u{FEFF}x\""},        // byte order mark
      {"a\xE3\x80\x80" "b", "\"a\\u{3000}b\""},      // ideographic space
      {"\xE4\xB8\xAD", "\"\\u{4E2D}\""},          // no glyph in the fonts
      {"\xF0\x9F\x98\x80", "\"\\u{1F600}\""},
      // No valid UTF-8: overlong, a surrogate, cut short, beyond U+10FFFF.
      {"\xC0\xAF", "\"\\xC0\\xAF\""},
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"x\xE2\x80", "\"x\\xE2\\x80\""},
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(shownArgument(c.argument), c.shown) << c.argument;
  EXPECT_EQ(commandLineText({"ssh", "10.0.0.5", "-P", "22"}), "ssh 10.0.0.5 -P 22");
  EXPECT_EQ(commandLineText({"sh", "-c", "a b"}), "sh -c \"a b\"");
}

TEST(CommandPreview, LinesStartWithEachArgumentAndIndentWhatGoesOn) {
  EXPECT_EQ(commandLineLines({"ssh", "10.0.0.5", "-P", "22"}, 10),
            (std::vector<std::string>{"ssh", "10.0.0.5", "-P", "22"}));
  // 26 characters in lines of 12: 12, then 10 + 4 behind the two-blank indent.
  EXPECT_EQ(commandLineLines({"abcdefghijklmnopqrstuvwxyz", "x"}, 12),
            (std::vector<std::string>{"abcdefghijkl", "  mnopqrstuv", "  wxyz", "x"}));
  // An argument that begins with blanks is quoted, so no argument's line looks like a
  // continued one.
  const std::vector<std::string> lines = commandLineLines({"prog", "  x"}, 40);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "\"  x\"");
  EXPECT_EQ(commandLineLines({}, 10), std::vector<std::string>{});
  // Lines are at least 12 wide, room for the longest escape behind the indent, and an escape
  // is never cut between two lines.
  EXPECT_EQ(commandLineLines({"abcdefghijklmnop"}, 0), commandLineLines({"abcdefghijklmnop"}, 12));
  EXPECT_EQ(commandLineLines({"abcdefghij\t"}, 12),
            (std::vector<std::string>{"\"abcdefghij", "  \\x09\""}));
  EXPECT_EQ(commandLineLines({"abcdefgh\xF0\x9F\x98\x80"}, 12),
            (std::vector<std::string>{"\"abcdefgh", "  \\u{1F600}\""}));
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
