#include "app/dialogs/new_diagram.h"

#include <string>

#include "app/editor/element_windows.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/modes.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/camera_windows.h"
#include "app/editor/view_camera.h"
#include "app/editor/edit_history.h"
#include "diagram/diagram.h"
#include "diagram/journal.h"
#include "files/templates.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

namespace {

constexpr int16_t kPredefinedList = 10;

// The toolbar made again, showing the current tool and layer.
void rebuildToolbar(Quorvandel& app) {
  GuiManager& gm = *app.gui;
  gm.toolbarCount = 0;
  gm.hoveredButton = -1;
  for (int32_t& g : gm.groupSelection) g = -1;
  gm.openDropDown = -1;
  buildDiagramToolbar(gm);
  const int tool = toolCommandForMode(app.mode, app.connectorType);
  if (tool >= 0) selectToolbarCommand(gm, tool);
  if (app.diagram) selectToolbarCommand(gm, CMD_LAYER_BACKGROUND + app.diagram->currentLayer);
}

void showError(Quorvandel& app, const char* title, const char* text, bool isError) {
  app.showMessage(title, text, "OK", isError);
  app.dialogState = DS_MESSAGE;
}

}  // namespace

void defaultView(RenderContext& rc) {
  if (!rc.mainCamera) return;
  aimCamera(rc.mainCamera, irr::core::vector3df(0.01f, 5, -5), irr::core::vector3df(0, 0, 0));
  setPerspective(rc, 0.07f, 0.045f);
}

void dropDiagram(Quorvandel& app) {
  // A fresh diagram replaces the old one (which takes its data and layer-3 records along); its
  // nodes are forgotten here and leave with the next scene reset. Windows of its elements and
  // the selection go with it.
  forgetDiagramNodes(app.diagramScene);
  if (std::unique_ptr<Diagram> fresh = createDiagram()) app.diagram = std::move(fresh);
  startDiagramHistory(app, true);
  deleteElementWindows(app);
  app.selection = Selection{};
}

void resetDiagram(Quorvandel& app) {
  // 1, 3. The old diagram goes; a group open in the mesh-group editor goes too.
  dropDiagram(app);
  closeMeshEditor(app);
  // 2. The results of the last discovery.
  discardDiscoveryResults(app);
  // 4. The scene: cleared, the diagram's libraries unloaded, cameras and light made again.
  setupScene(app.rc);
  // 5. Windows, menus and toolbar.
  app.gui->reset();
  buildDiagramMenus(*app.gui);
  buildDiagramToolbar(*app.gui);
  // 6. The floor, and the diagram editor.
  addFloorNode(app.rc);
  app.editor = EDITOR_DIAGRAM;
  app.dragWindowId = -1;
  app.tools = EditorTools{};  // a preview left over went with the scene
  app.redraw = true;
}

bool newDiagram(Quorvandel& app, int32_t kind) {
  resetDiagram(app);
  const char* files[kMaxKindLibraries];
  const int32_t count = kindLibraries(kind, files);
  bool all = true;
  for (int32_t i = 0; i < count; ++i)
    if (!addLibrary(app.rc, app.installDir + files[i])) all = false;
  app.mode = app.previousMode = MODE_MOVE;
  app.dialogState = DS_NONE;
  defaultView(app.rc);
  return all;
}

void createNewDiagram(Quorvandel& app, int32_t kind) {
  if (newDiagram(app, kind)) return;
  // An empty diagram without libraries, rather than part of one.
  resetDiagram(app);
  app.mode = app.previousMode = MODE_MOVE;
  defaultView(app.rc);
  showError(app, "ERROR IN NEW PROJECT", "Error creating the new project.\nBasic Project created.",
            false);
}

bool loadPredefinedLibrary(Quorvandel& app, int32_t index) {
  const char* file = predefinedLibrary(index);
  return file && addLibrary(app.rc, app.installDir + file);
}

void libraryAdded(Quorvandel& app) {
  if (app.diagram && !app.rc.libraries.empty())
    noteLibraryAdded(*app.diagram, &app.diagramLink, int32_t(app.rc.libraries.size()) - 1);
}

void libraryListChanged(Quorvandel& app) {
  app.gui->setOpenLibrary(0, -1);  // the panel's open library may be gone
  rebuildToolbar(app);
  app.redraw = true;
}

void addChosenPredefinedLibrary(Quorvandel& app) {
  GuiWindow& w = app.fixedWindows[FW_ADD_MESHGROUP];
  const auto* list = widgetData<ListBoxData>(w, kPredefinedList);
  if (!list || list->selected < 0) return;
  app.gui->closeWindow(&w);
  if (!loadPredefinedLibrary(app, list->selected))
    showError(app, "Error", "Error loading predefined mesh.", true);
  else
    libraryAdded(app);
  app.redraw = true;
}

void deleteMeshLibrary(Quorvandel& app, int32_t library) {
  if (!app.diagram || library < 0) return;
  if (libraryInUse(*app.diagram, library)) {
    showError(app, "Error", "This MeshGroup is being used in the diagram.", true);
    return;
  }
  if (!removeMeshGroup(*app.diagram, library, &app.diagramLink)) return;
  libraryListChanged(app);
}
