// "import-xml": the XML import carried into a diagram on the engine without a display, then
// saved as the window's "Save As..." saves it.
#include <cerrno>

#include "app/cli/cli_engine.h"
#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_work.h"
#include "app/dialogs/xml_open.h"
#include "files/diagram_open.h"

int importXmlCommand(const std::string& xmlPath, const std::string& diagramPath,
                     std::string& error) {
  HeadlessEngine e;
  if (!startHeadless(e, false, 1024, 700, error)) return 1;
  SceneLink link = sceneLinkOf(e.scene);
  XmlImport imp;
  XmlLibraryTarget target{e.rc, e.installDir};
  if (!openXmlImport(imp, xmlPath) ||
      !importXmlIntoDiagram(imp, *e.diagram, &link, xmlLibraryLoader(target))) {
    error = xmlPath + ": " + (imp.error[0] ? imp.error : "Error opening file");
    return 1;
  }
  if (interruptSignal()) {
    error = "interrupted";
    return 1;
  }
  errno = 0;
  if (!saveDiagramFile(e.rc, *e.diagram, diagramPath)) {
    error = savedFailure(diagramPath);
    return 1;
  }
  return 0;
}
