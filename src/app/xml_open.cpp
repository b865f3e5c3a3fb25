#include "app/xml_open.h"

#include "app/file_dialog.h"
#include "app/new_diagram.h"
#include "app/quorvandel.h"
#include "files/xml_import_diagram.h"
#include "meshgroup/mesh_library.h"

namespace {

// The libraries a file names, loaded into the application's list in the file's order.
XmlLibraryLoader libraryLoader(Quorvandel& app) {
  XmlLibraryLoader loader;
  loader.context = &app;
  loader.load = [](void* c, const XmlLibrarySource& source) {
    Quorvandel& a = *static_cast<Quorvandel*>(c);
    if (source.path.empty()) return loadPredefinedLibrary(a, source.predefined);
    return addLibrary(a.rc, source.path);
  };
  loader.meshCount = [](void* c, int32_t library) {
    return entryCount(static_cast<Quorvandel*>(c)->rc, library);
  };
  return loader;
}

// The state a fresh diagram starts in.
void settle(Quorvandel& app) {
  app.mode = app.previousMode = MODE_MOVE;
  app.dialogState = DS_NONE;
  defaultView(app.rc);
  app.redraw = true;
}

}  // namespace

void openXmlDiagramDialog(Quorvandel& app) {
  openLoadDialog(app, "xml;");
  app.dialogState = DS_IMPORT_XML;
}

bool importXmlDiagram(Quorvandel& app, const std::string& path, std::string& error) {
  resetDiagram(app);
  XmlImport imp;
  bool ok = openXmlImport(imp, path) && app.diagram &&
            importXmlIntoDiagram(imp, *app.diagram, &app.diagramLink, libraryLoader(app));
  if (!ok) {
    error = imp.error;
    // Whatever part of the file was made goes, libraries included.
    resetDiagram(app);
  }
  settle(app);
  return ok;
}

void openXmlDiagramFile(Quorvandel& app, const std::string& path) {
  std::string error;
  if (importXmlDiagram(app, path, error)) return;
  app.showMessage("ERROR LOADING FILE", error.c_str(), "OK", true);
  app.dialogState = DS_MESSAGE;
}
