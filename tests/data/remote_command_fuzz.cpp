// Fuzz target: the argument vectors built from an element's stored data (a remote-access
// definition, its data definition, its name and its layer-3 device). Whatever the data holds,
// the program started is never a value: it is one of the fixed programs, or the first word of
// a free command exactly as written; every value is exactly one argument, an address is a host
// and no value opens an argument with "-" (but an Integer's sign); a web address's host is the
// one resolved; the preview shows every argument with nothing that looks blank.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/command_fuzz_input.h"
#include "data/command_preview.h"
#include "data/remote_command.h"

namespace {

const std::string kDir = "/opt/qv";

void check(bool ok) {
  if (!ok) std::abort();
}

// The free command's words as written: blanks, tabs and line breaks separate outside double
// quotes, quotes group and go. Independent of the builder, to hold it to the same count.
bool words(const std::string& s, std::vector<std::string>& out) {
  std::string cur;
  bool in = false, quoted = false;
  for (char c : s) {
    const bool sep = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (c == '"') {
      quoted = !quoted;
      in = true;
    } else if (sep && !quoted) {
      if (in) out.push_back(cur);
      cur.clear();
      in = false;
    } else {
      cur += c;
      in = true;
    }
  }
  if (in) out.push_back(cur);
  return !quoted;
}

bool integerField(const DataDef& data, const std::string& word) {
  // "%d<id>;" at the start of the word naming an Integer field.
  if (word.size() < 4 || word[0] != '%' || word[1] != 'd') return false;
  const int32_t id = std::atoi(word.c_str() + 2);
  const int32_t pos = findFieldById(data, id);
  return pos >= 0 && data.fields[size_t(pos)].kind == kDataInteger;
}

void checkCustom(const CommandFuzzInput& in, const ArgVector& argv) {
  const std::string text = in.def.addressText;
  size_t n = 0;
  while (n < text.size() && text[n] != ' ' && text[n] != '\r' && text[n] != '\n') ++n;
  check(argv[0] == text.substr(0, n));  // the program as written, never a value
  std::vector<std::string> raw;
  if (n < text.size()) check(words(text.substr(n + 1), raw));
  check(argv.size() == raw.size() + 1);  // values never add or remove an argument
  for (size_t i = 1; i < argv.size(); ++i)
    if (!argv[i].empty() && argv[i][0] == '-')
      check(!raw[i - 1].empty() && (raw[i - 1][0] == '-' || integerField(in.data, raw[i - 1])));
}

void checkHost(const std::string& a) {
  check(isHostValue(a));
  check(a[0] != '-' && a[0] != '/');
}

void checkFixed(const CommandFuzzInput& in, const ArgVector& argv) {
  const std::string port = std::to_string(in.def.port);
  check(in.def.protocol == kRaPing || in.def.port != 0);  // a stored 0 is no port
  switch (in.def.protocol) {
    case kRaSSH:
    case kRaTelnet: {
      check(argv[0] == kDir + "/ssh");
      size_t i = 1;
      if (in.def.protocol == kRaTelnet) check(argv[i++] == "-telnet");
      if (argv[i] == "-6") ++i;
      check(argv.size() == i + 3);
      checkHost(argv[i]);
      check(argv[i + 1] == "-P" && argv[i + 2] == port);
      break;
    }
    case kRaHTTP:
    case kRaHTTPS: {
      check(argv.size() == 2 && argv[0] == kUrlOpener);
      const std::string scheme = in.def.protocol == kRaHTTP ? "http://" : "https://";
      check(argv[1].rfind(scheme, 0) == 0);
      // The host is the one resolved, with no user part, and ends at the port; the path
      // begins there and holds printable ASCII only.
      const std::string rest = argv[1].substr(scheme.size());
      const size_t slash = rest.find('/');
      check(slash != std::string::npos);
      const std::string authority = rest.substr(0, slash);
      check(authority.find('@') == std::string::npos);
      check(authority.size() > port.size() + 1 &&
            authority.compare(authority.size() - port.size() - 1, std::string::npos,
                              ":" + port) == 0);
      for (char c : rest.substr(slash)) check(c > ' ' && c < 0x7F && c != '\\' && c != '"');
      break;
    }
    case kRaPing:
      check(argv.size() >= 4 && argv.size() <= 5 && argv[0] == kTerminalProgram);
      check(argv[1] == "-e" && argv[2] == "ping");
      if (argv.size() == 5) check(argv[3] == "-6");
      checkHost(argv.back());
      break;
    case kRaRDP:
      check(argv.size() == 2 && argv[0] == kRdpClient && argv[1].rfind("/v:", 0) == 0);
      break;
    default:
      std::abort();  // an unknown protocol builds nothing
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CommandFuzzInput in;
  if (!readCommandFuzzInput(bytes, size, in)) return 0;
  RemoteTarget target;
  target.name = in.name.c_str();
  target.data = &in.data;
  target.device = in.device.get();
  ArgVector argv{"untouched"};
  if (!buildRemoteCommand(in.def, target, kDir, argv)) {
    check(argv.size() == 1 && argv[0] == "untouched");  // refused: nothing built
    return 0;
  }
  check(!argv.empty() && !argv[0].empty());
  // The preview shows each argument with nothing that looks blank or is invisible: no control
  // byte, no C1 byte, no no-break space or soft hyphen; a blank only inside quotes.
  for (const std::string& a : argv) {
    const std::string shown = shownArgument(a);
    check(!shown.empty() && shown[0] != ' ');
    for (char ch : shown) {
      const unsigned char c = static_cast<unsigned char>(ch);
      check(c >= ' ' && c != 0x7F && (c < 0x80 || c > 0xA0) && c != 0xAD);
    }
  }
  if (in.def.protocol == kRaCustom) checkCustom(in, argv);
  else checkFixed(in, argv);
  return 0;
}
