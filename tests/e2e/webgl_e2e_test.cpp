// End to end: a diagram exported as a web page and the page opened from disk. The program runs
// in this process on OpenGL in a private Xvfb (the test fixture puts the diagram's elements in,
// as the editing tools would), a person starts a Network diagram, chooses "File" > "Export
// WebGL...", names the folder in "Save File" and presses "Save", all with real X input; then
// Debian's chromium opens the exported index.html from disk and shows the diagram: its meshes,
// its connector and its names where the page's camera sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

#include "app/quorvandel.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "support/xvfb.h"

// After everything else: its macros (None, Status, Bool) would clash with names there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check; see the GUI drawing test.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// HOME with an empty Documents folder, for the file dialog to start in.
struct Home {
  fs::path dir = fs::temp_directory_path() / ("qv_webgl_e2e_" + std::to_string(getpid()));
  Home() {
    fs::remove_all(dir);
    fs::create_directories(dir / "Documents");
    setenv("HOME", dir.c_str(), 1);
  }
  ~Home() { fs::remove_all(dir); }
};

// Runs a program with arguments (no shell) and waits for it; its exit status.
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program in this process, with a person at its window.
struct Session {
  XvfbServer xvfb;
  Display* display = nullptr;  // the test's own connection, for reading the screen
  std::unique_ptr<Quorvandel> app;
  Window window = 0;

  bool start() {
    useReadableGl();
    if (!xvfb.start()) return false;
    display = XOpenDisplay(xvfb.name.c_str());
    if (!display) return false;
    char name[] = "quorvandel";
    char* argv[] = {name, nullptr};
    app = std::make_unique<Quorvandel>(1, argv, DeviceChoice{irr::video::EDT_OPENGL});
    window = app->rc.driver->getExposedVideoData().OpenGLLinux.X11Window;
    // Shown and drawn once before anyone clicks.
    return until([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable &&
             !app->redraw;
    });
  }
  ~Session() {
    app.reset();
    if (display) XCloseDisplay(display);
  }

  // Main-loop passes until the condition holds (deadline 60 s: software OpenGL under load).
  bool until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app->runPass();
    }
    return true;
  }

  // Real input through the X server, in window coordinates.
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(run(args), 0);
  }
  void click(int x, int y) {
    xdotool({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
             std::to_string(y), "click", "1"});
    until([&] { return !app->redraw; });  // the click taken and the frame after it drawn
  }
  void type(const std::string& text) {
    xdotool({"type", "--delay", "20", text});
    until([&] { return !app->redraw; });
  }

  Rgb pixel(int x, int y) {
    XImage* im = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!im) return {-1, -1, -1};
    const unsigned long p = XGetPixel(im, 0, 0);
    XDestroyImage(im);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }
};

bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The diagram the fixture puts in, as the editing tools would: two buildings of the Network
// diagram's first library, one turned, both named; a red connector between them through a
// bend point; a 3D text.
void fillDiagram(Quorvandel& app) {
  Diagram& d = *app.diagram;
  const SceneLink* link = &app.diagramLink;
  const int32_t white[3] = {255, 255, 255}, red[3] = {255, 0, 0};
  const int32_t a = addElement(d, link, {-2.5f, 0, 3}, {}, {1.5f, 1.5f, 1.5f}, white,
                               makeMeshRef(0, 0));
  const int32_t b = addElement(d, link, {2.5f, 0, 3}, {0, 90, 0}, {1.5f, 1.5f, 1.5f}, white,
                               makeMeshRef(0, 0));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  for (int32_t s : {a, b}) {  // standing on the floor
    Element& e = *d.elements[size_t(s)];
    ASSERT_TRUE(setElementPosition(d, link, s, {e.position.x, -e.boundsMin.y * e.scale.y,
                                                e.position.z}));
  }
  ASSERT_TRUE(setElementName(d, link, a, "Alpha Router"));
  ASSERT_TRUE(setElementName(d, link, b, "Bravo Switch"));
  ASSERT_TRUE(setElementText(d, link, a, "Rack 7", {0, 0.2f, -0.8f}, {}));
  const Vec3 bend{0, 1.5f, 1};
  ASSERT_GE(newConnector(d, link, kConnectorLine, a, -1, b, -1, &bend, 1, red, 2), 0);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<irr::video::SColor> px;
  irr::video::SColor at(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y) * w + x] : irr::video::SColor(0);
  }
  // How many pixels within r of (x, y) pass the test.
  template <typename Test>
  int around(double x, double y, int r, Test test) const {
    int n = 0;
    for (int j = int(y) - r; j <= int(y) + r; ++j)
      for (int i = int(x) - r; i <= int(x) + r; ++i) n += test(at(i, j));
    return n;
  }
};

bool loadShot(irr::video::IVideoDriver* driver, const std::string& path, Shot& out) {
  irr::video::IImage* im = driver->createImageFromFile(path.c_str());
  if (!im) return false;
  out.w = int(im->getDimension().Width);
  out.h = int(im->getDimension().Height);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.px.push_back(im->getPixel(x, y));
  im->drop();
  return true;
}

TEST(WebGlEndToEnd, ExportedThroughTheDialogAndOpenedFromDisk) {
  const std::string src = std::getenv("QV_SOURCE_DIR");
  const std::string modules = src + "/.deps/npm/node_modules";
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "scripts/deps.sh installs chromium";
  ASSERT_TRUE(fs::exists(modules + "/playwright-core")) << "scripts/deps.sh installs it";
  Home home;
  Session s;
  ASSERT_TRUE(s.start());
  Quorvandel& app = *s.app;
  ASSERT_EQ(app.gui->modal, &app.fixedWindows[FW_NEW_DIAGRAM]);

  // "CREATE" under Network.
  s.click(300, 285);
  ASSERT_TRUE(s.until([&] { return app.gui->modal == nullptr; }));
  ASSERT_EQ(app.rc.libraries.size(), 5u);
  fillDiagram(app);
  if (HasFatalFailure()) return;
  // QV_WEBGL_SHOTS=DIR keeps the program's view and the page's picture there, to compare.
  const char* keep = std::getenv("QV_WEBGL_SHOTS");
  if (keep) {
    app.redraw = true;
    ASSERT_TRUE(s.until([&] { return !app.redraw; }));
    fs::create_directories(keep);
    if (irr::video::IImage* im = app.rc.driver->createScreenShot()) {
      app.rc.driver->writeImageToFile(im, (fs::path(keep) / "e2e_program.png").c_str());
      im->drop();
    }
  }

  // "File" > "Export WebGL...": "Save File" opens on the documents folder.
  s.click(20, 10);
  s.click(40, 20 + 22 * 7 + 11);
  ASSERT_TRUE(s.until([&] { return app.gui->modal == &app.fixedWindows[FW_SAVE_FILE]; }));
  EXPECT_EQ(app.dialogState, DS_EXPORT_WEBGL);
  const int top = app.gui->modal->y1 + 15;
  s.click(400, top + 382);  // "File Name"
  s.type("Web Page");
  s.click(400, top + 410);  // "Save"
  ASSERT_TRUE(s.until([&] { return app.dialogState == DS_MESSAGE; }));
  GuiWindow& box = app.fixedWindows[FW_MESSAGE];
  EXPECT_STREQ(box.title, "Info");
  // The message box is on the screen: its title bar at the top of the box.
  const Rgb title = s.pixel(box.x1 + 10, box.y1 + 6);
  EXPECT_TRUE(near(title, {64, 64, 255}, 12)) << title.r << " " << title.g << " " << title.b;
  s.click(box.x1 + 200, box.y1 + 15 + 75);  // "OK"
  ASSERT_TRUE(s.until([&] { return app.dialogState == DS_NONE; }));

  const fs::path page = home.dir / "Documents" / "Web Page";
  ASSERT_TRUE(fs::is_regular_file(page / "index.html"));

  // The page, from disk, in a real browser.
  const fs::path shots = home.dir / "shots";
  fs::create_directories(shots);
  const std::string log = (home.dir / "browser.log").string();
  const int status = run({"sh", "-c",
                          "NODE_PATH='" + modules + "' timeout -k 5 200 node '" + src +
                              "/tests/webgl/page_check.js' '" + shots.string() + "' 'page=" +
                              page.string() + "' > '" + log + "' 2>&1"});
  std::ifstream logIn(log);
  std::stringstream logText;
  logText << logIn.rdbuf();
  const std::string out = logText.str();
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("error:"), std::string::npos) << "console errors:\n" << out;
  if (keep) {
    fs::copy_file(shots / "page.png", fs::path(keep) / "e2e_page.png",
                  fs::copy_options::overwrite_existing);
  }

  // Where the page's camera shows the objects: a[1], a[2] the devices, a[3], a[4] the
  // connector's segments; b[0], b[1] the names.
  std::map<std::string, std::pair<double, double>> at;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("at:page:", 0) != 0) continue;
    std::istringstream f(line.substr(8));
    std::string kind, index, x, y;
    std::getline(f, kind, ':');
    std::getline(f, index, ':');
    std::getline(f, x, ':');
    std::getline(f, y, ':');
    at[kind + index] = {std::stod(x), std::stod(y)};
  }
  for (const char* k : {"a1", "a2", "a3", "a4", "b0", "b1"}) ASSERT_EQ(at.count(k), 1u) << k << out;

  Shot shot;
  ASSERT_TRUE(loadShot(app.rc.driver, (shots / "page.png").string(), shot));
  ASSERT_EQ(shot.w, 800);
  auto red = [](irr::video::SColor c) {
    return c.getRed() > 90 && c.getGreen() < 60 && c.getBlue() < 60;
  };
  auto ink = [](irr::video::SColor c) {
    return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60;
  };
  // Neither the sky (0.6, 0.6, 1) nor the grey floor: something drawn with a texture.
  auto mesh = [](irr::video::SColor c) {
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    const bool sky = std::abs(r - 153) < 20 && std::abs(g - 153) < 20 && b > 230;
    const bool grey = std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 120;
    return !sky && !grey;
  };
  for (const char* k : {"a3", "a4"})
    EXPECT_GT(shot.around(at[k].first, at[k].second, 4, red), 10) << "the connector at " << k;
  for (const char* k : {"b0", "b1"})
    EXPECT_GT(shot.around(at[k].first, at[k].second, 6, ink), 8) << "the name at " << k;
  for (const char* k : {"a1", "a2"})
    EXPECT_GT(shot.around(at[k].first, at[k].second - 20, 15, mesh), 200) << "the device " << k;
}

}  // namespace
