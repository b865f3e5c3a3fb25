#pragma once
// The diagram the program shows and its files: the empty diagram of a reset, opening a
// diagram file (from the command line or "Open Diagram..."), "Save" and "Save As...", and a
// custom mesh library added from a ".m2m" file ("Add MeshGroup" > "Custom").
#include <string>

class Quorvandel;

// An empty diagram without mesh libraries replaces the shown one; its nodes leave the scene.
void resetToEmptyDiagram(Quorvandel& app);

// Opens the file named on the command line; false (the shown diagram unchanged) when it
// cannot be opened. On success the diagram editor is in Move mode.
bool openDiagramAtStartup(Quorvandel& app, const std::string& path);

// What the file dialog's choice does. Each closes the dialog first; a failure shows its message
// box (dialog state 8). Opening: on failure an empty diagram replaces the shown one and "ERROR
// LOADING FILE" says so. Saving: on failure the old file and the file name stay and "Error"
// says so. A custom library: "Error" / "Error loading custom mesh." on failure.
void openDiagramChosen(Quorvandel& app, const std::string& path);
void saveDiagramChosen(Quorvandel& app, const std::string& path);
void addCustomLibraryChosen(Quorvandel& app, const std::string& path);

// "Save": writes at once under the diagram's file name; without one it asks as "Save As...".
void saveDiagramCommand(Quorvandel& app);
