#pragma once
// A titled window of the program's own GUI: a rectangle holding an ordered list of widgets.
// Windows are long-lived records owned by their users; the GuiManager only points at the ones
// that are on screen.
#include <cstdint>
#include <vector>

#include "gui/widget.h"

struct Element;
struct GuiManager;

constexpr int kTitleSize = 128;
constexpr int kClientTop = 15;  // widget rectangles start 15 pixels below the window's top
constexpr uint16_t kNoFocus = 0xFFFF;

struct GuiWindow {
  char title[kTitleSize] = {};
  int32_t id = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // screen rectangle, title bar included
  int32_t focused = -1;                   // index of the widget that takes keys
  std::vector<GuiWidget> widgets;         // creation order = drawing and hit order
  uint8_t created = 0;
  // A window taller than the screen shows part of its client area: scrollY pixels of it are
  // scrolled out of view at the top (gui/window_view.h). thumbGrab: while the pointer holds
  // the scroll bar's thumb, how far below the thumb's top it took it; -1 otherwise.
  int32_t scrollY = 0;
  int32_t thumbGrab = -1;
  GuiManager* manager = nullptr;  // the manager whose stack or modal place holds the window
  Element* boundElement = nullptr;

  GuiWindow() = default;
  GuiWindow(const GuiWindow&) = delete;  // the manager points at windows: never copy one
  GuiWindow& operator=(const GuiWindow&) = delete;
  ~GuiWindow();

  bool create(const char* title, int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  bool addLabel(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text);
  bool addEditField(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                    uint8_t valueKind, int32_t low, int32_t high);
  bool addTextArea(const char* text, int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   uint8_t is3DText, const float values[6]);
  bool addButton(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* command,
                 const char* caption);
  bool addImage(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t source,
                int32_t index);
  bool addGroupBox(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* caption);
  bool addColorPicker(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t r,
                      uint8_t g, uint8_t b);
  // texts: count blocks of 32 bytes.
  bool addOptionList(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count,
                     int32_t selected, const char* texts);
  // items: count packed items (icon byte, text, zero byte).
  bool addListBox(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count,
                  int32_t selected, const uint8_t* items, size_t itemBytes);
  bool addCheckBox(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t ticked,
                   const char* text);
  bool addTextureView(int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* texture);

  void removeWidget(int16_t id);
  GuiWidget* widget(int16_t id);  // first widget with the id, or null
  const GuiWidget* widget(int16_t id) const;
  int16_t widgetKind(int16_t id) const;  // 0 when missing
  // Label/GroupBox text, valid EditField text, TextArea text, Button caption, selected ListBox
  // item; null otherwise.
  const char* widgetText(int16_t id);
  bool isValid(int16_t id);
  uint16_t focusedWidgetId() const;
  GuiWidget* widgetAt(int32_t i);
  int16_t widgetKindAt(int32_t i) const;

  void copyFrom(const GuiWindow& other);
  // Marks every widget with the id (a value the window's action refused) and gives the first
  // the focus, an EditField with its cursor at the end. Marks go as the user changes the widget.
  void markWidget(int16_t id);
  void clearMarks();
  // Releases the buttons and lets go of the scroll bar's thumb.
  void releaseButtons();
  void clear();

 private:
  bool add(int16_t id, int16_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
           WidgetPayload&& data);
};

// Convenience lookups of a widget's payload by id.
template <class T>
T* widgetData(GuiWindow& w, int16_t id) {
  return payloadAs<T>(w.widget(id));
}

// Builds a packed ListBox item block from texts, all with the same icon.
std::vector<uint8_t> listItems(std::initializer_list<const char*> texts, uint8_t icon = 0xFF);
// Builds a block of 32-byte option texts.
std::vector<char> optionTexts(std::initializer_list<const char*> texts);
