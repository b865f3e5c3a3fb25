#include "diagram/history.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>

#include "diagram/diagram.h"
#include "diagram/l3_image.h"

namespace {

SlotKind kindOf(uint32_t key) { return SlotKind(key >> 31); }
int32_t slotOf(uint32_t key) { return int32_t(key & 0x7FFFFFFF); }

uint64_t currentSerial(const History& h) {
  return h.done.empty() ? h.baseSerial : h.done.back().serial;
}

size_t measure(const HistoryStep& s) {
  size_t n = sizeof(HistoryStep) + s.images.capacity() +
             s.pieces.capacity() * sizeof(HistoryPiece) +
             s.libraries.capacity() * sizeof(LibraryChange);
  for (const LibraryChange& c : s.libraries) n += c.image.capacity();
  return n;
}

void dropUndone(History& h) {
  for (const HistoryStep& s : h.undone) {
    if (s.serial == h.savedSerial) h.savedSerial = kNeverSaved;
    h.bytes -= s.bytes;
  }
  h.undone.clear();
}

void dropOldest(History& h) {
  const HistoryStep& s = h.done.front();
  if (h.savedSerial == h.baseSerial) h.savedSerial = kNeverSaved;
  h.baseSerial = s.serial;
  h.bytes -= s.bytes;
  h.done.pop_front();
}

void forgetAll(History& h) {
  h.done.clear();
  h.undone.clear();
  h.bytes = 0;
  h.joinable = 0;
}

// A piece's images, appended to a step's.
void addPiece(HistoryStep& s, uint32_t key, uint8_t facet, const uint8_t* before,
              size_t beforeSize, const uint8_t* after, size_t afterSize) {
  HistoryPiece p;
  p.key = key;
  p.facet = facet;
  p.before = uint32_t(s.images.size());
  p.beforeSize = uint32_t(beforeSize);
  s.images.insert(s.images.end(), before, before + beforeSize);
  p.after = uint32_t(s.images.size());
  p.afterSize = uint32_t(afterSize);
  s.images.insert(s.images.end(), after, after + afterSize);
  s.pieces.push_back(p);
}

bool same(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
  return an == bn && (an == 0 || std::memcmp(a, b, an) == 0);
}

// The step the journal describes; empty (no pieces, same tables, no libraries) when nothing
// changed.
HistoryStep stepOfJournal(const DiagramJournal& j, const Diagram& d) {
  HistoryStep s;
  s.elementsBefore = j.elementCapacity;
  s.connectorsBefore = j.connectorCapacity;
  s.elementsAfter = d.elementCapacity();
  s.connectorsAfter = d.connectorCapacity();
  ByteWriter now;
  for (const JournalSlot& js : j.slots) {
    for (int f = 0; f < kFacetCount; ++f) {
      if (!hasFacet(js.kind, f)) continue;
      now.buf.clear();
      writeFacet(now, d, js.kind, js.slot, Facet(f));
      const uint8_t* before = j.images.buf.data() + js.offset[f];
      if (same(before, js.size[f], now.buf.data(), now.buf.size())) continue;
      addPiece(s, journalKey(js.kind, js.slot), uint8_t(f), before, js.size[f], now.buf.data(),
               now.buf.size());
    }
  }
  s.libraries = j.libraries;
  s.joinKey = j.joinKey;
  return s;
}

bool empty(const HistoryStep& s) {
  return s.pieces.empty() && s.libraries.empty() && s.elementsBefore == s.elementsAfter &&
         s.connectorsBefore == s.connectorsAfter;
}

// b, which came right after a, joined into a: each facet goes from a's before to b's after.
void join(HistoryStep& a, const HistoryStep& b) {
  struct Span {
    const std::vector<uint8_t>* images;
    uint32_t at, size;
  };
  std::map<std::pair<uint32_t, uint8_t>, std::pair<Span, Span>> pieces;
  for (const HistoryPiece& p : a.pieces)
    pieces[{p.key, p.facet}] = {{&a.images, p.before, p.beforeSize},
                                {&a.images, p.after, p.afterSize}};
  for (const HistoryPiece& p : b.pieces) {
    auto [at, fresh] = pieces.try_emplace({p.key, p.facet});
    if (fresh) at->second.first = {&b.images, p.before, p.beforeSize};
    at->second.second = {&b.images, p.after, p.afterSize};
  }
  HistoryStep joined;
  for (const auto& [key, span] : pieces) {
    const uint8_t* before = span.first.images->data() + span.first.at;
    const uint8_t* after = span.second.images->data() + span.second.at;
    if (same(before, span.first.size, after, span.second.size)) continue;
    addPiece(joined, key.first, key.second, before, span.first.size, after, span.second.size);
  }
  joined.elementsBefore = a.elementsBefore;
  joined.connectorsBefore = a.connectorsBefore;
  joined.elementsAfter = b.elementsAfter;
  joined.connectorsAfter = b.connectorsAfter;
  joined.libraries = a.libraries;
  joined.libraries.insert(joined.libraries.end(), b.libraries.begin(), b.libraries.end());
  joined.joinKey = a.joinKey;
  a = std::move(joined);
}

// ---- Putting images back ----

struct Touched {
  SlotKind kind;
  int32_t slot;
  bool wasLive = false;
  uint32_t facets = 0;  // bits of the facets put back
};

bool liveSlot(const Diagram& d, SlotKind kind, int32_t slot) {
  return kind == kSlotElement ? liveElement(d, slot) != nullptr
                              : liveConnector(d, slot) != nullptr;
}

bool libraryChange(Diagram& d, const SceneLink* link, const LibraryChange& c, bool insert) {
  if (!link) return true;
  if (insert) {
    if (!link->insertLibrary || !link->insertLibrary(link->context, c.index, c.image))
      return false;
    clipboardLibraryInserted(d, c.index);
    return true;
  }
  if (link->removeLibrary && !link->removeLibrary(link->context, c.index)) return false;
  clipboardLibraryRemoved(d, c.index);
  return true;
}

// Loads (insert) or unloads the libraries the step changes in this direction: forward, the
// ones it added are loaded and the ones it removed unloaded; backward the other way round, in
// reverse order.
bool libraries(Diagram& d, const SceneLink* link, const HistoryStep& s, bool forward,
               bool insert) {
  const size_t n = s.libraries.size();
  for (size_t k = 0; k < n; ++k) {
    const LibraryChange& c = s.libraries[forward ? k : n - 1 - k];
    if ((c.added == forward) == insert && !libraryChange(d, link, c, insert)) return false;
  }
  return true;
}

void settleRecords(Diagram& d, const std::vector<Touched>& touched) {
  for (const Touched& t : touched) {
    if (t.kind == kSlotElement) {
      Element& e = *elementSlot(d, t.slot);
      e.id = kElementIdBase + t.slot;
      e.editable = e.layer == d.currentLayer;
      e.remoteAccess.element = &e;
      if (!e.inUse) {
        e.selected = 0;
        e.hooksShown = 0;
        if (t.wasLive) ++e.generation;
        d.firstFreeElement = std::min(d.firstFreeElement, t.slot);
      }
    } else {
      Connector& c = *connectorSlot(d, t.slot);
      c.id = kConnectorIdBase + t.slot;
      c.editable = c.layer == d.currentLayer;
      for (ConnectorPoint& p : c.points) p.selected = 0;
      if (!c.inUse) {
        c.selected = 0;
        d.firstFreeConnector = std::min(d.firstFreeConnector, t.slot);
      }
    }
  }
}

// The scene learns what changed: removals first, then elements, then every connector whose
// record or ends moved, each once. A connector's data shows too: the port names at its ends.
void showChanges(Diagram& d, const SceneLink* link, const std::vector<Touched>& touched,
                 HistoryChange* changed) {
  constexpr uint32_t kShown = (1u << kFacetBody) | (1u << kFacetPlace);
  constexpr uint32_t kConnectorShown = kShown | (1u << kFacetData);
  for (const Touched& t : touched) {
    if (!t.wasLive || liveSlot(d, t.kind, t.slot)) continue;
    if (t.kind == kSlotConnector) linkConnector(link, d, *connectorSlot(d, t.slot), kConnectorRemoved);
  }
  for (const Touched& t : touched) {
    if (!t.wasLive || liveSlot(d, t.kind, t.slot)) continue;
    if (t.kind == kSlotElement) linkElement(link, d, *elementSlot(d, t.slot), kElementRemoved);
  }
  std::vector<int32_t> rebuild;
  for (const Touched& t : touched) {
    if (!liveSlot(d, t.kind, t.slot)) continue;
    if (changed) (t.kind == kSlotElement ? changed->elements : changed->connectors).push_back(t.slot);
    if (t.kind == kSlotConnector) {
      if (!t.wasLive || (t.facets & kConnectorShown)) rebuild.push_back(t.slot);
      continue;
    }
    const Element& e = *elementSlot(d, t.slot);
    if (!t.wasLive || (t.facets & (1u << kFacetBody))) linkElement(link, d, e, kElementBuilt);
    else if (t.facets & (1u << kFacetPlace)) linkElement(link, d, e, kElementPlaced);
    else continue;
    rebuild.insert(rebuild.end(), e.connectors.begin(), e.connectors.end());
  }
  std::sort(rebuild.begin(), rebuild.end());
  rebuild.erase(std::unique(rebuild.begin(), rebuild.end()), rebuild.end());
  for (int32_t c : rebuild)
    if (const Connector* k = liveConnector(d, c)) linkConnector(link, d, *k, kConnectorBuilt);
}

bool apply(Diagram& d, const SceneLink* link, const HistoryStep& s, bool forward,
           HistoryChange* changed) {
  const int32_t elements = forward ? s.elementsAfter : s.elementsBefore;
  const int32_t connectors = forward ? s.connectorsAfter : s.connectorsBefore;
  if (!growElementTable(d, elements) || !growConnectorTable(d, connectors)) return false;
  if (!libraries(d, link, s, forward, true)) return false;

  std::vector<Touched> touched;
  std::unordered_map<uint32_t, size_t> at;
  std::vector<L3Target> l3Elements, l3Connectors;
  for (const HistoryPiece& p : s.pieces) {
    const SlotKind kind = kindOf(p.key);
    const int32_t slot = slotOf(p.key);
    auto [it, fresh] = at.try_emplace(p.key, touched.size());
    if (fresh) touched.push_back({kind, slot, liveSlot(d, kind, slot), 0});
    touched[it->second].facets |= 1u << p.facet;
    const uint8_t* image = s.images.data() + (forward ? p.after : p.before);
    const size_t size = forward ? p.afterSize : p.beforeSize;
    if (p.facet == kFacetL3) {
      (kind == kSlotElement ? l3Elements : l3Connectors).push_back({slot, image, size});
      continue;
    }
    ByteReader in(image, size);
    if (!readFacet(in, d, kind, slot, Facet(p.facet))) return false;
  }
  if ((!l3Elements.empty() || !l3Connectors.empty()) && !restoreL3(d, l3Elements, l3Connectors))
    return false;
  if (!libraries(d, link, s, forward, false)) return false;
  settleRecords(d, touched);
  if (changed) changed->libraries = !s.libraries.empty();
  // The scene lets go of what goes before the tables let go of the slots that grew with it.
  showChanges(d, link, touched, changed);
  shrinkElementTable(d, elements);
  shrinkConnectorTable(d, connectors);
  return true;
}

// Puts the step back in either direction, with the journal off (putting images back is no
// change of its own).
bool move(History& h, Diagram& d, const SceneLink* link, const HistoryStep& s, bool forward,
          HistoryChange* changed) {
  DiagramJournal* j = d.journal;
  d.journal = nullptr;
  bool ok = false;
  try {
    ok = apply(d, link, s, forward, changed);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  d.journal = j;
  h.joinable = 0;
  if (!ok) {
    // Part of a step may be back: no step can be trusted to fit the diagram any more.
    forgetAll(h);
    h.baseSerial = h.nextSerial++;
    h.savedSerial = kNeverSaved;
  }
  return ok;
}

}  // namespace

void startHistory(History& h, Diagram& d, bool saved) {
  clearJournal(h.journal);
  forgetAll(h);
  h.baseSerial = h.nextSerial++;
  h.savedSerial = saved ? h.baseSerial : kNeverSaved;
  h.commits = 0;
  d.journal = &h.journal;
}

void stopHistory(History& h, Diagram& d) {
  if (d.journal == &h.journal) d.journal = nullptr;
  clearJournal(h.journal);
  forgetAll(h);
}

void setJoinKey(History& h, uint64_t key) { h.journal.joinKey = key; }

bool commitStep(History& h, Diagram& d) {
  DiagramJournal& j = h.journal;
  if (!j.open) return false;
  if (j.lost) {
    clearJournal(j);
    forgetAll(h);
    h.baseSerial = h.nextSerial++;
    h.savedSerial = kNeverSaved;
    ++h.commits;
    return true;
  }
  HistoryStep s;
  try {
    s = stepOfJournal(j, d);
  } catch (const std::bad_alloc&) {
    j.lost = true;
    return commitStep(h, d);
  }
  clearJournal(j);
  if (empty(s)) return false;
  const bool wasUndone = !h.undone.empty();
  dropUndone(h);
  ++h.commits;
  if (s.joinKey != 0 && !wasUndone && !h.done.empty() && h.joinable == h.done.back().serial &&
      h.done.back().joinKey == s.joinKey && h.savedSerial != h.done.back().serial) {
    HistoryStep& last = h.done.back();
    h.bytes -= last.bytes;
    join(last, s);
    last.serial = h.nextSerial++;
    last.images.shrink_to_fit();
    last.bytes = measure(last);
    h.bytes += last.bytes;
    h.joinable = last.serial;
    if (empty(last)) {  // the notches cancelled each other out
      h.bytes -= last.bytes;
      h.done.pop_back();
      h.joinable = 0;
    }
    return true;
  }
  s.serial = h.nextSerial++;
  s.images.shrink_to_fit();
  s.pieces.shrink_to_fit();
  s.bytes = measure(s);
  h.bytes += s.bytes;
  h.done.push_back(std::move(s));
  h.joinable = h.done.back().serial;
  while (!h.done.empty() && (h.done.size() > h.maxSteps || h.bytes > h.maxBytes)) dropOldest(h);
  return true;
}

bool canUndo(const History& h) { return !h.done.empty(); }
bool canRedo(const History& h) { return !h.undone.empty(); }

namespace {

// The last step of `from` put back in the direction, then kept at the end of `to`.
template <typename From, typename To>
bool step(History& h, Diagram& d, const SceneLink* link, HistoryChange* changed, From& from,
          To& to, bool forward) {
  commitStep(h, d);
  if (from.empty()) return false;
  HistoryStep s = std::move(from.back());
  from.pop_back();
  const bool ok = move(h, d, link, s, forward, changed);
  if (ok) to.push_back(std::move(s));
  return ok;
}

}  // namespace

bool undoStep(History& h, Diagram& d, const SceneLink* link, HistoryChange* changed) {
  return step(h, d, link, changed, h.done, h.undone, false);
}

bool redoStep(History& h, Diagram& d, const SceneLink* link, HistoryChange* changed) {
  return step(h, d, link, changed, h.undone, h.done, true);
}

void markSaved(History& h) { h.savedSerial = currentSerial(h); }

bool hasUnsavedChanges(const History& h) { return currentSerial(h) != h.savedSerial; }
