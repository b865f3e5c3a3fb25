#pragma once
// The open step of the undo history: the image of every slot the operations touched since it
// opened, taken before the slot's first change, and the mesh libraries added and removed.
//
// The model's operations call noteElement / noteConnector before they change a slot, and
// noteTables before a table grows; code outside the model that writes into a record (a window
// editing an element's data) notes it first as well. Noting is cheap when the slot is already
// noted and does nothing while the diagram has no journal. A slot noted for itself stands for
// its layer-3 neighbours too (diagram/l3_image.h), which a change of its layer-3 record changes
// with it. The history (diagram/history.h) turns the journal into a step.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/byte_io.h"
#include "diagram/records.h"
#include "diagram/scene_link.h"
#include "diagram/slot_image.h"

struct JournalSlot {
  SlotKind kind = kSlotElement;
  int32_t slot = -1;
  bool neighbours = false;  // its layer-3 neighbours are noted too
  uint32_t offset[kFacetCount] = {}, size[kFacetCount] = {};  // its images in `images`
};

// A library the step added at index, or removed from there, with its stored image.
struct LibraryChange {
  bool added = false;
  int32_t index = 0;
  std::vector<uint8_t> image;
};

struct DiagramJournal {
  bool open = false;
  // Something changed that the journal could not keep (no memory, a library without an
  // image): the step cannot be taken back, nor anything before it.
  bool lost = false;
  int32_t elementCapacity = 0, connectorCapacity = 0;  // the tables when it opened
  std::vector<JournalSlot> slots;
  std::unordered_map<uint32_t, uint32_t> where;  // slot key -> position in slots
  ByteWriter images;
  std::vector<LibraryChange> libraries;
  // Steps with the same key, one right after the other, become one (the notches of one lift of
  // the wheel); 0 never joins.
  uint64_t joinKey = 0;
};

constexpr uint32_t journalKey(SlotKind kind, int32_t slot) {
  return (uint32_t(kind) << 31) | (uint32_t(slot) & 0x7FFFFFFF);
}

// Empties the journal; the next note opens it again.
void clearJournal(DiagramJournal& j);

void noteElement(Diagram& d, int32_t slot);
void noteConnector(Diagram& d, int32_t slot);
void noteTables(Diagram& d);
// The application added loaded library index (the link gives its image). removeMeshGroup takes
// the image of a library before it unloads it and notes the removal once it is done (an empty
// image: one that could not be taken, so the removal cannot be taken back).
void noteLibraryAdded(Diagram& d, const SceneLink* link, int32_t index);
void noteLibraryRemoved(Diagram& d, int32_t index, std::vector<uint8_t> image);
