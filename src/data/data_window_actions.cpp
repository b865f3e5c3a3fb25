// What the data window's buttons and lists do to the DataDef and to the window.
#include <algorithm>
#include <cstring>

#include "common/fixed_text.h"
#include "data/data_window.h"
#include "data/data_window_layout.h"
#include "gui/window.h"

namespace {

// The widget a field's row must hold for its value to be read back: the kind the builder made
// for that field. Anything else means the DataDef changed since the window was built.
bool valueWidgetFits(const GuiWidget* wd, const DataField& f) {
  if (!wd) return false;
  const auto* e = payloadAs<EditFieldData>(wd);
  switch (f.kind) {
    case kDataInteger:
      return e && e->valueKind == EV_INTEGER;
    case kDataText:
      return f.text.multiline ? wd->kind == WK_TEXTAREA : (e && e->valueKind == EV_TEXT);
    case kDataIPv4:
      return e && e->valueKind == EV_IPV4;
    case kDataIPv6:
      return e && e->valueKind == EV_IPV6;
    case kDataOptions:
      return wd->kind == WK_OPTIONLIST;
  }
  return false;
}

ElementWindowOutcome rebuilt(bool ok) { return ok ? kWindowRebuilt : kWindowFailed; }

// The kind list was clicked: the frame's inputs are made again for the kind now selected.
ElementWindowOutcome rebuildFrame(GuiWindow& w) {
  const GuiWidget* frame = w.widget(kDwFrame);
  const auto* kinds = widgetData<OptionListData>(w, kDwKindList);
  if (!frame || !kinds) return kWindowUnchanged;
  const int32_t gy = frame->y1;
  const int32_t selected = kinds->selected;
  for (int16_t id : {kDwFrame, kDwKindList, kDwLabel, kDwIntegerLow, kDwIntegerHigh,
                     kDwMultiline, kDwNumLines, kDwOptionList, kDwFrameCaption, kDwNew})
    w.removeWidget(id);
  return rebuilt(buildDataWindowFrame(w, gy, selected));
}

ElementWindowOutcome rowButton(GuiWindow& w, uint16_t focusedId, DataDef& def) {
  int32_t row = 0, part = 0;
  if (!dataWindowRowOf(focusedId, row, part) || part < 2 || part > 4) return kWindowUnchanged;
  if (w.widgetKind(int16_t(focusedId)) != WK_BUTTON) return kWindowUnchanged;
  bool ok = false;
  if (part == 2) ok = removeField(def, row);
  else if (part == 3) ok = moveFieldUp(def, row);
  else ok = moveFieldDown(def, row);
  if (!ok) return kWindowFailed;
  return rebuilt(buildDataWindow(w, def, true));
}

}  // namespace

int32_t splitOptionLines(const char* text, char (&out)[kDataMaxOptions][kDataOptionSize]) {
  int32_t count = 0;
  const char* p = text ? text : "";
  while (*p && count < kDataMaxOptions) {
    const size_t len = std::strcspn(p, "\r\n");
    if (len > 0) copyFixedN(out[count++], kDataOptionSize, p, len);
    p += len;
    if (*p) ++p;
  }
  return count;
}

bool applyDataWindow(GuiWindow& w, DataDef& def) {
  const int32_t rows = std::min(def.count(), kDataWindowMaxRows);
  for (int32_t i = 0; i < rows; ++i) {
    const DataField& f = def.fields[size_t(i)];
    const int16_t id = dataWindowRowId(i, 1);
    GuiWidget* wd = w.widget(id);
    if (!valueWidgetFits(wd, f)) continue;
    if (f.kind == kDataOptions) {
      // An index the field does not have (a window older than the field) stores nothing.
      setOptionsValue(def, i, payloadAs<OptionListData>(wd)->selected);
      continue;
    }
    const char* text = w.widgetText(id);  // null for an invalid EditField: the old value stays
    if (!text) continue;
    switch (f.kind) {
      case kDataInteger:
        setIntegerValue(def, i, text);  // refused outside low..high
        break;
      case kDataText:
        if (!setTextValue(def, i, text)) return false;  // only when memory runs out
        break;
      case kDataIPv4:
        setIPv4Value(def, i, text);
        break;
      case kDataIPv6:
        setIPv6Value(def, i, text);
        break;
    }
  }
  return true;
}

FrameAddResult addDataWindowField(GuiWindow& w, DataDef& def) {
  w.clearMarks();
  const auto* kinds = widgetData<OptionListData>(w, kDwKindList);
  const char* label = w.widgetText(kDwLabel);
  if (!kinds || !label) return kFrameFailed;
  auto added = [](bool ok) { return ok ? kFrameAdded : kFrameFailed; };
  auto refuse = [&w](int16_t id) {
    w.markWidget(id);
    return kFrameRefused;
  };
  const int32_t kind = kDataWindowKindOrder[std::clamp(kinds->selected, int32_t(0), int32_t(4))];
  switch (kind) {
    case kDataText: {
      const auto* multiline = widgetData<CheckBoxData>(w, kDwMultiline);
      if (!multiline) return kFrameFailed;
      // Only a multiline field has a line count; a single-line one ignores the count's field.
      const char* lines = multiline->ticked ? w.widgetText(kDwNumLines) : "1";
      if (!lines) return w.widget(kDwNumLines) ? refuse(kDwNumLines) : kFrameFailed;
      return added(addTextField(def, label, "", multiline->ticked != 0, lines));
    }
    case kDataInteger: {
      const char* low = w.widgetText(kDwIntegerLow);
      const char* high = w.widgetText(kDwIntegerHigh);
      if (!w.widget(kDwIntegerLow) || !w.widget(kDwIntegerHigh)) return kFrameFailed;
      if (!low || !high) {
        if (!high) w.markWidget(kDwIntegerHigh);
        if (!low) w.markWidget(kDwIntegerLow);  // marked last: the first of the two has the focus
        return kFrameRefused;
      }
      return added(addIntegerField(def, label, "0", low, high));
    }
    case kDataIPv4:
      return added(addIPv4Field(def, label, "10.0.0.1/24"));
    case kDataIPv6:
      return added(addIPv6Field(def, label, "FC00:0:0:0:0:0:0:1"));
    case kDataOptions: {
      if (w.widgetKind(kDwOptionList) != WK_TEXTAREA) return kFrameFailed;
      char options[kDataMaxOptions][kDataOptionSize] = {};
      const int32_t n = splitOptionLines(w.widgetText(kDwOptionList), options);
      if (n == 0) return refuse(kDwOptionList);
      return added(addOptionsField(def, label, options, n));
    }
  }
  return kFrameFailed;
}

const char* dataWindowRefusalText(const GuiWindow& w) {
  for (const GuiWidget& wd : w.widgets) {
    if (!wd.marked) continue;
    switch (wd.id) {
      case kDwNumLines: return kBadLineCount;
      case kDwIntegerLow:
      case kDwIntegerHigh: return kBadIntegerRange;
      case kDwOptionList: return kNoOptions;
    }
  }
  return nullptr;
}

ElementWindowOutcome dataWindowClick(GuiWindow& w, uint16_t focusedId, DataDef& def) {
  if (focusedId == kNoFocus || !w.widget(int16_t(focusedId))) return kWindowUnchanged;
  switch (int16_t(focusedId)) {
    case kDwOk:
      return applyDataWindow(w, def) ? kWindowClose : kWindowFailed;
    case kDwApply:
      return applyDataWindow(w, def) ? kWindowUnchanged : kWindowFailed;
    case kDwCancel:
      return kWindowClose;
    case kDwEditMode: {
      const auto* box = widgetData<CheckBoxData>(w, kDwEditMode);
      return rebuilt(buildDataWindow(w, def, box && box->ticked));
    }
    case kDwKindList:
      return rebuildFrame(w);
    case kDwNew:
      switch (addDataWindowField(w, def)) {
        case kFrameAdded: return rebuilt(buildDataWindow(w, def, true));
        case kFrameRefused: return kWindowRefused;  // the window keeps what was typed
        default: return kWindowFailed;
      }
  }
  return rowButton(w, focusedId, def);
}
