#include "app/cli/cli_targets.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool endsWithNoCase(const std::string& s, const char* suffix) {
  const std::string x = suffix;
  if (s.size() < x.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) !=
        std::tolower(static_cast<unsigned char>(x[i])))
      return false;
  return true;
}

// The path made absolute and normal, without a trailing slash, for comparing names.
fs::path normalPath(const std::string& s) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(s), ec);
  if (ec) p = fs::path(s);
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (normalPath(a) == normalPath(b)) return true;
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool isStandardStream(const std::string& name) { return name == "-"; }

std::string refuseOutput(const std::string& output, const std::vector<std::string>& inputs,
                         const char* extension, const char* kind) {
  if (isStandardStream(output))
    return "cannot write to the standard output ('-'); name a file (./- for a file named '-')";
  for (const std::string& in : inputs)
    if (!isStandardStream(in) && sameFile(output, in))
      return output + ": is an input of the command; name another output";
  if (extension && !endsWithNoCase(output, extension))
    return output + ": the output is " + kind + ", its name must end in " + extension;
  return {};
}

std::string refuseStandardInput(const std::string& name) {
  if (!isStandardStream(name)) return {};
  return "cannot read the standard input ('-'); name a file (./- for a file named '-')";
}
