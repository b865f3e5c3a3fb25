// Saving and opening the benchmark diagram in the program itself (engine on the NULL driver):
// the 10,000-element, 10,000-connector grid of bench/diagram from the eleven predefined
// libraries (or as many elements as asked for). The save is the program's "Save" (the loaded
// libraries stored with the diagram), beside writing as many bytes raw through the same atomic
// writer; the open is the program's "Open Diagram..." until the diagram can be drawn: the old
// diagram and its scene torn down, the file read, its libraries made into engine meshes and
// textures, the scene nodes built; beside reading the file's bytes. Each pair runs in turn,
// `runs` times; medians and their ratios. Then the phases of one more open, one by one.
//   bench_diagram_open [elements] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/dialogs/diagram_files.h"
#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "common/byte_io.h"
#include "diagram/diagram.h"
#include "files/diagram_file.h"
#include "files/diagram_open.h"
#include "files/templates.h"
#include "meshgroup/library_io.h"
#include "diagram/large_diagram.h"

namespace fs = std::filesystem;

namespace {

// Processor time of this thread, in milliseconds: a busy machine disturbs it less than the
// clock on the wall.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The phases of an open as the program goes through them, timed one by one.
void openInPhases(Quorvandel& app, const std::string& path) {
  // The old diagram's records first (its nodes forgotten, as the reset does), then the rest of
  // the reset: the scene cleared, the old libraries unloaded, the windows made again.
  Clock::time_point t = Clock::now();
  forgetDiagramNodes(app.diagramScene);
  app.diagram = createDiagram();
  const double records = msSince(t);
  resetDiagram(app);
  const double teardown = msSince(t);
  t = Clock::now();
  DiagramFileContents contents;
  if (!loadDiagram(path, contents)) {
    std::fprintf(stderr, "the file did not open\n");
    return;
  }
  const double file = msSince(t);
  t = Clock::now();
  for (const StoredLibrary& s : contents.libraries) {
    auto lib = std::make_unique<MeshLibrary>();
    if (!restoreLibrary(app.rc, s, *lib)) {
      std::fprintf(stderr, "a library did not restore\n");
      return;
    }
    app.rc.libraries.push_back(lib.release());
  }
  const double libraries = msSince(t);
  app.diagram = std::move(contents.diagram);
  t = Clock::now();
  buildDiagramNodes(app.diagramScene, *app.diagram);
  const double scene = msSince(t);
  std::printf("phases of an open: old diagram and scene torn down %.1f ms (its records %.1f ms), "
              "file %.1f ms, libraries %.1f ms, scene nodes %.1f ms\n",
              teardown, records, file, libraries, scene);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t count = argc > 1 ? std::max(1, std::atoi(argv[1])) : kSide * kSide;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const char* data = std::getenv("QV_DATA_DIR");
  const std::string dataDir = data ? data : QV_BENCH_DATA_DIR;

  // The program keeps its settings under HOME: a folder of its own for the run, which also
  // takes the files.
  char pattern[] = "/tmp/qv_bench_open_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  fs::create_directories(dir / "Documents");
  setenv("HOME", dir.c_str(), 1);
  setenv("QUORVANDEL_HOME", dataDir.c_str(), 0);
  const std::string path = (dir / "plan.m2d").string(), raw = (dir / "raw.bin").string();

  int status = 1;
  {
    char name[] = "quorvandel";
    char* args[] = {name, nullptr};
    std::unique_ptr<Quorvandel> app;
    try {
      app = std::make_unique<Quorvandel>(1, args, DeviceChoice{irr::video::EDT_NULL});
    } catch (const char* why) {
      std::fprintf(stderr, "the program did not start: %s\n", why);
      return 1;
    }
    bool ready = newDiagram(*app, kDiagramEmpty);
    for (int32_t i = 0; ready && i < kPredefinedLibraryCount; ++i)
      ready = loadPredefinedLibrary(*app, i);
    if (ready) {
      buildDiagram(*app->diagram, &app->diagramLink, allMeshes(app->rc), count);
      ready = saveDiagramFile(app->rc, *app->diagram, path);
    }
    if (!ready) {
      std::fprintf(stderr, "the diagram was not built and saved (installation data in %s?)\n",
                   dataDir.c_str());
    } else {
      const std::vector<uint8_t> same(size_t(fs::file_size(path)), 0x5A);
      std::vector<double> save, write, open, read, openCpu, readCpu;
      std::vector<uint8_t> bytes;
      bool good = true;
      for (int r = 0; r < runs && good; ++r) {
        Clock::time_point t = Clock::now();
        good = saveDiagramFile(app->rc, *app->diagram, path);
        save.push_back(msSince(t));
        t = Clock::now();
        good = writeFileAtomic(raw, same) && good;
        write.push_back(msSince(t));
      }
      // Each open replaces the diagram opened before, as opening one file after another does.
      for (int r = 0; r < runs && good; ++r) {
        Clock::time_point t = Clock::now();
        double cpu = threadMs();
        good = openDiagramAtStartup(*app, path);
        open.push_back(msSince(t));
        openCpu.push_back(threadMs() - cpu);
        t = Clock::now();
        cpu = threadMs();
        good = readWholeFile(path, bytes) && good;
        read.push_back(msSince(t));
        readCpu.push_back(threadMs() - cpu);
      }
      if (good) {
        std::printf("%d elements, %d connectors, file %.1f MB, %d runs (medians)\n", count,
                    count, double(same.size()) / 1e6, runs);
        std::printf("save %.1f ms, raw write %.1f ms: save / raw %.2f\n", median(save),
                    median(write), median(save) / median(write));
        std::printf("open until drawable %.1f ms, raw read %.1f ms: open / raw %.2f (by "
                    "processor time %.2f)\n",
                    median(open), median(read), median(open) / median(read),
                    median(openCpu) / median(readCpu));
        openInPhases(*app, path);
        status = 0;
      } else {
        std::fprintf(stderr, "a save or an open failed\n");
      }
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
