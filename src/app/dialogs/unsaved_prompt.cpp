#include "app/dialogs/unsaved_prompt.h"

#include "app/dialogs/diagram_files.h"
#include "app/quorvandel.h"
#include "diagram/diagram.h"

namespace {

void closePrompt(Quorvandel& app) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
}

// The step, taken at most once.
void takeStep(Quorvandel& app) {
  const DiagramStep step = app.stepAfterPrompt;
  app.stepAfterPrompt = nullptr;
  if (step) step(app);
}

}  // namespace

bool diagramHasUnsavedChanges(const Quorvandel& app) {
  if (!app.diagram) return false;
  const Diagram& d = *app.diagram;
  for (int32_t slot = 0; slot < d.elementCapacity(); ++slot)
    if (liveElement(d, slot)) return true;
  for (int32_t slot = 0; slot < d.connectorCapacity(); ++slot)
    if (liveConnector(d, slot)) return true;
  return false;
}

void askBeforeDroppingDiagram(Quorvandel& app, DiagramStep step) {
  app.stepAfterPrompt = step;
  if (!diagramHasUnsavedChanges(app)) {
    takeStep(app);
    return;
  }
  app.gui->setModal(&app.fixedWindows[FW_UNSAVED_CHANGES]);
  app.dialogState = DS_UNSAVED_CHANGES;
  app.redraw = true;
}

void unsavedPromptButton(Quorvandel& app, int button) {
  switch (button) {
    case UP_SAVE:
      closePrompt(app);
      saveDiagramCommand(app);  // ends in diagramSaveEnded, at once or from "Save File"
      return;
    case UP_DISCARD:
      closePrompt(app);
      takeStep(app);
      return;
    case UP_CANCEL:
      unsavedPromptClosed(app);
      return;
    default:
      return;
  }
}

void unsavedPromptClosed(Quorvandel& app) {
  closePrompt(app);
  app.stepAfterPrompt = nullptr;
}

void diagramSaveEnded(Quorvandel& app, bool saved) {
  if (saved) takeStep(app);
  else app.stepAfterPrompt = nullptr;
}
