// A person at the program's window under a private X server: real X input (xdotool) and real
// OpenGL, the application's own main loop handling it. The journey's elements are made through
// the model, so it starts from a known diagram; everything after that is done with the mouse and
// the keyboard: a right click on an element opens its menu titled with
// its name, "Properties" opens its window, the name is typed over, "OK" renames the element and
// its label shows the new name on the screen; "Remote Access/Commands" gets a new SSH entry,
// whose button shows the command line and whose "RUN" starts it through the installed launcher
// (a recording stand-in terminal on PATH shows the exact argument vector); "Data" gets a new
// IPv4 field that turns red on a bad address and stores a good one on "APPLY"; a connector's
// "Replace Mesh" gives it another shape. Control pressed and released with xdotool, as the X
// server reports it, adds clicks to the selection only while it is held.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/editor/element_windows.h"
#include "app_fixture.h"
#include "data/data_def.h"
#include "data/data_window.h"
#include "data/element_window.h"
#include "data/properties_window.h"
#include "data/remote_access_window.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/label_batch.h"
#include "diagram/node_ids.h"
#include "meshgroup/mesh_library.h"
#include "support/xvfb.h"

extern char** environ;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check; with full unwinding their stacks show the engine's upload and are suppressed.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

using namespace irr;

namespace {

constexpr int32_t kGrey[3] = {128, 128, 128};
constexpr int kWaitMs = 8000;  // software OpenGL on a loaded machine

// The display for the whole suite: one server, started before the first application.
class ElementJourney : public ::testing::Test {
 protected:
  static XvfbServer* display;
  static void SetUpTestSuite() {
    useReadableGl();
    display = new XvfbServer;
    if (!display->start()) {
      delete display;
      display = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { ASSERT_NE(display, nullptr) << "no X server"; }
};
XvfbServer* ElementJourney::display = nullptr;

// The application on OpenGL in the private display, driven only through X.
struct Person : AppDriver {
  Person() : AppDriver(false, video::EDT_OPENGL) {}

  unsigned long window() {
    return app->rc.driver->getExposedVideoData().OpenGLLinux.X11Window;
  }
  // Runs xdotool with the arguments (real X input to the server, not to the program directly).
  bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The main loop's passes until the condition holds (each pass takes the input that arrived
  // and draws a frame when something changed), up to a deadline.
  bool until(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app->runPass();
    }
    return true;
  }
  void settle() {
    app->redraw = true;
    app->runPass();
  }
  void mouse(int x, int y, const char* button) {
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(window()), std::to_string(x),
                         std::to_string(y), "click", button}));
  }
  void leftClick(int x, int y) { mouse(x, y, "1"); }
  void rightClick(int x, int y) { mouse(x, y, "3"); }
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), "key");
    ASSERT_TRUE(xdotool(names));
  }
  void typeText(const char* text) { ASSERT_TRUE(xdotool({"type", "--delay", "20", text})); }

  Diagram& dia() { return *app->diagram; }
  Element& el(int32_t slot) { return *dia().elements[size_t(slot)]; }
  int32_t add(const char* name, float x) {
    const int32_t s = addElement(dia(), &app->diagramLink, {x, 0, 0}, {}, {-1, -1, -1}, kGrey,
                                 makeMeshRef(1, 0));
    EXPECT_GE(s, 0);
    if (s >= 0) setElementName(dia(), &app->diagramLink, s, name);
    return s;
  }
  core::position2di screenOf(const core::vector3df& p) {
    scene::ICameraSceneNode* cam = app->rc.smgr->getActiveCamera();
    return app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, cam);
  }
  core::position2di bodyOnScreen(int32_t slot) {
    const Element& e = el(slot);
    const float midY = (e.boundsMin.y + e.boundsMax.y) / 2 * e.scale.y;
    return screenOf({e.position.x, e.position.y + midY, e.position.z});
  }
  scene::CNameLabel* label(int32_t slot) {
    return static_cast<scene::CNameLabel*>(
        app->rc.smgr->getSceneNodeFromId(elementNodeId(slot, kPartNameLabel)));
  }
  // The pixels of a box of the screen as the last frame drew it.
  std::vector<uint32_t> shot(core::position2di c, int half) {
    std::vector<uint32_t> px;
    video::IImage* img = app->rc.driver->createScreenShot();
    if (!img) return px;
    for (int y = c.Y - half / 2; y <= c.Y + half / 2; ++y)
      for (int x = c.X - half; x <= c.X + half; ++x) px.push_back(img->getPixel(x, y).color);
    img->drop();
    return px;
  }
  GuiWindow* propertiesWindow(int32_t slot) {
    GuiWindow* w = app->extraWindow(elementWindowTag(kElementPropertiesWindow, slot));
    return w && gui().isOnStack(w) ? w : nullptr;
  }
  // Closes the start-up "New Diagram" window with its close box (the Network diagram behind it
  // stays) and puts an element of that name in the middle of the floor; its slot, or -1.
  int32_t startWithElement(const char* name) {
    settle();
    leftClick(792, 147);
    if (!until([&] { return gui().modal == nullptr; })) {
      ADD_FAILURE() << "New Diagram still open";
      return -1;
    }
    const int32_t slot = add(name, 0);
    settle();
    return slot;
  }
  // A right click on the element's body; true when a popup opened.
  bool rightClickElement(int32_t slot) {
    const core::position2di body = bodyOnScreen(slot);
    rightClick(body.X, body.Y);
    return until([&] { return gui().popup.active; });
  }
  // Chooses item k (whose text is given) of the open element menu and waits for the window of
  // that kind; null when it did not open.
  GuiWindow* chooseWindow(int32_t slot, int k, const char* item, int32_t kind) {
    GuiPopup& menu = gui().popup;
    if (!menu.active || menu.itemCount <= k || std::string(menu.texts[size_t(k)].data()) != item) {
      ADD_FAILURE() << "no item " << item;
      return nullptr;
    }
    leftClick(menu.x + menu.width / 2, menu.y + 16 + 16 * k + 7);
    const int32_t tag = elementWindowTag(kind, slot);
    GuiWindow* w = nullptr;
    until([&] {
      w = app->extraWindow(tag);
      return w && gui().isOnStack(w);
    });
    return w && gui().isOnStack(w) ? w : nullptr;
  }
  // The centre of row k of an OptionList.
  core::position2di optionRow(const GuiWindow& w, int16_t id, int k) {
    const GuiWidget* g = w.widget(id);
    if (!g) return {-1, -1};
    return {w.x1 + g->x1 + 20, w.y1 + 15 + g->y1 + 15 * k + 7};
  }
  // The box of a CheckBox (its caption does not tick it).
  void tick(const GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    ASSERT_NE(g, nullptr) << "no check box " << id;
    leftClick(w.x1 + g->x1 + 7, w.y1 + 15 + g->y1 + 7);
  }
  void clickWidget(const GuiWindow& w, int16_t id) {
    const core::position2di c = widgetCentre(w, id);
    ASSERT_GE(c.X, 0) << "no widget " << id;
    leftClick(c.X, c.Y);
  }
  // Clicks into the field, clears it from its end and types the text; waits until it arrived.
  void retype(GuiWindow& w, int16_t id, const char* text) {
    clickWidget(w, id);
    keys({"End"});
    keys({"--repeat", "40", "BackSpace"});
    typeText(text);
    ASSERT_TRUE(until([&] {
      const auto* f = widgetData<EditFieldData>(w, id);
      return f && std::string(f->text) == text;
    })) << "the typed text did not arrive in widget " << id;
  }
  core::position2di widgetCentre(const GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    if (!g) return {-1, -1};
    return {w.x1 + (g->x1 + g->x2) / 2, w.y1 + 15 + (g->y1 + g->y2) / 2};
  }
};

// A private PATH whose x-terminal-emulator writes its arguments (NUL-separated) to a file.
struct StandInTerminal {
  std::filesystem::path dir, record;
  std::string savedPath;
  StandInTerminal() {
    char tmpl[] = "/tmp/qv-journey-XXXXXX";
    dir = mkdtemp(tmpl);
    record = dir / "record";
    const std::filesystem::path stub = dir / "x-terminal-emulator";
    std::ofstream s(stub);
    s << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \""
      << record.string() << ".part\"\nmv \"" << record.string() << ".part\" \""
      << record.string() << "\"\n";
    s.close();
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  ~StandInTerminal() {
    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> arguments() {
    std::ifstream in(record, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> out;
    std::string cur;
    for (char c : ss.str()) {
      if (c) {
        cur += c;
      } else {
        out.push_back(cur);
        cur.clear();
      }
    }
    return out;
  }
};

std::string text(const scene::CNameLabel* l) {
  std::string s;
  if (l)
    for (u32 i = 0; i < l->getText().size(); ++i) s += char(l->getText()[i]);
  return s;
}

}  // namespace

TEST_F(ElementJourney, RightClickPropertiesRenameOkAndTheLabelShowsTheNewName) {
  Person p;
  const int32_t a = p.startWithElement("n1");
  ASSERT_GE(a, 0);
  ASSERT_NE(p.label(a), nullptr);
  const core::position2di labelAt = p.screenOf(p.label(a)->getAbsolutePosition());
  const std::vector<uint32_t> before = p.shot(labelAt, 40);

  // The right click opens the element's menu, titled with its name.
  ASSERT_TRUE(p.rightClickElement(a)) << "no context menu";
  GuiPopup& menu = p.gui().popup;
  EXPECT_STREQ(menu.title, "n1");
  ASSERT_GE(menu.itemCount, 1);
  EXPECT_STREQ(menu.texts[0].data(), "Properties");

  // "Properties": the window opens in front, titled with the element's name.
  p.leftClick(menu.x + menu.width / 2, menu.y + 16 + 7);
  ASSERT_TRUE(p.until([&] { return p.propertiesWindow(a) != nullptr; })) << "no window";
  GuiWindow& w = *p.propertiesWindow(a);
  EXPECT_STREQ(w.title, "Properties of n1");

  // The name typed over: the field cleared from its end, the new name typed, "OK".
  const core::position2di name = p.widgetCentre(w, kPpName);
  p.leftClick(name.X, name.Y);
  p.keys({"End"});
  p.keys({"--repeat", "8", "BackSpace"});
  p.typeText("renamed-core");
  const core::position2di ok = p.widgetCentre(w, kPwOk);
  ASSERT_TRUE(p.until([&] {
    const auto* f = widgetData<EditFieldData>(w, kPpName);
    return f && std::string(f->text) == "renamed-core";
  })) << "the typed name did not arrive";
  p.leftClick(ok.X, ok.Y);
  ASSERT_TRUE(p.until([&] { return p.propertiesWindow(a) == nullptr; })) << "OK kept the window";

  // The element and its label took the name, and the screen shows the new label.
  EXPECT_STREQ(p.el(a).name, "renamed-core");
  EXPECT_EQ(text(p.label(a)), "renamed-core");
  p.settle();
  EXPECT_NE(p.shot(labelAt, 40), before) << "the label on the screen did not change";
  EXPECT_FALSE(p.gui().popup.active);
}

TEST_F(ElementJourney, RemoteAccessNewSshEntryShowsItsCommandAndRunStartsExactlyThat) {
  StandInTerminal terminal;
  Person p;
  const int32_t a = p.startWithElement("srv");
  ASSERT_GE(a, 0);
  ASSERT_TRUE(p.rightClickElement(a)) << "no context menu";
  GuiWindow* opened = p.chooseWindow(a, 2, "Remote Access/Commands", kElementRemoteAccessWindow);
  ASSERT_NE(opened, nullptr) << "no remote-access window";
  GuiWindow& w = *opened;
  EXPECT_STREQ(w.title, "srv Remote Access");

  // "Edit Window", then SSH to the IPv4 address typed in, named "console", after the entries
  // a new element comes with.
  const int32_t before = p.el(a).remoteAccess.count();
  p.tick(w, kRaEditMode);
  ASSERT_TRUE(p.until([&] { return w.widget(kRaProtocolList) != nullptr; })) << "no frame";
  const core::position2di ssh = p.optionRow(w, kRaProtocolList, kRaSSH);
  p.leftClick(ssh.X, ssh.Y);
  ASSERT_TRUE(p.until([&] {
    const auto* o = widgetData<OptionListData>(w, kRaProtocolList);
    return o && o->selected == kRaSSH;
  })) << "SSH not chosen";
  const core::position2di v4 = p.optionRow(w, kRaSourceList, kRaFromIPv4);
  p.leftClick(v4.X, v4.Y);
  ASSERT_TRUE(p.until([&] { return w.widget(kRaAddress) != nullptr; })) << "no address field";
  p.retype(w, kRaAddress, "192.0.2.7");
  p.retype(w, kRaName, "console");
  p.clickWidget(w, kRaNew);
  ASSERT_TRUE(p.until([&] { return p.el(a).remoteAccess.count() == before + 1; })) << "no entry";
  const int32_t row = before;
  ASSERT_EQ(p.el(a).remoteAccess.defs[size_t(row)].protocol, kRaSSH);
  ASSERT_TRUE(p.until([&] { return w.widget(remoteAccessRowId(row, 0)) != nullptr; }));

  // Its button shows what it starts, and starts nothing yet.
  p.clickWidget(w, remoteAccessRowId(row, 0));
  ASSERT_TRUE(p.until([&] { return w.widget(remoteAccessRowId(row, kRaRowRun)) != nullptr; }))
      << "no preview";
  std::vector<std::string> shown;
  if (const auto* list = widgetData<ListBoxData>(w, kRaPreview))
    for (int32_t i = 0; i < list->count; ++i) shown.emplace_back(listItemText(*list, i));
  // The installed launcher, which opens a terminal with ssh in it.
  EXPECT_EQ(shown, (std::vector<std::string>{p.app->installDir + "/ssh", "192.0.2.7", "-P", "22"}));
  EXPECT_FALSE(std::filesystem::exists(terminal.record)) << "started before RUN";

  // "RUN": through the launcher, the stand-in terminal receives ssh with exactly that address
  // and port.
  p.clickWidget(w, remoteAccessRowId(row, kRaRowRun));
  ASSERT_TRUE(p.until([&] { return std::filesystem::exists(terminal.record); }))
      << "nothing started";
  EXPECT_EQ(terminal.arguments(),
            (std::vector<std::string>{"-e", "ssh", "-p", "22", "--", "192.0.2.7"}));
  EXPECT_EQ(p.app->dialogState, DS_NONE) << "no error message";
}

TEST_F(ElementJourney, DataNewIPv4FieldTurnsRedOnABadAddressAndApplyStoresAGoodOne) {
  Person p;
  const int32_t a = p.startWithElement("srv");
  ASSERT_GE(a, 0);
  ASSERT_TRUE(p.rightClickElement(a)) << "no context menu";
  GuiWindow* opened = p.chooseWindow(a, 1, "Data", kElementDataWindow);
  ASSERT_NE(opened, nullptr) << "no data window";
  GuiWindow& w = *opened;
  EXPECT_STREQ(w.title, "srv Data");

  // "Edit Window", the kind IPv4 (third in the list), a label, "NEW".
  const int32_t before = p.el(a).data.count();
  p.tick(w, kDwEditMode);
  ASSERT_TRUE(p.until([&] { return w.widget(kDwKindList) != nullptr; })) << "no frame";
  const core::position2di v4 = p.optionRow(w, kDwKindList, 2);
  p.leftClick(v4.X, v4.Y);
  ASSERT_TRUE(p.until([&] {
    const auto* o = widgetData<OptionListData>(w, kDwKindList);
    return o && o->selected == 2;
  })) << "IPv4 not chosen";
  p.retype(w, kDwLabel, "mgmt");
  p.clickWidget(w, kDwNew);
  ASSERT_TRUE(p.until([&] { return p.el(a).data.count() == before + 1; })) << "no field";
  const int16_t value = dataWindowRowId(before, 1);
  ASSERT_TRUE(p.until([&] { return w.widget(value) != nullptr; }));
  EXPECT_STREQ(fieldLabel(p.el(a).data, before), "mgmt");

  // An address that is none: the field turns red, on the screen too.
  p.retype(w, value, "300.1.1.1");
  ASSERT_TRUE(p.until([&] { return widgetData<EditFieldData>(w, value)->valid == 0; }))
      << "the field did not turn invalid";
  p.settle();
  const core::position2di at = p.widgetCentre(w, value);
  const GuiWidget* g = w.widget(value);
  video::IImage* img = p.app->rc.driver->createScreenShot();
  ASSERT_NE(img, nullptr);
  // Just inside the field's right end, past any text.
  const video::SColor red = img->getPixel(u32(w.x1 + g->x2 - 4), u32(at.Y));
  img->drop();
  EXPECT_EQ(red.color & 0xFFFFFF, 0xCDA5A5u) << std::hex << red.color;

  // A good one, "APPLY": stored, the window stays.
  p.retype(w, value, "10.0.0.9/24");
  EXPECT_EQ(widgetData<EditFieldData>(w, value)->valid, 1);
  p.clickWidget(w, kDwApply);
  std::string stored;
  ASSERT_TRUE(p.until([&] {
    return fieldValueText(p.el(a).data, before, stored) && stored == "10.0.0.9/24";
  })) << "stored: " << stored;
  EXPECT_TRUE(p.gui().isOnStack(&w)) << "APPLY keeps the window";
  EXPECT_EQ(p.app->dialogState, DS_NONE);
}

TEST_F(ElementJourney, ReplaceMeshOfAConnectorGivesItAnotherShapeOnTheScreen) {
  Person p;
  const int32_t a = p.startWithElement("left");
  ASSERT_GE(a, 0);
  const int32_t b = p.add("right", 4);
  ASSERT_GE(b, 0);
  ASSERT_TRUE(setElementPosition(p.dia(), &p.app->diagramLink, a, {-4, 0, 0}));
  const int32_t c = newConnector(p.dia(), &p.app->diagramLink, kConnectorLine, a, -1, b, -1,
                                 nullptr, 0, kGrey, 0.5f);
  ASSERT_GE(c, 0);
  p.settle();
  // The middle of the connector, and a box around it as the screen shows it.
  const Element& ea = p.el(a);
  const Element& eb = p.el(b);
  const core::position2di mid = p.screenOf({(ea.position.x + eb.position.x) / 2,
                                            (ea.position.y + eb.position.y) / 2,
                                            (ea.position.z + eb.position.z) / 2});
  const std::vector<uint32_t> line = p.shot(mid, 60);

  p.rightClick(mid.X, mid.Y);
  ASSERT_TRUE(p.until([&] { return p.gui().popup.active; })) << "no context menu";
  GuiPopup& menu = p.gui().popup;
  EXPECT_STREQ(menu.title, "Properties");
  ASSERT_GE(menu.itemCount, 3);
  ASSERT_STREQ(menu.texts[2].data(), "Replace Mesh");
  p.leftClick(menu.x + menu.width / 2, menu.y + 16 + 16 * 2 + 7);
  ASSERT_TRUE(p.until([&] {
    return p.gui().popup.active && std::string(p.gui().popup.title) == "Conn Shape";
  })) << "no shapes";

  // The third shape: the connector takes it and the screen shows another picture there.
  GuiPopup& shapes = p.gui().popup;
  const int k = kConnectorArrow;
  p.leftClick(shapes.x + 5 + 32 * (k % shapes.columns) + 16,
              shapes.y + 16 + 32 * (k / shapes.columns) + 16);
  ASSERT_TRUE(p.until([&] { return p.dia().connectors[size_t(c)]->type == kConnectorArrow; }))
      << "the shape did not change";
  p.settle();
  EXPECT_NE(p.shot(mid, 60), line) << "the screen shows the same connector";
}

// Control as the X server reports it: a key event carries the modifiers from before the key,
// so Control's own press says "not held" and its release "held". Held Control adds a click to
// the selection; once it is up again a plain click starts a new selection and the handles
// drag.
TEST_F(ElementJourney, ControlAddsClicksOnlyWhileItIsHeldDown) {
  Person p;
  const int32_t a = p.startWithElement("a");
  ASSERT_GE(a, 0);
  const int32_t b = p.add("b", -2.5f), c = p.add("c", 2.5f);
  ASSERT_GE(c, 0);
  p.settle();
  Selection& sel = p.app->selection;
  auto selected = [&](std::vector<int32_t> slots) {
    if (sel.selectedCount != int32_t(slots.size())) return false;
    for (int32_t s : slots)
      if (!p.el(s).selected) return false;
    return true;
  };
  auto clickBody = [&](int32_t slot) {
    const core::position2di at = p.bodyOnScreen(slot);
    p.leftClick(at.X, at.Y);
  };

  clickBody(a);
  ASSERT_TRUE(p.until([&] { return selected({a}); })) << sel.selectedCount << " selected";
  ASSERT_TRUE(p.xdotool({"keydown", "Control_L"}));
  clickBody(b);
  ASSERT_TRUE(p.xdotool({"keyup", "Control_L"}));
  EXPECT_TRUE(p.until([&] { return selected({a, b}); }))
      << "held Control adds: " << sel.selectedCount << " selected";

  // A tap of Control, then a plain click: c alone.
  p.keys({"Control_R"});
  clickBody(c);
  ASSERT_TRUE(p.until([&] { return p.el(c).selected != 0; })) << "c is not selected";
  p.settle();
  EXPECT_TRUE(selected({c})) << sel.selectedCount << " selected after a plain click";

  // Another tap, then a drag of c's rotate handle turns it.
  p.keys({"Control_L"});
  p.settle();
  scene::ISceneNode* handle =
      p.app->rc.smgr->getSceneNodeFromId(elementNodeId(c, kPartRotateHandle));
  ASSERT_NE(handle, nullptr) << "the handles of the selected element show";
  const core::position2di h = p.screenOf(handle->getAbsolutePosition());
  const float before = p.el(c).rotation.y;
  const std::string win = std::to_string(p.window());
  ASSERT_TRUE(p.xdotool({"mousemove", "--window", win, std::to_string(h.X), std::to_string(h.Y),
                         "mousedown", "1", "mousemove", "--window", win,
                         std::to_string(h.X + 20), std::to_string(h.Y), "mousemove", "--window",
                         win, std::to_string(h.X + 40), std::to_string(h.Y), "mouseup", "1"}));
  EXPECT_TRUE(p.until([&] { return p.el(c).rotation.y != before; }))
      << "the rotate handle did not turn c";
  EXPECT_TRUE(p.until([&] { return p.app->mode == MODE_MOVE; }));
}
