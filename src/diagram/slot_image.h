#pragma once
// The images the undo history keeps of a slot. A record is imaged in parts that change on their
// own ("facets"), so a step keeps only the parts it changed: a drag the placement, a rename the
// body, a data window the data, a delete the body, the links and the layer-3 record (a freed
// slot keeps its data and commands until it is reused, so those stay out of a delete's step).
//
// Images are exact: reading one back puts every field that saving, drawing or a later operation
// reads as it was, the bytes past the end of a data field's text included (the file keeps
// them). What only the screen keeps is no part of an image: selected flags, shown hooks and
// point handles, whether an item can be picked; "editable" follows from the layer.
//
// Images are the program's own, made and read in one run: nothing checks them the way a file
// is checked, beyond never reading past their end.
#include <cstddef>
#include <cstdint>

#include "common/byte_io.h"
#include "diagram/records.h"

enum SlotKind : uint8_t { kSlotElement = 0, kSlotConnector = 1 };

enum Facet : uint8_t {
  kFacetBody = 0,    // in use, mesh, name, look, layer, hooks, 3D text; a connector's ends and look
  kFacetPlace = 1,   // position, rotation, scale; a connector's points
  kFacetLinks = 2,   // an element's bindings and the connectors at its ends
  kFacetData = 3,    // the data definition
  kFacetRemote = 4,  // an element's remote-access list
  kFacetL3 = 5,      // the layer-3 record (diagram/l3_image.h)
};
constexpr int kFacetCount = 6;

// Elements have every facet; connectors body, place, data and layer-3.
constexpr bool hasFacet(SlotKind kind, int f) {
  return kind == kSlotElement || (f != kFacetLinks && f != kFacetRemote);
}

// Appends the image of a facet of a slot inside the table.
void writeFacet(ByteWriter& out, const Diagram& d, SlotKind kind, int32_t slot, Facet f);

// Puts a facet back into a slot inside the table (layer-3 images go through restoreL3 of
// diagram/l3_image.h, which needs all of a step's at once). False on an image cut short; the
// slot may then hold part of it.
bool readFacet(ByteReader& in, Diagram& d, SlotKind kind, int32_t slot, Facet f);

// ---- Pieces the layer-3 images share ----
void writeImageString(ByteWriter& out, const std::string& s);
bool readImageString(ByteReader& in, std::string& s);
void writeImageVec(ByteWriter& out, const Vec3& v);
Vec3 readImageVec(ByteReader& in);
