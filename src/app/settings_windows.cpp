#include "app/settings_windows.h"

#include <cmath>
#include <cstdlib>

#include "app/editor_tools.h"
#include "common/fixed_text.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/view_camera.h"
#include "diagram/bindings.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"

namespace {

constexpr int kConnectorSettings = 100, kCameraSettings = 101, kElementSettings = 102,
              kActions = 116, kNamePosition = 118, kPredefinedCameras = 119;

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

// The integer in a valid edit field; false when the field is missing or not valid.
bool fieldValue(GuiWindow& w, int16_t id, float& out) {
  const char* text = w.isValid(id) ? w.widgetText(id) : nullptr;
  if (!text) return false;
  out = float(std::atoi(text));
  return true;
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

void applyCameraSettings(Quorvandel& app) {
  GuiWindow& w = app.fixedWindows[FW_CAMERA_SETTINGS];
  float width = 0, height = 0;
  switch (optionChoice(w, 10)) {
    case 0:
      if (fieldValue(w, 13, width) && fieldValue(w, 14, height))
        setPerspective(app.rc, width / 10000, height / 10000);
      break;
    case 1:
      if (fieldValue(w, 18, width) && fieldValue(w, 19, height))
        setOrthographic(app.rc, width / 100, height / 100);
      break;
    default: break;
  }
}

// A predefined view also shows its numbers in "Camera Settings".
void applyPredefinedCamera(Quorvandel& app) {
  static const char* const kFields[5][2] = {
      {"700", "450"}, {"350", "225"}, {"2000", "1200"}, {"500", "300"}, {"37500", "22500"}};
  const int32_t option = optionChoice(app.fixedWindows[FW_PREDEFINED_CAMERAS], 10);
  if (!applyPredefinedView(app.rc, option)) return;
  GuiWindow& cam = app.fixedWindows[FW_CAMERA_SETTINGS];
  const bool ortho = option >= 2;
  if (auto* o = widgetData<OptionListData>(cam, 10)) o->selected = ortho ? 1 : 0;
  const int16_t wField = ortho ? 18 : 13, hField = ortho ? 19 : 14;
  const char* const* texts = kFields[option];
  for (int k = 0; k < 2; ++k)
    if (auto* f = widgetData<EditFieldData>(cam, k == 0 ? wField : hField)) {
      copyFixed(f->text, texts[k]);
      f->cursor = 0;
      f->valid = 1;
    }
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
    case kConnectorSettings:
      if (widget == 14) applyConnectorLook(app);
      return true;
    case kElementSettings:
      if (widget == 12) {
        int32_t c[3];
        elementSettingsColour(app, c);
        forSelectedElements(app, [&](int32_t s) {
          setElementColour(d, &app.diagramLink, s, c[0], c[1], c[2]);
        });
      }
      return true;
    case kNamePosition:
      if (widget == 11) {
        const int32_t position = optionChoice(app.fixedWindows[FW_NAME_POSITION], 10);
        if (position >= 0)
          forSelectedElements(app, [&](int32_t s) {
            setNamePosition(d, &app.diagramLink, s, position);
          });
      }
      return true;
    case kActions:
      if (widget == 10) forSelectedElements(app, [&](int32_t s) { unbindAll(d, s); });
      else if (widget == 12) changeLayerOfSelection(app);
      return true;
    case kCameraSettings:
      if (widget == 22) applyCameraSettings(app);
      return true;
    case kPredefinedCameras:
      if (widget == 11) applyPredefinedCamera(app);
      return true;
    default:
      return false;
  }
}
