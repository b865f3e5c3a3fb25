#pragma once
// Who handles an engine event: the pending modal dialog, the diagram editor or the mesh-group
// editor; inside the diagram editor, which handler runs for which mouse or key event; and what
// the commands of menus, toolbar and windows do.
#include <irrlicht.h>

class Quorvandel;
struct RenderContext;
struct GuiInputEnv;

// The GUI's view of the render context: font 1 measures edit fields and text areas; the mesh
// panel lists the loaded libraries.
GuiInputEnv makeInputEnv(RenderContext& rc);

// Whether Control is held once the event has happened: a mouse event's own modifier state, a
// Control key's press or release, another key's modifier state; other events keep `before`.
bool controlHeldAfter(const irr::SEvent& event, bool before);

// Dispatchers, called by Quorvandel::OnEvent.
bool dialogDispatch(Quorvandel& app, const irr::SEvent& e);
bool diagramDispatch(Quorvandel& app, const irr::SEvent& e);
bool meshEditorDispatch(Quorvandel& app, const irr::SEvent& e);

// Mode changes of the diagram editor. Entering a mode stores the mode being left as the
// previous mode; the toolbar shows the tool of a tool mode.
void enterMode(Quorvandel& app, int mode);
void enterToolMode(Quorvandel& app, int mode);

// Commands (menus, toolbar, window buttons) and the modal dialogs' clicks.
void runMenuCommand(Quorvandel& app, int command);
void runToolbarCommand(Quorvandel& app, int command);
void windowButton(Quorvandel& app, int windowId, int widgetId);
void dialogClick(Quorvandel& app, int x, int y);
void dialogDoubleClick(Quorvandel& app, int x, int y);
// The system pointer, hidden and put back while a window is dragged.
void setPointerVisible(Quorvandel& app, bool visible);
void putPointer(Quorvandel& app, int x, int y);
// The window being dragged by its title bar (app.dragWindowId) follows the pointer to (x, y).
void moveDraggedWindow(Quorvandel& app, int32_t x, int32_t y);
