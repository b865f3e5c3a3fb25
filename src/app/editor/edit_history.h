#pragma once
// Undo and redo in the diagram editor.
//
// The diagram's operations note what they change into the application's history
// (diagram/history.h). One gesture of the user is one step: what an event changed is committed
// once the event is handled, except while a drag of the selection or of a handle goes on, which
// its release ends; so a drag with everything it carries, a paste, a click of a window's OK are
// one step each. Notches of the wheel that lift the same selection join into one step.
//
// Control+Z and the toolbar's Undo take the last step back; Control+Y, Control+Shift+Z and the
// toolbar's Redo take it forward again, in the editing tools only (not during a gesture). The
// selection then holds what the step changed, where it still exists; windows of elements and
// connectors that went close; the mesh panel and the toolbar follow the libraries. The two
// buttons show greyed while there is nothing to take back or forward.
#include <cstdint>

class Quorvandel;

// Toolbar pictures of the two buttons (GUI textures).
constexpr int32_t kUndoIcon = 47, kRedoIcon = 48, kUndoOffIcon = 49, kRedoOffIcon = 50;

// A new, opened, imported or restored diagram starts an empty history. saved: it is as it was
// saved or opened; otherwise (a restored diagram) it starts with unsaved changes.
void startDiagramHistory(Quorvandel& app, bool saved);
// After every event: commits what it changed unless a drag still goes on; the buttons follow.
void endEditStep(Quorvandel& app);
// The open step joins the one right before it when both have this key (not 0).
void joinEditStep(Quorvandel& app, uint64_t key);

void undoCommand(Quorvandel& app);
void redoCommand(Quorvandel& app);

// Whether the diagram differs from the state it was last saved or opened in (what an event
// changed is committed first); and that state is now the saved one.
bool diagramHasChanges(Quorvandel& app);
void diagramWasSaved(Quorvandel& app);
