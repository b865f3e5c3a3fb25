#pragma once
// The mesh-group editor inside the application: the edited group with the driver's copies of
// its textures, entering and leaving the editor, its windows, the view of the selected mesh
// with its parts and hook markers, the orbit camera, and what its menus, toolbar, windows,
// mouse and keys do (meshgroup_editor_input.cpp). The rules without the engine live in
// meshgroup/mesh_editor.h and meshgroup/mesh_editor_windows.h.
#include <cstdint>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "app/meshedit/mesh_editor.h"

class Quorvandel;
struct GuiWindow;

// What the application owns while the editor is active.
struct MeshEditorSession {
  MeshEditor ed;
  // The driver's copy of each texture of the group, same order; null where the driver took
  // none (the texture is still kept and saved).
  std::vector<irr::video::ITexture*> textures;
  // What the group's file image was when it was made, opened or last saved (a digest of it).
  uint64_t savedDigest = 0;
};

// --- entering and leaving ---
// "New Mesh Group": the scene reset, the editor's menus and toolbar ("Mesh Group" chosen),
// mode 50, a new empty group with its properties window open, the camera from (1, 1, -2) as
// far as shows a mesh filling the places parts may stand (startCamera). Any group edited
// before is dropped.
void startNewMeshGroup(Quorvandel& app);
// "Open Mesh Group...": "Load File" for ".m2m" files (dialog state 3); the file chosen is opened
// as below.
void openMeshGroupDialog(Quorvandel& app);
// Enters the editor as above and loads the file. When that fails the message "Error loading
// MeshGroup Project." is shown over a new empty group; false then.
bool openMeshGroup(Quorvandel& app, const std::string& path);
// A ".m2m" file named on the command line: the editor with the group when it loads; false,
// and nothing changed, when it does not.
bool openMeshGroupAtStart(Quorvandel& app, const std::string& path);
// Whether the edited group differs from what it was when it was made, opened or last saved.
// False without a group.
bool meshGroupHasChanges(Quorvandel& app);
// "Save" of the group: at once under its file name; without one through "Save File" (dialog
// state 2).
void saveMeshGroupCommand(Quorvandel& app);
// Drops the edited group and its textures (the scene is reset first, so no node still shows
// them). Nothing when no group is edited.
void closeMeshEditor(Quorvandel& app);
// Until diagrams are created by kind: from the editor back to an empty diagram (the group
// dropped, the scene reset with its floor, the diagram editor's menus and toolbar, Move mode).
void returnToDiagramEditor(Quorvandel& app);

// --- file dialog results ---
// "Load File" for a texture: the picture is added under the name "TEXTURE" and the properties
// window shows it; "Error loading texture." when no loader reads it or 256 textures exist.
void addMeshGroupTexture(Quorvandel& app, const std::string& path);
// "Save File": closes the dialog and saves the group as below.
void saveMeshGroupAs(Quorvandel& app, const std::string& path);
// Writes the group (".m2m" appended to a name without a three-letter extension); "Error saving
// MeshGroup Project." when that fails. Either way a step waiting for the save
// (app/unsaved_prompt.h) learns how it ended. When a mesh keeps the saved group from loading as a
// library (a mesh that draws without a texture, "Mesh %s has no texture."), a warning names it.
void saveEditedGroup(Quorvandel& app, const std::string& path);

// --- commands (meshgroup_editor_input.cpp) ---
void meshEditorMenuCommand(Quorvandel& app, int command);
void meshEditorToolbarCommand(Quorvandel& app, int command);
// A dialog came up while the camera or a window was being dragged: the release ends the drag.
void endMeshEditorDrag(Quorvandel& app);

// --- shared by the editor's files ---
MeshEditorSession* meshSession(Quorvandel& app);
// Reset the scene and show the selected mesh: its frame, parts and hook markers; the camera
// placed at the editor camera position, looking at the origin.
void rebuildMeshView(Quorvandel& app);
void placeMeshCamera(Quorvandel& app);
// "Fit View" (its "View" menu, or F8): the camera keeps its direction and comes as near as
// shows the whole selected mesh beside the editor's windows. Nothing without a mesh.
constexpr int kCmdFitView = 185;
constexpr int kFitViewKey = 0x77;  // F8: no other command of either editor uses it
void fitMeshView(Quorvandel& app);
// The part of the view the editor's windows leave free, for the main camera's projection.
ViewOpening editorOpening(Quorvandel& app);
// The editor's windows, (re)built from the group and opened on top; a window that was open
// keeps the place it was dragged to.
void showGroupProperties(Quorvandel& app);
void showMeshList(Quorvandel& app);
void showMeshWindow(Quorvandel& app);  // closes it when no mesh is selected
void showHookWindow(Quorvandel& app);  // closes it when no hook is selected
GuiWindow& meshEditorWindow(Quorvandel& app, int32_t windowId);  // 103 to 106
void closeAllWindows(Quorvandel& app);
void closePartWindow(Quorvandel& app);
// Texture slots of the group, with the driver's copies following them.
bool swapGroupTextures(Quorvandel& app, int32_t a, int32_t b);
bool removeGroupTexture(Quorvandel& app, int32_t i);
irr::video::ITexture* groupTexture(Quorvandel& app, int32_t i);
std::vector<void*> textureViews(const MeshEditorSession& s);
void showEditorError(Quorvandel& app, const char* text);
