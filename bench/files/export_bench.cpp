// Exporting the 10,000-element diagram of the file benchmark (named elements, 9,999 connectors
// with a bend, every fourth element a device) to draw.io, GraphML and SVG, each beside writing
// the same number of bytes raw through writeFileAtomic (temporary file, write, fsync, rename),
// in the same iterations (bench/files/pair_times.h: the `*_over_raw` counters are the ratio the
// export aims to keep within 3). Its meshes are those of the generated "Network" and "Racks"
// libraries, with the previews the software driver draws for them (as the command line's
// export has them). Also the top view and each document in memory alone.
//   bench_export [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "diagram/element_ops.h"
#include "files/diagram_export.h"
#include "files/export_fixture.h"
#include "files/top_view_libraries.h"
#include "meshgroup/engine_env.h"
#include "pair_times.h"

namespace {

constexpr int32_t kElements = 10000;

struct Setup {
  std::string dir;
  std::unique_ptr<Diagram> diagram = largeDiagram(kElements);
  TopViewLibraries libraries;
  TopView view;
  size_t bytes[kExportFormatCount] = {};
  bool ok = false;

  Setup() {
    setenv("QV_DATA_DIR", QV_BENCH_DATA_DIR, 0);
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    for (int32_t i = 0; i < kElements; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Device %05d", i);
      setElementName(*diagram, nullptr, i, name);
    }
    {
      // The sample's library 0 (router, cloud) and 1 (rack) as real libraries.
      EngineContext engine(true);
      if (!engine.ok() || !addLibrary(engine.rc, meshFile("network.m2m")) ||
          !addLibrary(engine.rc, meshFile("racks.m2m")))
        return;
      collectTopViewLibraries(engine.rc, *diagram, libraries);
    }
    ok = buildTopView(*diagram, libraries, view) && !view.pictures.empty();
    for (int f = 0; f < kExportFormatCount; ++f)
      bytes[f] = exportDocument(view, kExportFormats[f].format, "plan").size();
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void exportBesideRaw(benchmark::State& state, int f) {
  Setup& s = setup();
  if (!s.ok) return state.SkipWithError("set-up failed (installation data?)");
  const ExportFormatInfo& info = kExportFormats[f];
  const std::string file = s.dir + "/plan" + info.extension, raw = s.dir + "/raw.bin";
  const std::vector<uint8_t> same(s.bytes[f], 0x5A);
  PairTimes t;
  for (auto _ : state) {
    t.start();
    if (!exportDiagram(*s.diagram, s.libraries, info.format, file))
      state.SkipWithError("export failed");
    state.SetIterationTime(t.lap(0));
    if (!writeFileAtomic(raw, same)) state.SkipWithError("raw write failed");
    t.lap(1);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes[f]));
  state.counters["file_MB"] = double(s.bytes[f]) / 1e6;
  state.counters["pictures"] = double(s.view.pictures.size());
  t.report(state, info.name);
}

void BM_DrawioBesideRawWrite(benchmark::State& state) { exportBesideRaw(state, 0); }
void BM_GraphmlBesideRawWrite(benchmark::State& state) { exportBesideRaw(state, 1); }
void BM_SvgBesideRawWrite(benchmark::State& state) { exportBesideRaw(state, 2); }
BENCHMARK(BM_DrawioBesideRawWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_GraphmlBesideRawWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_SvgBesideRawWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The parts without the file: the top view, then each document from it.
void BM_TopViewOnly(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    TopView v;
    buildTopView(*s.diagram, s.libraries, v);
    benchmark::DoNotOptimize(v.nodes.data());
  }
}
BENCHMARK(BM_TopViewOnly)->Unit(benchmark::kMillisecond);

void BM_DocumentOnly(benchmark::State& state) {
  Setup& s = setup();
  const ExportFormatInfo& info = kExportFormats[state.range(0)];
  state.SetLabel(info.name);
  for (auto _ : state) {
    std::string text = exportDocument(s.view, info.format, "plan");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes[state.range(0)]));
}
BENCHMARK(BM_DocumentOnly)->DenseRange(0, kExportFormatCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
