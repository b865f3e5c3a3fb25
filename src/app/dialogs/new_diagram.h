#pragma once
// Starting a diagram afresh: the reset that also precedes opening and importing, a new diagram
// of one of the five kinds with its libraries, adding a predefined library, and the mesh
// panel's removal of a library.
#include <cstdint>

class Quorvandel;
struct RenderContext;

// The default view: the main camera above and in front of the origin, looking at it, with the
// default perspective.
void defaultView(RenderContext& rc);

// Replaces the diagram by an empty one, its scene nodes forgotten, the windows of its elements
// deleted and the selection emptied; the scene, the menus and the editor stay as they are.
void dropDiagram(Quorvandel& app);
// Replaces the diagram by an empty one: discovery results dropped, the scene set up again (its
// libraries unloaded, cameras and light made again), every window closed, the selection empty,
// the diagram editor's menus and toolbar built, the floor added, the diagram editor active.
void resetDiagram(Quorvandel& app);
// Resets, then loads the kind's libraries in order (going on past a failure); Move mode, no
// dialog, the default view. True when every library loaded.
bool newDiagram(Quorvandel& app, int32_t kind);
// What a "CREATE" button of the "New Diagram" window does: a new diagram of the kind; when that
// fails, an empty diagram without libraries and the message "ERROR IN NEW PROJECT".
void createNewDiagram(Quorvandel& app, int32_t kind);
// Appends predefined library 0..10 to the loaded libraries.
bool loadPredefinedLibrary(Quorvandel& app, int32_t index);
// "Add MeshGroup" > "Predefined" > "ADD": with a list entry chosen, closes the window and loads
// it; "Error loading predefined mesh." when that fails.
void addChosenPredefinedLibrary(Quorvandel& app);
// A library just appended to the loaded ones ("Add MeshGroup") is one step of the undo history.
void libraryAdded(Quorvandel& app);
// The loaded libraries changed: the mesh panel closes its open library, the toolbar is built
// again.
void libraryListChanged(Quorvandel& app);
// The mesh panel's "DELETE" on a library: removed when no element uses it (the toolbar is
// built again); otherwise "This MeshGroup is being used in the diagram.".
void deleteMeshLibrary(Quorvandel& app, int32_t library);
