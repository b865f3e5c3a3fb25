// How long the file dialog takes to list a large directory: the platform listing (with sorting
// and directory tests) and the whole "Load File" fill of the application (NULL driver), beside
// a bare readdir of the same directory. bench_file_dialog [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <filesystem>
#include <map>
#include <fstream>
#include <unistd.h>

#include "app/quorvandel.h"
#include "platform/dir_list.h"

namespace fs = std::filesystem;

namespace {

// A directory of n files, every tenth a diagram, and n / 100 folders, made once per size.
const fs::path& directoryOf(int n) {
  static std::map<int, fs::path> made;
  fs::path& d = made[n];
  if (d.empty()) {
    d = fs::temp_directory_path() / ("qv_bench_dir_" + std::to_string(getpid()) + "_" +
                                     std::to_string(n));
    fs::create_directories(d);
    for (int i = 0; i < n; ++i)
      std::ofstream(d / ("entry" + std::to_string(i) + (i % 10 ? ".txt" : ".m2d")));
    for (int i = 0; i < n / 100; ++i) fs::create_directory(d / ("folder" + std::to_string(i)));
  }
  return d;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("qv_bench_dir_" + std::to_string(getpid()), 0) == 0)
        fs::remove_all(e.path(), ec);
  }
} cleanup;

void BareReaddir(benchmark::State& state) {
  const std::string dir = directoryOf(int(state.range(0))).string();
  for (auto _ : state) {
    size_t n = 0;
    DIR* d = opendir(dir.c_str());
    while (readdir(d)) ++n;
    closedir(d);
    benchmark::DoNotOptimize(n);
  }
}

void ListDirectory(benchmark::State& state) {
  const std::string dir = directoryOf(int(state.range(0))).string();
  DirListing l;
  for (auto _ : state) {
    listDirectory(dir, l);
    benchmark::DoNotOptimize(l.entries.data());
  }
}

void OpenLoadDialog(benchmark::State& state) {
  const fs::path dir = directoryOf(int(state.range(0)));
  char name[] = "quorvandel";
  char* argv[] = {name, nullptr};
  Quorvandel app(1, argv, DeviceChoice{irr::video::EDT_NULL});
  changeDirectory(dir.string());
  for (auto _ : state) {
    openLoadDialog(app, "m2d;");
    app.runPass();  // and one frame
  }
}

}  // namespace

BENCHMARK(BareReaddir)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListDirectory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLoadDialog)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
