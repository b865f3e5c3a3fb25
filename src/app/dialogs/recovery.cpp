#include "app/dialogs/recovery.h"

#include <memory>
#include <new>

#include "app/dialogs/diagram_files.h"
#include "app/quorvandel.h"
#include "diagram/history.h"
#include "files/diagram_file.h"
#include "meshgroup/library_block.h"
#include "meshgroup/library_io.h"
#include "meshgroup/mesh_library.h"

namespace {

using Clock = std::chrono::steady_clock;

RecoveryState& state(Quorvandel& app) { return *app.recovery; }

bool unsaved(const Quorvandel& app) {
  return app.diagram && app.diagram->journal == &app.history.journal &&
         hasUnsavedChanges(app.history);
}

// The loaded libraries in their stored form, made by the first save or write that needs it and
// kept by each library (a loaded library never changes); shared with the writer's thread, which
// holds them while it writes even when a library is unloaded meanwhile.
using StoredForms = std::vector<std::shared_ptr<const StoredLibrary>>;

bool storedLibraries(const Quorvandel& app, StoredForms& out) {
  out.clear();
  for (const MeshLibrary* lib : app.rc.libraries) {
    if (!lib || !storedForm(*lib)) return false;
    out.push_back(lib->stored);
  }
  return true;
}

// The file holds the version's three characters, the library block, then the records. The
// program's thread encodes the records (with an empty block, its count alone, in its place);
// the writer's thread writes the library block (packing any texture that has no packed stream
// kept yet, the most work there can be) and puts it in that place.
constexpr size_t kVersionBytes = 3, kEmptyBlockBytes = 4;

bool finishDiagramFile(const StoredForms& libraries, std::vector<uint8_t>& file) {
  if (file.size() < kVersionBytes + kEmptyBlockBytes) return false;
  std::vector<const StoredLibrary*> list;
  for (const auto& lib : libraries) list.push_back(lib.get());
  ByteWriter block;
  if (!writeLibraryBlock(block, list)) return false;
  file.erase(file.begin() + kVersionBytes, file.begin() + kVersionBytes + kEmptyBlockBytes);
  file.insert(file.begin() + kVersionBytes, block.buf.begin(), block.buf.end());
  return true;
}

// Encodes the diagram here and hands the files to the writer.
bool write(Quorvandel& app, RecoveryState& s) {
  try {
    std::vector<PendingFile> files(2);
    StoredForms libraries;
    if (!storedLibraries(app, libraries) || !encodeDiagram(*app.diagram, {}, files[0].bytes))
      return false;
    if (!holdRecoveryRun(s.run)) return false;
    files[0].path = recoveryDiagramPath(s.run);
    files[1].path = recoveryNamePath(s.run);
    const std::string& name = app.diagram->fileName;
    files[1].bytes.assign(name.begin(), name.end());
    const auto finish = [libraries = std::move(libraries)](std::vector<PendingFile>& batch) {
      return finishDiagramFile(libraries, batch[0].bytes);
    };
    if (!s.writer.write(std::move(files), finish)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  s.kept = true;
  s.since = Clock::now();
  s.stepsAtWrite = app.history.commits;
  s.writeNow = false;
  return true;
}

void forget(RecoveryState& s) {
  s.writer.cancel();
  if (s.kept) endRecoveryRun(s.run);
  s.kept = false;
}

// The offer goes; what was modal before it comes back.
void closeOffer(Quorvandel& app, RecoveryState& s) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
  if (s.modalBefore) {
    app.gui->setModal(s.modalBefore);
    app.dialogState = s.dialogBefore;
  }
  s.modalBefore = nullptr;
  app.redraw = true;
}

}  // namespace

void buildRecoveryWindow(GuiWindow& w) {
  w.create("Recovery", kWindowRecovery, 250, 140, 750, 240);
  w.addLabel(5, 10, 10, 490, 25, "A diagram was not saved when Quorvandel last ended.");
  w.addButton(RB_RESTORE, 160, 40, 240, 60, "RESTORE", "RESTORE");
  w.addButton(RB_DISCARD, 260, 40, 340, 60, "DISCARD", "DISCARD");
}

void startRecovery(Quorvandel& app) {
  app.recovery = std::make_unique<RecoveryState>();
  RecoveryState& s = state(app);
  const std::string dir = recoveryDir();
  nameRecoveryRun(s.run, dir);
  if (!findLeftRecovery(dir, s.left)) return;
  s.modalBefore = app.gui->modal;
  s.dialogBefore = app.dialogState;
  app.gui->setModal(&app.fixedWindows[FW_RECOVERY]);
  app.dialogState = DS_RECOVERY;
  app.redraw = true;
}

void keepRecovery(Quorvandel& app) {
  if (!app.recovery) return;
  RecoveryState& s = state(app);
  const uint64_t steps = app.history.commits;
  if (steps < s.stepsAtWrite) s.stepsAtWrite = 0;  // a new diagram's history counts afresh
  if (!unsaved(app)) {
    if (s.kept) forget(s);
    s.changed = false;
    s.stepsAtWrite = steps;  // the steps count from the last state without changes
    return;
  }
  if (!s.changed) {  // the changes begin: the first write is due in a minute
    s.changed = true;
    s.since = Clock::now();
  }
  const bool quiet = app.inputEvents == s.inputAtLook;
  s.inputAtLook = app.inputEvents;
  const bool due = s.writeNow || steps - s.stepsAtWrite >= kRecoveryEverySteps ||
                   Clock::now() - s.since >= std::chrono::milliseconds(kRecoveryIntervalMs);
  if (!due) return;
  if (!s.waiting) {
    s.waiting = true;
    s.dueSince = Clock::now();
  }
  // Encoding takes the program's thread a moment: while the user works, it waits for a pause.
  const bool patient =
      Clock::now() - s.dueSince < std::chrono::milliseconds(kRecoveryPatienceMs);
  if (!quiet && patient && !s.writeNow) return;
  s.waiting = false;
  if (!write(app, s)) s.since = Clock::now();  // try again in a minute
}

void discardRecovery(Quorvandel& app) {
  if (!app.recovery) return;
  RecoveryState& s = state(app);
  forget(s);
  s.changed = false;  // should the changes stay after all, the minute starts again
}

void endRecovery(Quorvandel& app, bool displayLost) {
  if (!app.recovery) return;
  RecoveryState& s = state(app);
  leaveLeftRecovery(s.left);  // an offer not answered: its files stay for the next start
  if (!unsaved(app)) {
    forget(s);
    return;
  }
  if (displayLost) write(app, s);
  s.writer.flush();
  leaveRecoveryRun(s.run);
}

void recoveryButton(Quorvandel& app, int button) {
  if (!app.recovery || (button != RB_RESTORE && button != RB_DISCARD)) return;
  RecoveryState& s = state(app);
  if (button == RB_DISCARD) {
    dropLeftRecovery(s.left);
    closeOffer(app, s);
    return;
  }
  s.modalBefore = nullptr;  // the restored diagram takes the place of what was there
  closeOffer(app, s);
  if (restoreDiagram(app, s.left.diagramPath, leftRecoveryName(s.left))) {
    dropLeftRecovery(s.left);
    s.writeNow = true;  // kept by this run from now on
  } else {
    leaveLeftRecovery(s.left);
  }
}

void recoveryClosed(Quorvandel& app) {
  if (!app.recovery) return;
  RecoveryState& s = state(app);
  leaveLeftRecovery(s.left);
  closeOffer(app, s);
}
