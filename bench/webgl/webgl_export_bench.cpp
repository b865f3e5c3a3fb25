// The web export of a 10,000-element diagram (names on all, 3D texts on every tenth, 5,000
// connectors with a bend) with the built-in libraries and one diagram library, beside writing
// the very same files raw (open, write, close; and the same with fsync, which the export does
// for each file before its rename). Also the generation of the two scripts in memory alone.
//   bench_webgl [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "webgl/export.h"
#include "webgl_bench_diagram.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  WebGlBenchDiagram scene;
  fs::path dir;
  std::map<std::string, std::string> files;  // what one export writes
  size_t bytes = 0;
  bool ok = false;

  Fixture() {
    if (!scene.ok) return;
    char pattern[] = "/tmp/qv_bench_webgl_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    if (!exportWebGL(*scene.diagram, scene.libs, (dir / "export").string(), scene.page)) return;
    for (const auto& e : fs::recursive_directory_iterator(dir / "export")) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      files[fs::relative(e.path(), dir / "export").string()] = s.str();
      bytes += s.str().size();
    }
    ok = true;
  }
  ~Fixture() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ExportWebGL(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("set-up failed (installation data?)");
  for (auto _ : state) {
    if (!exportWebGL(*f.scene.diagram, f.scene.libs, (f.dir / "export").string(), f.scene.page))
      return state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
  state.counters["files"] = double(f.files.size());
  state.counters["MB"] = double(f.bytes) / 1e6;
}

void writeRaw(benchmark::State& state, bool sync) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("set-up failed (installation data?)");
  const fs::path out = f.dir / (sync ? "raw_sync" : "raw");
  fs::create_directories(out / "img");
  for (auto _ : state) {
    for (const auto& [name, content] : f.files) {
      const int fd = ::open((out / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, content.data(), content.size()) != ssize_t(content.size()) ||
          (sync && ::fsync(fd) != 0) || ::close(fd) != 0)
        return state.SkipWithError("raw write failed");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
}

void BM_WriteSameBytesRaw(benchmark::State& state) { writeRaw(state, false); }
void BM_WriteSameBytesRawFsync(benchmark::State& state) { writeRaw(state, true); }

void BM_ScriptsInMemory(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("set-up failed (installation data?)");
  size_t n = 0;
  for (auto _ : state) {
    std::string a = webglScript(*f.scene.diagram, f.scene.libs, f.scene.page);
    std::string b = meshGroupsScript(f.scene.libs, f.scene.page);
    n = a.size() + b.size();
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

}  // namespace

BENCHMARK(BM_ExportWebGL)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WriteSameBytesRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WriteSameBytesRawFsync)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ScriptsInMemory)->Unit(benchmark::kMillisecond)->MinTime(2);
