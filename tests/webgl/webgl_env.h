#pragma once
// Helpers of the web export tests: diagrams built with the model's own operations, a scratch
// directory, and running node on generated scripts (bounded in time).
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/element_ops.h"

// An element of the given mesh with bounds (-0.5, 0, -0.5)..(0.5, 1, 0.5); its slot.
inline int32_t addBox(Diagram& d, Vec3 position, Vec3 rotation = {}, Vec3 scale = {1, 1, 1},
                      std::array<int32_t, 3> colour = {255, 255, 255},
                      MeshRef mesh = makeMeshRef(0, 0)) {
  const int32_t slot = addElement(d, nullptr, position, rotation, scale, colour.data(), mesh);
  if (slot >= 0) {
    d.elements[size_t(slot)]->boundsMin = {-0.5f, 0, -0.5f};
    d.elements[size_t(slot)]->boundsMax = {0.5f, 1, 0.5f};
  }
  return slot;
}

inline Element& element(Diagram& d, int32_t slot) { return *d.elements[size_t(slot)]; }

// A fresh directory under the system's temporary directory, removed with everything in it.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_webgl_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string str(const std::string& rel = "") const {
    return rel.empty() ? path.string() : (path / rel).string();
  }
};

inline std::string readFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs a shell command line (fixed, test-made arguments only) under a 120 s deadline; its
// standard output and exit status.
inline int runCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = popen(("timeout -k 5 120 " + command).c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Evaluates the script files in order with node in one fresh context (read as Latin-1, byte
// for byte), then the probe script, whose console.log lines come back in output. True when
// everything ran without an error.
inline bool runScripts(const std::vector<std::string>& files, const std::string& probe,
                       std::string& output, const std::string& workDir) {
  writeFileText(workDir + "/run_scripts.js",
                "const vm = require('vm'); const fs = require('fs');\n"
                "const [probe, ...files] = process.argv.slice(2);\n"
                "const ctx = vm.createContext({console});\n"
                "for (const f of files) vm.runInContext(fs.readFileSync(f, 'latin1'), ctx, "
                "{filename: f});\n"
                "vm.runInContext(fs.readFileSync(probe, 'utf8'), ctx, {filename: probe});\n");
  writeFileText(workDir + "/probe.js", probe);
  std::string cmd = "node " + workDir + "/run_scripts.js " + workDir + "/probe.js";
  for (const std::string& f : files) cmd += " " + f;
  return runCommand(cmd + " 2>&1", output) == 0;
}

// Whether node parses each file as a script (without running it).
inline bool scriptsParse(const std::vector<std::string>& files, std::string& output,
                         const std::string& workDir) {
  writeFileText(workDir + "/parse_scripts.js",
                "const vm = require('vm'); const fs = require('fs');\n"
                "for (const f of process.argv.slice(2)) new vm.Script(fs.readFileSync(f, "
                "'latin1'), {filename: f});\n");
  std::string cmd = "node " + workDir + "/parse_scripts.js";
  for (const std::string& f : files) cmd += " " + f;
  return runCommand(cmd + " 2>&1", output) == 0;
}
