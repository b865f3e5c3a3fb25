// The engine's events enter the program here and go to the pending dialog or the active editor.
#include "app/dispatch.h"
#include "app/editor/element_windows.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "gui/draw_primitives.h"
#include "gui/text_measure.h"

using namespace irr;

GuiInputEnv makeInputEnv(RenderContext& rc) {
  GuiInputEnv env;
  RenderContext* r = &rc;
  env.textWidth = [r](const char* t, int32_t n) { return textWidth(*r, FONT_COURIER, t, n); };
  env.charAtPixel = [r](const char* t, int32_t x) { return charAtPixel(*r, FONT_COURIER, t, x); };
  env.positionAt = [r](const char* t, int32_t x, int32_t y) {
    return positionAt(*r, FONT_COURIER, t, x, y);
  };
  env.libraryCount = [r] { return panelLibraryCount(*r); };
  env.libraryItemCount = [r](int32_t lib) { return panelEntryCount(*r, lib); };
  env.viewportHeight = [r] { return viewportHeight(*r); };
  // Renaming the element a window is bound to needs the application (OnEvent sets it).
  return env;
}

bool controlHeldAfter(const SEvent& event, bool before) {
  if (event.EventType == EET_MOUSE_INPUT_EVENT) return event.MouseInput.Control;
  if (event.EventType != EET_KEY_INPUT_EVENT) return before;
  // Under X11 a key event carries the modifiers as they were before the key: Control's own
  // press says "not held" and its release "held". Control's own events say it by their kind.
  switch (event.KeyInput.Key) {
    case KEY_CONTROL:
    case KEY_LCONTROL:
    case KEY_RCONTROL: return event.KeyInput.PressedDown;
    default: return event.KeyInput.Control;
  }
}

bool Quorvandel::OnEvent(const SEvent& event) {
  if (event.EventType == EET_MOUSE_INPUT_EVENT || event.EventType == EET_KEY_INPUT_EVENT)
    ++inputEvents;
  const bool taken = handleEvent(event);
  // What the event changed is one step of the undo history, unless a drag goes on.
  endEditStep(*this);
  return taken;
}

bool Quorvandel::handleEvent(const SEvent& event) {
  // Every event may change what is shown.
  redraw = true;
  if (event.EventType == EET_LOG_TEXT_EVENT) return true;  // the engine's log stays silent
  if (!inputEnv.textWidth) {
    inputEnv = makeInputEnv(rc);
    inputEnv.renameBoundElement = [this](GuiWindow& w, const char* name) {
      return renameBoundElement(*this, w, name);
    };
  }
  controlHeld = controlHeldAfter(event, controlHeld);

  // Windows taller than the screen scroll, in every editor and under every dialog: the wheel
  // over one, and its scroll bar's thumb held by the left button.
  if (event.EventType == EET_MOUSE_INPUT_EVENT && gui) {
    const SEvent::SMouseInput& m = event.MouseInput;
    if (m.Event == EMIE_MOUSE_WHEEL && wheelTest(*gui, inputEnv, m.X, m.Y, m.Wheel)) return true;
    if (m.Event == EMIE_MOUSE_MOVED && scrollDragTest(*gui, inputEnv, m.Y)) {
      lastMouseX = m.X;
      lastMouseY = m.Y;
      return true;
    }
    if (m.Event == EMIE_LMOUSE_LEFT_UP) endScrollDrag(*gui);
  }

  // A dialog that came up while a window was being dragged (a close request does that) must
  // not leave the pointer hidden and the drag running: the left release always ends it.
  if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
      dialogState != DS_NONE && editor == EDITOR_DIAGRAM && mode == MODE_WINDOW_DRAG) {
    setPointerVisible(*this, true);
    enterMode(*this, MODE_MOVE);
    selectToolbarCommand(*gui, CMD_MOVE);
  }
  if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
      dialogState != DS_NONE)
    endMeshEditorDrag(*this);  // likewise for the mesh-group editor's drags

  if (dialogState != DS_NONE) return dialogDispatch(*this, event);
  switch (editor) {
    case EDITOR_DIAGRAM: return diagramDispatch(*this, event);
    case EDITOR_MESHGROUP: return meshEditorDispatch(*this, event);
    default: return false;
  }
}
