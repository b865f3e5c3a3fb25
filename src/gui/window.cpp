#include "gui/window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/fixed_text.h"
#include "gui/manager.h"

GuiWindow::~GuiWindow() {
  if (manager) manager->forget(this);
}

bool GuiWindow::create(const char* t, int32_t i, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (created) return false;
  copyFixed(title, t);
  id = i;
  x1 = a;
  y1 = b;
  x2 = c;
  y2 = d;
  focused = -1;
  scrollY = 0;
  thumbGrab = -1;
  manager = nullptr;
  boundElement = nullptr;
  created = 1;
  return true;
}

bool GuiWindow::add(int16_t wid, int16_t kind, int32_t a, int32_t b, int32_t c, int32_t d,
                    WidgetPayload&& data) {
  try {
    GuiWidget w;
    w.id = wid;
    w.kind = kind;
    w.x1 = a;
    w.y1 = b;
    w.x2 = c;
    w.y2 = d;
    w.data = std::move(data);
    if (widgets.size() == widgets.capacity()) widgets.reserve(widgets.size() + 10);
    widgets.push_back(std::move(w));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GuiWindow::addLabel(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, const char* text) {
  LabelData l;
  copyFixed(l.text, text);
  return add(i, WK_LABEL, a, b, c, d, std::move(l));
}

bool GuiWindow::addEditField(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d,
                             const char* text, uint8_t valueKind, int32_t low, int32_t high) {
  EditFieldData e;
  e.valueKind = valueKind;
  e.low = low;
  e.high = high;
  copyFixed(e.text, text);
  e.valid = editTextValid(valueKind, e.text, low, high) ? 1 : 0;
  return add(i, WK_EDITFIELD, a, b, c, d, std::move(e));
}

bool GuiWindow::addTextArea(const char* text, int16_t i, int32_t a, int32_t b, int32_t c, int32_t d,
                            uint8_t is3DText, const float values[6]) {
  try {
    TextAreaData t;
    size_t len = text ? std::strlen(text) : 0;
    t.capacity = int32_t(len + 256);
    t.buffer.assign(size_t(t.capacity), 0);
    if (len) std::memcpy(t.buffer.data(), text, len);
    t.is3DText = is3DText;
    if (values) std::memcpy(t.values, values, sizeof t.values);
    return add(i, WK_TEXTAREA, a, b, c, d, std::move(t));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GuiWindow::addButton(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d,
                          const char* command, const char* caption) {
  ButtonData btn;
  copyFixed(btn.command, command);
  copyFixed(btn.caption, caption);
  return add(i, WK_BUTTON, a, b, c, d, std::move(btn));
}

bool GuiWindow::addImage(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, int32_t source,
                         int32_t index) {
  return add(i, WK_IMAGE, a, b, c, d, ImageData{source, index});
}

bool GuiWindow::addGroupBox(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d,
                            const char* caption) {
  GroupBoxData g;
  copyFixed(g.caption, caption);
  return add(i, WK_GROUPBOX, a, b, c, d, std::move(g));
}

bool GuiWindow::addColorPicker(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, uint8_t r,
                               uint8_t g, uint8_t bl) {
  return add(i, WK_COLORPICKER, a, b, c, d, ColorPickerData{r, g, bl});
}

bool GuiWindow::addOptionList(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d,
                              int32_t count, int32_t selected, const char* texts) {
  if (count < 0) return false;
  try {
    OptionListData o;
    o.selected = selected;
    o.options.resize(size_t(count));
    for (int32_t k = 0; k < count; ++k)
      copyFixedN(o.options[k].data(), kOptionTextSize, texts + k * kOptionTextSize,
                 fixedLength(texts + k * kOptionTextSize, kOptionTextSize));
    return add(i, WK_OPTIONLIST, a, b, c, d, std::move(o));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GuiWindow::addListBox(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, int32_t count,
                           int32_t selected, const uint8_t* items, size_t itemBytes) {
  if (count < 0 || listCountItems(items, itemBytes) != count) return false;
  try {
    ListBoxData l;
    l.count = count;
    l.selected = selected;
    l.items.assign(items, items + itemBytes);
    // Show the selected item; when the rest of the list fits below it, show the last page.
    l.firstVisible = selected;
    const int64_t height = int64_t(d) - b;  // 64 bits: rectangles may come from files
    if ((int64_t(count) - selected) * 15 < height)
      l.firstVisible = int32_t(std::max<int64_t>(int64_t(count) - height / 15, 0));
    if (l.firstVisible < 0) l.firstVisible = 0;
    l.lastClicked = selected;
    return add(i, WK_LISTBOX, a, b, c, d, std::move(l));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GuiWindow::addCheckBox(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, uint8_t ticked,
                            const char* text) {
  CheckBoxData cb;
  cb.ticked = ticked;
  copyFixed(cb.text, text);
  return add(i, WK_CHECKBOX, a, b, c, d, std::move(cb));
}

bool GuiWindow::addTextureView(int16_t i, int32_t a, int32_t b, int32_t c, int32_t d, void* tex) {
  return add(i, WK_TEXTUREVIEW, a, b, c, d, TextureViewData{tex});
}

void GuiWindow::removeWidget(int16_t wid) {
  int32_t focusedId = focused >= 0 && focused < int32_t(widgets.size()) ? widgets[focused].id : -1;
  std::erase_if(widgets, [wid](const GuiWidget& w) { return w.id == wid; });
  // Keep the focus on the same widget if it survived; it may have moved down.
  if (focusedId == wid || focusedId < 0) {
    focused = -1;
  } else {
    focused = -1;
    for (size_t k = 0; k < widgets.size(); ++k)
      if (widgets[k].id == focusedId) {
        focused = int32_t(k);
        break;
      }
  }
}

GuiWidget* GuiWindow::widget(int16_t wid) {
  for (GuiWidget& w : widgets)
    if (w.id == wid) return &w;
  return nullptr;
}

const GuiWidget* GuiWindow::widget(int16_t wid) const {
  for (const GuiWidget& w : widgets)
    if (w.id == wid) return &w;
  return nullptr;
}

int16_t GuiWindow::widgetKind(int16_t wid) const {
  const GuiWidget* w = widget(wid);
  return w ? w->kind : int16_t(0);
}

const char* GuiWindow::widgetText(int16_t wid) {
  GuiWidget* w = widget(wid);
  if (!w) return nullptr;
  if (auto* l = payloadAs<LabelData>(w)) return l->text;
  if (auto* g = payloadAs<GroupBoxData>(w)) return g->caption;
  if (auto* e = payloadAs<EditFieldData>(w)) {
    e->valid = editTextValid(e->valueKind, e->text, e->low, e->high) ? 1 : 0;
    return e->valid ? e->text : nullptr;
  }
  if (auto* t = payloadAs<TextAreaData>(w)) return t->text();
  if (auto* b = payloadAs<ButtonData>(w)) return b->caption;
  if (auto* l = payloadAs<ListBoxData>(w)) return listItemText(*l, l->selected);
  return nullptr;
}

bool GuiWindow::isValid(int16_t wid) {
  GuiWidget* w = widget(wid);
  if (!w) return false;
  if (auto* e = payloadAs<EditFieldData>(w)) return e->valid != 0;
  return true;
}

uint16_t GuiWindow::focusedWidgetId() const {
  if (focused < 0 || focused >= int32_t(widgets.size())) return kNoFocus;
  return uint16_t(widgets[focused].id);
}

GuiWidget* GuiWindow::widgetAt(int32_t i) {
  return i >= 0 && i < int32_t(widgets.size()) ? &widgets[i] : nullptr;
}

int16_t GuiWindow::widgetKindAt(int32_t i) const {
  return i >= 0 && i < int32_t(widgets.size()) ? widgets[i].kind : int16_t(0);
}

void GuiWindow::copyFrom(const GuiWindow& other) {
  if (&other == this) {
    std::vector<GuiWidget> copy = widgets;
    widgets.insert(widgets.end(), copy.begin(), copy.end());
    return;
  }
  widgets.insert(widgets.end(), other.widgets.begin(), other.widgets.end());
}

void GuiWindow::markWidget(int16_t wid) {
  bool first = true;
  for (size_t i = 0; i < widgets.size(); ++i) {
    GuiWidget& w = widgets[i];
    if (w.id != wid) continue;
    w.marked = 1;
    if (!first) continue;
    first = false;
    focused = int32_t(i);
    if (auto* e = payloadAs<EditFieldData>(&w)) e->cursor = int32_t(strnlen(e->text, sizeof e->text));
  }
}

void GuiWindow::clearMarks() {
  for (GuiWidget& w : widgets) w.marked = 0;
}

void GuiWindow::releaseButtons() {
  for (GuiWidget& w : widgets)
    if (auto* b = payloadAs<ButtonData>(&w)) b->pressed = 0;
  thumbGrab = -1;
}

void GuiWindow::clear() {
  created = 0;
  if (manager) manager->forget(this);
  widgets.clear();
  focused = -1;
  scrollY = 0;
  thumbGrab = -1;
}

std::vector<uint8_t> listItems(std::initializer_list<const char*> texts, uint8_t icon) {
  std::vector<uint8_t> out;
  for (const char* t : texts) listAppendItem(out, icon, t);
  return out;
}

std::vector<char> optionTexts(std::initializer_list<const char*> texts) {
  std::vector<char> out(texts.size() * kOptionTextSize, 0);
  size_t k = 0;
  for (const char* t : texts) copyFixed(out.data() + kOptionTextSize * k++, kOptionTextSize, t);
  return out;
}
