#include "app/editor/camera_windows.h"

#include <cstdlib>

#include "app/scene_setup.h"
#include "app/editor/view_camera.h"
#include "common/fixed_text.h"
#include "gui/input.h"
#include "gui/window.h"

const PredefinedView kPredefinedViews[kPredefinedViewCount] = {
    {"Default", {0.01f, 5, -5}, false, 0.07f, 0.045f, "700", "450"},
    {"Near", {0.01f, 5, -5}, false, 0.035f, 0.0225f, "350", "225"},
    {"Ortho Far", {0.01f, 5, -5}, true, 20, 12, "2000", "1200"},
    {"Ortho Near", {0.01f, 2, -2}, true, 5, 3, "500", "300"},
    {"2D View", {0.01f, 100, -1}, true, 37.5f, 22.5f, "37500", "22500"},
};

namespace {

// The value of a valid integer field; false when the field is missing or not valid.
bool fieldValue(GuiWindow& w, int16_t id, long& value) {
  const char* text = w.widgetText(id);  // null unless valid within its bounds
  if (!text) return false;
  value = std::strtol(text, nullptr, 10);
  return true;
}

void setField(GuiWindow& w, int16_t id, const char* text) {
  if (auto* d = widgetData<EditFieldData>(w, id)) {
    copyFixed(d->text, sizeof d->text, text);
    d->cursor = 0;
    revalidate(*d);
  }
}

}  // namespace

bool applyCameraSettings(RenderContext& rc, GuiWindow& settings) {
  const auto* type = widgetData<OptionListData>(settings, kCameraTypeList);
  if (!type) return false;
  long w = 0, h = 0;
  if (type->selected == 1) {
    if (!fieldValue(settings, kCameraOrthoWidth, w) || !fieldValue(settings, kCameraOrthoHeight, h))
      return false;
    setOrthographic(rc, float(w) / 100, float(h) / 100);
    return true;
  }
  if (type->selected == 0) {
    if (!fieldValue(settings, kCameraPerspectiveWidth, w) ||
        !fieldValue(settings, kCameraPerspectiveHeight, h))
      return false;
    setPerspective(rc, float(w) / 10000, float(h) / 10000);
    return true;
  }
  return false;
}

bool applyPredefinedView(RenderContext& rc, int option, GuiWindow* settings) {
  if (option < 0 || option >= kPredefinedViewCount) return false;
  const PredefinedView& v = kPredefinedViews[option];
  aimCamera(rc.mainCamera, irr::core::vector3df(v.position[0], v.position[1], v.position[2]),
            irr::core::vector3df(0, 0, 0));
  if (v.orthographic) setOrthographic(rc, v.width, v.height);
  else setPerspective(rc, v.width, v.height);
  if (settings) {
    if (auto* type = widgetData<OptionListData>(*settings, kCameraTypeList))
      type->selected = v.orthographic ? 1 : 0;
    setField(*settings, v.orthographic ? kCameraOrthoWidth : kCameraPerspectiveWidth, v.widthText);
    setField(*settings, v.orthographic ? kCameraOrthoHeight : kCameraPerspectiveHeight,
             v.heightText);
  }
  return true;
}
