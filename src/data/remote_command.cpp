#include "data/remote_command.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "data/address.h"

namespace {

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
bool interfaceAddress(const RemoteTarget& t, const std::string& name, bool v6, std::string& out) {
  if (!t.device) return false;
  const int32_t pos = findL3InterfaceByName(*t.device, name.c_str());
  if (pos < 0) return false;
  const L3Interface& iface = *t.device->interfaces[pos];
  if (v6) {
    if (iface.ipv6.empty()) return false;
    out = text6(iface.ipv6[0].groups);
  } else {
    if (iface.ipv4.empty()) return false;
    out = text4(iface.ipv4[0].addr);
  }
  return true;
}

// Splits at blanks, tabs and line breaks; double quotes group and are removed. False on an
// unclosed quote.
bool splitArguments(const char* s, bool lineBreaksSeparate, ArgVector& out) {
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
  if (quoted) return false;
  if (inToken) out.push_back(cur);
  return true;
}

// The value of a data field for a free command; number tells whether it is an Integer's.
bool customFieldValue(const RemoteTarget& t, int32_t id, std::string& out, bool& number) {
  if (!t.data) return false;
  const int32_t pos = findFieldById(*t.data, id);
  if (pos < 0) return false;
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
      if (f.text.multiline || f.text.capacity() > 256) return false;
      out = f.text.text();
      return true;
  }
  return false;
}

// Expands the escapes of one argument of a free command.
bool expandArgument(const std::string& in, const RemoteTarget& t, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (++i >= in.size()) return false;
    std::string value;
    bool number = false;
    if (in[i] == '%') {
      out += '%';
      continue;
    } else if (in[i] == 'd') {
      const size_t start = ++i;
      while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
      if (i == start || i >= in.size() || in[i] != ';') return false;
      int32_t id = 0;
      if (!parseDecimal(in.substr(start, i - start).c_str(), id)) return false;
      if (!customFieldValue(t, id, value, number)) return false;
    } else if (in[i] == 'i') {
      if (++i >= in.size() || (in[i] != '4' && in[i] != '6')) return false;
      const bool v6 = in[i] == '6';
      const size_t start = ++i;
      const size_t end = in.find(';', start);
      if (end == std::string::npos || end - start > 253) return false;
      if (!interfaceAddress(t, in.substr(start, end - start), v6, value)) return false;
      i = end;
    } else {
      return false;
    }
    // A value never opens an argument with an option sign; an Integer's minus is its sign.
    // (An absolute path in a Text field stays what it is: one argument.)
    if (out.empty() && !value.empty() && value[0] == '-' && !number) return false;
    out += value;
  }
  return true;
}

}  // namespace

bool isHostValue(const std::string& v, bool brackets) {
  std::string_view inner(v);
  if (brackets && inner.size() > 2 && inner.front() == '[' && inner.back() == ']')
    inner = inner.substr(1, inner.size() - 2);
  if (inner.empty() || inner[0] == '-') return false;
  for (char c : inner) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '.' && c != '_' && c != ':' && c != '@' && c != '%' && c != '-')
      return false;
  }
  return true;
}

bool resolveRemoteAddress(const RemoteAccessDef& def, const RemoteTarget& t, std::string& address,
                          bool& ipv6) {
  std::string out;
  bool v6 = false;
  try {
    switch (def.addressSource) {
      case kRaFromElementName:
        out = t.name ? t.name : "";
        break;
      case kRaFromDataField: {
        if (!t.data) return false;
        const int32_t pos = findFieldById(*t.data, def.dataFieldId);
        if (pos < 0) return false;
        const DataField& f = t.data->fields[pos];
        if (f.kind == kDataIPv4) {
          out = text4(f.ipv4.addr);
        } else if (f.kind == kDataIPv6) {
          out = text6(f.ipv6.groups);
          v6 = true;
        } else if (f.kind == kDataText && !f.text.multiline) {
          out = f.text.text();
        } else {
          return false;
        }
        break;
      }
      case kRaFromInterfaceIPv4:
      case kRaFromInterfaceIPv6:
        v6 = def.addressSource == kRaFromInterfaceIPv6;
        if (!interfaceAddress(t, def.interfaceName, v6, out)) return false;
        break;
      case kRaFromIPv4: {
        uint8_t a[4];
        int32_t mask = 0;
        if (!parseIPv4(def.addressText, a, mask)) return false;
        out = text4(a);
        break;
      }
      case kRaFromIPv6: {
        uint16_t g[8];
        if (!parseIPv6(def.addressText, g)) return false;
        out = text6(g);
        v6 = true;
        break;
      }
      case kRaFromHostName:
        out = def.addressText;
        break;
      default:
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Web addresses and the RDP client take an IPv6 literal in brackets.
  const bool brackets = def.protocol == kRaHTTP || def.protocol == kRaHTTPS || def.protocol == kRaRDP;
  if (!isHostValue(out, brackets && !v6)) return false;
  address.swap(out);
  ipv6 = v6;
  return true;
}

bool buildCustomCommand(const char* command, const RemoteTarget& t, ArgVector& argv) {
  if (!command) return false;
  try {
    size_t n = 0;
    while (command[n] && command[n] != ' ' && command[n] != '\r' && command[n] != '\n') ++n;
    if (n == 0) return false;
    ArgVector out;
    out.emplace_back(command, n);
    if (command[n]) {
      ArgVector raw;
      if (!splitArguments(command + n + 1, true, raw)) return false;
      size_t total = 0;
      for (const std::string& r : raw) {
        std::string arg;
        if (!expandArgument(r, t, arg)) return false;
        total += arg.size() + (out.size() > 1 ? 1 : 0);
        if (total > kMaxCustomParameters) return false;
        out.push_back(std::move(arg));
      }
    }
    argv.swap(out);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool buildRemoteCommand(const RemoteAccessDef& def, const RemoteTarget& t,
                        const std::string& installDir, ArgVector& argv) {
  if (def.protocol == kRaCustom) return buildCustomCommand(def.addressText, t, argv);
  std::string a;
  bool v6 = false;
  if (!resolveRemoteAddress(def, t, a, v6)) return false;
  const std::string port = std::to_string(def.port);
  try {
    switch (def.protocol) {
      case kRaSSH:
      case kRaTelnet: {
        if (installDir.empty()) return false;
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
        url += ":" + port + def.path;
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
  return false;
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
