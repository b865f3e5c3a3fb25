#include "app/editor/editor_tools.h"

#include <algorithm>
#include <cmath>

#include "app/editor/context_menus.h"
#include "app/dispatch.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/tool_math.h"
#include "app/editor/view_camera.h"
#include "diagram/bindings.h"
#include "diagram/connector_geometry.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "gui/input.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::vector3df;

namespace {

constexpr int16_t kColourPicker = 11;
constexpr int16_t kWidthOptions = 13;

vector3df v3(Vec3 v) { return {v.x, v.y, v.z}; }

// Every selected element takes part in picking again (or stops taking part).
void selectedPickable(Quorvandel& app, bool on) {
  for (int32_t i = 0; i < app.selection.selectedCount; ++i) {
    const int32_t id = app.selection.selected[i];
    if (isElementNode(id)) setPickable(*app.diagram, &app.diagramLink, nodeSlot(id), on);
  }
}

void clearSel(Quorvandel& app) { clearSelection(*app.diagram, app.selection, &app.diagramLink); }

// The first selected element's slot, or -1.
int32_t firstSelectedElement(const Quorvandel& app) {
  if (app.selection.selectedCount < 1 || !isElementNode(app.selection.selected[0])) return -1;
  return nodeSlot(app.selection.selected[0]);
}

// Where a connector end lands over a pick: a hook's world position, an element's position,
// a free end point of a connector (its first or last point), else the hit point. The id is
// what the connector tool records as the start (-1: a free point).
ScenePick snapConnectorEnd(Quorvandel& app, const ScenePick& p) {
  Diagram& d = *app.diagram;
  if (isElementNode(p.id)) {
    const Element* e = liveElement(d, nodeSlot(p.id));
    if (!e) return {-1, p.point};
    Vec3 at;
    if (isHookNode(p.id) && hookWorldPosition(*e, nodeHook(p.id), at)) return {p.id, at};
    return {bodyNodeId(p.id), e->position};
  }
  if (isPointHandleNode(p.id)) {
    const Connector* c = liveConnector(d, nodeSlot(p.id));
    const int32_t index = nodeIndex(p.id);
    if (c && ((index == 0 && c->end1 < 0) || (index == c->pointCount - 1 && c->end2 < 0))) {
      const ConnectorPoint& q = c->points[index];
      return {p.id, Vec3{q.x, q.y, q.z}};
    }
  }
  return {-1, p.point};
}

void hidePreview(Quorvandel& app) {
  if (app.tools.previewShown) removePlacementNode(app.rc);
  app.tools.previewShown = false;
}

// The preview sits out of sight until the pointer is over a usable point.
void parkPreview(Quorvandel& app) {
  movePlacementNode(app.rc, vector3df(0, -100, 0), vector3df(0, 0, 0), vector3df(1, 1, 1));
}

vector3df globalShapeSize(const RenderContext& rc, int32_t shape) {
  const MeshEntry* e = findGlobalEntry(rc, shape);
  return e ? vector3df(e->size[0], e->size[1], e->size[2]) : vector3df(1, 1, 1);
}

void startConnector(Quorvandel& app, const ScenePick& start, bool freeStart) {
  app.tools.startPick = start.id;
  app.tools.startPoint = start.point;
  const int32_t type = app.connectorType >= 0 && app.connectorType < kConnectorTypeCount
                           ? app.connectorType : 0;
  // From a free point the drawing shows a Lightning or a Line; from an item, the shape itself.
  app.tools.previewShape = freeStart ? kConnectorShapes[type == kConnectorLightning ? 1 : 0]
                                     : kConnectorShapes[type];
  app.tools.previewShown = showGlobalPlacementPreview(app.rc, app.tools.previewShape);
  if (app.tools.previewShown) parkPreview(app);
  enterMode(app, MODE_DRAWING_CONNECTOR);
}

// Mode 0: a press on an element's node.
void pressElement(Quorvandel& app, int32_t id) {
  Diagram& d = *app.diagram;
  if (!pressKeepsSelection(app.selection, id, app.controlHeld)) clearSel(app);
  select(d, app.selection, &app.diagramLink, bodyNodeId(id));
  selectedPickable(app, false);
  const int32_t mode = pressModeForPart(nodePart(id), app.controlHeld);
  if (mode < 0) return;
  const int32_t slot = nodeSlot(id);
  const Element* e = liveElement(d, slot);
  if (!e) return;
  if (mode == MODE_MOVING) app.gui->showPosition(e->position.x, e->position.y, e->position.z);
  if (mode == MODE_BINDING) {
    const int32_t hook = nodeHook(id);
    if (hook < 0 || hook >= e->hookCount) return;
    app.tools.bindSource = id;
    const Vec3 h{e->hooks[hook].x, e->hooks[hook].y, e->hooks[hook].z};
    // Out of sight until the pointer moves.
    app.tools.previewShown = showHookPlacementPreview(
        app.rc, meshRefEntry(e->meshRef), meshRefLibrary(e->meshRef), v3(e->rotation),
        v3(e->scale), v3(h));
  }
  enterMode(app, mode);
}

// Mode 0: a press on a connector's segment or point handle.
void pressConnector(Quorvandel& app, int32_t id) {
  Diagram& d = *app.diagram;
  const Connector* c = liveConnector(d, nodeSlot(id));
  if (!c) return;
  if (isPointHandleNode(id)) {
    const int32_t index = nodeIndex(id);
    if (index >= c->pointCount || !c->points[index].selected) {
      clearSel(app);
      select(d, app.selection, &app.diagramLink, id);
    }
    selectedPickable(app, false);
  } else if (!c->selected) {
    clearSel(app);
    select(d, app.selection, &app.diagramLink, id);
  }
  enterMode(app, MODE_MOVING);
}

// Modes 19 and 20: the press chooses the hook of the connector's end at that element.
void pressChangeHook(Quorvandel& app, const ScenePick& p) {
  Diagram& d = *app.diagram;
  const int32_t slot = app.tools.changeHookConnector;
  const Connector* c = liveConnector(d, slot);
  const int32_t element = !c ? -1 : app.mode == MODE_CONNECTOR_END1 ? c->end1 : c->end2;
  if (element >= 0 && isElementNode(p.id) && nodeSlot(p.id) == element)
    setEndHook(d, &app.diagramLink, slot, element, isHookNode(p.id) ? nodeHook(p.id) : -1);
  app.tools.changeHookConnector = -1;
  app.mode = app.previousMode;
  const int cmd = toolCommandForMode(app.mode, app.connectorType);
  if (cmd >= 0) selectToolbarCommand(*app.gui, cmd);
}

void startViewDrag(Quorvandel& app, int32_t x, int32_t y) {
  app.tools.pressX = x;
  app.tools.pressY = y;
  setPointerVisible(app, false);
}

// Mode 10: every item of the move set follows the pointer.
void moveSelection(Quorvandel& app, DragStep s) {
  Diagram& d = *app.diagram;
  const Selection& sel = app.selection;
  for (int32_t i = 0; i < sel.moveCount; ++i) {
    const int32_t id = sel.moveSet[i];
    if (isElementNode(id)) moveElement(d, &app.diagramLink, nodeSlot(id), s.dx, s.dy);
    else if (isPointHandleNode(id))
      moveConnectorPoint(d, &app.diagramLink, nodeSlot(id), nodeIndex(id), s.dx, s.dy);
    else if (isConnectorNode(id)) moveConnector(d, &app.diagramLink, nodeSlot(id), s.dx, s.dy);
  }
  if (const Element* e = liveElement(d, firstSelectedElement(app)))
    app.gui->showPosition(e->position.x, e->position.y, e->position.z);
}

void dragHandle(Quorvandel& app, float dx, float dy) {
  Diagram& d = *app.diagram;
  const int32_t slot = firstSelectedElement(app);
  const Element* e = liveElement(d, slot);
  if (!e) return;
  switch (app.mode) {
    case MODE_ROTATING: {
      const DragStep s = rotateStep(dx, dy);
      rotateElement(d, &app.diagramLink, slot, s.dx, s.dy);
      app.gui->showAngle(e->rotation.y);
      break;
    }
    case MODE_SCALING: {
      const DragStep s = scaleStep(dx, dy);
      scaleElementXZ(d, &app.diagramLink, slot, s.dx, s.dy);
      app.gui->showScale(e->scale.x, e->scale.y, e->scale.z);
      break;
    }
    default:
      scaleElementY(d, &app.diagramLink, slot, heightStep(dy));
      app.gui->showScale(e->scale.x, e->scale.y, e->scale.z);
      break;
  }
}

// Mode 2: the drawn connector's preview runs from the start to the snapped end.
void dragConnector(Quorvandel& app, const ScenePick& p, bool overGui) {
  if (overGui || !withinEditBounds(p.point) || !app.tools.previewShown) {
    setPointerVisible(app, true);
    if (app.tools.previewShown) parkPreview(app);
    return;
  }
  setPointerVisible(app, false);
  const ScenePick end = snapConnectorEnd(app, p);
  int32_t colour[3];
  float width = 0.5f;
  connectorSettingsLook(app, colour, width);
  const SegmentTransform t = segmentTransform(app.tools.startPoint, end.point, width);
  movePlacementNode(app.rc, v3(t.position), v3(t.rotation),
                    v3(t.scale) * globalShapeSize(app.rc, app.tools.previewShape));
  const Vec3& a = app.tools.startPoint;
  app.gui->showTwoPoints(a.x, a.y, a.z, end.point.x, end.point.y, end.point.z);
}

// Mode 17: the ghost of the element hangs by its own hook from the hovered hook or the hit
// point, turned and sized as the element is.
void dragBinding(Quorvandel& app, const ScenePick& p, bool overGui) {
  if (!app.tools.previewShown) return;
  if (overGui || !withinEditBounds(p.point)) {
    moveHookPlacementNode(app.rc, vector3df(0, -100, 0));  // out of sight
    return;
  }
  Vec3 at = p.point;
  if (isHookNode(p.id))
    if (const Element* e = liveElement(*app.diagram, nodeSlot(p.id)))
      hookWorldPosition(*e, nodeHook(p.id), at);
  moveHookPlacementNode(app.rc, v3(at));
}

// Mode 14: the ghost stands on the point under the pointer; elsewhere the mesh shows as a
// dragged icon.
void dragPlacing(Quorvandel& app, const ScenePick& p, bool overGui) {
  GuiManager& gm = *app.gui;
  MeshFacts facts;
  const MeshRef ref = makeMeshRef(app.tools.placeGroup, app.tools.placeMesh);
  if (overGui || !withinEditBounds(p.point) || !meshFactsOf(app.rc, ref, facts)) {
    if (app.tools.previewShown) parkPreview(app);
    gm.dragIconSource = IMG_ANY_MESH;
    gm.dragIconValue = app.tools.placeGroup * 65536 + app.tools.placeMesh;
    return;
  }
  gm.dragIconSource = gm.dragIconValue = -1;
  const Vec3 at = placedPosition(p.point, facts.boundsMin.y, facts.size.y);
  movePlacementNode(app.rc, v3(at), vector3df(0, 0, 0), v3(facts.size));
}

void finishConnector(Quorvandel& app, int32_t x, int32_t y) {
  const ScenePick p = pickScene(app, x, y);
  hidePreview(app);
  setPointerVisible(app, true);
  app.gui->readoutKind = READOUT_NONE;
  // A ray that met nothing ends nothing; nor does a free point out of the diagram's bounds.
  if (p.id == -1) return;
  const int32_t end = isDiagramNode(p.id) ? p.id : -1;
  if (end == -1 && !withinEditBounds(p.point)) return;
  int32_t colour[3];
  float width = 0.5f;
  connectorSettingsLook(app, colour, width);
  addConnector(*app.diagram, &app.diagramLink, app.tools.startPick, app.connectorType, end,
               app.tools.startPoint, p.point, colour, width);
}

void placeMesh(Quorvandel& app, int32_t x, int32_t y, bool overGui) {
  hidePreview(app);
  GuiManager& gm = *app.gui;
  gm.dragIconSource = gm.dragIconValue = -1;
  const ScenePick p = pickScene(app, x, y);
  MeshFacts facts;
  const MeshRef ref = makeMeshRef(app.tools.placeGroup, app.tools.placeMesh);
  if (!overGui && withinEditBounds(p.point) && meshFactsOf(app.rc, ref, facts)) {
    int32_t colour[3];
    elementSettingsColour(app, colour);
    addElement(*app.diagram, &app.diagramLink,
               placedPosition(p.point, facts.boundsMin.y, facts.size.y), Vec3{},
               Vec3{-1, -1, -1}, colour, ref);
  }
  clearSel(app);
}

void finishBinding(Quorvandel& app, int32_t x, int32_t y) {
  const ScenePick p = pickScene(app, x, y);
  const int32_t source = app.tools.bindSource;
  if (isHookNode(p.id) && isHookNode(source))
    bind(*app.diagram, &app.diagramLink, nodeSlot(source), nodeSlot(p.id), nodeHook(source),
         nodeHook(p.id));
  app.tools.bindSource = -1;
  hidePreview(app);
}

}  // namespace

ScenePick pickScene(Quorvandel& app, int32_t x, int32_t y) {
  vector3df at;
  ScenePick p;
  p.id = pickAt(app.rc, x, y, at);
  p.point = Vec3{at.X, at.Y, at.Z};
  if (app.diagram && p.id != -1) p.id = filterPick(*app.diagram, p.id);
  return p;
}

void elementSettingsColour(Quorvandel& app, int32_t out[3]) {
  out[0] = out[1] = out[2] = 254;
  if (const auto* c = widgetData<ColorPickerData>(app.fixedWindows[FW_ELEMENT_SETTINGS], kColourPicker)) {
    out[0] = c->r;
    out[1] = c->g;
    out[2] = c->b;
  }
}

void connectorSettingsLook(Quorvandel& app, int32_t colour[3], float& width) {
  GuiWindow& w = app.fixedWindows[FW_CONNECTOR_SETTINGS];
  colour[0] = colour[1] = colour[2] = 64;
  if (const auto* c = widgetData<ColorPickerData>(w, kColourPicker)) {
    colour[0] = c->r;
    colour[1] = c->g;
    colour[2] = c->b;
  }
  const auto* o = widgetData<OptionListData>(w, kWidthOptions);
  width = connectorWidthForChoice(o ? o->selected : kDefaultWidthChoice);
}

namespace {
void setPickerColour(GuiWindow& w, const int32_t colour[3]) {
  if (auto* c = widgetData<ColorPickerData>(w, kColourPicker)) {
    c->r = uint8_t(std::clamp(colour[0], 0, 255));
    c->g = uint8_t(std::clamp(colour[1], 0, 255));
    c->b = uint8_t(std::clamp(colour[2], 0, 255));
  }
}
}  // namespace

void setElementSettingsColour(Quorvandel& app, const int32_t colour[3]) {
  setPickerColour(app.fixedWindows[FW_ELEMENT_SETTINGS], colour);
}

void setConnectorSettingsLook(Quorvandel& app, const int32_t colour[3], float width) {
  GuiWindow& w = app.fixedWindows[FW_CONNECTOR_SETTINGS];
  setPickerColour(w, colour);
  if (auto* o = widgetData<OptionListData>(w, kWidthOptions)) {
    const int32_t choice = widthChoiceForWidth(width);
    if (choice >= 0 && choice < o->count()) o->selected = choice;
  }
}

void startPlacing(Quorvandel& app, int32_t library, int32_t entry) {
  if (!app.diagram) return;
  hidePreview(app);
  enterMode(app, MODE_PLACING);
  app.tools.placeGroup = library;
  app.tools.placeMesh = entry;
  app.tools.previewShown = showPlacementPreview(app.rc, entry, library);
  GuiManager& gm = *app.gui;
  gm.dragIconSource = IMG_ANY_MESH;
  gm.dragIconValue = library * 65536 + entry;
}

void toolLeftPress(Quorvandel& app, int32_t x, int32_t y) {
  if (!app.diagram) return;
  // Only the tools and the choice of a connector's end take a press on the scene; in the short
  // states between a button's press and its release (hooks or panel toggled, Copy, Paste,
  // Delete) it does nothing, so that the release still returns to the tool.
  switch (app.mode) {
    case MODE_MOVE: case MODE_CONNECTOR: case MODE_SELECT: case MODE_BEND:
    case MODE_CONNECTOR_END1: case MODE_CONNECTOR_END2: break;
    default: return;
  }
  Diagram& d = *app.diagram;
  GuiManager& gm = *app.gui;
  if (app.mode == MODE_SELECT) {
    app.tools.pressX = x;
    app.tools.pressY = y;
    gm.rubberBandShown = 1;
    gm.rubberBandX = x;
    gm.rubberBandY = y;
    enterMode(app, MODE_RUBBER_BAND);
    return;
  }
  const ScenePick p = pickScene(app, x, y);
  if (app.mode == MODE_CONNECTOR_END1 || app.mode == MODE_CONNECTOR_END2) {
    pressChangeHook(app, p);
    return;
  }
  if (!isDiagramNode(p.id)) {
    clearSel(app);
    if (app.mode == MODE_CONNECTOR && p.id != -1 && withinEditBounds(p.point)) {
      startConnector(app, ScenePick{-1, p.point}, true);
    } else {
      startViewDrag(app, x, y);
      enterMode(app, MODE_PAN);
    }
    return;
  }
  switch (app.mode) {
    case MODE_MOVE:
      if (isElementNode(p.id)) pressElement(app, p.id);
      else if (isConnectorNode(p.id)) pressConnector(app, p.id);
      break;
    case MODE_CONNECTOR:
      startConnector(app, snapConnectorEnd(app, p), false);
      break;
    case MODE_BEND:
      if (isConnectorNode(p.id)) {
        const int32_t handle =
            insertConnectorPoint(d, &app.diagramLink, nodeSlot(p.id), nodeIndex(p.id), p.point);
        if (handle >= 0) {
          clearSel(app);
          select(d, app.selection, &app.diagramLink, handle);
          enterMode(app, MODE_MOVING);
          selectToolbarCommand(gm, CMD_MOVE);
        }
      }
      break;
    default:
      break;
  }
}

void toolRightPress(Quorvandel& app, int32_t x, int32_t y) {
  if (!app.diagram) return;
  vector3df at;
  const int32_t picked = pickAt(app.rc, x, y, at);
  if (openDiagramContextMenu(app, picked, x, y)) return;
  const ScenePick p = pickScene(app, x, y);
  if (isDiagramNode(p.id)) return;
  app.previousMode = app.mode;
  app.mode = MODE_TURN;
  selectedPickable(app, true);
  clearSel(app);
  startViewDrag(app, x, y);
}

void toolMove(Quorvandel& app, int32_t x, int32_t y, bool overGui) {
  if (!app.diagram) return;
  const float dx = dragPixels(app.lastMouseX, x), dy = dragPixels(app.lastMouseY, y);
  switch (app.mode) {
    case MODE_PAN:
    case MODE_TURN: {
      // Offsets from the press point, where the pointer is put back after every move.
      const float ox = dragPixels(app.tools.pressX, x), oy = dragPixels(app.tools.pressY, y);
      if (ox == 0 && oy == 0) return;
      if (app.mode == MODE_PAN) moveView(app.rc, Vec3{-ox * kPanFactor, 0, oy * kPanFactor});
      else turnView(app.rc, oy * kTurnFactor, ox * kTurnFactor);
      putPointer(app, app.tools.pressX, app.tools.pressY);
      app.lastMouseX = app.tools.pressX;
      app.lastMouseY = app.tools.pressY;
      return;
    }
    case MODE_MOVING: moveSelection(app, moveStep(dx, dy)); break;
    case MODE_ROTATING:
    case MODE_SCALING:
    case MODE_SCALING_HEIGHT: dragHandle(app, dx, dy); break;
    case MODE_DRAWING_CONNECTOR: dragConnector(app, pickScene(app, x, y), overGui); break;
    case MODE_BINDING: dragBinding(app, pickScene(app, x, y), overGui); break;
    case MODE_PLACING: dragPlacing(app, pickScene(app, x, y), overGui); break;
    default: break;
  }
  app.lastMouseX = x;
  app.lastMouseY = y;
}

void toolLeftRelease(Quorvandel& app, int32_t x, int32_t y, bool overGui) {
  if (!app.diagram) return;
  switch (app.mode) {
    case MODE_MOVE:
    case MODE_MOVING:
    case MODE_ROTATING:
    case MODE_SCALING:
    case MODE_SCALING_HEIGHT: selectedPickable(app, true); break;
    case MODE_DRAWING_CONNECTOR: finishConnector(app, x, y); break;
    case MODE_PLACING: placeMesh(app, x, y, overGui); break;
    case MODE_RUBBER_BAND:
      selectUnderBand(*app.diagram, app.selection, &app.diagramLink, app.tools.pressX,
                      app.tools.pressY, x, y,
                      [&app](int32_t px, int32_t py) { return pickScene(app, px, py).id; });
      app.gui->rubberBandShown = 0;
      break;
    case MODE_BINDING:
      finishBinding(app, x, y);
      selectedPickable(app, true);
      break;
    case MODE_PAN:
    case MODE_TURN: setPointerVisible(app, true); break;
    default: break;
  }
}

void toolWheel(Quorvandel& app, float wheel) {
  if (!app.diagram || !std::isfinite(wheel)) return;
  const Selection& sel = app.selection;
  if (sel.moveCount == 0 && sel.selectedCount == 0) {
    wheelView(app.rc, wheel);
    return;
  }
  Diagram& d = *app.diagram;
  const float lift = wheelLift(wheel);
  // Notches that lift the same selection one after the other are one step.
  uint64_t key = 0xcbf29ce484222325ull;
  for (int32_t i = 0; i < sel.moveCount; ++i) key = (key ^ uint32_t(sel.moveSet[i])) * 0x100000001b3ull;
  joinEditStep(app, key | 1);
  for (int32_t i = 0; i < sel.moveCount; ++i) {
    const int32_t id = sel.moveSet[i];
    if (isElementNode(id)) liftElement(d, &app.diagramLink, nodeSlot(id), lift);
    else if (isPointHandleNode(id))
      liftConnectorPoint(d, &app.diagramLink, nodeSlot(id), nodeIndex(id), lift);
    else if (isConnectorNode(id)) liftConnector(d, &app.diagramLink, nodeSlot(id), lift);
  }
}
