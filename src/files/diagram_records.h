#pragma once
// The element and connector records of the diagram file (.m2d), one slot at a time.
//
// Element (version 205): u8 inUse (0: a free slot, nothing follows; 1: live), s32 meshRef,
// name char[128], u8 name position, position, rotation and scale (3 x f32 each), colour
// (3 x s32), s32 id, s32 layer, bounds (6 x f32), s32 hook count and the hooks (3 x f32 each),
// s32 layer-3 kind with the device record for kind 2, s32 binding count and per binding the
// other element's id, own hook and other hook (s32 each), the data definition, the
// remote-access list, s32 text length (its zero included, 0 for no text), the text, and when
// there is one its offset and rotation (6 x f32).
//
// Connector (version 205): u8 inUse, s32 id, s32 type, s32 layer, per end a u8 presence flag
// followed when it is 1 by the element's id and the hook (s32 each), s32 point count and the
// points (3 x f32 each), colour (3 x s32), f32 width, the data definition, u8 interface flag
// and when it is 1 the interface record.
//
// Versions 201 and 204 have no layer-3 kind; from the data definition on, an element holds
// instead its old property window (u8 presence flag, then the stored window), whose 3D-text
// area gives the element its text; a connector likewise holds a window, which is skipped.
//
// A binding is written once, by the element with the higher slot; reading the lower slot
// first restores both entries. Ids are never taken from the file: a record's id follows from
// its slot, a reference to an element from the low 16 bits of the id stored.
#include <cstdint>

#include "common/byte_io.h"
#include "diagram/records.h"

constexpr int32_t kDiagramVersion = 205;     // written
constexpr int32_t kDiagramOldVersion = 204;  // read, like 201

// Appends the record of the slot: a lone 0 byte for a free slot. False when the record holds
// what the format cannot carry (a hook count outside 0..64, a point count outside 0..16).
bool writeElementRecord(ByteWriter& out, const Diagram& d, int32_t slot);
bool writeConnectorRecord(ByteWriter& out, const Diagram& d, int32_t slot);

// Reads the record of a free slot of d. Elements are read in slot order before any connector, so
// every reference points at a slot that is already complete. False on any fault: a short read, an
// inUse byte other than 0 and 1, a text without its zero, a count beyond its capacity or the bytes
// left, a name position, layer, layer-3 kind or connector type outside its values, a binding that
// names a slot that is not a lower live element, an invalid hook, or closes a loop, a connector
// end that names no live element or the same element as the other end, an interface on a connector
// that does not join a device to a network, or a damaged data definition, remote-access list,
// layer-3 record or old window. The diagram may then hold part of the record; the caller discards
// it.
bool readElementRecord(ByteReader& in, int32_t version, Diagram& d, int32_t slot);
bool readConnectorRecord(ByteReader& in, int32_t version, Diagram& d, int32_t slot);
