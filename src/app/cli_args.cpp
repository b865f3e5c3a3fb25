#include "app/cli_args.h"

#include <cstring>

namespace {

const CliOption* findOption(const CliCommand& cmd, const std::string& name) {
  for (int i = 0; i < cmd.optionCount; ++i)
    if (name == cmd.options[i].name) return &cmd.options[i];
  return nullptr;
}

void fail(CliArgs& out, const std::string& text) {
  if (out.error.empty()) out.error = text;
}

}  // namespace

std::string CliArgs::option(const char* name, const std::string& fallback) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return fallback;
}

std::vector<std::string> CliArgs::all(const char* name) const {
  std::vector<std::string> v;
  for (const auto& o : options)
    if (o.first == name) v.push_back(o.second);
  return v;
}

bool CliArgs::has(const char* name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

CliArgs parseCliArgs(const CliCommand& cmd, int argc, char** argv, int first) {
  CliArgs out;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string a = argv[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (a == "--version") {
      out.version = true;
      continue;
    }
    if (a.compare(0, 2, "--") != 0) {
      fail(out, "unknown option '" + a + "'");
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const CliOption* opt = findOption(cmd, name);
    if (!opt) {
      fail(out, "unknown option '--" + name + "'");
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      fail(out, "option '--" + name + "' needs a value");
      continue;
    }
    if (!opt->repeatable && out.has(opt->name)) {
      fail(out, "option '--" + name + "' given more than once");
      continue;
    }
    out.options.emplace_back(opt->name, value);
  }
  if (out.error.empty() && int(out.positional.size()) < cmd.positionals)
    fail(out, "missing argument");
  if (out.error.empty() && int(out.positional.size()) > cmd.positionals)
    fail(out, "unexpected argument '" + out.positional[size_t(cmd.positionals)] + "'");
  return out;
}
