#pragma once
// The diagram's undo history: steps that take the diagram back exactly, and forward again.
//
// The journal (diagram/journal.h) collects what one gesture touched; committing it keeps, of
// every slot noted, the facets (diagram/slot_image.h) that differ from before with their images
// before and after, the table sizes, and the libraries added or removed: a step costs what it
// changed, never a copy of the diagram. Undoing a step puts the before images back (layer-3
// records by diagram/l3_image.h) and reports what changed through the link, as the operations
// do; redoing puts the after images back. A step is taken back only while the diagram is as the
// step left it: every change goes through the journal, and a new step drops the undone ones.
//
// The history keeps at most maxSteps steps and maxBytes of them (the oldest go first). It also
// knows the state the diagram was last saved or opened in: there are unsaved changes while the
// diagram is in another state; undoing back to that one counts as unchanged.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "diagram/journal.h"
#include "diagram/records.h"
#include "diagram/scene_link.h"

// One facet of one slot that a step changed; its images lie in the step's `images`.
struct HistoryPiece {
  uint32_t key = 0;  // journalKey(kind, slot)
  uint8_t facet = 0;
  uint32_t before = 0, beforeSize = 0, after = 0, afterSize = 0;
};

struct HistoryStep {
  uint64_t serial = 0;  // the state the step leads to
  std::vector<HistoryPiece> pieces;
  std::vector<uint8_t> images;
  int32_t elementsBefore = 0, elementsAfter = 0;  // table sizes
  int32_t connectorsBefore = 0, connectorsAfter = 0;
  std::vector<LibraryChange> libraries;
  uint64_t joinKey = 0;
  size_t bytes = 0;  // what it holds
};

constexpr size_t kHistoryMaxSteps = 1000;
constexpr size_t kHistoryMaxBytes = size_t(64) << 20;
constexpr uint64_t kNeverSaved = ~uint64_t(0);

struct History {
  DiagramJournal journal;
  std::deque<HistoryStep> done;     // oldest first
  std::vector<HistoryStep> undone;  // the one undone last at the back
  uint64_t nextSerial = 1;
  uint64_t baseSerial = 0;   // the state before the oldest step kept
  uint64_t savedSerial = 0;  // the state last saved or opened, kNeverSaved when none is kept
  uint64_t joinable = 0;     // the step a next one with its key may join (0: none)
  size_t bytes = 0;          // held by done and undone
  size_t maxSteps = kHistoryMaxSteps, maxBytes = kHistoryMaxBytes;
  uint64_t commits = 0;      // steps made or joined since the history started

  History() = default;
  History(const History&) = delete;
  History& operator=(const History&) = delete;
};

// What an undo or redo changed: the slots that are live and changed, and whether the loaded
// libraries did.
struct HistoryChange {
  std::vector<int32_t> elements, connectors;
  bool libraries = false;
};

// An empty history for d, whose operations note into it from now on. saved: the diagram is as
// it was saved or opened (a new one, a file just read); otherwise it starts with unsaved changes.
void startHistory(History& h, Diagram& d, bool saved);
// The diagram stops noting into h (before it is dropped).
void stopHistory(History& h, Diagram& d);

// Turns the open journal into a step: true when the diagram changed. A step with the same join
// key as the one made right before it (none undone, saved or made between) joins it.
bool commitStep(History& h, Diagram& d);
// The key the open step joins by (set while it is open).
void setJoinKey(History& h, uint64_t key);

bool canUndo(const History& h);
bool canRedo(const History& h);
// Both commit the open journal first. False when there is nothing to take back (or forward),
// or when memory ran out while the images were put back (the history is then emptied).
bool undoStep(History& h, Diagram& d, const SceneLink* link, HistoryChange* changed = nullptr);
bool redoStep(History& h, Diagram& d, const SceneLink* link, HistoryChange* changed = nullptr);

// The diagram's state (committed) is the saved one; or no state of the history is.
void markSaved(History& h);
// Whether the committed state differs from the saved one (commit the journal first).
bool hasUnsavedChanges(const History& h);
