#pragma once
// Asking before unsaved work is dropped: the modal "Unsaved Changes" window, "The diagram has
// unsaved changes." (in the mesh-group editor "The mesh group has unsaved changes.") with SAVE,
// DISCARD and CANCEL. A command that replaces or leaves the diagram (New, Open, Open XML, New
// Mesh Group, Open Mesh Group, Quit) hands the step it takes to askBeforeDroppingDiagram; the
// prompt takes that step after DISCARD, or after SAVE once the work was saved ("Save": at once
// under its file name, else through "Save File" as "Save As..."). CANCEL, the close box, a
// failed save and a cancelled "Save File" leave the work and the step untaken. Without unsaved
// changes nothing is asked and the step is taken at once.
class Quorvandel;

// What a command does once the work may go.
using DiagramStep = void (*)(Quorvandel&);

// Button ids of the prompt's window.
enum UnsavedPromptButton : int {
  UP_SAVE = 10,
  UP_CANCEL = 11,
  UP_DISCARD = 12,
};

// Whether dropping the work now would lose something: in the diagram editor whether the
// diagram differs from what was last saved or opened (app/edit_history.h), in the mesh-group
// editor whether the group does.
bool hasUnsavedWork(Quorvandel& app);

// Takes step at once when nothing would be lost; otherwise shows the prompt (dialog state
// DS_UNSAVED_CHANGES) and keeps step for the answer.
void askBeforeDroppingDiagram(Quorvandel& app, DiagramStep step);
// "Quit" and the window's close request: with unsaved work the prompt, whose DISCARD and SAVE
// end the program; without, the "Quit" window as ever.
void askBeforeQuitting(Quorvandel& app);

// A button of the prompt; its close box answers as CANCEL.
void unsavedPromptButton(Quorvandel& app, int button);
void unsavedPromptClosed(Quorvandel& app);

// Every save of the diagram or the edited group ends here: a step waiting for the save is taken
// when it succeeded and forgotten when it did not. Nothing when no step waits.
void diagramSaveEnded(Quorvandel& app, bool saved);
