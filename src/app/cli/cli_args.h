#pragma once
// Parsing a subcommand's arguments: its positional arguments, "--name VALUE" / "--name=VALUE"
// options and "--name" flags, "--help"/"-h" and "--version" anywhere, "--" ending the options.
// A lone "-" is a positional argument (the standard input or output, where a command takes it).
#include <string>
#include <vector>

struct CliOption {
  const char* name;   // without the dashes
  bool repeatable;    // may be given more than once
  bool flag = false;  // takes no value ("--json"); its value is then ""
};

struct CliCommand {
  const char* name;        // the subcommand
  const char* synopsis;    // its arguments, as the usage line shows them
  const char* help;        // the rest of its --help text
  int positionals;         // how many positional arguments it takes
  const CliOption* options;
  int optionCount;
  int maxPositionals = 0;  // when above positionals: it takes up to this many
};

struct CliArgs {
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // in the order given
  std::string error;  // bad usage, when not empty

  // The last value of an option; fallback when it was not given.
  std::string option(const char* name, const std::string& fallback = {}) const;
  std::vector<std::string> all(const char* name) const;
  bool has(const char* name) const;
};

// Parses argv[first..argc) for cmd. A bad argument leaves its message in out.error (help and
// version still win when they were asked for).
CliArgs parseCliArgs(const CliCommand& cmd, int argc, char** argv, int first);

// The name among names nearest to word by edit distance (a letter inserted, removed or
// changed, or two neighbours swapped), when at most two edits away; null when none is.
const char* nearestName(const std::string& word, const char* const* names, int count);
