// The exported page's frame: the web export of the 10,000-element benchmark diagram
// (webgl_bench_diagram.h) opened from disk in Debian's headless chromium, which draws WebGL in
// software (SwiftShader); page_frames.js times the frames. Prints the time from opening the
// page to its first frame, the median and the spread of the frames, the draw calls a frame
// makes, and keeps the page and the screenshot of its last frame in DIR when asked, for
// comparing pictures.
//   bench_webgl_page [frames] [DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "webgl/export.h"
#include "webgl_bench_diagram.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  WebGlBenchDiagram scene;
  if (!scene.ok) {
    std::fprintf(stderr, "set-up failed (installation data?)\n");
    return 1;
  }
  const std::string modules = std::string(QV_BENCH_SOURCE_DIR) + "/.deps/npm/node_modules";
  if (!fs::exists("/usr/bin/chromium") || !fs::exists(modules + "/playwright-core")) {
    std::fprintf(stderr, "needs /usr/bin/chromium and playwright-core (scripts/deps.sh)\n");
    return 1;
  }
  char pattern[] = "/tmp/qv_bench_page_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path tmp = pattern;
  const fs::path keep = argc > 2 ? fs::path(argv[2]) : tmp;
  const fs::path pageDir = keep / "page";
  int status = 1;
  if (exportWebGL(*scene.diagram, scene.libs, pageDir.string(), scene.page)) {
    const std::string command = "env NODE_PATH=" + modules + " node " + QV_BENCH_SOURCE_DIR +
                                "/bench/webgl/page_frames.js " + pageDir.string() + " " +
                                (keep / "frame.png").string() + " " + std::to_string(frames) +
                                " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      status = pclose(p) == 0 ? 0 : 1;
    }
    std::vector<double> times;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("frame_ms:", 0) == 0) {
        times.push_back(std::atof(line.substr(line.rfind(':') + 1).c_str()));
      } else if (line.rfind("load_ms:", 0) == 0 || line.rfind("draws:", 0) == 0 ||
                 line.rfind("error:", 0) == 0) {
        std::printf("%s\n", line.c_str());  // the rest is the browser's own chatter
      }
    }
    if (!times.empty()) {
      std::sort(times.begin(), times.end());
      std::printf("frame of the page (10,000 elements, 5,000 connectors, %zu frames): median "
                  "%.1f ms, fastest %.1f ms, slowest %.1f ms\n",
                  times.size(), times[times.size() / 2], times.front(), times.back());
    }
  } else {
    std::fprintf(stderr, "export failed\n");
  }
  std::error_code ec;
  if (argc <= 2) fs::remove_all(tmp, ec);
  else fs::remove(tmp, ec);
  return status;
}
