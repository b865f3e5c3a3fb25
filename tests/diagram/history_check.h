#pragma once
// The rule every step of the undo history keeps: after "do, undo" the diagram saves to the
// bytes it saved to before the step, after "do, undo, redo" to the bytes after it, and every
// slot's image (which also holds what the file leaves out: interfaces no connector carries,
// the lists of networks) is back too. Checked twice over, so that a redo leaves a step that
// can be undone again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagram/history.h"
#include "diagram/slot_image.h"
#include "files/diagram_file.h"

namespace history_check {

// Everything a step may change: the saved file, every facet of every slot, and whatever the
// test adds (the loaded libraries of a test link).
struct State {
  std::vector<uint8_t> file;
  std::vector<std::vector<uint8_t>> slots;
  std::vector<uint8_t> extra;
  bool operator==(const State&) const = default;
};

inline State stateOf(const Diagram& d, const std::vector<StoredLibrary>& libraries,
                     const std::function<std::vector<uint8_t>()>& extra) {
  State s;
  if (!encodeDiagram(d, libraries, s.file)) s.file = {0xEE};  // never equal to a real file
  for (int k = 0; k < 2; ++k) {
    const SlotKind kind = k ? kSlotConnector : kSlotElement;
    const int32_t n = k ? d.connectorCapacity() : d.elementCapacity();
    for (int32_t slot = 0; slot < n; ++slot) {
      ByteWriter w;
      for (int f = 0; f < kFacetCount; ++f)
        if (hasFacet(kind, f)) writeFacet(w, d, kind, slot, Facet(f));
      s.slots.push_back(std::move(w.buf));
    }
  }
  if (extra) s.extra = extra();
  return s;
}

inline std::string difference(const State& want, const State& got) {
  if (want.file != got.file) return "the saved file differs";
  if (want.slots.size() != got.slots.size()) return "the tables have another size";
  for (size_t i = 0; i < want.slots.size(); ++i)
    if (want.slots[i] != got.slots[i]) return "slot image " + std::to_string(i) + " differs";
  return "the libraries differ";
}

// act makes the step (it may commit parts of it that join); the history must be attached to d
// and the diagram saved at its start.
inline ::testing::AssertionResult undoesExactly(
    History& h, Diagram& d, const SceneLink* link, const std::function<void()>& act,
    const std::vector<StoredLibrary>& libraries = {},
    const std::function<std::vector<uint8_t>()>& extra = {}) {
  commitStep(h, d);
  markSaved(h);
  const State before = stateOf(d, libraries, extra);
  const size_t steps = h.done.size();
  act();
  if (!commitStep(h, d) && h.done.size() == steps)
    return ::testing::AssertionFailure() << "no step was made";
  if (h.done.size() != steps + 1) return ::testing::AssertionFailure() << "not one step";
  const State after = stateOf(d, libraries, extra);
  if (after == before) return ::testing::AssertionFailure() << "the step changed nothing";
  if (!hasUnsavedChanges(h)) return ::testing::AssertionFailure() << "not marked as changed";
  for (int round = 0; round < 2; ++round) {
    if (!undoStep(h, d, link)) return ::testing::AssertionFailure() << "undo refused";
    const State undone = stateOf(d, libraries, extra);
    if (!(undone == before))
      return ::testing::AssertionFailure() << "after undo " << difference(before, undone);
    if (hasUnsavedChanges(h)) return ::testing::AssertionFailure() << "undo left it changed";
    if (!redoStep(h, d, link)) return ::testing::AssertionFailure() << "redo refused";
    const State redone = stateOf(d, libraries, extra);
    if (!(redone == after))
      return ::testing::AssertionFailure() << "after redo " << difference(after, redone);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace history_check
