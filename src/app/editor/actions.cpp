#include "app/editor/actions.h"

#include <algorithm>

#include "app/dispatch.h"
#include "app/editor/editor_tools.h"
#include "app/editor/element_windows.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/tool_math.h"
#include "diagram/clipboard.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"

void copySelection(Quorvandel& app) {
  if (!app.diagram) return;
  Diagram& d = *app.diagram;
  // The first selected item's look becomes the look of what is made next.
  if (app.selection.selectedCount > 0) {
    const int32_t first = app.selection.selected[0];
    if (isElementNode(first)) {
      if (const Element* e = liveElement(d, nodeSlot(first))) setElementSettingsColour(app, e->colour);
    } else if (isConnectorNode(first)) {
      if (const Connector* c = liveConnector(d, nodeSlot(first)))
        setConnectorSettingsLook(app, c->colour, c->width);
    }
  }
  copySelectionToClipboard(d, app.selection);
}

void pasteAtViewCentre(Quorvandel& app) {
  if (!app.diagram || app.diagram->clipboard.elements.empty() || !app.rc.driver) return;
  const irr::core::dimension2du size = app.rc.driver->getScreenSize();
  // The floor, not whatever stands on it: a copy never lands on top of an element.
  irr::core::vector3df at;
  if (!floorPointAt(app.rc, int32_t(size.Width / 2), int32_t(size.Height / 2), at)) return;
  if (!withinEditBounds(Vec3{at.X, at.Y, at.Z})) return;
  pasteClipboard(*app.diagram, &app.diagramLink, Vec3{at.X, at.Y, at.Z});
}

void deleteSelection(Quorvandel& app) {
  if (!app.diagram) return;
  deleteSelection(*app.diagram, app.selection, &app.diagramLink);
  deleteWindowsOfDeletedObjects(app);  // no window stays open on what is gone
}

void toggleHooks(Quorvandel& app) {
  if (!app.diagram) return;
  Diagram& d = *app.diagram;
  // A connector may be selected through several of its points: it turns once.
  int32_t turned[kMaxSelected];
  int32_t turnedCount = 0;
  const int32_t count = std::clamp(app.selection.selectedCount, 0, kMaxSelected);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = app.selection.selected[i];
    const int32_t slot = nodeSlot(id);
    if (isElementNode(id)) {
      const Element* e = liveElement(d, slot);
      if (e && e->layer == d.currentLayer) toggleHooks(d, &app.diagramLink, slot);
    } else if (isConnectorNode(id)) {
      Connector* c = liveConnector(d, slot);
      if (!c || c->layer != d.currentLayer) continue;
      if (std::find(turned, turned + turnedCount, slot) != turned + turnedCount) continue;
      turned[turnedCount++] = slot;
      c->pointsShown = !c->pointsShown;
      rebuildConnector(d, &app.diagramLink, slot);
    }
  }
}

void chooseLayer(Quorvandel& app, int layer) {
  if (!app.diagram || layer < 0 || layer >= kLayerCount) return;
  clearSelection(*app.diagram, app.selection, &app.diagramLink);
  setCurrentLayer(*app.diagram, &app.diagramLink, layer);
}
