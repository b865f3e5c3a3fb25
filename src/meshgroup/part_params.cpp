#include "meshgroup/part_params.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/fixed_text.h"
#include "common/address.h"
#include "gui/window.h"
#include "meshgroup/mesh_group.h"

namespace {

// Decimal bounds are hundredths: -100..100 accepts -1.00 to 1.00.
constexpr int32_t kPosLow = -100, kPosHigh = 100;
constexpr int32_t kSizeLow = 0, kSizeHigh = 200;
constexpr int32_t kTexLow = 0, kTexHigh = 2000;
// Whole degrees; a negative turn is accepted as typed (-90) and counts modulo 360.
constexpr int32_t kRotLow = -360, kRotHigh = 360;

constexpr int16_t kLabelId = 0;
constexpr int16_t kGroupId = 5;

// Edge x positions of the texture block rows.
struct Builder {
  GuiWindow& w;
  bool ok = true;
  void label(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* t) {
    ok = ok && w.addLabel(kLabelId, x1, y1, x2, y2, t);
  }
  void dec(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* t,
           int32_t low, int32_t high) {
    ok = ok && w.addEditField(id, x1, y1, x2, y2, t, EV_DECIMAL, low, high);
  }
  void integer(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* t,
               int32_t low, int32_t high) {
    ok = ok && w.addEditField(id, x1, y1, x2, y2, t, EV_INTEGER, low, high);
  }
  void check(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool on,
             const char* t) {
    ok = ok && w.addCheckBox(id, x1, y1, x2, y2, on ? 1 : 0, t);
  }
  // A labelled single field row inside the group box.
  void decRow(int16_t id, int32_t y, const char* caption, const char* t, int32_t low,
              int32_t high) {
    label(15, y, 100, y + 15, caption);
    dec(id, 100, y, 200, y + 15, t, low, high);
  }
  // Caption row, then X1/Y1 and X2/Y2 rows; the two switches stand to the right.
  void textureBlock(int32_t y, const char* caption, int16_t firstId, int16_t switchA,
                    const char* textA, bool onA, int16_t switchB, const char* textB, bool onB) {
    label(15, y, 215, y + 15, caption);
    static const char* names[4] = {"X1", "X2", "Y1", "Y2"};
    static const char* defaults[4] = {"0.0", "1.0", "0.0", "1.0"};
    for (int k = 0; k < 2; ++k) {
      int32_t row = y + 15 + 15 * k;
      label(20, row, 50, row + 15, names[k]);
      dec(int16_t(firstId + k), 50, row, 100, row + 15, defaults[k], kTexLow, kTexHigh);
      label(110, row, 140, row + 15, names[2 + k]);
      dec(int16_t(firstId + 2 + k), 140, row, 190, row + 15, defaults[2 + k], kTexLow,
          kTexHigh);
    }
    if (switchA) check(switchA, 210, y + 15, 300, y + 30, onA, textA);
    if (switchB) check(switchB, 210, y + 30, 300, y + 45, onB, textB);
  }
};

void common(Builder& b) {
  b.label(10, 5, 100, 20, "Position:");
  static const char* axes[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    int32_t x = 100 * k;
    b.label(10 + x, 20, 20 + x, 35, axes[k]);
    b.dec(int16_t(kParamPosX + k), 20 + x, 20, 80 + x, 35, "0", kPosLow, kPosHigh);
  }
  b.label(10, 40, 100, 55, "Rotation:");
  for (int k = 0; k < 3; ++k) {
    int32_t x = 100 * k;
    b.label(10 + x, 55, 20 + x, 70, axes[k]);
    b.integer(int16_t(kParamRotX + k), 20 + x, 55, 80 + x, 70, "0", kRotLow, kRotHigh);
  }
  b.ok = b.ok && b.w.addButton(kParamApply, 90, 530, 210, 545, "MESHAPPLY", "Apply Changes");
}

// Bottom and top sizes in two columns.
void twoColumnSizes(Builder& b, int32_t y, int16_t wb, int16_t db, int16_t wt, int16_t dt) {
  b.label(20, y, 130, y + 15, "Size Bottom");
  b.label(170, y, 280, y + 15, "Size Top");
  static const char* names[2] = {"Width", "Depth"};
  int16_t ids[2][2] = {{wb, db}, {wt, dt}};
  for (int k = 0; k < 2; ++k) {
    int32_t row = y + 15 + 15 * k;
    b.label(20, row, 70, row + 15, names[k]);
    b.dec(ids[0][k], 70, row, 130, row + 15, "0.5", kSizeLow, kSizeHigh);
    b.label(170, row, 220, row + 15, names[k]);
    b.dec(ids[1][k], 220, row, 280, row + 15, "0.5", kSizeLow, kSizeHigh);
  }
}

void displacement(Builder& b, int32_t y, int16_t idX, int16_t idZ) {
  b.label(20, y, 280, y + 15, "Top Displacement");
  b.label(20, y + 15, 70, y + 30, "X");
  b.dec(idX, 70, y + 15, 130, y + 30, "0.0", kPosLow, kPosHigh);
  b.label(170, y + 15, 220, y + 30, "Z");
  b.dec(idZ, 220, y + 15, 280, y + 30, "0.0", kPosLow, kPosHigh);
}

void cube(Builder& b) {
  b.ok = b.ok && b.w.addGroupBox(kGroupId, 10, 75, 290, 520, "Cube Data");
  b.decRow(20, 95, "Height", "0.5", kSizeLow, kSizeHigh);
  twoColumnSizes(b, 115, 21, 22, 23, 25);
  displacement(b, 160, 26, 28);
  static const char* faces[6] = {"Texture Top Face",  "Texture Bottom Face",
                                 "Texture Front Face", "Texture Back Face",
                                 "Texture Left Face", "Texture Right Face"};
  for (int f = 0; f < 6; ++f)
    b.textureBlock(200 + 50 * f, faces[f], int16_t(41 + 4 * f), int16_t(29 + 2 * f), "Internal",
                   false, int16_t(30 + 2 * f), "External", true);
}

void sphere(Builder& b) {
  b.ok = b.ok && b.w.addGroupBox(kGroupId, 10, 75, 290, 520, "Sphere Data");
  b.decRow(20, 95, "Height", "0.5", 1, kSizeHigh);
  b.decRow(21, 110, "Width", "0.5", 1, kSizeHigh);
  b.decRow(22, 125, "Depth", "0.5", 1, kSizeHigh);
  b.textureBlock(150, "Texture", 23, 27, "Internal", false, 28, "External", true);
  b.check(29, 20, 200, 110, 215, true, "Top");
  b.check(30, 140, 200, 230, 215, true, "Bottom");
}

void cylinder(Builder& b) {
  b.ok = b.ok && b.w.addGroupBox(kGroupId, 10, 75, 290, 520, "Cylinder Data");
  b.label(15, 95, 100, 110, "Height");
  b.dec(20, 100, 95, 145, 110, "0.5", kSizeLow, kSizeHigh);
  b.label(148, 95, 155, 110, "-");
  b.dec(21, 155, 95, 200, 110, "0.5", kSizeLow, kSizeHigh);
  twoColumnSizes(b, 115, 22, 23, 24, 25);
  displacement(b, 160, 26, 27);
  b.textureBlock(200, "Texture Top Face", 34, 28, "Internal", false, 29, "External", true);
  b.textureBlock(250, "Texture Bottom Face", 38, 30, "Internal", false, 31, "External", true);
  b.textureBlock(300, "Texture Side", 42, 32, "Internal", false, 33, "External", true);
}

void torus(Builder& b) {
  b.ok = b.ok && b.w.addGroupBox(kGroupId, 10, 75, 290, 520, "Torus Data");
  b.decRow(20, 95, "Rev. Radius", "0.4", 1, kSizeHigh);
  b.label(15, 110, 100, 125, "Rev. Angle");
  b.integer(22, 100, 110, 200, 125, "360", 0, 360);
  b.label(15, 125, 100, 140, "Num Points");
  b.integer(21, 100, 125, 200, 140, "16", 2, 32);
  b.decRow(23, 140, "Radius", "0.1", 1, kSizeHigh);
  b.label(15, 155, 100, 170, "Circle Points");
  b.integer(24, 100, 155, 200, 170, "16", 2, 32);
  b.textureBlock(185, "Texture", 25, 29, "Internal", false, 30, "External", true);
}

constexpr int16_t kCubeTexts[] = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 25, 26, 28,
                                  41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                  54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
constexpr int16_t kCubeSwitches[] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
constexpr int16_t kSphereTexts[] = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26};
// Stored in this order, not rising.
constexpr int16_t kSphereSwitches[] = {27, 28, 30, 29};
constexpr int16_t kCylinderTexts[] = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26,
                                      27, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
constexpr int16_t kCylinderSwitches[] = {28, 29, 30, 31, 32, 33};
constexpr int16_t kTorusTexts[] = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr int16_t kTorusSwitches[] = {29, 30};

template <size_t A, size_t B>
PartValueOrder order(const int16_t (&t)[A], const int16_t (&s)[B]) {
  return PartValueOrder{t, int32_t(A), s, int32_t(B)};
}

}  // namespace

bool buildPartWindow(GuiWindow& w, int32_t kind, int32_t partNumber) {
  if (kind < PK_CUBE || kind > PK_TORUS) return false;
  w.clear();
  if (!w.create("Element", kPartWindowBit | partNumber, 720, 60, 1020, 650)) return false;
  Builder b{w};
  common(b);
  switch (kind) {
    case PK_CUBE: cube(b); break;
    case PK_SPHERE: sphere(b); break;
    case PK_CYLINDER: cylinder(b); break;
    default: torus(b); break;
  }
  if (!b.ok) w.clear();
  return b.ok;
}

bool partValueOrder(int32_t kind, PartValueOrder& out) {
  switch (kind) {
    case PK_CUBE: out = order(kCubeTexts, kCubeSwitches); return true;
    case PK_SPHERE: out = order(kSphereTexts, kSphereSwitches); return true;
    case PK_CYLINDER: out = order(kCylinderTexts, kCylinderSwitches); return true;
    case PK_TORUS: out = order(kTorusTexts, kTorusSwitches); return true;
    default: return false;
  }
}

bool setPartText(GuiWindow& w, int16_t id, const char* text) {
  auto* e = widgetData<EditFieldData>(w, id);
  if (!e) return false;
  copyFixed(e->text, text);
  e->valid = editTextValid(e->valueKind, e->text, e->low, e->high) ? 1 : 0;
  return true;
}

bool setPartNumber(GuiWindow& w, int16_t id, double value) {
  if (!std::isfinite(value)) return false;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  // Trim trailing zeros (and a trailing point) so that integers read as integers.
  size_t n = std::strlen(buf);
  while (n > 0 && buf[n - 1] == '0') buf[--n] = 0;
  if (n > 0 && buf[n - 1] == '.') buf[--n] = 0;
  if (std::strcmp(buf, "-0") == 0) std::strcpy(buf, "0");
  return setPartText(w, id, buf);
}

bool setPartSwitch(GuiWindow& w, int16_t id, bool on) {
  auto* c = widgetData<CheckBoxData>(w, id);
  if (!c) return false;
  c->ticked = on ? 1 : 0;
  return true;
}

bool partWindowValid(const GuiWindow& w) {
  for (const GuiWidget& g : w.widgets)
    if (const auto* e = payloadAs<EditFieldData>(&g))
      if (!editTextValid(e->valueKind, e->text, e->low, e->high)) return false;
  return true;
}

bool normalizeRotations(GuiWindow& w) {
  bool changed = false;
  for (int16_t id = kParamRotX; id <= kParamRotZ; ++id) {
    const auto* e = widgetData<EditFieldData>(w, id);
    int32_t v = 0;
    if (!e || !editTextValid(e->valueKind, e->text, e->low, e->high) || !parseDecimal(e->text, v) ||
        v >= 0)
      continue;
    changed = setPartNumber(w, id, ((v % 360) + 360) % 360) || changed;
  }
  return changed;
}
