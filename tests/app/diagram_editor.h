#pragma once
// The diagram editor of the application on the NULL driver, driven through its event handler:
// a Network diagram with its first library open in the panel and the Move tool, meshes placed
// from the panel, elements found on the screen where picking finds them. Picking works without
// a display: the scene's nodes and the camera are the same.
#include <string>

#include "app/app_fixture.h"
#include "app/editor/editor_tools.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/node_ids.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/mesh_library.h"

// The Network diagram (its first library opened in the panel) with the Move tool.
struct DiagramEditor : AppDriver {
  DiagramEditor() : AppDriver(false) {
    click(200 + 70, 140 + 15 + 125);  // "New Diagram": Network's CREATE
    click(50, 60);                    // the first library's header opens it
  }
  Diagram& diagram() { return *app->diagram; }
  int32_t liveElements() {
    int32_t n = 0;
    for (auto& e : diagram().elements) n += e->inUse;
    return n;
  }
  int32_t liveConnectors() {
    int32_t n = 0;
    for (auto& c : diagram().connectors) n += c->inUse;
    return n;
  }
  // A thumbnail of the open library (0: "Office Building", 4: "Home") dragged to (x, y); the
  // slot of the new element or -1.
  int32_t place(int x, int y, int thumbnail = 0) {
    const int32_t before = liveElements();
    press(15 + 47 * (thumbnail % 4) + 10, 56 + 15 + 10 + 50 * (thumbnail / 4) + 10);
    move(x, y);
    release(x, y);
    if (liveElements() == before) return -1;
    int32_t last = -1;
    for (int32_t i = 0; i < diagram().elementCapacity(); ++i)
      if (diagram().elements[size_t(i)]->inUse) last = i;
    return last;
  }
  // A placed element, selected by a click on it; its slot, or -1.
  int32_t placeSelected(int x, int y) {
    const int32_t slot = place(x, y);
    int sx, sy;
    if (slot < 0 || !findOnScreen(slot, sx, sy)) return -1;
    click(sx, sy);
    return app->selection.selectedCount == 1 ? slot : -1;
  }
  // A right drag on the floor lifts the view until the upper half of the screen sees the sky.
  void lookUp() {
    send(mouseEvent(irr::EMIE_RMOUSE_PRESSED_DOWN, 600, 600));
    move(600, 300);
    send(mouseEvent(irr::EMIE_RMOUSE_LEFT_UP, 600, 300));
  }
  Element& element(int32_t slot) { return *diagram().elements[size_t(slot)]; }
  // Where picking finds an element's body on the screen.
  bool findOnScreen(int32_t slot, int& sx, int& sy) {
    return findNode(elementNodeId(slot, kPartBody), sx, sy);
  }
  // The screen point of anything the scene shows under a node id, after a frame put it in
  // place: near where its centre shows, wherever picking finds it.
  bool findNode(int32_t id, int& sx, int& sy) {
    app->runPass();
    irr::core::aabbox3df box;
    if (!itemBounds(app->diagramScene, id, box)) return false;
    const irr::core::vector2di c =
        app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            box.getCenter(), app->rc.mainCamera);
    for (int r = 0; r <= 30; r += 1)
      for (int y = c.Y - r; y <= c.Y + r; ++y)
        for (int x = c.X - r; x <= c.X + r; x += (y == c.Y - r || y == c.Y + r) ? 1 : 2 * r)
          if (pickScene(*app, x, y).id == id) {
            sx = x;
            sy = y;
            return true;
          }
    return false;
  }
  // A library of the test's own beside the diagram's: one cube with a hook on the middle of
  // its right face and one on its left. Its mesh, -1 when it could not be added.
  MeshRef hookedMesh() {
    MeshGroup g;
    copyFixed(g.name, sizeof g.name, "Hooked");
    addTexture(g, solidRecord(2, 2, 120, 160, 200), "blue");
    Mesh& m = meshWithPart(g, PK_CUBE, 0);
    MeshFacts f;
    const std::string path = (home.dir / "hooked.m2m").string();
    if (!addHook(m, 0.5f, 0, 0) || !addHook(m, -0.5f, 0, 0) || !saveMeshGroup(g, path) ||
        !addLibrary(app->rc, path))
      return -1;
    const MeshRef ref = makeMeshRef(int32_t(app->rc.libraries.size()) - 1, 0);
    return meshFactsOf(app->rc, ref, f) && f.hookCount == 2 ? ref : -1;
  }
  int32_t addAt(Vec3 at, MeshRef ref) {
    const int32_t grey[3] = {200, 200, 200};
    return addElement(diagram(), &app->diagramLink, at, {}, {-1, -1, -1}, grey, ref);
  }
  void wheel(int x, int y, float w) { send(mouseEvent(irr::EMIE_MOUSE_WHEEL, x, y, w)); }
  // A click with Control held.
  void controlClick(int x, int y) {
    send(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, 0, true));
    send(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, x, y, 0, true));
  }
};

