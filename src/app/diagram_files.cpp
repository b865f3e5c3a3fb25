#include "app/diagram_files.h"

#include "app/dispatch.h"
#include "app/file_dialog.h"
#include "app/quorvandel.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "files/diagram_open.h"
#include "meshgroup/mesh_library.h"

namespace {

void closeDialog(Quorvandel& app) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
}

void show(Quorvandel& app, const FileMessage& m) {
  app.showMessage(m.title, m.text, m.button, m.isError);
  app.dialogState = DS_MESSAGE;
}

// After a diagram was opened: the Move tool, and the mesh panel with no library open (the list
// of libraries is another one now).
void openedDiagram(Quorvandel& app) {
  enterToolMode(app, MODE_MOVE);
  app.gui->setOpenLibrary(0, -1);
}

}  // namespace

void resetToEmptyDiagram(Quorvandel& app) {
  std::unique_ptr<Diagram> fresh = createDiagram();
  if (!fresh) return;  // no memory even for five slots: the shown diagram stays
  removeDiagramNodes(*app.diagramScene);
  destroyDiagramLibraries(app.rc);
  app.diagram = std::move(fresh);
  app.gui->setOpenLibrary(0, -1);
}

bool openDiagramAtStartup(Quorvandel& app, const std::string& path) {
  if (!openDiagramFile(app.rc, *app.diagramScene, app.diagram, path)) return false;
  openedDiagram(app);
  return true;
}

void openDiagramChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  if (openDiagramFile(app.rc, *app.diagramScene, app.diagram, path)) {
    openedDiagram(app);
    return;
  }
  // The empty diagram keeps the stage the file failed at.
  std::string status = app.diagram ? app.diagram->statusText : "";
  resetToEmptyDiagram(app);
  if (app.diagram) copyFixed(app.diagram->statusText, status.c_str());
  show(app, kOpenDiagramFailed);
}

void saveDiagramChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  if (!app.diagram || !saveDiagramFile(app.rc, *app.diagram, path)) show(app, kSaveDiagramFailed);
}

void saveDiagramCommand(Quorvandel& app) {
  if (!app.diagram || app.diagram->fileName.empty()) {
    openSaveDialog(app);
    app.dialogState = DS_SAVE_DIAGRAM;
    return;
  }
  // A copy: saving sets the file name anew.
  const std::string name = app.diagram->fileName;
  if (!saveDiagramFile(app.rc, *app.diagram, name)) show(app, kSaveDiagramFailed);
}

void addCustomLibraryChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  if (!addLibrary(app.rc, path)) {
    app.showMessage("Error", "Error loading custom mesh.", "OK", true);
    app.dialogState = DS_MESSAGE;
  }
}
