#pragma once
// The mesh-group file (.m2m): version "200", little-endian, no padding. The group name, the
// mesh and texture counts, every mesh (type, name, texture, size, light, parts with their
// parameter values, hooks, data-window templates), then every texture with its name.
//
// A .m2m file is outside input: the reader checks every count against its capacity and
// against what the rest of the file can hold, every text for its terminating zero, every
// texture record for agreement of its sizes, every mesh's texture index and every part's kind,
// and leaves the group empty when anything is wrong. A part value its field does not accept
// (out of bounds, not a number) is no damage: it is kept as stored, its field marked invalid,
// and the geometry skips that part, as with a value typed wrong in the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "meshgroup/mesh_group.h"

// Reads a whole file image into g (emptied first). False, g empty, on any fault, a texture
// above kMaxTextureSide or more memory than the input's allowance covers (ByteReader) among
// them. The parameter windows of the parts are built from their kind, whatever the file
// holds, so they are bounded by the capacities (kMaxMeshes x kMaxParts), not by the file.
bool readMeshGroup(const uint8_t* data, size_t size, MeshGroup& g);

// Builds the file image; part values are written as their fields hold them, valid or not.
// False, out untouched, when the group holds something its own reader would refuse: a part
// without its value fields, a texture whose sizes disagree, or a mesh texture index that names
// no texture.
bool writeMeshGroup(const MeshGroup& g, std::vector<uint8_t>& out);

// Loads a file (a regular file only, opened without blocking, read only as far as the reader
// gets); on success remembers path as the group's file path.
bool loadMeshGroup(const std::string& path, MeshGroup& g);

// Saves to path (".m2m" appended when the fourth character from the end is not "."), through
// a temporary file renamed over the target. On success remembers the path used. False when
// the image cannot be built or the file cannot be written.
bool saveMeshGroup(MeshGroup& g, const std::string& path);

// The path a save to `path` writes.
std::string meshGroupSavePath(const std::string& path);
