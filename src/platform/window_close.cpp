#include "platform/window_close.h"

#include <chrono>
#include <poll.h>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // XESetWireToEvent and the wire event type
#include <X11/Xutil.h>
#undef min  // Xlibint's macros would break later standard headers
#undef max

namespace {

struct CloseHook {
  Display* display = nullptr;
  Window window = 0;
  Atom protocols = 0;
  Atom deleteWindow = 0;
  Bool (*previous)(Display*, XEvent*, xEvent*) = nullptr;
  Bool (*previousExpose)(Display*, XEvent*, xEvent*) = nullptr;
  bool pending = false;
  bool exposed = false;
};
CloseHook hook;

bool isCloseRequest(const XEvent* ev) {
  return ev->type == ClientMessage && ev->xclient.window == hook.window &&
         ev->xclient.message_type == hook.protocols && ev->xclient.format == 32 &&
         Atom(ev->xclient.data.l[0]) == hook.deleteWindow;
}

// Runs inside Xlib when a ClientMessage arrives from the wire. A close request for our window
// is recorded and dropped (returning False keeps it out of the queue), everything else goes
// through the handler that was there before.
Bool onClientMessage(Display* d, XEvent* ev, xEvent* wire) {
  Bool keep = hook.previous ? hook.previous(d, ev, wire) : True;
  if (keep && d == hook.display && isCloseRequest(ev)) {
    hook.pending = true;
    return False;
  }
  return keep;
}

// The engine does not report that parts of the window need painting again; the program draws
// only when asked, so it listens for that itself.
Bool onExpose(Display* d, XEvent* ev, xEvent* wire) {
  Bool keep = hook.previousExpose ? hook.previousExpose(d, ev, wire) : True;
  if (d == hook.display && ev->type == Expose && ev->xexpose.window == hook.window)
    hook.exposed = true;
  return keep;
}

Bool matchClose(Display*, XEvent* ev, XPointer) { return isCloseRequest(ev) ? True : False; }

Display* displayOf(irr::IrrlichtDevice* device, Window* window) {
  if (!device || !device->getVideoDriver()) return nullptr;
  if (device->getType() != irr::EIDT_X11) return nullptr;
  const irr::video::SExposedVideoData& v = device->getVideoDriver()->getExposedVideoData();
  if (window) *window = Window(v.OpenGLLinux.X11Window);
  return static_cast<Display*>(v.OpenGLLinux.X11Display);
}

}  // namespace

bool catchCloseRequests(irr::IrrlichtDevice* device) {
  Window w = 0;
  Display* d = displayOf(device, &w);
  if (!d || !w) return false;
  releaseCloseRequests();
  hook.display = d;
  hook.window = w;
  hook.protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  hook.deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  hook.pending = false;
  XLockDisplay(d);
  hook.previous = XESetWireToEvent(d, ClientMessage, onClientMessage);
  hook.previousExpose = XESetWireToEvent(d, Expose, onExpose);
  // Requests that were already read before the hook was in place.
  XEvent ev;
  while (XCheckIfEvent(d, &ev, matchClose, nullptr)) hook.pending = true;
  XUnlockDisplay(d);
  return true;
}

void releaseCloseRequests() {
  if (hook.display) {
    XLockDisplay(hook.display);
    XESetWireToEvent(hook.display, ClientMessage, hook.previous);
    XESetWireToEvent(hook.display, Expose, hook.previousExpose);
    XUnlockDisplay(hook.display);
  }
  hook = CloseHook{};
}

bool closeRequestPending() { return hook.pending; }

void withdrawCloseRequest() { hook.pending = false; }

bool takeExposed() {
  bool e = hook.exposed;
  hook.exposed = false;
  return e;
}

bool runDevice(irr::IrrlichtDevice* device) {
  bool alive = device->run();
  return alive && !hook.pending;
}

void waitForInput(irr::IrrlichtDevice* device, int maxMs) {
  Display* d = displayOf(device, nullptr);
  if (d) {
    if (XPending(d) > 0) return;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, maxMs);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(maxMs));
}
