#pragma once
// What the GUI's input leaves in a window after the user typed, ticked or chose something:
// the tests of the window handlers set it directly, then call the handler with the widget's id
// as the focused widget.
#include <gtest/gtest.h>

#include <string>

#include "common/fixed_text.h"
#include "gui/window.h"

inline void typeText(GuiWindow& w, int16_t id, const char* text) {
  GuiWidget* wd = w.widget(id);
  ASSERT_NE(wd, nullptr) << "no widget " << id;
  if (auto* e = payloadAs<EditFieldData>(wd)) {
    copyFixed(e->text, text);
    e->valid = editTextValid(e->valueKind, e->text, e->low, e->high) ? 1 : 0;
  } else if (auto* t = payloadAs<TextAreaData>(wd)) {
    const std::string s(text);
    t->buffer.assign(s.begin(), s.end());
    t->buffer.resize(s.size() + 256, 0);
    t->capacity = int32_t(t->buffer.size());
  } else {
    FAIL() << "widget " << id << " takes no text";
  }
}

inline void choose(GuiWindow& w, int16_t id, int32_t index) {
  GuiWidget* wd = w.widget(id);
  ASSERT_NE(wd, nullptr) << "no widget " << id;
  if (auto* o = payloadAs<OptionListData>(wd)) o->selected = index;
  else if (auto* l = payloadAs<ListBoxData>(wd)) l->selected = l->lastClicked = index;
  else FAIL() << "widget " << id << " offers no choice";
}

inline void tick(GuiWindow& w, int16_t id, bool on) {
  auto* c = widgetData<CheckBoxData>(w, id);
  ASSERT_NE(c, nullptr) << "no check box " << id;
  c->ticked = on ? 1 : 0;
}

inline std::string shownText(GuiWindow& w, int16_t id) {
  GuiWidget* wd = w.widget(id);
  if (!wd) return "<missing>";
  if (auto* e = payloadAs<EditFieldData>(wd)) return e->text;
  if (auto* t = payloadAs<TextAreaData>(wd)) return t->text();
  if (auto* l = payloadAs<LabelData>(wd)) return l->text;
  if (auto* b = payloadAs<ButtonData>(wd)) return b->caption;
  if (auto* c = payloadAs<CheckBoxData>(wd)) return c->text;
  if (auto* g = payloadAs<GroupBoxData>(wd)) return g->caption;
  if (auto* o = payloadAs<OptionListData>(wd))
    return o->selected >= 0 && o->selected < o->count() ? o->options[size_t(o->selected)].data()
                                                        : "<none>";
  return "<?>";
}

// Two widgets that share an area: the first in the window would take every click on it, so
// the other could never be reached there. Rectangles that only touch (a caption ending on the
// line where its value begins) are the layout's rows, not an overlap. Group boxes frame others
// and take no clicks. Empty when none overlap.
inline std::string overlappingWidgets(const GuiWindow& w) {
  for (size_t i = 0; i < w.widgets.size(); ++i)
    for (size_t k = i + 1; k < w.widgets.size(); ++k) {
      const GuiWidget& a = w.widgets[i];
      const GuiWidget& b = w.widgets[k];
      if (a.kind == WK_GROUPBOX || b.kind == WK_GROUPBOX) continue;
      if (a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2)
        return std::to_string(a.id) + " and " + std::to_string(b.id);
    }
  return "";
}
