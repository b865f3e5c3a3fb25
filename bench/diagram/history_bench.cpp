// Undo and redo on the large diagram (10,000 elements and 10,000 connectors, with a chain of
// 1,000 bound elements in front): a drag of the chain (1,000 elements and one end of 1,000
// connectors), a paste of 1,000 elements with their connectors and a delete of 1,000 elements
// with theirs, each undone and redone, first on the model alone (the history and the model's
// operations; the link answers mesh facts but shows nothing), then in the program on the NULL
// driver through its commands, the scene nodes following; the time of each (median and 95th
// percentile) and the bytes each step holds, beside a drag of one element. Then the recovery
// file of that diagram: what the program's own thread spends encoding it (with the libraries
// stored afresh, and again once they are kept) and what the writer's thread spends writing it.
//
//   bench_history [rounds] [program rounds]
// rounds (default 20) on the model alone; program rounds (default 2) in the program, where the
// scene's removal of many nodes makes some rounds take seconds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "app/dialogs/recovery.h"
#include "diagram/clipboard.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/history.h"

#include "bench_program.h"
#include "drag_frames.h"
#include "large_diagram.h"

namespace {

struct Target {
  const char* name;
  std::function<void()> undo, redo;
  std::function<size_t()> held;  // what the step last made holds
};

void undoRedo(const Target& t, const char* what, int rounds) {
  const size_t held = t.held();
  std::vector<double> undo, redo;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point at = Clock::now();
    t.undo();
    undo.push_back(msSince(at));
    at = Clock::now();
    t.redo();
    redo.push_back(msSince(at));
  }
  const Spread u = spread(undo), r = spread(redo);
  std::printf("%-8s %-44s undo %8.2f / %8.2f ms, redo %8.2f / %8.2f ms, holds %8zu bytes\n",
              t.name, what, u.median, u.p95, r.median, r.p95, held);
}

// The three gestures on the diagram, each a step made by commit(), then undone and redone.
bool gestures(Diagram& d, const SceneLink* link, int32_t root, const Target& t,
              const std::function<bool()>& commit, int rounds) {
  moveElement(d, link, 5000, 0.3f, 0.2f);
  if (!commit()) return false;
  std::printf("%-8s %-44s %44s holds %8zu bytes\n", t.name, "drag of one element", "", t.held());

  for (int i = 0; i < 10; ++i) moveElement(d, link, root, 0.02f, 0.01f);
  if (!commit()) return false;
  undoRedo(t, "drag of 1,000 bound elements (10 steps)", rounds);

  clearClipboard(d);
  for (int32_t slot = 0; slot < 1000; ++slot) copyElementToClipboard(d, slot);
  for (int32_t c = 0; c < d.connectorCapacity(); ++c) {
    const Connector* k = liveConnector(d, c);
    if (k && k->end1 >= 0 && k->end1 < 1000 && k->end2 >= 0 && k->end2 < 1000)
      copyConnectorToClipboard(d, c, k->end1, k->end2);
  }
  pasteClipboard(d, link, {150, 0, 400});
  if (!commit()) return false;
  undoRedo(t, "paste of 1,000 elements and their connectors", rounds);

  for (int32_t slot = 2000; slot < 3000; ++slot) deleteElement(d, slot, link);
  if (!commit()) return false;
  undoRedo(t, "delete of 1,000 elements and their connectors", rounds);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int programRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes
  const char* data = std::getenv("QV_DATA_DIR");
  PrivateHome home;
  std::unique_ptr<Quorvandel> app = startProgram(false, data ? data : QV_BENCH_DATA_DIR, "history");
  if (!app) return 1;
  const int32_t root = setUpLargeDiagram(*app);
  if (root < 0) return 1;
  std::printf("NULL driver, %d elements, %d connectors, %d rounds on the model, %d in the "
              "program (median / p95)\n",
              app->diagram->elementCapacity(), app->diagram->connectorCapacity(), rounds,
              programRounds);

  // The model alone: the same diagram built with a link that knows the meshes and shows
  // nothing.
  {
    SceneLink facts = app->diagramLink;
    facts.elementChanged = nullptr;
    facts.connectorChanged = nullptr;
    std::unique_ptr<Diagram> d = createDiagram();
    buildDiagram(*d, &facts, allMeshes(app->rc));
    const std::vector<int32_t> chain =
        addBoundChain(*d, facts, meshWithTwoHooks(app->rc, allMeshes(app->rc)),
                      {kSide * kSpacing / 2, 0, -6});
    History h;
    startHistory(h, *d, true);
    const Target model{"model", [&] { undoStep(h, *d, &facts); }, [&] { redoStep(h, *d, &facts); },
                       [&] { return h.done.empty() ? size_t(0) : h.done.back().bytes; }};
    if (!gestures(*d, &facts, chain.at(0), model, [&] { return commitStep(h, *d); }, rounds))
      return 1;
    stopHistory(h, *d);
  }

  // The program: the commands Control+Z and Control+Y run, the scene follows.
  Quorvandel& a = *app;
  startDiagramHistory(a, true);  // the diagram as built is the saved state
  const Target program{"program", [&] { undoCommand(a); }, [&] { redoCommand(a); },
                       [&] { return a.history.done.empty() ? size_t(0) : a.history.done.back().bytes; }};
  const auto commit = [&] {
    const size_t before = a.history.done.size();
    endEditStep(a);
    return a.history.done.size() == before + 1;
  };
  if (!gestures(*a.diagram, &a.diagramLink, root, program, commit, programRounds)) return 1;
  std::printf("%-8s %zu steps, %zu bytes\n", "history", a.history.done.size(), a.history.bytes);

  // The recovery file: the program's thread encodes and hands over, the writer writes.
  for (int i = 0; i < 3; ++i) {
    a.recovery->writeNow = true;
    const Clock::time_point t = Clock::now();
    keepRecovery(a);
    const double encode = msSince(t);
    const Clock::time_point w = Clock::now();
    a.recovery->writer.flush();
    const double write = msSince(w);
    std::printf("recovery write %d%s: the program's thread %7.1f ms, the writer's %7.1f ms\n",
                i + 1, i == 0 ? " (libraries stored afresh)" : "", encode, write);
  }
  const std::string file = recoveryDiagramPath(a.recovery->run);
  std::printf("recovery file: %.1f MB\n",
              double(std::filesystem::file_size(file)) / (1024.0 * 1024.0));
  return 0;
}
