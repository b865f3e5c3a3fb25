#pragma once
// The diagram the program shows and its files: opening a diagram file (from the command line
// or "Open Diagram..."), "Save" and "Save As...", and a custom mesh library added from a
// ".m2m" file ("Add MeshGroup" > "Custom").
#include <string>

class Quorvandel;

// Opens the file named on the command line in place of any diagram: the reset of a new diagram
// (windows closed, selection and discovery results dropped, a mesh group being edited closed),
// then the file. True, in Move mode, when it opened; false leaves an empty diagram, which the
// caller replaces.
bool openDiagramAtStartup(Quorvandel& app, const std::string& path);

// What the file dialog's choice does. Each closes the dialog first; a failure shows its message
// box (dialog state 8). Opening: as at start-up; on failure the empty diagram stays, keeping
// the stage the file failed at, and "ERROR LOADING FILE" says so. Saving: on failure the old
// file and the file name stay and "Error" says so; either way a step waiting for the save
// (app/unsaved_prompt.h) learns how it ended. A custom library: "Error" / "Error loading custom
// mesh." on failure, with the mesh that stopped it named on a second line where one did.
void openDiagramChosen(Quorvandel& app, const std::string& path);
void saveDiagramChosen(Quorvandel& app, const std::string& path);
void addCustomLibraryChosen(Quorvandel& app, const std::string& path);

// A diagram kept for recovery, opened as the file would be, then named fileName (what it was
// saved as, or nothing) and marked as holding unsaved changes. False, with an empty diagram and
// the message of a file that does not open, when it cannot be read.
bool restoreDiagram(Quorvandel& app, const std::string& path, const std::string& fileName);

// "Save": writes at once under the diagram's file name; without one it asks as "Save As...".
void saveDiagramCommand(Quorvandel& app);
