#pragma once
// The application object on the engine's NULL driver (no display), with a private home
// directory, and engine events made by hand.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/quorvandel.h"
#include "common/byte_io.h"
#include "files/diagram_open.h"

struct PrivateHome {
  std::filesystem::path dir;
  std::string savedHome;
  PrivateHome() {
    dir = std::filesystem::temp_directory_path() / ("qv_dispatch_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Documents");
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.c_str(), 1);
  }
  ~PrivateHome() {
    setenv("HOME", savedHome.c_str(), 1);
    // The program worked in the documents folder: a working directory that is removed makes
    // the next engine device of the same test program read the name of a folder that is gone.
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(dir);
  }
};

// control: the Control key is held during the event (mouse events carry it themselves).
inline irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT code, int x, int y, float wheel = 0,
                              bool control = false) {
  irr::SEvent e{};
  e.EventType = irr::EET_MOUSE_INPUT_EVENT;
  e.MouseInput.Event = code;
  e.MouseInput.X = x;
  e.MouseInput.Y = y;
  e.MouseInput.Wheel = wheel;
  e.MouseInput.Control = control;
  return e;
}

inline irr::SEvent keyEvent(int key, wchar_t ch = 0, bool control = false, bool shift = false,
                            bool down = true) {
  irr::SEvent e{};
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Key = irr::EKEY_CODE(key);
  e.KeyInput.Char = ch;
  e.KeyInput.Control = control;
  e.KeyInput.Shift = shift;
  e.KeyInput.PressedDown = down;
  return e;
}

// A started application with helpers that speak through OnEvent only.
struct AppDriver {
  PrivateHome home;
  std::unique_ptr<Quorvandel> app;

  // dismissNewDiagram: choose an "Empty" diagram in the start-up "New Diagram" window (the
  // window otherwise stays, over the Network diagram made behind it).
  explicit AppDriver(bool dismissNewDiagram = true,
                     irr::video::E_DRIVER_TYPE driver = irr::video::EDT_NULL) {
    start(dismissNewDiagram, driver);
  }
  // The program (again) in the same home: what an earlier run left there stays.
  void start(bool dismissNewDiagram = true,
             irr::video::E_DRIVER_TYPE driver = irr::video::EDT_NULL) {
    app.reset();
    char name[] = "quorvandel";
    char* argv[] = {name, nullptr};
    app = std::make_unique<Quorvandel>(1, argv, DeviceChoice{driver});
    if (dismissNewDiagram) click(700, 285);
  }
  bool send(const irr::SEvent& e) { return app->OnEvent(e); }
  bool press(int x, int y) { return send(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y)); }
  bool release(int x, int y) { return send(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, x, y)); }
  bool move(int x, int y) { return send(mouseEvent(irr::EMIE_MOUSE_MOVED, x, y)); }
  void click(int x, int y) {
    press(x, y);
    release(x, y);
  }
  bool key(int code, wchar_t ch = 0, bool control = false, bool shift = false) {
    bool taken = send(keyEvent(code, ch, control, shift, true));
    send(keyEvent(code, ch, control, shift, false));
    return taken;
  }
  void type(const char* text) {
    for (const char* p = text; *p; ++p) key(0x41, wchar_t(uint8_t(*p)));
  }
  // A click on the middle of a widget of a window (its rectangle is client-relative).
  void clickWidget(const GuiWindow& w, int16_t id) {
    const GuiWidget* wd = w.widget(id);
    if (!wd) {
      ADD_FAILURE() << "no widget " << id << " in " << w.title;
      return;
    }
    click(w.x1 + (wd->x1 + wd->x2) / 2, w.y1 + kClientTop + (wd->y1 + wd->y2) / 2);
  }
  // Menu m's item k: the title, then the item.
  void menu(int m, int k) {
    click(90 * m + 10, 10);
    click(90 * m + 30, 20 + 22 * k + 11);
  }
  GuiManager& gui() { return *app->gui; }
  // What saving the diagram writes now (as "Save" writes it), through a file of the home.
  std::vector<uint8_t> savedBytes() {
    const std::string path = (home.dir / "saved-now.m2d").string();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(saveDiagramFile(app->rc, *app->diagram, path));
    EXPECT_TRUE(readWholeFile(path, bytes));
    return bytes;
  }
  GuiWindow& fixed(int index) { return app->fixedWindows[index]; }
  // The text the message box shows: its lines joined by blanks.
  std::string messageText() { return shownMessage(fixed(FW_MESSAGE)); }
  // Whether the message box shows the text (its line breaks and blanks alike).
  bool messageSays(const char* text) { return sameWords(messageText(), text); }

  static std::string shownMessage(const GuiWindow& box) {
    std::string out;
    for (const GuiWidget& w : box.widgets)
      if (auto* l = payloadAs<LabelData>(&w)) out += (out.empty() ? "" : " ") + std::string(l->text);
    return out;
  }
  // The texts with every run of blanks and line breaks as one blank.
  static bool sameWords(const std::string& a, const std::string& b) {
    auto words = [](const std::string& s) {
      std::string out;
      for (char c : s) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
      }
      while (!out.empty() && out.back() == ' ') out.pop_back();
      return out;
    };
    return words(a) == words(b);
  }
};
