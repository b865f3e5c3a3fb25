#include "diagram/journal.h"

#include <new>

#include "diagram/diagram.h"
#include "diagram/l3_image.h"

namespace {

void openIfClosed(DiagramJournal& j, const Diagram& d) {
  if (j.open) return;
  j.open = true;
  j.elementCapacity = d.elementCapacity();
  j.connectorCapacity = d.connectorCapacity();
}

bool inTable(const Diagram& d, SlotKind kind, int32_t slot) {
  return kind == kSlotElement ? elementSlot(d, slot) != nullptr
                              : connectorSlot(d, slot) != nullptr;
}

// The slot's images, taken the first time it is noted. Its entry, or null.
JournalSlot* capture(DiagramJournal& j, const Diagram& d, SlotKind kind, int32_t slot) {
  if (!inTable(d, kind, slot)) return nullptr;
  const uint32_t key = journalKey(kind, slot);
  const auto at = j.where.find(key);
  if (at != j.where.end()) return &j.slots[at->second];
  JournalSlot s;
  s.kind = kind;
  s.slot = slot;
  for (int f = 0; f < kFacetCount; ++f) {
    if (!hasFacet(kind, f)) continue;
    s.offset[f] = uint32_t(j.images.buf.size());
    writeFacet(j.images, d, kind, slot, Facet(f));
    s.size[f] = uint32_t(j.images.buf.size()) - s.offset[f];
  }
  j.where.emplace(key, uint32_t(j.slots.size()));
  j.slots.push_back(s);
  return &j.slots.back();
}

void note(Diagram& d, SlotKind kind, int32_t slot) {
  if (!d.journal) return;
  DiagramJournal& j = *d.journal;
  try {
    openIfClosed(j, d);
    JournalSlot* s = capture(j, d, kind, slot);
    if (!s || s->neighbours) return;
    s->neighbours = true;
    L3Neighbours n;
    l3Neighbours(d, kind, slot, n);
    for (int32_t e : n.elements) capture(j, d, kSlotElement, e);
    for (int32_t c : n.connectors) capture(j, d, kSlotConnector, c);
  } catch (const std::bad_alloc&) {
    // Without memory the step cannot be kept: the history learns of it when it commits.
    j.open = true;
    j.lost = true;
  }
}

}  // namespace

void clearJournal(DiagramJournal& j) {
  j.open = false;
  j.lost = false;
  j.elementCapacity = j.connectorCapacity = 0;
  j.slots.clear();
  j.where.clear();
  j.images.buf.clear();
  j.libraries.clear();
  j.joinKey = 0;
}

void noteElement(Diagram& d, int32_t slot) { note(d, kSlotElement, slot); }
void noteConnector(Diagram& d, int32_t slot) { note(d, kSlotConnector, slot); }

void noteTables(Diagram& d) {
  if (d.journal) openIfClosed(*d.journal, d);
}

namespace {

void noteLibrary(Diagram& d, bool added, int32_t index, std::vector<uint8_t> image) {
  if (!d.journal) return;
  DiagramJournal& j = *d.journal;
  openIfClosed(j, d);
  if (image.empty()) {
    j.lost = true;
    return;
  }
  try {
    LibraryChange c;
    c.added = added;
    c.index = index;
    c.image = std::move(image);
    j.libraries.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    j.lost = true;
  }
}

}  // namespace

void noteLibraryAdded(Diagram& d, const SceneLink* link, int32_t index) {
  if (!d.journal) return;
  std::vector<uint8_t> image;
  try {
    if (!linkLibraryImage(link, index, image)) image.clear();
  } catch (const std::bad_alloc&) {
    image.clear();
  }
  noteLibrary(d, true, index, std::move(image));
}

void noteLibraryRemoved(Diagram& d, int32_t index, std::vector<uint8_t> image) {
  noteLibrary(d, false, index, std::move(image));
}
