// Layout of the properties windows and reading them back.
#include "data/properties_window.h"

#include <cmath>
#include <cstdio>

#include "common/address.h"
#include "gui/window.h"

namespace {

int32_t inList(int32_t v, int32_t count) { return v >= 0 && v < count ? v : 0; }

int32_t chosen(GuiWindow& w, int16_t id) {
  const auto* o = widgetData<OptionListData>(w, id);
  return o && o->selected >= 0 && o->selected < o->count() ? o->selected : 0;
}

// An angle as the rotation fields show it: whole degrees in 0..360, the same turn as the
// stored angle (a stored -90 shows as 270 instead of an invalid field that would apply as 0).
float shownAngle(float a) {
  if (!std::isfinite(a)) return 0;
  if (a >= 0 && a <= 360) return a;
  float r = std::fmod(a, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

float readNumber(GuiWindow& w, int16_t id) {
  const char* text = w.widgetText(id);  // null unless valid for its field
  double v = 0;
  if (!text || !parseDecimalFraction(text, v)) return 0;
  return float(v);
}

}  // namespace

bool openElementPropertiesWindow(GuiWindow& w, int32_t elementIndex, const ElementProperties& v) {
  if (!createElementWindow(w, kElementPropertiesWindow, elementIndex, v.name.c_str(),
                           kPropertiesWindowRight, kPropertiesWindowBottom))
    return false;
  static const auto positions =
      optionTexts({"Top", "Left", "Right", "Front", "Front Left", "Front Right"});
  static const auto kinds = optionTexts({"Unspecified", "L3 Network", "L3 Device"});
  // The name field comes first: the close box renames the element after it.
  bool ok = w.addEditField(kPpName, 60, 10, 390, 25, v.name.c_str(), EV_TEXT, 0, 0);
  ok = ok && w.addLabel(kCaptionId, 10, 10, 55, 25, "Name");
  ok = ok && w.addLabel(kCaptionId, 10, 35, 130, 50, "Name Position");
  ok = ok && w.addOptionList(kPpNamePosition, 10, 50, 130, 50 + 6 * 15, 6,
                             inList(v.namePosition, 6), positions.data());
  ok = ok && w.addLabel(kCaptionId, 150, 35, 290, 50, "Device type");
  ok = ok && w.addOptionList(kPpDeviceType, 150, 50, 290, 50 + 3 * 15, 3, inList(v.l3Kind, 3),
                             kinds.data());

  ok = ok && w.addGroupBox(kCaptionId, 5, 150, 395, 255, "3D Text data");
  ok = ok && w.addCheckBox(kPpShowText, 10, 170, 150, 185, v.showText ? 1 : 0, "Show 3D Text");
  ok = ok && w.addLabel(kCaptionId, 10, 190, 118, 205, "3D Text Position");
  ok = ok && w.addLabel(kCaptionId, 10, 215, 118, 230, "3D Text Rotation");
  char number[32];
  for (int32_t i = 0; ok && i < 3; ++i) {
    const int32_t x = 121 + 57 * i;  // the captions need 110 pixels
    std::snprintf(number, sizeof number, "%.2f", double(v.offset[i]));
    ok = w.addEditField(int16_t(kPpOffsetX + i), x, 190, x + 54, 205, number, EV_DECIMAL,
                        -kTextOffsetLimit, kTextOffsetLimit);
    std::snprintf(number, sizeof number, "%.0f", double(shownAngle(v.rotation[i])));
    ok = ok && w.addEditField(int16_t(kPpRotationX + i), x, 215, x + 54, 230, number, EV_INTEGER, 0,
                              kTextRotationLimit);
  }
  ok = ok && w.addTextArea(v.text.c_str(), kPpText, 295, 170, 390, 250, 0, nullptr);
  return ok && addPropertyButtons(w, 265);
}

ElementProperties readElementPropertiesWindow(GuiWindow& w) {
  ElementProperties v;
  const auto* name = widgetData<EditFieldData>(w, kPpName);
  v.name = name ? name->text : "";
  v.namePosition = chosen(w, kPpNamePosition);
  v.l3Kind = chosen(w, kPpDeviceType);
  const auto* show = widgetData<CheckBoxData>(w, kPpShowText);
  v.showText = show && show->ticked;
  const auto* text = widgetData<TextAreaData>(w, kPpText);
  v.text = text ? text->text() : "";
  for (int32_t i = 0; i < 3; ++i) {
    v.offset[i] = readNumber(w, int16_t(kPpOffsetX + i));
    v.rotation[i] = readNumber(w, int16_t(kPpRotationX + i));
  }
  return v;
}

bool openConnectorPropertiesWindow(GuiWindow& w, int32_t connectorIndex, bool carriesInterface) {
  if (!createElementWindow(w, kConnectorPropertiesWindow, connectorIndex, nullptr,
                           kConnPropertiesWindowRight, kConnPropertiesWindowBottom))
    return false;
  static const auto types = optionTexts({"Unspecified", "L3 Interface"});
  return w.addLabel(kCaptionId, 10, 10, 150, 25, "Connector type") &&
         w.addOptionList(kPpDeviceType, 10, 25, 150, 25 + 2 * 15, 2, carriesInterface ? 1 : 0,
                         types.data()) &&
         addPropertyButtons(w, 65);
}

bool readConnectorPropertiesWindow(GuiWindow& w) { return chosen(w, kPpDeviceType) == 1; }

int16_t propertiesWindowButton(GuiWindow& w, uint16_t focusedId) {
  const int16_t id = int16_t(focusedId);
  if (focusedId == kNoFocus || w.widgetKind(id) != WK_BUTTON) return 0;
  return id == kPwOk || id == kPwApply || id == kPwCancel ? id : 0;
}

bool createElementWindow(GuiWindow& w, int32_t kind, int32_t index, const char* name, int32_t right,
                         int32_t bottom) {
  char title[kTitleSize];
  elementWindowTitle(kind, name, title, kTitleSize);
  return w.create(title, elementWindowTag(kind, index), kElementWindowLeft, kElementWindowTop,
                  right, bottom);
}

bool addPropertyButtons(GuiWindow& w, int32_t y) {
  return w.addButton(kPwOk, 100, y, 160, y + 20, "", "OK") &&
         w.addButton(kPwApply, 170, y, 230, y + 20, "", "APPLY") &&
         w.addButton(kPwCancel, 240, y, 300, y + 20, "", "CANCEL");
}
