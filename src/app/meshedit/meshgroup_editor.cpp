// The mesh-group editor's session: entering and leaving, the textures the driver holds for the
// group, the windows and the view of the selected mesh.
#include "app/meshedit/meshgroup_editor.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/dialogs/file_dialog.h"
#include "app/modes.h"
#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/dialogs/unsaved_prompt.h"
#include "meshgroup/library_check.h"
#include "meshgroup/m2m_file.h"
#include "app/meshedit/mesh_editor_windows.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"
#include "meshgroup/texture_image.h"

using namespace irr;

namespace {

constexpr int kToolbarMeshGroup = 180;

void dropTextures(Quorvandel& app, MeshEditorSession& s) {
  for (video::ITexture* t : s.textures)
    if (t && app.rc.driver) app.rc.driver->removeTexture(t);
  s.textures.clear();
}

video::ITexture* driverCopy(Quorvandel& app, const TextureRecord& t) {
  return makeTexture(app.rc, t, nextTextureName(app.rc).c_str());
}

// A digest of the group's file image; 0 when there is none (the group holds what its file
// cannot).
uint64_t digestOf(const MeshGroup& g) {
  std::vector<uint8_t> image;
  if (!writeMeshGroup(g, image)) return 0;
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (uint8_t b : image) h = (h ^ b) * 0x100000001b3ull;
  return h | 1;
}

void markGroupSaved(MeshEditorSession& s) { s.savedDigest = digestOf(*s.ed.group); }

// The driver's copies of every texture of the group.
void copyTextures(Quorvandel& app, MeshEditorSession& s) {
  dropTextures(app, s);
  for (int32_t i = 0; i < s.ed.group->textureCount; ++i)
    s.textures.push_back(driverCopy(app, s.ed.group->textures[i]));
}

// The editor with a new empty group; the diagram and any group edited before are dropped.
MeshEditorSession& enter(Quorvandel& app) {
  dropDiagram(app);      // the editor takes its place, and nothing of it stays to be saved
  closeMeshEditor(app);  // resets the scene
  setupScene(app.rc);
  GuiManager& gm = *app.gui;
  gm.reset();
  app.dialogState = DS_NONE;
  buildMeshEditorMenus(gm);
  buildMeshEditorToolbar(gm);
  selectToolbarCommand(gm, kToolbarMeshGroup);
  app.meshEditor = std::make_unique<MeshEditorSession>();
  markGroupSaved(*app.meshEditor);
  app.editor = EDITOR_MESHGROUP;
  app.mode = app.previousMode = ME_GROUP;
  app.dragWindowId = -1;
  startCamera(app.meshEditor->ed.camera, editorOpening(app));
  placeMeshCamera(app);
  app.redraw = true;
  return *app.meshEditor;
}

// Moves a window by (dx, dy).
void shiftWindow(GuiWindow& w, int32_t dx, int32_t dy) {
  w.x1 += dx;
  w.x2 += dx;
  w.y1 += dy;
  w.y2 += dy;
}

// Builds a window and opens it on top; an open window keeps its place.
template <class Build>
void reopen(Quorvandel& app, GuiWindow& w, Build build) {
  const bool wasOpen = w.created && app.gui->isOnStack(&w);
  const int32_t x = w.x1, y = w.y1;
  if (!build(w)) return;
  if (wasOpen) shiftWindow(w, x - w.x1, y - w.y1);
  app.gui->openWindow(&w);
  app.redraw = true;
}

}  // namespace

MeshEditorSession* meshSession(Quorvandel& app) { return app.meshEditor.get(); }

void openMeshGroupDialog(Quorvandel& app) {
  openLoadDialog(app, "m2m;");
  app.dialogState = DS_OPEN_MESHGROUP;
}

void startNewMeshGroup(Quorvandel& app) {
  enter(app);
  showGroupProperties(app);
}

bool openMeshGroup(Quorvandel& app, const std::string& path) {
  MeshEditorSession& s = enter(app);
  const bool ok = loadMeshGroup(path, *s.ed.group);
  if (!ok) {
    clearMeshGroup(*s.ed.group);  // a new empty group
    showEditorError(app, "Error loading MeshGroup Project.");
  }
  markGroupSaved(s);
  copyTextures(app, s);
  showGroupProperties(app);
  return ok;
}

bool openMeshGroupAtStart(Quorvandel& app, const std::string& path) {
  auto group = std::make_unique<MeshGroup>();
  if (!loadMeshGroup(path, *group)) return false;
  MeshEditorSession& s = enter(app);
  s.ed.group = std::move(group);
  markGroupSaved(s);
  copyTextures(app, s);
  showGroupProperties(app);
  return true;
}

void closeMeshEditor(Quorvandel& app) {
  if (!app.meshEditor) return;
  // No scene node may still show a texture that leaves the driver.
  setupScene(app.rc);
  // The part and data windows belong to the group: they leave the screen with it, and the
  // editor's own windows no longer show its textures.
  closeAllWindows(app);
  for (int32_t id = kGroupPropertiesWindowId; id <= kHookWindowId; ++id)
    meshEditorWindow(app, id).clear();
  dropTextures(app, *app.meshEditor);
  app.meshEditor.reset();
}

void returnToDiagramEditor(Quorvandel& app) {
  closeMeshEditor(app);
  setupScene(app.rc);
  addFloorNode(app.rc);
  GuiManager& gm = *app.gui;
  gm.reset();
  buildDiagramMenus(gm);
  buildDiagramToolbar(gm);
  app.editor = EDITOR_DIAGRAM;
  app.mode = app.previousMode = MODE_MOVE;
  app.dragWindowId = -1;
  app.redraw = true;
}

void addMeshGroupTexture(Quorvandel& app, const std::string& path) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
  MeshEditorSession* s = meshSession(app);
  if (!s) {
    showEditorError(app, "Error loading texture.");  // no group to take it
    return;
  }
  MeshGroup& g = *s->ed.group;
  TextureRecord picture;
  video::ITexture* copy = nullptr;
  int32_t i = -1;
  if (textureFromImageFile(app.rc.driver, path.c_str(), picture) &&
      (copy = driverCopy(app, picture)) != nullptr)
    i = addTexture(g, std::move(picture), "TEXTURE");
  if (i < 0) {
    if (copy) app.rc.driver->removeTexture(copy);
    showEditorError(app, "Error loading texture.");
    return;
  }
  s->textures.push_back(copy);
  showGroupProperties(app);
}

void saveMeshGroupAs(Quorvandel& app, const std::string& path) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
  saveEditedGroup(app, path);
}

void saveEditedGroup(Quorvandel& app, const std::string& path) {
  MeshEditorSession* s = meshSession(app);
  // A save that did not happen is said, not passed over: the work would be lost unnoticed.
  if (!s || !saveMeshGroup(*s->ed.group, path)) {
    showEditorError(app, "Error saving MeshGroup Project.");
    diagramSaveEnded(app, false);
    return;
  }
  markGroupSaved(*s);
  if (app.stepAfterPrompt) {
    // What waited for the save goes on, and may take the group's place.
    diagramSaveEnded(app, true);
    return;
  }
  // Work under way may be saved as it stands, but a mesh that keeps the file from loading as a
  // library is named now rather than when a diagram refuses the whole group.
  LibraryFault fault;
  if (firstUnloadableMesh(*s->ed.group, &fault) < 0 || !fault.text[0]) return;
  const std::string text = std::string(fault.text) + "\nSaved, but no diagram can load the group.";
  app.showMessage("Warning", text.c_str(), "OK", false);
  app.dialogState = DS_MESSAGE;
}

bool meshGroupHasChanges(Quorvandel& app) {
  const MeshEditorSession* s = meshSession(app);
  return s && digestOf(*s->ed.group) != s->savedDigest;
}

void saveMeshGroupCommand(Quorvandel& app) {
  MeshEditorSession* s = meshSession(app);
  if (s && !s->ed.group->filePath.empty()) {
    saveEditedGroup(app, std::string(s->ed.group->filePath));  // a copy: saving sets it anew
    return;
  }
  openSaveDialog(app);
  app.dialogState = DS_SAVE_MESHGROUP;
}

void showEditorError(Quorvandel& app, const char* text) {
  app.showMessage("Error", text, "OK", true);
  app.dialogState = DS_MESSAGE;
}

// --- textures ---

bool swapGroupTextures(Quorvandel& app, int32_t a, int32_t b) {
  MeshEditorSession* s = meshSession(app);
  if (!s || !swapTextures(*s->ed.group, a, b)) return false;
  std::swap(s->textures[size_t(a)], s->textures[size_t(b)]);
  return true;
}

bool removeGroupTexture(Quorvandel& app, int32_t i) {
  MeshEditorSession* s = meshSession(app);
  if (!s || !removeTexture(*s->ed.group, i)) return false;
  if (video::ITexture* t = s->textures[size_t(i)]) app.rc.driver->removeTexture(t);
  s->textures.erase(s->textures.begin() + i);
  return true;
}

video::ITexture* groupTexture(Quorvandel& app, int32_t i) {
  MeshEditorSession* s = meshSession(app);
  return s && i >= 0 && size_t(i) < s->textures.size() ? s->textures[size_t(i)] : nullptr;
}

std::vector<void*> textureViews(const MeshEditorSession& s) {
  return std::vector<void*>(s.textures.begin(), s.textures.end());
}

// --- windows ---

GuiWindow& meshEditorWindow(Quorvandel& app, int32_t windowId) {
  return app.fixedWindows[windowId - 100];
}

void showGroupProperties(Quorvandel& app) {
  MeshEditorSession& s = *meshSession(app);
  reopen(app, meshEditorWindow(app, kGroupPropertiesWindowId), [&](GuiWindow& w) {
    return buildGroupPropertiesWindow(w, *s.ed.group, textureViews(s));
  });
}

void showMeshList(Quorvandel& app) {
  MeshEditorSession& s = *meshSession(app);
  reopen(app, meshEditorWindow(app, kMeshListWindowId), [&](GuiWindow& w) {
    return buildMeshListWindow(w, *s.ed.group, s.ed.selectedMesh);
  });
}

void showMeshWindow(Quorvandel& app) {
  MeshEditorSession& s = *meshSession(app);
  GuiWindow& window = meshEditorWindow(app, kMeshWindowId);
  if (!selectedMesh(s.ed)) {
    window.clear();
    return;
  }
  reopen(app, window, [&](GuiWindow& w) {
    return buildMeshWindow(w, *s.ed.group, s.ed.selectedMesh, s.ed.openPart, textureViews(s));
  });
}

void showHookWindow(Quorvandel& app) {
  MeshEditorSession& s = *meshSession(app);
  GuiWindow& window = meshEditorWindow(app, kHookWindowId);
  const Mesh* m = selectedMesh(s.ed);
  if (!m || s.ed.selectedHook < 0 || s.ed.selectedHook >= m->hookCount) {
    window.clear();
    return;
  }
  reopen(app, window, [&](GuiWindow& w) { return buildHookWindow(w, *m, s.ed.selectedHook); });
}

void closeAllWindows(Quorvandel& app) {
  GuiManager& gm = *app.gui;
  GuiWindow* open[kWindowStackSize];
  std::copy(std::begin(gm.stack), std::end(gm.stack), open);
  for (GuiWindow* w : open)
    if (w) gm.closeWindow(w);
  if (MeshEditorSession* s = meshSession(app)) s->ed.openPart = -1;
  app.redraw = true;
}

void closePartWindow(Quorvandel& app) {
  MeshEditorSession* s = meshSession(app);
  if (!s) return;
  Mesh* m = selectedMesh(s->ed);
  if (GuiWindow* w = m ? partWindow(*m, s->ed.openPart) : nullptr) app.gui->closeWindow(w);
  s->ed.openPart = -1;
}

// --- the view ---

ViewOpening editorOpening(Quorvandel& app) {
  ViewOpening whole;
  video::IVideoDriver* driver = app.rc.driver;
  scene::ICameraSceneNode* cam = app.rc.mainCamera;
  if (!driver || !cam) return whole;
  // The projection's half-angle tangents are the inverse of its scale terms.
  const core::matrix4& p = cam->getProjectionMatrix();
  const float tanX = p[0] > 0 ? 1 / p[0] : whole.tanX, tanY = p[5] > 0 ? 1 / p[5] : whole.tanY;
  const core::dimension2du screen = driver->getScreenSize();
  return viewOpening(int32_t(screen.Width), int32_t(screen.Height), tanX, tanY);
}

void fitMeshView(Quorvandel& app) {
  MeshEditorSession* s = meshSession(app);
  const Mesh* m = s ? selectedMesh(s->ed) : nullptr;
  if (!m) return;
  float bounds[6];
  meshViewBounds(*m, bounds);
  fitCamera(s->ed.camera, bounds, editorOpening(app));
  placeMeshCamera(app);
}

void placeMeshCamera(Quorvandel& app) {
  MeshEditorSession* s = meshSession(app);
  scene::ICameraSceneNode* cam = app.rc.mainCamera;
  if (!s || !cam) return;
  cam->setPosition(core::vector3df(s->ed.camera[0], s->ed.camera[1], s->ed.camera[2]));
  cam->setTarget(core::vector3df(0, 0, 0));
  cam->updateAbsolutePosition();
  app.redraw = true;
}

namespace {

void updateTransforms(scene::ISceneNode* node) {
  node->updateAbsolutePosition();
  for (scene::ISceneNode* child : node->getChildren()) updateTransforms(child);
}

vector3df vec(const float v[3]) { return vector3df(v[0], v[1], v[2]); }

}  // namespace

void rebuildMeshView(Quorvandel& app) {
  RenderContext& rc = app.rc;
  setupScene(rc);
  MeshEditorSession* s = meshSession(app);
  const Mesh* m = s ? selectedMesh(s->ed) : nullptr;
  if (m) {
    // The marker is drawn at the size its entry gives it, whatever the mesh's size.
    const MeshEntry* marker = findGlobalEntry(rc, kHookMarkerEntry);
    const float unit[3] = {1, 1, 1};
    EditorView view;
    planEditorView(*m, s->ed.selectedMesh, s->ed.selectedHook, marker ? marker->size : unit, view);
    addEditorFrame(rc, vector3df(0, 0, 0), vector3df(0, 0, 0), view.frameScale[0],
                   view.frameScale[1], view.frameScale[2]);
    video::ITexture* tex = groupTexture(app, view.textureIndex);
    for (const EditorPartNode& p : view.parts) {
      scene::SMesh* mesh = makeEngineMesh(p.geometry);
      addPlainNode(rc, mesh, p.id, tex, vec(p.pos), vec(p.rot), view.light);
      mesh->drop();  // the node holds its own reference
    }
    for (const EditorHookNode& h : view.hooks) {
      addGlobalNode(rc, kHookMarkerEntry, kEditorFrameNodeId, h.id, vec(h.pos),
                    vector3df(0, 0, 0), vec(h.scale));
      if (h.highlighted) highlightNode(rc, h.id, true);
    }
    // Picking right after a change sees the nodes where they now are.
    if (scene::ISceneNode* frame = rc.smgr->getSceneNodeFromId(kEditorFrameNodeId))
      updateTransforms(frame);
  }
  // The scene reset made the main camera afresh; the editor's camera is the one that counts.
  placeMeshCamera(app);
}
