#include "app/dialogs/export_commands.h"

#include "app/cli/cli_engine.h"
#include "app/cli/cli_interrupt.h"
#include "app/dialogs/file_dialog.h"
#include "app/quorvandel.h"
#include "files/diagram_export.h"
#include "files/top_view_libraries.h"

namespace {

struct ExportCommand {
  int command;
  int dialogState;
  ExportFormat format;
};

constexpr ExportCommand kExportCommands[] = {
    {kCommandExportDrawio, DS_EXPORT_DRAWIO, ExportFormat::kDrawio},
    {kCommandExportGraphml, DS_EXPORT_GRAPHML, ExportFormat::kGraphml},
    {kCommandExportSvg, DS_EXPORT_SVG, ExportFormat::kSvg},
};

bool interrupted() { return interruptSignal() != 0; }

}  // namespace

bool startTopViewExport(Quorvandel& app, int command) {
  for (const ExportCommand& c : kExportCommands) {
    if (c.command != command) continue;
    openSaveDialog(app);
    app.dialogState = c.dialogState;
    return true;
  }
  return false;
}

bool topViewExportChosen(Quorvandel& app, const std::string& path) {
  for (const ExportCommand& c : kExportCommands) {
    if (c.dialogState != app.dialogState) continue;
    app.gui->clearModal();
    if (const char* why = refusedExportPath(path)) {
      app.showMessage("Error", why, "OK", true);
      app.dialogState = DS_MESSAGE;
      return true;
    }
    TopViewLibraries libs;
    if (app.diagram) collectTopViewLibraries(app.rc, *app.diagram, libs);
    const ExportFormatInfo& info = exportFormatInfo(c.format);
    if (app.diagram && exportDiagram(*app.diagram, libs, c.format, path))
      app.showMessage("Info", info.doneText, "OK", false);
    else
      app.showMessage("Error", info.errorText, "OK", true);
    app.dialogState = DS_MESSAGE;
    return true;
  }
  return false;
}

int exportCommand(const CliArgs& a, std::string& error) {
  const std::string& out = a.positional[1];
  ExportFormat format;
  if (a.has("format")) {
    if (!exportFormatByName(a.option("format"), format)) {
      error = "unknown format '" + a.option("format") + "' (drawio, graphml or svg)";
      return 2;
    }
  } else if (!exportFormatByPath(out, format)) {
    error = "cannot tell the format from '" + out +
            "': name it .drawio, .graphml or .svg, or give --format";
    return 2;
  }
  if (const char* why = refusedExportPath(out)) {
    error = why;
    return 2;
  }
  // The software driver draws the SNMP library's thumbnails; the diagram's own come with it.
  HeadlessEngine e;
  if (!startHeadless(e, true, 64, 64, error)) return 1;
  if (!openHeadlessDiagram(e, a.positional[0], error)) return 1;
  TopViewLibraries libs;
  collectTopViewLibraries(e.rc, *e.diagram, libs);
  if (!exportDiagram(*e.diagram, libs, format, out, interrupted)) {
    error = interrupted() ? "interrupted"
                          : std::string(exportFormatInfo(format).errorText) + " (" +
                                exportPath(out, format) + ")";
    return 1;
  }
  return 0;
}
