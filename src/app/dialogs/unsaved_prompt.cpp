#include "app/dialogs/unsaved_prompt.h"

#include "app/dialogs/diagram_files.h"
#include "app/editor/edit_history.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/quorvandel.h"
#include "app/dialogs/recovery.h"
#include "common/fixed_text.h"

namespace {

constexpr int16_t kPromptText = 5;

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

bool inGroupEditor(const Quorvandel& app) { return app.editor == EDITOR_MESHGROUP; }

void quitNow(Quorvandel& app) { app.quit = true; }

}  // namespace

bool hasUnsavedWork(Quorvandel& app) {
  return inGroupEditor(app) ? meshGroupHasChanges(app) : diagramHasChanges(app);
}

void askBeforeDroppingDiagram(Quorvandel& app, DiagramStep step) {
  app.stepAfterPrompt = step;
  if (!hasUnsavedWork(app)) {
    takeStep(app);
    return;
  }
  GuiWindow& w = app.fixedWindows[FW_UNSAVED_CHANGES];
  if (LabelData* text = widgetData<LabelData>(w, kPromptText))
    copyFixed(text->text, inGroupEditor(app) ? "The mesh group has unsaved changes."
                                             : "The diagram has unsaved changes.");
  app.gui->setModal(&w);
  app.dialogState = DS_UNSAVED_CHANGES;
  app.redraw = true;
}

void askBeforeQuitting(Quorvandel& app) {
  if (hasUnsavedWork(app)) {
    askBeforeDroppingDiagram(app, quitNow);
    return;
  }
  app.gui->setModal(&app.fixedWindows[FW_QUIT]);
  app.dialogState = DS_QUIT;
  app.redraw = true;
}

void unsavedPromptButton(Quorvandel& app, int button) {
  switch (button) {
    case UP_SAVE:
      closePrompt(app);
      // Either ends in diagramSaveEnded, at once or from "Save File".
      if (inGroupEditor(app)) saveMeshGroupCommand(app);
      else saveDiagramCommand(app);
      return;
    case UP_DISCARD:
      closePrompt(app);
      discardRecovery(app);  // the changes were given up: their recovery file goes too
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
