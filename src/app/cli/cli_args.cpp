#include "app/cli/cli_args.h"

#include <algorithm>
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
    if (opt->flag) {
      if (eq != std::string::npos) {
        fail(out, "option '--" + name + "' takes no value");
        continue;
      }
    } else if (eq != std::string::npos) {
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
  const int most = cmd.maxPositionals > cmd.positionals ? cmd.maxPositionals : cmd.positionals;
  if (out.error.empty() && int(out.positional.size()) > most)
    fail(out, "unexpected argument '" + out.positional[size_t(most)] + "'");
  return out;
}

namespace {

// Edits from a to b: insertions, removals, changes and swaps of two neighbours.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

const char* nearestName(const std::string& word, const char* const* names, int count) {
  if (word.size() > 64) return nullptr;  // no name is that long; spare the table
  const char* best = nullptr;
  size_t bestDistance = 3;
  for (int i = 0; i < count; ++i) {
    const size_t d = editDistance(word, names[i]);
    if (d < bestDistance) {
      best = names[i];
      bestDistance = d;
    }
  }
  return best;
}
