#include "app/actions.h"

#include <algorithm>

#include "app/dispatch.h"
#include "app/element_windows.h"
#include "app/quorvandel.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"

// Copy and Paste move elements through the clipboard together with their bindings,
// connectors, data and remote-access lists; until that is built the user hears so instead of
// nothing happening.
void copySelection(Quorvandel& app) { showNotAvailable(app); }

void pasteAtViewCentre(Quorvandel& app) { showNotAvailable(app); }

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
