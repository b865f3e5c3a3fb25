// What the mesh-group editor does with the engine's events: its menus and toolbar, the buttons,
// lists and fields of its windows, typing, picking hooks and turning the camera.
#include <string>

#include "app/dispatch.h"
#include "app/dialogs/file_dialog.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/quorvandel.h"
#include "app/dialogs/unsaved_prompt.h"
#include "app/scene_setup.h"
#include "common/fixed_text.h"
#include "meshgroup/m2m_file.h"
#include "app/meshedit/mesh_editor_windows.h"
#include "meshgroup/part_params.h"

using namespace irr;

namespace {

// Part kinds of the buttons "+ CUBE" to "+ TORUS".
constexpr int32_t kFirstPartKind = PK_CUBE;

MeshEditor& editor(Quorvandel& app) { return meshSession(app)->ed; }
MeshGroup& group(Quorvandel& app) { return *editor(app).group; }

template <class T>
T* listOf(GuiWindow& w, int16_t id) {
  return widgetData<T>(w, id);
}

// A window brought back on top of the others (its focus kept).
void raise(Quorvandel& app, GuiWindow& w) {
  app.gui->closeWindow(&w);
  app.gui->openWindow(&w);
}

// The topmost open window with the id under the pointer: the data windows of a mesh share the
// id 0, so the id alone does not tell them apart.
GuiWindow* openWindowAt(GuiManager& gm, int32_t id, int32_t x, int32_t y) {
  for (GuiWindow* w : gm.stack)
    if (w && w->id == id && x >= w->x1 && x <= w->x2 && y >= w->y1 && y <= w->y2) return w;
  for (GuiWindow* w : gm.stack)
    if (w && w->id == id) return w;
  return nullptr;
}

bool overWindow(GuiManager& gm, int32_t x, int32_t y) {
  for (GuiWindow* w : gm.stack)
    if (w && x >= w->x1 && x <= w->x2 && y >= w->y1 && y <= w->y2) return true;
  return false;
}

void refreshList(Quorvandel& app) {
  GuiWindow& w = meshEditorWindow(app, kMeshListWindowId);
  if (app.gui->isOnStack(&w)) refreshMeshList(w, group(app), editor(app).selectedMesh);
}

// The selected mesh's data-window templates, as they are.
void openDataWindows(Quorvandel& app) {
  if (Mesh* m = selectedMesh(editor(app))) {
    if (m->connectorWindow.created) app.gui->openWindow(&m->connectorWindow);
    if (m->objectWindow.created) app.gui->openWindow(&m->objectWindow);
  }
}

// Another mesh is the selected one (or none is): the windows of the one before go, the mesh
// list shows the choice, the mode's windows of the new one open, the view shows it.
void meshChosen(Quorvandel& app) {
  GuiWindow& list = meshEditorWindow(app, kMeshListWindowId);
  const bool listOpen = app.gui->isOnStack(&list);
  closeAllWindows(app);
  meshEditorWindow(app, kHookWindowId).clear();
  if (listOpen) {
    app.gui->openWindow(&list);  // where it was, its list showing the choice
    refreshMeshList(list, group(app), editor(app).selectedMesh);
  } else {
    showMeshList(app);
  }
  if (app.mode == ME_MESHES) showMeshWindow(app);
  if (app.mode == ME_DATA) openDataWindows(app);
  rebuildMeshView(app);
}

// --- "Mesh Group Properties" ---

void propertiesClick(Quorvandel& app, int widget) {
  const int32_t count = group(app).textureCount;
  if (widget == GP_ADD_TEXTURE) {
    openLoadDialog(app, "bmp;jpg;png;");
    app.dialogState = DS_LOAD_TEXTURE;
    return;
  }
  bool changed = false;
  if (widget >= GP_REMOVE && widget < GP_REMOVE + count)
    changed = removeGroupTexture(app, widget - GP_REMOVE);
  else if (widget >= GP_MOVE_RIGHT && widget < GP_MOVE_RIGHT + count)
    changed = swapGroupTextures(app, widget - GP_MOVE_RIGHT, widget - GP_MOVE_RIGHT + 1);
  else if (widget >= GP_MOVE_LEFT && widget < GP_MOVE_LEFT + count)
    changed = swapGroupTextures(app, widget - GP_MOVE_LEFT, widget - GP_MOVE_LEFT - 1);
  if (changed) showGroupProperties(app);
}

// Typing in the properties window: a texture's name field names that texture; any other field
// is the group's name.
void propertiesTyped(Quorvandel& app, GuiWindow& w) {
  MeshGroup& g = group(app);
  const int widget = w.focusedWidgetId();
  if (widget >= GP_TEXTURE_NAME && widget < GP_TEXTURE_NAME + g.textureCount) {
    if (const auto* e = widgetData<EditFieldData>(w, int16_t(widget)))
      renameTexture(g, widget - GP_TEXTURE_NAME, e->text);
  } else if (const auto* e = widgetData<EditFieldData>(w, GP_NAME)) {
    copyFixed(g.name, e->text);
  }
}

// --- "Mesh Group" ---

void meshListClick(Quorvandel& app, int widget) {
  MeshEditor& ed = editor(app);
  switch (widget) {
    case ML_LIST: {
      const auto* l = listOf<ListBoxData>(meshEditorWindow(app, kMeshListWindowId), ML_LIST);
      if (l && chooseMesh(ed, l->selected)) meshChosen(app);
      return;
    }
    case ML_ADD:
      if (addMeshAndChoose(ed)) meshChosen(app);
      return;
    case ML_DUPLICATE:
      if (duplicateChosenMesh(ed)) meshChosen(app);
      return;
    case ML_DELETE:
      if (!selectedMesh(ed)) return;
      closeAllWindows(app);  // its windows leave the screen before the mesh goes
      deleteChosenMesh(ed);
      meshChosen(app);
      return;
    case ML_UP:
    case ML_DOWN:
      if (moveChosenMesh(ed, widget == ML_UP ? -1 : 1)) {
        refreshList(app);
        rebuildMeshView(app);  // hook markers are numbered by mesh
      }
      return;
    default:
      return;
  }
}

// --- the mesh window ---

void textureChosen(Quorvandel& app, GuiWindow& w) {
  Mesh* m = selectedMesh(editor(app));
  const auto* l = listOf<ListBoxData>(w, MW_TEXTURES);
  if (!m || !l || !setMeshTextureIndex(group(app), *m, l->selected)) return;
  w.removeWidget(MW_IMAGE);
  if (m->textureIndex >= 0)
    w.addTextureView(MW_IMAGE, 160, 52, 240, 132, groupTexture(app, m->textureIndex));
  rebuildMeshView(app);
}

// A part chosen in the part list (by a click on an entry or by Up and Down) shows its window;
// the mesh window stays on top, so the keys keep going to the list.
void partChosen(Quorvandel& app, GuiWindow& w, bool byClick) {
  MeshEditor& ed = editor(app);
  closePartWindow(app);
  const auto* l = listOf<ListBoxData>(w, MW_PARTS);
  Mesh* m = selectedMesh(ed);
  if (!l || !m || l->selected < 0 || (byClick && l->selected != l->lastClicked)) return;
  if (GuiWindow* part = partWindow(*m, l->selected)) {
    app.gui->openWindow(part);
    ed.openPart = l->selected;
    raise(app, w);
  }
}

void meshTypeChosen(GuiWindow& w, Mesh* m) {
  const auto* l = listOf<ListBoxData>(w, MW_TYPES);
  if (m && l && l->selected >= 0) setMeshType(*m, l->selected);
}

void meshWindowClick(Quorvandel& app, GuiWindow& w, int widget) {
  MeshEditor& ed = editor(app);
  Mesh* m = selectedMesh(ed);
  if (!m) return;
  switch (widget) {
    case MW_TEXTURES: textureChosen(app, w); return;
    case MW_APPLY: {
      float size[3];
      uint8_t light;
      if (!meshWindowSize(w, size, light)) return;
      setMeshSize(*m, size[0], size[1], size[2]);
      setMeshLight(*m, light);
      rebuildMeshView(app);
      showMeshWindow(app);
      return;
    }
    case MW_PARTS: partChosen(app, w, true); return;
    case MW_DELETE_PART: {
      const auto* l = listOf<ListBoxData>(w, MW_PARTS);
      const int32_t part = l ? l->selected : -1;
      closePartWindow(app);
      if (!removePartOfChosen(ed, part)) return;
      rebuildMeshView(app);
      showMeshWindow(app);
      return;
    }
    case MW_TYPES: meshTypeChosen(w, m); return;
    default:
      if (widget >= MW_ADD_CUBE && widget < MW_ADD_CUBE + 4 &&
          addPartToChosen(ed, kFirstPartKind + widget - MW_ADD_CUBE)) {
        showMeshWindow(app);
        rebuildMeshView(app);
      }
      return;
  }
}

void meshWindowTyped(Quorvandel& app, GuiWindow& w) {
  Mesh* m = selectedMesh(editor(app));
  if (!m) return;
  switch (w.focusedWidgetId()) {
    case MW_NAME:
      if (const auto* e = widgetData<EditFieldData>(w, MW_NAME)) {
        renameMesh(*m, e->text);
        copyFixed(w.title, m->name);
        refreshList(app);
      }
      return;
    case MW_TEXTURES: textureChosen(app, w); return;
    case MW_PARTS: partChosen(app, w, false); return;
    case MW_TYPES: meshTypeChosen(w, m); return;
    default: return;
  }
}

// --- the hook window ---

void hookWindowClick(Quorvandel& app, GuiWindow& w, int widget) {
  MeshEditor& ed = editor(app);
  Mesh* m = selectedMesh(ed);
  if (!m) return;
  switch (widget) {
    case HW_PREVIOUS:
    case HW_NEXT:
      // The markers are numbered by hook: they are made again for the new order.
      if (moveChosenHook(ed, widget == HW_PREVIOUS ? -1 : 1)) {
        rebuildMeshView(app);
        showHookWindow(app);
      }
      return;
    case HW_APPLY: {
      float pos[3];
      // As typed: the hook window shows the stored position, not divided by the size.
      if (!hookWindowPosition(w, pos) ||
          !setHookPosition(*m, ed.selectedHook, pos[0], pos[1], pos[2]))
        return;
      rebuildMeshView(app);
      return;
    }
    case HW_DELETE:
      w.clear();
      removeChosenHook(ed);
      rebuildMeshView(app);
      return;
    default: return;
  }
}

// --- clicks ---

bool isOpenPartWindow(Quorvandel& app, const GuiWindow& w) {
  Mesh* m = selectedMesh(editor(app));
  return m && partWindow(*m, editor(app).openPart) == &w;
}

void windowClick(Quorvandel& app, GuiWindow& w) {
  const int widget = w.focusedWidgetId();
  switch (w.id) {
    case kGroupPropertiesWindowId: propertiesClick(app, widget); return;
    case kMeshListWindowId: meshListClick(app, widget); return;
    case kMeshWindowId: meshWindowClick(app, w, widget); return;
    case kHookWindowId: hookWindowClick(app, w, widget); return;
    default:
      // "Apply Changes" of a part window builds the view from the parameters again.
      if (isOpenPartWindow(app, w)) {
        if (widget != kParamApply) return;
        normalizeRotations(w);  // -90 typed shows as the 270 it draws
        rebuildMeshView(app);
      } else if (w.id >= fixedWindowId(0) && w.id < fixedWindowId(kFixedWindowCount)) {
        // The program's other windows (a discovery's status and results may come up here)
        // work as in the diagram editor.
        windowButton(app, w.id, widget);
      }
      return;
  }
}

void closeBox(Quorvandel& app, GuiWindow& w) {
  MeshEditor& ed = editor(app);
  if (isOpenPartWindow(app, w)) {
    closePartWindow(app);
    return;
  }
  app.gui->closeWindow(&w);
  if (w.id == kHookWindowId && ed.selectedHook >= 0) {
    // Without its window the hook is no longer chosen: its marker loses the highlight.
    ed.selectedHook = -1;
    rebuildMeshView(app);
  }
}

void guiClick(Quorvandel& app, const ClickResult& r, int32_t x, int32_t y) {
  GuiManager& gm = *app.gui;
  switch (r.kind) {
    case CLICK_MENU:
      if (r.value != -1) meshEditorMenuCommand(app, r.value);
      return;
    case CLICK_TOOLBAR:
      if (r.value != -1) meshEditorToolbarCommand(app, r.value);
      return;
    case CLICK_WINDOW:
      if (GuiWindow* w = openWindowAt(gm, r.value, x, y)) windowClick(app, *w);
      return;
    case CLICK_CLOSE_BOX:
      if (GuiWindow* w = openWindowAt(gm, r.value, x, y)) closeBox(app, *w);
      return;
    case CLICK_TITLE_BAR:
      app.dragWindowId = r.value;
      return;
    default:
      return;  // the mesh panel and popups have nothing to offer here
  }
}

// --- the 3D view ---

void startCameraDrag(Quorvandel& app) {
  const int drag = dragModeOf(app.mode);
  if (drag < 0) return;
  app.mode = drag;
  setPointerVisible(app, false);
}

// Hook mode: a press on a part adds a hook where it was hit, a press on a marker chooses that
// hook, a press on nothing turns the camera.
void hookPress(Quorvandel& app, int32_t x, int32_t y) {
  MeshEditor& ed = editor(app);
  meshEditorWindow(app, kHookWindowId).clear();
  const bool hadHook = ed.selectedHook >= 0;
  ed.selectedHook = -1;
  core::vector3df point;
  const int32_t id = pickAt(app.rc, x, y, point);
  const Mesh* m = selectedMesh(ed);
  if (m && id >= 0 && editorNodeKind(id) == kPartNodeKind) {
    if (addHookToChosen(ed, point.X, point.Y, point.Z)) rebuildMeshView(app);
    else if (hadHook) rebuildMeshView(app);
  } else if (m && id >= 0 && editorNodeKind(id) == kHookMarkerKind && editorNodeIndex(id) < m->hookCount) {
    ed.selectedHook = editorNodeIndex(id);
    rebuildMeshView(app);
    showHookWindow(app);
  } else {
    if (hadHook) rebuildMeshView(app);
    startCameraDrag(app);
  }
}

bool leftPress(Quorvandel& app, int32_t x, int32_t y) {
  app.lastMouseX = x;
  app.lastMouseY = y;
  ClickResult r = clickTest(*app.gui, app.inputEnv, x, y);
  if (r.consumed) {
    guiClick(app, r, x, y);
  } else if (app.mode == ME_MESHES) {
    startCameraDrag(app);
  } else if (app.mode == ME_HOOKS) {
    hookPress(app, x, y);
  }
  return true;
}

bool leftRelease(Quorvandel& app) {
  app.gui->releaseAllButtons();  // a button looks pressed only while the mouse button is held
  endMeshEditorDrag(app);
  return true;
}

bool mouseMove(Quorvandel& app, int32_t x, int32_t y) {
  hoverTest(*app.gui, app.inputEnv, x, y);
  if (app.dragWindowId != -1) {
    moveDraggedWindow(app, x, y);
    return true;
  }
  if (modeAfterDrag(app.mode) >= 0) {
    orbitCamera(editor(app).camera, x - app.lastMouseX, y - app.lastMouseY);
    placeMeshCamera(app);
  }
  app.lastMouseX = x;
  app.lastMouseY = y;
  return true;
}

bool wheel(Quorvandel& app, const SEvent::SMouseInput& m) {
  GuiManager& gm = *app.gui;
  if (hoverTest(gm, app.inputEnv, m.X, m.Y) || overWindow(gm, m.X, m.Y)) return true;
  if (app.mode == ME_MESHES || app.mode == ME_HOOKS) {
    zoomCamera(editor(app).camera, m.Wheel);
    placeMeshCamera(app);
  }
  return true;
}

bool keyPress(Quorvandel& app, const SEvent::SKeyInput& k) {
  if (!k.PressedDown) return false;
  // Before the windows: a focused field would take the key and do nothing with it.
  if (int(k.Key) == kFitViewKey) {
    fitMeshView(app);
    return true;
  }
  GuiManager& gm = *app.gui;
  const uint8_t ch = uint8_t(uint32_t(k.Char) & 0xFF);
  if (!keyTest(gm, app.inputEnv, k.Key, ch, k.Shift)) return false;
  // The editor follows what the key did in its windows at once.
  if (GuiWindow* top = gm.stack[0]) {
    if (top->id == kGroupPropertiesWindowId) propertiesTyped(app, *top);
    else if (top->id == kMeshWindowId) meshWindowTyped(app, *top);
    else if (top->id == kWindowDiscoveredData)  // Up and Down update it as clicks do
      windowButton(app, top->id, top->focusedWidgetId());
  }
  return true;
}

}  // namespace

void meshEditorMenuCommand(Quorvandel& app, int command) {
  switch (command) {
    // A group with unsaved changes is asked about before another takes its place.
    case 102: askBeforeDroppingDiagram(app, startNewMeshGroup); return;
    case 103: askBeforeDroppingDiagram(app, openMeshGroupDialog); return;
    case 104: saveMeshGroupCommand(app); return;
    case 105:
      openSaveDialog(app);
      app.dialogState = DS_SAVE_MESHGROUP;
      return;
    case kCmdFitView: fitMeshView(app); return;
    // Starting or opening a diagram, quitting, the manual and About work as in the diagram
    // editor.
    case 100: case 101: case 107: case 115: case 117: case 120:
      runMenuCommand(app, command);
      return;
    default: return;
  }
}

void meshEditorToolbarCommand(Quorvandel& app, int command) {
  MeshEditor& ed = editor(app);
  closeAllWindows(app);
  switch (command) {
    case 180:
      setupScene(app.rc);
      placeMeshCamera(app);
      showGroupProperties(app);
      app.mode = ME_GROUP;
      return;
    case 182:
      showMeshList(app);
      showMeshWindow(app);
      rebuildMeshView(app);
      app.mode = ME_MESHES;
      return;
    case 183:
      setupScene(app.rc);
      placeMeshCamera(app);
      showMeshList(app);
      openDataWindows(app);
      app.mode = ME_DATA;
      return;
    case 184:
      ed.selectedHook = -1;
      showMeshList(app);
      rebuildMeshView(app);
      app.mode = ME_HOOKS;
      return;
    default: return;
  }
}

void endMeshEditorDrag(Quorvandel& app) {
  if (app.editor != EDITOR_MESHGROUP) return;
  if (app.dragWindowId != -1) {
    app.dragWindowId = -1;
    setPointerVisible(app, true);
  }
  const int back = modeAfterDrag(app.mode);
  if (back >= 0) {
    app.mode = back;
    setPointerVisible(app, true);
  }
}

bool meshEditorDispatch(Quorvandel& app, const SEvent& e) {
  if (!meshSession(app)) return false;
  if (e.EventType == EET_KEY_INPUT_EVENT) return keyPress(app, e.KeyInput);
  if (e.EventType != EET_MOUSE_INPUT_EVENT) return false;
  const SEvent::SMouseInput& m = e.MouseInput;
  switch (m.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN: return leftPress(app, m.X, m.Y);
    case EMIE_LMOUSE_LEFT_UP: return leftRelease(app);
    case EMIE_RMOUSE_PRESSED_DOWN:
      app.lastMouseX = m.X;
      app.lastMouseY = m.Y;
      setPointerVisible(app, false);  // hidden while held, as in the diagram editor
      return true;
    case EMIE_RMOUSE_LEFT_UP: setPointerVisible(app, true); return true;
    case EMIE_MOUSE_MOVED: return mouseMove(app, m.X, m.Y);
    case EMIE_MOUSE_WHEEL: return wheel(app, m);
    default: return false;
  }
}
