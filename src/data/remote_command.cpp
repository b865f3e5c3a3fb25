#include "data/remote_command.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "common/address.h"
#include "data/command_preview.h"

namespace {

// Says why, when the caller asked; always false, so a refusal reads "return refuse(...)".
bool refuse(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// A text from the element or the definition inside a message: shown as the preview shows it
// (so a hidden character shows there too), in double quotes, cut short when long.
std::string quotedText(const std::string& text) {
  constexpr size_t kLongest = 40;
  std::string shown = shownArgument(text.size() > kLongest ? text.substr(0, kLongest) : text);
  if (shown.empty() || shown[0] != '"') shown = '"' + shown + '"';
  if (text.size() > kLongest) shown.insert(shown.size() - 1, "...");
  return shown;
}

// A byte inside a message.
std::string namedByte(unsigned char c) {
  switch (c) {
    case ' ':
      return "a blank";
    case '\t':
      return "a tab";
    case '\r':
    case '\n':
      return "a line break";
    case '"':
      return "a double quote";
  }
  if (c > ' ' && c < 0x7F) return std::string("\"") + char(c) + '"';
  if (c >= 0x80) return "a character beyond ASCII";
  return "a control character";
}

std::string noField(int32_t id) {
  return "The element has no data field with id " + std::to_string(id) + ".";
}

std::string text4(const uint8_t a[4]) {
  char buf[24];
  formatIPv4(a, -1, buf, sizeof buf);
  return buf;
}

std::string text6(const uint16_t g[8]) {
  char buf[48];
  formatIPv6(g, -1, buf, sizeof buf);
  return buf;
}

// The first address of the given family on the device's interface of that name.
bool interfaceAddress(const RemoteTarget& t, const std::string& name, bool v6, std::string& out,
                      std::string* why) {
  if (!t.device)
    return refuse(
        why, "The element is not an L3 Device, so it has no interface " + quotedText(name) + ".");
  const int32_t pos = findL3InterfaceByName(*t.device, name.c_str());
  if (pos < 0)
    return refuse(why, "The element's device has no interface " + quotedText(name) + ".");
  const L3Interface& iface = *t.device->interfaces[pos];
  if (v6 ? iface.ipv6.empty() : iface.ipv4.empty())
    return refuse(why, "Interface " + quotedText(name) +
                           (v6 ? " has no IPv6 address." : " has no IPv4 address."));
  out = v6 ? text6(iface.ipv6[0].groups) : text4(iface.ipv4[0].addr);
  return true;
}

// Why a data field's value cannot stand where it is asked for ("an address", "a command").
std::string unusableField(const DataField& f, const char* what) {
  const std::string name = "Data field " + quotedText(f.label);
  const std::string which = std::string(", which ") + what + " cannot take.";
  switch (f.kind) {
    case kDataInteger:
      return name + " is an Integer field" + which;
    case kDataOptions:
      return name + " is an Options field" + which;
    case kDataText:
      if (f.text.multiline) return name + " holds several lines" + which;
      return name + " is longer than 255 characters" + which;
  }
  return name + " is of an unknown kind.";
}

// Splits at blanks, tabs and line breaks; double quotes group and are removed. False on an
// unclosed quote.
bool splitArguments(const char* s, bool lineBreaksSeparate, ArgVector& out,
                    std::string* why = nullptr) {
  std::string cur;
  bool inToken = false, quoted = false;
  for (const char* p = s; *p; ++p) {
    const char c = *p;
    const bool sep = c == ' ' || c == '\t' || (lineBreaksSeparate && (c == '\r' || c == '\n'));
    if (c == '"') {
      quoted = !quoted;
      inToken = true;
    } else if (sep && !quoted) {
      if (inToken) out.push_back(cur);
      cur.clear();
      inToken = false;
    } else {
      cur += c;
      inToken = true;
    }
  }
  if (quoted) return refuse(why, "A double quote in the command is not closed.");
  if (inToken) out.push_back(cur);
  return true;
}

// The value of a data field for a free command; number tells whether it is an Integer's.
bool customFieldValue(const RemoteTarget& t, int32_t id, std::string& out, bool& number,
                      std::string* why) {
  const int32_t pos = t.data ? findFieldById(*t.data, id) : -1;
  if (pos < 0) return refuse(why, noField(id));
  const DataField& f = t.data->fields[pos];
  char buf[24];
  number = f.kind == kDataInteger;
  switch (f.kind) {
    case kDataInteger:
      std::snprintf(buf, sizeof buf, "%i", f.integer.value);
      out = buf;
      return true;
    case kDataIPv4:
      out = text4(f.ipv4.addr);
      return true;
    case kDataIPv6:
      out = text6(f.ipv6.groups);
      return true;
    case kDataText:
      if (f.text.multiline || f.text.capacity() > 256)
        return refuse(why, unusableField(f, "a command"));
      out = f.text.text();
      return true;
  }
  return refuse(why, unusableField(f, "a command"));
}

// Expands the escapes of one argument of a free command.
bool expandArgument(const std::string& in, const RemoteTarget& t, std::string& out,
                    std::string* why) {
  static const char* kFieldForm = "\"%d\" needs a field id and \";\", as in %d3;.";
  static const char* kInterfaceForm =
      "\"%i\" needs 4 or 6, an interface name and \";\", as in %i4eth0;.";
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (++i >= in.size())
      return refuse(why, "An argument ends in a lone \"%\": write \"%%\" for a percent sign.");
    std::string value;
    bool number = false;
    if (in[i] == '%') {
      out += '%';
      continue;
    } else if (in[i] == 'd') {
      const size_t start = ++i;
      while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
      if (i == start || i >= in.size() || in[i] != ';') return refuse(why, kFieldForm);
      int32_t id = 0;
      if (!parseDecimal(in.substr(start, i - start).c_str(), id)) return refuse(why, kFieldForm);
      if (!customFieldValue(t, id, value, number, why)) return false;
    } else if (in[i] == 'i') {
      if (++i >= in.size() || (in[i] != '4' && in[i] != '6')) return refuse(why, kInterfaceForm);
      const bool v6 = in[i] == '6';
      const size_t start = ++i;
      const size_t end = in.find(';', start);
      if (end == std::string::npos || end - start > 253) return refuse(why, kInterfaceForm);
      if (!interfaceAddress(t, in.substr(start, end - start), v6, value, why)) return false;
      i = end;
    } else {
      return refuse(why, quotedText(std::string("%") + in[i]) +
                             " is no escape: write \"%%\" for a percent sign.");
    }
    // A value never opens an argument with an option sign; an Integer's minus is its sign.
    // (An absolute path in a Text field stays what it is: one argument.)
    if (out.empty() && !value.empty() && value[0] == '-' && !number)
      return refuse(why, "The value " + quotedText(value) +
                             " would begin an argument with \"-\", as an option does.");
    out += value;
  }
  return true;
}

bool hostCharacter(char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  return letter || digit || c == '.' || c == '_' || c == ':' || c == '@' || c == '%' || c == '-';
}

bool pathCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr && c != 0;
}

bool hexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Why a resolved address cannot be handed on as a host; empty when it can.
std::string badHost(const std::string& a, bool brackets, bool web) {
  if (a.empty()) return "The address is empty.";
  std::string_view inner(a);
  if (brackets && inner.size() > 2 && inner.front() == '[' && inner.back() == ']')
    inner = inner.substr(1, inner.size() - 2);
  if (inner[0] == '-')
    return "The address " + quotedText(a) + " begins with \"-\", which no host name does.";
  for (char c : inner) {
    if (web && c == '@')
      return "The address " + quotedText(a) +
             " holds \"@\", which in a web address ends a user name, not a host.";
    if (!hostCharacter(c))
      return "The address " + quotedText(a) + " holds " + namedByte(static_cast<unsigned char>(c)) +
             ", which no host name holds.";
  }
  return "";
}

}  // namespace

bool isHostValue(const std::string& v, bool brackets) {
  std::string_view inner(v);
  if (brackets && inner.size() > 2 && inner.front() == '[' && inner.back() == ']')
    inner = inner.substr(1, inner.size() - 2);
  if (inner.empty() || inner[0] == '-') return false;
  for (char c : inner)
    if (!hostCharacter(c)) return false;
  return true;
}

std::string webPath(const char* path) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string_view p(path ? path : "");
  std::string out;
  if (p.empty() || p[0] != '/') out += '/';
  bool fragment = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const bool escape = c == '%' && i + 2 < p.size() && hexDigit(p[i + 1]) && hexDigit(p[i + 2]);
    if (pathCharacter(c) || escape || c == '?' || (c == '#' && !fragment)) {
      if (c == '#') fragment = true;
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool resolveRemoteAddress(const RemoteAccessDef& def, const RemoteTarget& t, std::string& address,
                          bool& ipv6, std::string* why) {
  std::string out;
  bool v6 = false;
  // Web addresses and the RDP client take an IPv6 literal in brackets; in a web address an "@"
  // would end a user name.
  const bool web = def.protocol == kRaHTTP || def.protocol == kRaHTTPS;
  const bool brackets = web || def.protocol == kRaRDP;
  try {
    switch (def.addressSource) {
      case kRaFromElementName:
        out = t.name ? t.name : "";
        break;
      case kRaFromDataField: {
        const int32_t pos = t.data ? findFieldById(*t.data, def.dataFieldId) : -1;
        if (pos < 0) return refuse(why, noField(def.dataFieldId));
        const DataField& f = t.data->fields[pos];
        if (f.kind == kDataIPv4) {
          out = text4(f.ipv4.addr);
        } else if (f.kind == kDataIPv6) {
          out = text6(f.ipv6.groups);
          v6 = true;
        } else if (f.kind == kDataText && !f.text.multiline) {
          out = f.text.text();
        } else {
          return refuse(why, unusableField(f, "an address"));
        }
        break;
      }
      case kRaFromInterfaceIPv4:
      case kRaFromInterfaceIPv6:
        v6 = def.addressSource == kRaFromInterfaceIPv6;
        if (!interfaceAddress(t, def.interfaceName, v6, out, why)) return false;
        break;
      case kRaFromIPv4: {
        uint8_t a[4];
        int32_t mask = 0;
        if (!parseIPv4(def.addressText, a, mask))
          return refuse(why, quotedText(def.addressText) + " is not an IPv4 address.");
        out = text4(a);
        break;
      }
      case kRaFromIPv6: {
        uint16_t g[8];
        if (!parseIPv6(def.addressText, g))
          return refuse(why, quotedText(def.addressText) + " is not an IPv6 address.");
        out = text6(g);
        v6 = true;
        break;
      }
      case kRaFromHostName:
        out = def.addressText;
        break;
      default:
        return refuse(why, "Address type " + std::to_string(def.addressSource) + " is unknown.");
    }
    const std::string bad = badHost(out, brackets && !v6, web);
    if (!bad.empty()) return refuse(why, bad);
  } catch (const std::bad_alloc&) {
    return refuse(why, "Out of memory.");
  }
  address.swap(out);
  ipv6 = v6;
  return true;
}

bool buildCustomCommand(const char* command, const RemoteTarget& t, ArgVector& argv,
                        std::string* why) {
  if (!command) return refuse(why, "The command is empty.");
  try {
    size_t n = 0;
    while (command[n] && command[n] != ' ' && command[n] != '\r' && command[n] != '\n') ++n;
    if (n == 0) return refuse(why, "The command is empty or begins with a blank.");
    ArgVector out;
    out.emplace_back(command, n);
    if (command[n]) {
      ArgVector raw;
      if (!splitArguments(command + n + 1, true, raw, why)) return false;
      size_t total = 0;
      for (const std::string& r : raw) {
        std::string arg;
        if (!expandArgument(r, t, arg, why)) return false;
        total += arg.size() + (out.size() > 1 ? 1 : 0);
        if (total > kMaxCustomParameters)
          return refuse(why, "The command's arguments are longer than " +
                                 std::to_string(kMaxCustomParameters) + " characters.");
        out.push_back(std::move(arg));
      }
    }
    argv.swap(out);
  } catch (const std::bad_alloc&) {
    return refuse(why, "Out of memory.");
  }
  return true;
}

bool buildRemoteCommand(const RemoteAccessDef& def, const RemoteTarget& t,
                        const std::string& installDir, ArgVector& argv, std::string* why) {
  if (def.protocol == kRaCustom) return buildCustomCommand(def.addressText, t, argv, why);
  if (def.protocol >= kRaProtocolCount)
    return refuse(why, "Protocol " + std::to_string(def.protocol) + " is unknown.");
  // A typed port is checked when it is typed; one read from a file is checked here.
  if (def.protocol != kRaPing && def.port == 0)
    return refuse(why, "Port 0 is no port: give one from 1 to 65535.");
  std::string a;
  bool v6 = false;
  if (!resolveRemoteAddress(def, t, a, v6, why)) return false;
  const std::string port = std::to_string(def.port);
  try {
    switch (def.protocol) {
      case kRaSSH:
      case kRaTelnet: {
        if (installDir.empty())
          return refuse(why, "The terminal launcher cannot be found: the installation "
                             "directory is not known.");
        ArgVector out{installDir + "/" + kSshLauncherName};
        if (def.protocol == kRaTelnet) out.push_back("-telnet");
        if (v6) out.push_back("-6");
        out.push_back(a);
        out.push_back("-P");
        out.push_back(port);
        argv.swap(out);
        return true;
      }
      case kRaHTTP:
      case kRaHTTPS: {
        std::string url = def.protocol == kRaHTTP ? "http://" : "https://";
        url += v6 ? "[" + a + "]" : a;
        url += ":" + port + webPath(def.path);
        argv = {kUrlOpener, url};
        return true;
      }
      case kRaPing:
        argv = v6 ? ArgVector{kTerminalProgram, "-e", "ping", "-6", a}
                  : ArgVector{kTerminalProgram, "-e", "ping", a};
        return true;
      case kRaRDP:
        argv = {kRdpClient, "/v:" + (v6 ? "[" + a + "]" : a) + ":" + port};
        return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return refuse(why, "Out of memory.");
}

bool buildCommandString(const char* command, const std::string& installDir, ArgVector& argv) {
  if (!command) return false;
  try {
    ArgVector tok;
    if (!splitArguments(command, false, tok) || tok.empty()) return false;
    const std::string& form = tok[0];
    if ((form == "ssh" || form == "telnet") && tok.size() == 3) {
      if (installDir.empty() || !isHostValue(tok[1]) || tok[1].find('@') != std::string::npos ||
          !isHostValue(tok[2]))
        return false;
      ArgVector out{installDir + "/" + kSshLauncherName};
      if (form == "telnet") out.push_back("-telnet");
      out.push_back(tok[1] + "@" + tok[2]);
      argv.swap(out);
      return true;
    }
    if ((form == "http" || form == "https") && tok.size() == 2 && !tok[1].empty()) {
      argv = {kUrlOpener, form + "://" + tok[1]};
      return true;
    }
    if (form == "mstsc" && tok.size() == 3 && isHostValue(tok[2], true)) {
      argv = {kRdpClient, "/v:" + tok[2]};
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}
