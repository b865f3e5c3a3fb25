// What a file chosen in the file dialog does, by the dialog state that opened the dialog. Each
// state's work is one call here.
#include "app/dialogs/diagram_files.h"
#include "app/dispatch.h"
#include "app/dialogs/export_commands.h"
#include "app/dialogs/file_dialog.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/dialogs/print_dialog.h"
#include "app/quorvandel.h"
#include "app/dialogs/unsaved_prompt.h"
#include "app/dialogs/xml_open.h"
#include "webgl/engine_libraries.h"
#include "webgl/export.h"

namespace {

// Load File.
void loadTexture(Quorvandel& app, const std::string& path) { addMeshGroupTexture(app, path); }
void openMeshGroupFile(Quorvandel& app, const std::string& path) { openMeshGroup(app, path); }
void openDiagram(Quorvandel& app, const std::string& path) { openDiagramChosen(app, path); }
void importXml(Quorvandel& app, const std::string& path) { openXmlDiagramFile(app, path); }
void addCustomLibrary(Quorvandel& app, const std::string& path) {
  addCustomLibraryChosen(app, path);
}
// Save File.
void saveMeshGroup(Quorvandel& app, const std::string& path) { saveMeshGroupAs(app, path); }
void saveDiagram(Quorvandel& app, const std::string& path) { saveDiagramChosen(app, path); }
// The page goes into the chosen directory, made when missing.
void exportWebGl(Quorvandel& app, const std::string& path) {
  app.gui->clearModal();
  if (app.diagram && exportWebGL(*app.diagram, app.rc, path, app.installDir))
    app.showMessage("Info", kWebGlDoneText, "OK", false);
  else
    app.showMessage("Error", kWebGlErrorText, "OK", true);
  app.dialogState = DS_MESSAGE;
}

}  // namespace

void loadFileChosen(Quorvandel& app, const std::string& path) {
  switch (app.dialogState) {
    case DS_LOAD_TEXTURE: loadTexture(app, path); break;
    case DS_OPEN_MESHGROUP: openMeshGroupFile(app, path); break;
    case DS_OPEN_DIAGRAM: openDiagram(app, path); break;
    case DS_IMPORT_XML: importXml(app, path); break;
    case DS_ADD_CUSTOM_LIBRARY: addCustomLibrary(app, path); break;
    default: break;
  }
}

void saveFileChosen(Quorvandel& app, const std::string& path) {
  switch (app.dialogState) {
    case DS_SAVE_MESHGROUP: saveMeshGroup(app, path); break;
    case DS_SAVE_DIAGRAM: saveDiagram(app, path); break;
    case DS_EXPORT_WEBGL: exportWebGl(app, path); break;
    case DS_PRINT_TO_PDF: printToPdfFile(app, path); break;
    default: topViewExportChosen(app, path); break;
  }
}

void fileDialogDropped(Quorvandel& app, int dialogState) {
  if (dialogState == DS_PRINT_TO_PDF) dropPrint(app);
  // Nothing waits past a save that did not happen.
  if (dialogState == DS_SAVE_DIAGRAM || dialogState == DS_SAVE_MESHGROUP)
    diagramSaveEnded(app, false);
}
