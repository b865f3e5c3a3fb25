// Saving and opening the diagram file of 10,000 elements and 9,999 connectors (every fourth
// element a device with the router's default data and commands), and of the largest diagram
// there can be (65,536 elements, the most slots an id can name, and 65,535 connectors), for
// how the times grow; each beside the same number
// of bytes written and read raw through the same calls: the save beside writeFileAtomic of a
// buffer as large as the file (temporary file, write, fsync, rename), the open beside
// readWholeFile of the file. Each pair runs in the same iterations, so the ratio counters
// compare like with like under the same load: by the clock on the wall (`*_over_raw`) and by
// the processor time of the thread (`*_over_raw_cpu`, which a busy machine disturbs less).
// bench_diagram_file [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/byte_io.h"
#include "files/diagram_file.h"
#include "files/sample_diagram.h"
#include "pair_times.h"

namespace {


struct Setup {
  std::string dir;
  std::unique_ptr<Diagram> diagram;
  std::vector<StoredLibrary> libraries = sampleLibraries();
  std::vector<uint8_t> raw;

  explicit Setup(int32_t elements) : diagram(largeDiagram(elements)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    std::vector<uint8_t> image;
    encodeDiagram(*diagram, libraries, image);
    raw.assign(image.size(), 0x5A);
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string file() const { return dir + "/plan.m2d"; }
  std::string rawFile() const { return dir + "/raw.bin"; }
};

// One diagram of each size, made when first asked for.
Setup& setup(const benchmark::State& state) {
  static std::map<int64_t, std::unique_ptr<Setup>> made;
  std::unique_ptr<Setup>& s = made[state.range(0)];
  if (!s) s = std::make_unique<Setup>(int32_t(state.range(0)));
  return *s;
}

void BM_SaveBesideRawWrite(benchmark::State& state) {
  Setup& s = setup(state);
  PairTimes t;
  for (auto _ : state) {
    t.start();
    if (!saveDiagram(*s.diagram, s.file(), s.libraries)) state.SkipWithError("save failed");
    state.SetIterationTime(t.lap(0));
    if (!writeFileAtomic(s.rawFile(), s.raw)) state.SkipWithError("raw write failed");
    t.lap(1);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.raw.size()));
  state.counters["file_MB"] = double(s.raw.size()) / 1e6;
  t.report(state, "save");
}
BENCHMARK(BM_SaveBesideRawWrite)
    ->Arg(10000)
    ->Arg(kMaxDiagramSlots)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void BM_OpenBesideRawRead(benchmark::State& state) {
  Setup& s = setup(state);
  if (!saveDiagram(*s.diagram, s.file(), s.libraries) || !writeFileAtomic(s.rawFile(), s.raw)) {
    state.SkipWithError("files not written");
    return;
  }
  PairTimes t;
  for (auto _ : state) {
    DiagramFileContents c;
    std::vector<uint8_t> bytes;
    t.start();
    if (!loadDiagram(s.file(), c)) state.SkipWithError("open failed");
    state.SetIterationTime(t.lap(0));
    if (!readWholeFile(s.rawFile(), bytes)) state.SkipWithError("raw read failed");
    benchmark::DoNotOptimize(bytes.data());
    t.lap(1);
    // Freeing the diagram and the bytes is part of neither.
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.raw.size()));
  t.report(state, "open");
}
BENCHMARK(BM_OpenBesideRawRead)
    ->Arg(10000)
    ->Arg(kMaxDiagramSlots)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// The parts of a save and an open that are the format itself, without the file.
void BM_EncodeOnly(benchmark::State& state) {
  Setup& s = setup(state);
  std::vector<uint8_t> image;
  for (auto _ : state) {
    encodeDiagram(*s.diagram, s.libraries, image);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.raw.size()));
}
BENCHMARK(BM_EncodeOnly)->Arg(10000)->Arg(kMaxDiagramSlots)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
  Setup& s = setup(state);
  std::vector<uint8_t> image;
  encodeDiagram(*s.diagram, s.libraries, image);
  for (auto _ : state) {
    DiagramFileContents c;
    decodeDiagram(image.data(), image.size(), c);
    benchmark::DoNotOptimize(c.diagram.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.raw.size()));
}
BENCHMARK(BM_DecodeOnly)->Arg(10000)->Arg(kMaxDiagramSlots)->Unit(benchmark::kMillisecond);

}  // namespace
