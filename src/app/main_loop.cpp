#include "app/quorvandel.h"
#include "app/editor/view_camera.h"
#include "app/dialogs/recovery.h"
#include "gui/draw.h"
#include "platform/window_close.h"

using namespace irr;

namespace {
// How long an idle pass waits for input. Waiting on the X connection wakes at once when input
// arrives (input, exposure, resizing); the bound is only a safety net.
constexpr int kIdleWaitMs = 500;
// While a discovery runs its status is polled at least this often.
constexpr int kDiscoveryPollMs = 100;
}  // namespace

void Quorvandel::run() {
  if (quit) return;
  while (!quit) runPass();
}

void Quorvandel::onCloseRequest() {
  if (editor == EDITOR_DIAGRAM && mode == MODE_AUTO_VIEW) {
    mode = previousMode;
    if (rc.mainCamera) rc.smgr->setActiveCamera(rc.mainCamera);
  }
  askBeforeQuitting(*this);
}

void Quorvandel::runPass() {
  // 1. Window messages and input; a close request asks "Quit" instead of closing.
  bool alive = rc.device->run();
  if (closeRequestPending()) {
    withdrawCloseRequest();
    onCloseRequest();
  } else if (!alive) {
    // The window itself is gone (the display closed): nothing can be shown or asked.
    quit = true;
    displayLost = true;
    return;
  }
  if (takeExposed()) redraw = true;
  // Taken after the input: the pass that leaves Auto View draws the GUI again.
  const bool autoView = editor == EDITOR_DIAGRAM && mode == MODE_AUTO_VIEW;

  // 2. Idle: wait for input instead of spinning.
  if (!redraw && !autoView) {
    waitForInput(rc.device, discoveryBusy(*this) ? kDiscoveryPollMs : kIdleWaitMs);
  }

  // 3. A frame, only when something asked for one.
  if (redraw || autoView) {
    redraw = false;
    rc.driver->beginScene(true, true, video::SColor(0xFFC0C0FF));
    rc.smgr->drawAll();
    u32 now = rc.device->getTimer()->getRealTime();
    rc.frameDelta = now - rc.lastFrameTime;
    rc.lastFrameTime = now;
    if (!autoView) drawGui(rc, *gui, lastMouseX, lastMouseY);
    rc.driver->endScene();
    ++framesDrawn;
  }

  // 4. Auto View turns its camera a little in every frame.
  if (autoView) spinAutoView(rc);
  // 5. A running discovery: its status text, and its results when it has ended.
  pollDiscovery(*this);
  // 6. The recovery file, while there are unsaved changes.
  keepRecovery(*this);
}
