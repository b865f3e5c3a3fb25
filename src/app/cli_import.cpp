// "import-xml": the XML import carried into a diagram on the engine without a display, then
// saved as the window's "Save As..." saves it.
#include "app/cli_engine.h"
#include "app/cli_work.h"
#include "files/diagram_open.h"
#include "files/templates.h"
#include "files/xml_import_diagram.h"
#include "meshgroup/mesh_library.h"

namespace {

// The file's libraries loaded in its order: an .m2m file or a predefined library.
XmlLibraryLoader libraryLoader(HeadlessEngine& e) {
  XmlLibraryLoader loader;
  loader.context = &e;
  loader.load = [](void* c, const XmlLibrarySource& source) {
    HeadlessEngine& h = *static_cast<HeadlessEngine*>(c);
    if (source.path.empty()) {
      const char* file = predefinedLibrary(source.predefined);
      return file && addLibrary(h.rc, h.installDir + file);
    }
    return addLibrary(h.rc, source.path);
  };
  loader.meshCount = [](void* c, int32_t library) {
    return entryCount(static_cast<HeadlessEngine*>(c)->rc, library);
  };
  return loader;
}

}  // namespace

int importXmlCommand(const std::string& xmlPath, const std::string& diagramPath,
                     std::string& error) {
  HeadlessEngine e;
  if (!startHeadless(e, false, 1024, 700, error)) return 1;
  SceneLink link = sceneLinkOf(e.scene);
  XmlImport imp;
  if (!openXmlImport(imp, xmlPath) ||
      !importXmlIntoDiagram(imp, *e.diagram, &link, libraryLoader(e))) {
    error = imp.error[0] ? std::string(imp.error) : std::string("Error opening file");
    return 1;
  }
  if (!saveDiagramFile(e.rc, *e.diagram, diagramPath)) {
    error = kSaveDiagramFailed.text;
    return 1;
  }
  return 0;
}
