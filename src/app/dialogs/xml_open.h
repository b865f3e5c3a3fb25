#pragma once
// "Open XML Diagram...": the file dialog with the .xml filter, and the import of the chosen
// file, which replaces the diagram.
#include <string>

#include "files/xml_import_diagram.h"

class Quorvandel;
struct RenderContext;

// Where an import's libraries go: the render context's list, predefined libraries read from
// installDir. The window and the command line load them alike.
struct XmlLibraryTarget {
  RenderContext& rc;
  const std::string& installDir;
};
// A loader of the file's libraries, in its order, into target (which outlives the import).
XmlLibraryLoader xmlLibraryLoader(XmlLibraryTarget& target);

// Opens "Load File" listing folders and .xml files (dialog state 6).
void openXmlDiagramDialog(Quorvandel& app);

// Replaces the diagram by the one the XML file describes: reset, then the file's libraries (an
// "mg" file relative to the XML file's folder, or a predefined library), elements, connectors
// and bindings. On success the diagram editor is in Move mode with the default view; on
// failure the diagram is empty again (no libraries, nothing half imported) and error holds the
// import's text ("Error loading meshgroups", "Error in file. Line: 3" ...).
bool importXmlDiagram(Quorvandel& app, const std::string& path, std::string& error);

// What the dialog's choice does: the import, and on failure the message "ERROR LOADING FILE"
// with the import's text.
void openXmlDiagramFile(Quorvandel& app, const std::string& path);
