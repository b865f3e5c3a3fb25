// Layout of the data window: the rows of the fields, the "New Data Entry" frame and the buttons.
#include <algorithm>
#include <cstdio>
#include <new>

#include "common/address.h"
#include "data/data_window.h"
#include "data/data_window_layout.h"
#include "gui/window.h"

namespace {

constexpr int32_t kRowsTop = 30;  // below the "Edit Window" check box at 10..25

int32_t shownLines(const DataField& f) {
  return std::clamp(f.text.lines, int32_t(1), kDataWindowMaxLines);
}

int32_t shownRows(const DataDef& def) { return std::min(def.count(), kDataWindowMaxRows); }

// The value widget of row i at (x1, y) .. (x2, y + its height).
bool addValueWidget(GuiWindow& w, const DataField& f, int16_t id, int32_t x1, int32_t y,
                    int32_t x2) {
  char buf[64];
  switch (f.kind) {
    case kDataInteger:
      std::snprintf(buf, sizeof buf, "%i", f.integer.value);
      return w.addEditField(id, x1, y, x2, y + 15, buf, EV_INTEGER, f.integer.low, f.integer.high);
    case kDataText:
      if (f.text.multiline)
        return w.addTextArea(f.text.text(), id, x1, y, x2, y + shownLines(f) * 15, 0, nullptr);
      return w.addEditField(id, x1, y, x2, y + 15, f.text.text(), EV_TEXT, 0, 0);
    case kDataIPv4:
      formatIPv4(f.ipv4.addr, f.ipv4.mask, buf, sizeof buf);
      return w.addEditField(id, x1, y, x2, y + 15, buf, EV_IPV4, 0, 0);
    case kDataIPv6:
      formatIPv6(f.ipv6.groups, -1, buf, sizeof buf);
      return w.addEditField(id, x1, y, x2, y + 15, buf, EV_IPV6, 0, 0);
    case kDataOptions: {
      const int32_t n = std::clamp(f.options.count, int32_t(0), kDataMaxOptions);
      return w.addOptionList(id, x1, y, x2, y + n * 15, n, f.options.selected,
                             &f.options.options[0][0]);
    }
  }
  return w.addLabel(id, x1, y, x2, y + 15, "");
}

bool addRow(GuiWindow& w, const DataDef& def, int32_t i, int32_t y, bool editMode) {
  const DataField& f = def.fields[size_t(i)];
  const int16_t base = dataWindowRowId(i, 0);
  char caption[kTextSize];
  // A long label loses its end, the id included: the caption is a Label text.
  if (std::snprintf(caption, sizeof caption, "%s (%i)", f.label, f.id) < 0) caption[0] = 0;
  const int32_t left = editMode ? 55 : 10;
  bool ok = w.addLabel(base, left, y, 390, y + 15, caption);
  ok = ok && addValueWidget(w, f, int16_t(base + 1), editMode ? 55 : 20, y + 15,
                            editMode ? 330 : 380);
  if (!editMode) return ok;
  ok = ok && w.addButton(int16_t(base + 2), 340, y + 15, 390, y + 30, "", "DEL");
  if (i > 0) ok = ok && w.addButton(int16_t(base + 3), 5, y + 15, 25, y + 30, "", "^");
  if (i + 1 < shownRows(def))
    ok = ok && w.addButton(int16_t(base + 4), 30, y + 15, 50, y + 30, "", "v");
  return ok;
}

}  // namespace

int32_t dataWindowRowHeight(const DataField& f) {
  if (f.kind == kDataText && f.text.multiline) return (shownLines(f) + 2) * 15;
  if (f.kind == kDataOptions)
    return (std::clamp(f.options.count, int32_t(0), kDataMaxOptions) + 2) * 15;
  return 45;
}

int32_t dataWindowContentHeight(const DataDef& def) {
  int32_t h = 10;
  const int32_t n = shownRows(def);
  for (int32_t i = 0; i < n; ++i) h += dataWindowRowHeight(def.fields[size_t(i)]);
  return h + (n == 0 ? 25 : 15);
}

int16_t dataWindowRowId(int32_t row, int32_t part) { return int16_t(kDwFirstRow + 10 * row + part); }

bool dataWindowRowOf(uint16_t focusedId, int32_t& row, int32_t& part) {
  const int32_t id = int16_t(focusedId);
  if (id < kDwFirstRow) return false;
  row = (id - kDwFirstRow) / 10;
  part = (id - kDwFirstRow) % 10;
  return true;
}

bool buildDataWindowFrame(GuiWindow& w, int32_t gy, int32_t kindIndex) {
  kindIndex = std::clamp(kindIndex, int32_t(0), int32_t(4));
  static const auto kinds =
      optionTexts({"Text Field", "Integer Field", "IPv4 Field", "IPv6 Field", "Options Field"});
  bool ok = w.addGroupBox(kDwFrame, 5, gy, 395, gy + 135, "New Data Entry");
  ok = ok && w.addOptionList(kDwKindList, 15, gy + 20, 140, gy + 95, 5, kindIndex, kinds.data());
  ok = ok && buildDataWindowFrameInputs(w, gy, kindIndex);
  ok = ok && w.addButton(kDwNew, 15, gy + 105, 75, gy + 125, "", "NEW");
  return ok;
}

bool buildDataWindowFrameInputs(GuiWindow& w, int32_t gy, int32_t kindIndex) {
  bool ok = w.addLabel(kDwFrameCaption, 150, gy + 20, 385, gy + 35, "Label");
  ok = ok && w.addEditField(kDwLabel, 150, gy + 35, 385, gy + 50, "", EV_TEXT, 0, 0);
  switch (kDataWindowKindOrder[std::clamp(kindIndex, int32_t(0), int32_t(4))]) {
    case kDataText:
      ok = ok && w.addLabel(kDwFrameCaption, 150, gy + 55, 260, gy + 70, "Num. Lines");
      ok = ok && w.addEditField(kDwNumLines, 150, gy + 70, 200, gy + 85, "1", EV_INTEGER, 1, 5);
      ok = ok && w.addCheckBox(kDwMultiline, 270, gy + 70, 385, gy + 85, 0, "Multiline");
      break;
    case kDataInteger:
      ok = ok && w.addLabel(kDwFrameCaption, 150, gy + 55, 385, gy + 70, "Integer Range");
      ok = ok && w.addEditField(kDwIntegerLow, 150, gy + 70, 250, gy + 85, "0", EV_INTEGER,
                                -32000, 32000);
      ok = ok && w.addEditField(kDwIntegerHigh, 270, gy + 70, 370, gy + 85, "0", EV_INTEGER,
                                -32000, 32000);
      break;
    case kDataOptions:
      ok = ok && w.addLabel(kDwFrameCaption, 150, gy + 55, 385, gy + 70, "Option List");
      ok = ok && w.addTextArea("Options one per line", kDwOptionList, 150, gy + 70, 385, gy + 130,
                               0, nullptr);
      break;
    default:  // IPv4 and IPv6 fields take no more than a label
      break;
  }
  return ok;
}

bool buildDataWindow(GuiWindow& w, const DataDef& def, bool editMode) {
  w.widgets.clear();
  w.focused = -1;
  const int32_t n = shownRows(def);
  // Room for every widget at once: the window would otherwise grow ten widgets at a time.
  try {
    w.widgets.reserve(size_t(n) * 5 + 20);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t content = dataWindowContentHeight(def);
  w.x2 = w.x1 + kDataWindowWidth;
  w.y2 = w.y1 + content + (editMode ? 185 : 55);

  bool ok = w.addCheckBox(kDwEditMode, 10, 10, 200, 25, editMode ? 1 : 0, "Edit Window");
  int32_t y = kRowsTop;
  for (int32_t i = 0; ok && i < n; ++i) {
    ok = addRow(w, def, i, y, editMode);
    y += dataWindowRowHeight(def.fields[size_t(i)]);
  }
  int32_t below = content + 5;
  if (ok && editMode) {
    ok = buildDataWindowFrame(w, below, 0);
    below += 140;
  }
  ok = ok && w.addButton(kDwApply, 60, below, 140, below + 20, "", "APPLY");
  ok = ok && w.addButton(kDwOk, 160, below, 240, below + 20, "", "OK");
  ok = ok && w.addButton(kDwCancel, 260, below, 340, below + 20, "", "CANCEL");
  return ok;
}

bool openDataWindow(GuiWindow& w, int32_t index, const char* elementName, const DataDef& def) {
  char title[kTitleSize];
  int32_t kind = kElementDataWindow;
  if (elementName) {
    elementDataWindowTitle(elementName, title, kTitleSize);
  } else {
    kind = kConnectorDataWindow;
    connectorDataWindowTitle(title, kTitleSize);
  }
  if (!w.create(title, elementWindowTag(kind, index), kElementWindowLeft, kElementWindowTop,
                kDataWindowRight, kDataWindowBottom))
    return false;
  return buildDataWindow(w, def, false);
}
