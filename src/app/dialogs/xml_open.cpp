#include "app/dialogs/xml_open.h"

#include "app/dialogs/file_dialog.h"
#include "app/dialogs/new_diagram.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "files/templates.h"
#include "meshgroup/mesh_library.h"

namespace {

// The state a fresh diagram starts in.
void settle(Quorvandel& app) {
  app.mode = app.previousMode = MODE_MOVE;
  app.dialogState = DS_NONE;
  defaultView(app.rc);
  app.redraw = true;
}

}  // namespace

XmlLibraryLoader xmlLibraryLoader(XmlLibraryTarget& target) {
  XmlLibraryLoader loader;
  loader.context = &target;
  loader.load = [](void* c, const XmlLibrarySource& source) {
    XmlLibraryTarget& t = *static_cast<XmlLibraryTarget*>(c);
    if (!source.path.empty()) return addLibrary(t.rc, source.path);
    const char* file = predefinedLibrary(source.predefined);
    return file && addLibrary(t.rc, t.installDir + file);
  };
  loader.meshCount = [](void* c, int32_t library) {
    return entryCount(static_cast<XmlLibraryTarget*>(c)->rc, library);
  };
  return loader;
}

void openXmlDiagramDialog(Quorvandel& app) {
  openLoadDialog(app, "xml;");
  app.dialogState = DS_IMPORT_XML;
}

bool importXmlDiagram(Quorvandel& app, const std::string& path, std::string& error) {
  resetDiagram(app);
  XmlImport imp;
  XmlLibraryTarget target{app.rc, app.installDir};
  bool ok = openXmlImport(imp, path) && app.diagram &&
            importXmlIntoDiagram(imp, *app.diagram, &app.diagramLink, xmlLibraryLoader(target));
  if (!ok) {
    error = imp.error;
    // Whatever part of the file was made goes, libraries included.
    resetDiagram(app);
  }
  // The import's own operations are no step: the history starts with the imported diagram.
  startDiagramHistory(app, true);
  settle(app);
  return ok;
}

void openXmlDiagramFile(Quorvandel& app, const std::string& path) {
  std::string error;
  if (importXmlDiagram(app, path, error)) return;
  app.showMessage("ERROR LOADING FILE", error.c_str(), "OK", true);
  app.dialogState = DS_MESSAGE;
}
