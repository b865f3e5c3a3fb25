#include "app/editor/edit_history.h"

#include "app/editor/element_windows.h"
#include "app/modes.h"
#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "diagram/history.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"

namespace {

// The gestures whose every pointer step changes the diagram: their release ends the step.
bool dragging(const Quorvandel& app) {
  if (app.editor != EDITOR_DIAGRAM || app.dialogState != DS_NONE) return false;
  switch (app.mode) {
    case MODE_MOVING: case MODE_ROTATING: case MODE_SCALING: case MODE_SCALING_HEIGHT:
      return true;
    default:
      return false;
  }
}

bool attached(const Quorvandel& app) {
  return app.diagram && app.diagram->journal == &app.history.journal;
}

void showButton(GuiManager& gm, int command, int32_t picture) {
  int32_t button = -1, alternative = -1;
  if (gm.findToolbarCommand(command, button, alternative))
    gm.toolbar[button].imageIndex[alternative] = picture;
}

void showUndoState(Quorvandel& app) {
  if (!app.gui || app.editor != EDITOR_DIAGRAM) return;
  showButton(*app.gui, CMD_UNDO, canUndo(app.history) ? kUndoIcon : kUndoOffIcon);
  showButton(*app.gui, CMD_REDO, canRedo(app.history) ? kRedoIcon : kRedoOffIcon);
}

// Undo and redo are commands of the editing tools, as the other shortcuts are.
bool mayStep(const Quorvandel& app) {
  return attached(app) && app.editor == EDITOR_DIAGRAM && app.dialogState == DS_NONE &&
         shortcutsActive(app.mode);
}

// What the step changed becomes the selection; what it removed takes its windows along.
void afterStep(Quorvandel& app, const HistoryChange& changed) {
  Diagram& d = *app.diagram;
  for (int32_t slot : changed.elements)
    select(d, app.selection, &app.diagramLink, elementNodeId(slot, kPartBody));
  for (int32_t slot : changed.connectors)
    select(d, app.selection, &app.diagramLink, segmentNodeId(slot, 0));
  deleteWindowsOfDeletedObjects(app);
  if (changed.libraries) libraryListChanged(app);
  showUndoState(app);
  app.redraw = true;
}

void step(Quorvandel& app, bool forward) {
  if (!mayStep(app)) return;
  Diagram& d = *app.diagram;
  commitStep(app.history, d);
  if (!(forward ? canRedo(app.history) : canUndo(app.history))) return;
  clearSelection(d, app.selection, &app.diagramLink);
  HistoryChange changed;
  const bool done = forward ? redoStep(app.history, d, &app.diagramLink, &changed)
                            : undoStep(app.history, d, &app.diagramLink, &changed);
  if (!done) {
    // Memory ran out half way: the history is gone, the diagram shows what it holds.
    removeDiagramNodes(app.diagramScene);
    buildDiagramNodes(app.diagramScene, d);
  }
  afterStep(app, changed);
}

}  // namespace

void startDiagramHistory(Quorvandel& app, bool saved) {
  if (!app.diagram) return;
  startHistory(app.history, *app.diagram, saved);
  showUndoState(app);
}

void endEditStep(Quorvandel& app) {
  if (!attached(app)) return;
  if (!dragging(app)) commitStep(app.history, *app.diagram);
  showUndoState(app);
}

void joinEditStep(Quorvandel& app, uint64_t key) { setJoinKey(app.history, key); }

void undoCommand(Quorvandel& app) { step(app, false); }
void redoCommand(Quorvandel& app) { step(app, true); }

bool diagramHasChanges(Quorvandel& app) {
  if (!attached(app)) return false;
  commitStep(app.history, *app.diagram);
  return hasUnsavedChanges(app.history);
}

void diagramWasSaved(Quorvandel& app) {
  if (!attached(app)) return;
  commitStep(app.history, *app.diagram);
  markSaved(app.history);
}
