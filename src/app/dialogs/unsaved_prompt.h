#pragma once
// Asking before the diagram is dropped: the modal "Unsaved Changes" window, "The diagram has
// unsaved changes." with SAVE, DISCARD and CANCEL. A command that replaces or leaves the diagram
// hands the step it takes to askBeforeDroppingDiagram; the prompt takes that step after DISCARD,
// or after SAVE once the diagram was saved ("Save": at once under its file name, else through
// "Save File" as "Save As..."). CANCEL, the close box, a failed save and a cancelled "Save File"
// leave the diagram and the step untaken.
class Quorvandel;

// What a command does once the diagram may go.
using DiagramStep = void (*)(Quorvandel&);

// Button ids of the prompt's window.
enum UnsavedPromptButton : int {
  UP_SAVE = 10,
  UP_CANCEL = 11,
  UP_DISCARD = 12,
};

// Whether dropping the diagram now would lose work. For now: whether it holds an element or a
// connector. The one question every caller asks, so that a record of changes since the last
// save can answer it in this place alone.
bool diagramHasUnsavedChanges(const Quorvandel& app);

// Takes step at once when nothing would be lost; otherwise shows the prompt (dialog state
// DS_UNSAVED_CHANGES) and keeps step for the answer.
void askBeforeDroppingDiagram(Quorvandel& app, DiagramStep step);

// A button of the prompt; its close box answers as CANCEL.
void unsavedPromptButton(Quorvandel& app, int button);
void unsavedPromptClosed(Quorvandel& app);

// Every save of the diagram ends here: a step waiting for the save is taken when it succeeded
// and forgotten when it did not. Nothing when no step waits.
void diagramSaveEnded(Quorvandel& app, bool saved);
