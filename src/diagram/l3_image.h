#pragma once
// Layer-3 records in the undo history's images, and putting a step's worth of them back.
//
// An element's image holds its device (its fields and every interface with its key and
// addresses, in the device's order) or its network (its address entries and the interfaces
// attached to it, in order, each named by the slot of its device's element and its key). A
// connector's image names the interface it carries the same way, or holds the whole interface
// when no device lists it. Interfaces are named by key (data/l3.h), not by their place in their
// device's list, so removing one interface leaves the images of the others' carriers and
// networks as they were.
//
// A change of one record's layer-3 data changes the images of its neighbours only: the
// connectors carrying its interfaces and the elements whose devices or networks those join.
#include <cstdint>
#include <vector>

#include "common/byte_io.h"
#include "diagram/records.h"
#include "diagram/slot_image.h"

void writeElementL3Image(ByteWriter& out, const Diagram& d, int32_t slot);
void writeConnectorL3Image(ByteWriter& out, const Diagram& d, int32_t slot);

// The layer-3 neighbours of a slot, as they are now.
struct L3Neighbours {
  std::vector<int32_t> elements, connectors;
};
void l3Neighbours(const Diagram& d, SlotKind kind, int32_t slot, L3Neighbours& out);

// A slot and the layer-3 image it is to have.
struct L3Target {
  int32_t slot = -1;
  const uint8_t* image = nullptr;
  size_t size = 0;
};

// Gives the elements and connectors listed the layer-3 records of their images, all at once:
// their records are made anew, and the records of every other slot, whose images the step did
// not change, are linked to the new ones where they were linked to the old. False, and nothing
// changed, on an image cut short or when memory runs out.
bool restoreL3(Diagram& d, const std::vector<L3Target>& elements,
               const std::vector<L3Target>& connectors);
