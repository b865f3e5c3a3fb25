#pragma once
// The stored texture record: width, height, then either a packed record (marker 10, colour
// format, raw size, packed size, zlib stream) or a raw one (colour format, size, pixels). The
// mesh-group file uses it, and so does the mesh library block of the diagram file.
#include "common/byte_io.h"
#include "meshgroup/mesh_group.h"

// Reads one record into out. Fails (out emptied) on a short record, a colour format with no
// known pixel size, a zero width or height or one above kMaxTextureSide, a size that
// disagrees with width x height x pixel size, a packed size larger than the rest of the input,
// a raw size no zlib stream of that packed size can unpack to or that the input's allowance
// does not cover (ByteReader::spend), or a stream that does not unpack to exactly the raw
// size. Never unpacks more than the raw size.
bool readTextureRecord(ByteReader& in, TextureRecord& out);

// Writes the record packed with zlib (default level, window bits 15, memory level 8), or raw
// when packing fails. False (nothing written) when the record is not a valid texture.
bool writeTextureRecord(ByteWriter& out, const TextureRecord& t);

// Packs the pixels into t.packed, the stream writeTextureRecord writes. False (t unchanged)
// when t is not a valid texture or packing fails.
bool packTextureRecord(TextureRecord& t);
