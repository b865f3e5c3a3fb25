#include "app/editor/settings_windows.h"

#include <cmath>
#include <cstdlib>

#include "app/editor/editor_tools.h"
#include "app/quorvandel.h"
#include "app/window_ids.h"
#include "diagram/bindings.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"

namespace {

// Every selected element (its slot), in selection order.
template <typename F>
void forSelectedElements(Quorvandel& app, F f) {
  for (int32_t i = 0; i < app.selection.selectedCount; ++i)
    if (isElementNode(app.selection.selected[i])) f(nodeSlot(app.selection.selected[i]));
}

int32_t optionChoice(GuiWindow& w, int16_t id) {
  const auto* o = widgetData<OptionListData>(w, id);
  return o ? o->selected : -1;
}

void applyConnectorLook(Quorvandel& app) {
  const Selection& sel = app.selection;
  if (sel.selectedCount != 1 || !isConnectorNode(sel.selected[0])) return;
  int32_t colour[3];
  float width = 0.5f;
  connectorSettingsLook(app, colour, width);
  setConnectorLook(*app.diagram, &app.diagramLink, nodeSlot(sel.selected[0]), colour[0],
                   colour[1], colour[2], width);
}

void changeLayerOfSelection(Quorvandel& app) {
  const auto* list = widgetData<ListBoxData>(app.fixedWindows[FW_ACTIONS], 11);
  if (!list || list->selected < 0 || list->selected >= kLayerCount) return;
  const Layer layer = list->selected;
  for (int32_t i = 0; i < app.selection.selectedCount; ++i) {
    const int32_t id = app.selection.selected[i];
    if (isElementNode(id)) setElementLayer(*app.diagram, &app.diagramLink, nodeSlot(id), layer);
    else if (isConnectorNode(id))
      setConnectorLayer(*app.diagram, &app.diagramLink, nodeSlot(id), layer);
  }
}

}  // namespace

bool settingsWindowButton(Quorvandel& app, int windowId, int widget) {
  if (!app.diagram) return false;
  Diagram& d = *app.diagram;
  switch (windowId) {
    case kWindowConnectorSettings:
      if (widget == 14) applyConnectorLook(app);
      return true;
    case kWindowElementSettings:
      if (widget == 12) {
        int32_t c[3];
        elementSettingsColour(app, c);
        forSelectedElements(app, [&](int32_t s) {
          setElementColour(d, &app.diagramLink, s, c[0], c[1], c[2]);
        });
      }
      return true;
    case kWindowNamePosition:
      if (widget == 11) {
        const int32_t position = optionChoice(app.fixedWindows[FW_NAME_POSITION], 10);
        if (position >= 0)
          forSelectedElements(app, [&](int32_t s) {
            setNamePosition(d, &app.diagramLink, s, position);
          });
      }
      return true;
    case kWindowActions:
      if (widget == 10) forSelectedElements(app, [&](int32_t s) { unbindAll(d, s); });
      else if (widget == 12) changeLayerOfSelection(app);
      return true;
    default:
      return false;
  }
}
