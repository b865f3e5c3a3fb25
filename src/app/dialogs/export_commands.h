#pragma once
// The top-view exports: "File" > "Export draw.io...", "Export GraphML..." and "Export SVG..."
// (each asks for the file in "Save File", then says how it went), and the command line's
// "export DIAGRAM.m2d OUT [--format drawio|graphml|svg]". Both write through
// files/diagram_export.h with the loaded libraries' thumbnails.
#include <string>

#include "app/cli/cli_args.h"

class Quorvandel;

// The menu commands, after "Export WebGL..." (121).
constexpr int kCommandExportDrawio = 130;
constexpr int kCommandExportGraphml = 131;
constexpr int kCommandExportSvg = 132;

// Opens "Save File" for the command's format; false for any other command.
bool startTopViewExport(Quorvandel& app, int command);

// The file chosen in "Save File": exported when the dialog was opened for an export (the
// format's extension appended to a name without one), then "Info" or "Error" says how it
// went. False when the dialog was opened for something else.
bool topViewExportChosen(Quorvandel& app, const std::string& path);

// The command line's "export": 0 done, 1 failed, 2 bad usage (the reason in error).
int exportCommand(const CliArgs& a, std::string& error);
