#pragma once
// Exporting a diagram's top view (files/top_view.h) as a draw.io, GraphML or SVG file: the
// one entry that the "File" menu's three commands and the command line's "export" share.
#include <string>

#include "diagram/records.h"
#include "files/top_view.h"

enum class ExportFormat { kDrawio, kGraphml, kSvg };
constexpr int kExportFormatCount = 3;

struct ExportFormatInfo {
  ExportFormat format;
  const char* name;       // as --format takes it: "drawio", "graphml", "svg"
  const char* extension;  // ".drawio", ".graphml", ".svg"
  const char* doneText;   // the message after a good export (title "Info")
  const char* errorText;  // the message after a failed one (title "Error")
};
extern const ExportFormatInfo kExportFormats[kExportFormatCount];
const ExportFormatInfo& exportFormatInfo(ExportFormat f);

// The format named by --format's value, or by the extension of a file name (either case).
// False when nothing matches.
bool exportFormatByName(const std::string& name, ExportFormat& out);
bool exportFormatByPath(const std::string& path, ExportFormat& out);

// The path an export under path writes: the format's extension appended when the file name
// (after the last "/") has no extension at all ("plan" gives "plan.svg"; "plan.v2" stays).
std::string exportPath(const std::string& path, ExportFormat f);

// Why an export may not be written under path, or null when it may: a name of the program's
// own diagrams or mesh groups (.m2d, .m2m, either case), which an export would replace with
// another kind of file (the open diagram, say).
const char* refusedExportPath(const std::string& path);

// The document's bytes: title names the drawing (draw.io's page, the SVG's title). With a
// sink, the text goes to it as it is written (files/top_view.h).
std::string exportDocument(const TopView& v, ExportFormat f, const std::string& title);
void appendExportDocument(std::string& out, const TopView& v, ExportFormat f,
                          const std::string& title, TopViewSink sink = {});

// The top view of d in format f, written to exportPath(path, f) through a temporary file
// renamed over it: the file is the old one or the whole new one. The title is the diagram's
// file name without its folder and extension ("Diagram" for one never saved). False when the
// top view cannot be built, when cancelled (given) says true once the document is made, and
// when the file cannot be written.
bool exportDiagram(const Diagram& d, const TopViewLibraries& libs, ExportFormat f,
                   const std::string& path, bool (*cancelled)() = nullptr);
