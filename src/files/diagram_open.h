#pragma once
// Opening and saving the diagram the program shows: the file (files/diagram_file.h) with the
// engine around it. Opening puts the file's mesh libraries into the render context in place of
// the diagram's old ones and builds the scene nodes of every element, then of every connector;
// saving stores the loaded libraries with the diagram. The menu commands, the file dialog and
// the command line call these and show the messages below.
#include <memory>
#include <string>

#include "diagram/diagram_scene.h"
#include "diagram/records.h"
#include "render/render_context.h"

// A message box: title, text, button caption, and whether it shows the error icon (else the
// warning icon).
struct FileMessage {
  const char* title;
  const char* text;
  const char* button;
  bool isError;
};
// "Open Diagram..." failed.
inline constexpr FileMessage kOpenDiagramFailed{
    "ERROR LOADING FILE", "There was an error reading the selected file.", "OK", false};
// "Save" or "Save As..." could not write the file (the old file is kept).
inline constexpr FileMessage kSaveDiagramFailed{
    "Error", "There was an error saving the diagram.", "OK", true};

// Opens the diagram file at path. On success the scene loses the old diagram's nodes, the render
// context's diagram libraries are replaced by the file's, `diagram` is the file's diagram (file
// name path, status text "FINISHED", current layer 0, nothing selected) and its nodes are
// built. Anything that still points into the old diagram (windows bound to its elements, the
// selection) must be let go of by the caller first.
// On failure nothing changes but the current diagram's status text, which names the stage the
// file failed at ("UNABLE TO OPEN FILE", "FILE VERSION MISMATCH", "MESHGROUP LOAD ERROR",
// "FILE CORRUPTED"); the caller resets and shows kOpenDiagramFailed.
bool openDiagramFile(RenderContext& rc, DiagramScene& scene, std::unique_ptr<Diagram>& diagram,
                     const std::string& path);

// Saves the diagram with the render context's diagram libraries under fileName (".m2d"
// appended when it has no three-letter extension), through a temporary file in the same
// folder renamed over the target. On success the diagram's file name is the path written; on
// failure the old file and the diagram's file name stay as they were (show kSaveDiagramFailed).
bool saveDiagramFile(const RenderContext& rc, Diagram& d, const std::string& fileName);
