#include "app/dialogs/diagram_files.h"

#include "app/dialogs/file_dialog.h"
#include "app/dialogs/new_diagram.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "app/dialogs/unsaved_prompt.h"
#include "diagram/diagram.h"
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

// The reset of a new diagram, then the file. The reset also lets go of everything that pointed
// into the old diagram: windows bound to its elements, the selection, the discovery results.
bool openDiagram(Quorvandel& app, const std::string& path) {
  resetDiagram(app);
  if (!openDiagramFile(app.rc, app.diagramScene, app.diagram, path)) return false;
  startDiagramHistory(app, true);
  app.mode = app.previousMode = MODE_MOVE;
  app.redraw = true;
  return true;
}

}  // namespace

bool openDiagramAtStartup(Quorvandel& app, const std::string& path) {
  return openDiagram(app, path);
}

void openDiagramChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  if (!openDiagram(app, path)) show(app, kOpenDiagramFailed);
}

bool restoreDiagram(Quorvandel& app, const std::string& path, const std::string& fileName) {
  if (!openDiagram(app, path)) {
    show(app, kOpenDiagramFailed);
    return false;
  }
  app.diagram->fileName = fileName;
  startDiagramHistory(app, false);
  return true;
}

void saveDiagramChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  const bool saved = app.diagram && saveDiagramFile(app.rc, *app.diagram, path);
  if (saved) diagramWasSaved(app);
  else show(app, kSaveDiagramFailed);
  diagramSaveEnded(app, saved);
}

void saveDiagramCommand(Quorvandel& app) {
  if (!app.diagram || app.diagram->fileName.empty()) {
    openSaveDialog(app);
    app.dialogState = DS_SAVE_DIAGRAM;
    return;
  }
  // A copy: saving sets the file name anew.
  const std::string name = app.diagram->fileName;
  const bool saved = saveDiagramFile(app.rc, *app.diagram, name);
  if (saved) diagramWasSaved(app);
  else show(app, kSaveDiagramFailed);
  diagramSaveEnded(app, saved);
}

void addCustomLibraryChosen(Quorvandel& app, const std::string& path) {
  closeDialog(app);
  LibraryFault fault;
  if (!addLibrary(app.rc, path, &fault)) {
    // The mesh that stopped the load is named under the message, so the group can be mended.
    std::string text = "Error loading custom mesh.";
    if (fault.text[0]) text += std::string("\n") + fault.text;
    app.showMessage("Error", text.c_str(), "OK", true);
    app.dialogState = DS_MESSAGE;
  } else {
    libraryAdded(app);
  }
  app.redraw = true;
}
