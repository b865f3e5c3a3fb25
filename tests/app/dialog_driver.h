#pragma once
// The program's file dialogs driven through the application's event handler as a person would
// use them: list items, buttons, double clicks and typing into the fields.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/dialogs/file_dialog.h"

namespace fs = std::filesystem;

struct Item {
  std::string text;
  int icon;
  bool operator==(const Item& o) const { return text == o.text && icon == o.icon; }
};

inline std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << "{" << i.text << ", " << i.icon << "}";
}

struct DialogDriver : AppDriver {
  fs::path docs;
  DialogDriver() { docs = fs::canonical(home.dir / "Documents"); }

  void file(const fs::path& p) { std::ofstream(p) << "x"; }
  GuiWindow& top() { return *gui().modal; }
  int clientTop() { return top().y1 + 15; }
  ListBoxData& list() { return *widgetData<ListBoxData>(top(), 12); }
  const char* field(int16_t id) { return widgetData<EditFieldData>(top(), id)->text; }
  std::vector<Item> items() {
    std::vector<Item> v;
    for (int32_t i = 0; i < list().count; ++i) {
      uint8_t icon = 0;
      const char* t = listItemText(list(), i, &icon);
      v.push_back({t ? t : "", icon});
    }
    return v;
  }
  int indexOf(const std::string& text) {
    std::vector<Item> v = items();
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].text == text) return int(i);
    return -1;
  }
  // A click on list item i (it must be on the visible page).
  void clickItem(int i) { click(300, clientTop() + 51 + 15 * (i - list().firstVisible) + 7); }
  void doubleClickItem(int i) {
    clickItem(i);
    int y = clientTop() + 51 + 15 * (i - list().firstVisible) + 7;
    press(300, y);
    send(mouseEvent(irr::EMIE_LMOUSE_DOUBLE_CLICK, 300, y));
    release(300, y);
  }
  void go() { click(582, clientTop() + 35); }
  void loadButton() { click(400, clientTop() + 385); }
  void saveButton() { click(400, clientTop() + 410); }
  void closeBox() { click(top().x2 - 5, top().y1 + 5); }
  // Clicks into a field, empties it and types text.
  void retype(int16_t id, const char* text) {
    if (id == 10) click(300, clientTop() + 35);
    else click(400, clientTop() + 382);
    key(0x23);  // End
    for (int i = 0; i < 260; ++i) key(0x08);
    type(text);
  }
  void openLoad(const char* filter, int state) {
    openLoadDialog(*app, filter);
    app->dialogState = state;
  }
  void openSave(int state) {
    openSaveDialog(*app);
    app->dialogState = state;
  }
};
