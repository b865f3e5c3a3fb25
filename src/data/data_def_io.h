#pragma once
// Stored form of a DataDef, as the diagram file and the mesh library block hold it:
// s32 field count, then per field s32 kind, s32 id, label char[256] and the value of its kind
// (Integer: s32 low, high, value; Text: s32 capacity, u8 multiline, s32 lines, the whole text
// buffer; IPv4: 4 address bytes, u8 mask; IPv6: 8 x u16 groups, u8 prefix; Options: s32 count,
// s32 selected, count x 32-byte option texts).
#include "common/byte_io.h"
#include "data/data_def.h"

void writeDataDef(ByteWriter& w, const DataDef& def);

// Replaces def with the stored one. Fails (def empty, reader failed) on a short read, a count
// that the rest of the input cannot hold, an unknown kind, an id below 1 or used twice, an
// unterminated label, text or option, a multiline flag other than 0 or 1, a mask above 32, a
// prefix above 128, an option count outside 1..8 or a selection outside the options.
bool readDataDef(ByteReader& r, DataDef& def);
