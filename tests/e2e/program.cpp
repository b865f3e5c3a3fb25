#include "e2e/program.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string windowName(Display* d, Window w) {
  Atom netName = XInternAtom(d, "_NET_WM_NAME", True);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
  if (netName != None) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8 != None ? utf8 : AnyPropertyType,
                           &type, &format, &n, &after, &data) == Success &&
        data) {
      std::string s(reinterpret_cast<char*>(data), n);
      XFree(data);
      if (!s.empty()) return s;
    }
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    std::string s(name);
    XFree(name);
    return s;
  }
  return {};
}

// Depth-first search for a window with the given name.
Window findNamed(Display* d, Window w, const std::string& wanted) {
  if (windowName(d, w) == wanted) return w;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = findNamed(d, children[i], wanted);
  if (children) XFree(children);
  return found;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string describe(Rgb c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

bool ProgramUnderTest::start(const std::vector<std::string>& args, int timeoutMs) {
  useReadableGl();
  if (!xvfb.start()) return false;
  XSetErrorHandler(ignoreXErrors);
  display = XOpenDisplay(xvfb.name.c_str());
  if (!display) return false;

  home = givenHome.empty()
             ? (fs::temp_directory_path() / ("qv_e2e_home_" + std::to_string(getpid()) + "_" +
                                             std::to_string(xvfb.display)))
                   .string()
             : givenHome;
  fs::create_directories(fs::path(home) / "Documents");
  logPath = home + "/program.log";

  const char* build = std::getenv("QV_BUILD_DIR");
  const char* data = std::getenv("QV_DATA_DIR");
  std::string exe = std::string(build ? build : ".") + "/src/app/quorvandel";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    if (kv.rfind("HOME=", 0) == 0 || kv.rfind("QUORVANDEL_HOME=", 0) == 0 ||
        kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("XDG_STATE_HOME=", 0) == 0)
      continue;
    env.push_back(kv);
  }
  env.push_back("HOME=" + home);
  env.push_back("DISPLAY=" + xvfb.name);
  if (data) env.push_back(std::string("QUORVANDEL_HOME=") + data);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = prefix;
  argStore.push_back(exe);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStore) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  int rc = posix_spawnp(&pid, argStore[0].c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    pid = -1;
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    window = findNamed(display, DefaultRootWindow(display), "Quorvandel");
    if (window) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable) return true;
    }
    if (!running()) return false;
    sleepMs(100);
  }
  return false;
}

bool ProgramUnderTest::running() {
  if (pid <= 0) return false;
  int status;
  pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) {
    pid = -1;
    return false;
  }
  return true;
}

int ProgramUnderTest::waitExit(int timeoutMs) {
  if (pid <= 0) return -1;
  for (int t = 0; t < timeoutMs; t += 50) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    sleepMs(50);
  }
  return -1;
}

void ProgramUnderTest::stop() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    if (waitExit(3000) < 0 && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  if (display) {
    XCloseDisplay(display);
    display = nullptr;
  }
  xvfb.stop();
  if (!home.empty() && givenHome.empty()) {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  home.clear();
}

bool ProgramUnderTest::windowSize(int& w, int& h) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return false;
  w = a.width;
  h = a.height;
  return true;
}

std::string ProgramUnderTest::caption() { return windowName(display, window); }

bool ProgramUnderTest::pointer(int& x, int& y) {
  Window root, child;
  int rootX, rootY;
  unsigned int buttons;
  return XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons);
}

void ProgramUnderTest::requestClose() {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &ev);
  XFlush(display);
}

Rgb ProgramUnderTest::pixel(int x, int y) {
  std::vector<Rgb> one = pixels(x, y, 1, 1);
  return one.empty() ? Rgb{-1, -1, -1} : one[0];
}

std::vector<Rgb> ProgramUnderTest::pixels(int x, int y, int w, int h) {
  std::vector<Rgb> out;
  XImage* img = XGetImage(display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) return out;
  out.reserve(size_t(w) * size_t(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      unsigned long p = XGetPixel(img, i, j);
      out.push_back({int((p & img->red_mask) >> 16), int((p & img->green_mask) >> 8),
                     int(p & img->blue_mask)});
    }
  XDestroyImage(img);
  return out;
}

bool ProgramUnderTest::picture(int& w, int& h, std::vector<uint8_t>& rgb) {
  if (!windowSize(w, h)) return false;
  const std::vector<Rgb> px = pixels(0, 0, w, h);
  if (px.empty()) return false;
  rgb.resize(px.size() * 3);
  for (size_t i = 0; i < px.size(); ++i) {
    rgb[3 * i] = uint8_t(px[i].r);
    rgb[3 * i + 1] = uint8_t(px[i].g);
    rgb[3 * i + 2] = uint8_t(px[i].b);
  }
  return true;
}

bool ProgramUnderTest::savePng(const std::string& path) {
  int w, h;
  std::vector<uint8_t> rgb;
  if (!picture(w, h, rgb)) return false;
  // A plain PPM, converted by ImageMagick when it is there.
  std::string ppm = path + ".ppm";
  {
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
  }
  std::string cmd = "convert '" + ppm + "' '" + path + "' 2>/dev/null";
  bool ok = std::system(cmd.c_str()) == 0;
  fs::remove(ppm);
  return ok;
}

bool ProgramUnderTest::xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> store{"xdotool"};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  env.push_back("DISPLAY=" + xvfb.name);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t p;
  if (posix_spawnp(&p, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  waitpid(p, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProgramUnderTest::waitForPixel(int x, int y, Rgb c, int tol, int timeoutMs) {
  for (int t = 0; t <= timeoutMs; t += 100) {
    if (near(pixel(x, y), c, tol)) return true;
    sleepMs(100);
  }
  return false;
}

std::string ProgramUnderTest::log() {
  std::ifstream f(logPath);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
