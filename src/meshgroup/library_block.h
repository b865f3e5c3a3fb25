#pragma once
// The mesh libraries as a diagram file embeds them, so a diagram opens without its .m2m files:
// u32 library count, then per library its name (char[128]), s32 entry count and the entries,
// s32 texture count and the texture records. An entry holds its name (char[128]), u32 buffer
// count, per buffer u32 vertex count, u32 index count, the vertices (36 bytes each: position,
// normal, ARGB colour, u, v) and the 16-bit indices; s32 texture index, the preview picture as
// a texture record (kPreviewSize square), the bounds (6 x f32), global size (3 x f32), u8
// light, s32 hook count and
// the hooks (3 x f32 each), then the default data definition and the default remote-access
// list. Files of version 204 and older hold instead of those two, twice, a u8 flag followed
// when it is 1 by a window record; both are skipped and the entry gets empty defaults.
//
// No engine types: the loaded libraries convert to and from this form (meshgroup/library_io.h).
#include <cstdint>
#include <vector>

#include "common/byte_io.h"
#include "data/data_def.h"
#include "data/remote_access.h"
#include "meshgroup/geometry.h"
#include "meshgroup/mesh_group.h"

// The first diagram file version whose entries store default data and commands.
constexpr int32_t kLibraryDefaultsVersion = 205;
// The most libraries a diagram holds; a library holds at most kMaxMeshes entries and
// kMaxTextures textures, as a mesh group does.
constexpr int kMaxLibraries = 256;
// The side of an entry's square preview picture.
constexpr int kPreviewSize = 64;

struct StoredBuffer {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

struct StoredEntry {
  char name[kMeshNameSize] = {};
  std::vector<StoredBuffer> buffers;
  int32_t textureIndex = 0;
  TextureRecord preview;
  float bounds[6] = {};
  float size[3] = {1, 1, 1};
  uint8_t light = 1;
  int32_t hookCount = 0;
  Hook hooks[kMaxHooks];
  DataDef defaultData;
  RemoteAccessList defaultRemote;
};

struct StoredLibrary {
  char name[128] = {};
  std::vector<StoredEntry> entries;
  std::vector<TextureRecord> textures;
};

// Writes the block in the current form. False (nothing written) when there are more than
// kMaxLibraries libraries or a library has more than kMaxMeshes entries or kMaxTextures
// textures, a texture or preview record is not a valid texture or a preview not kPreviewSize
// square, a buffer has more than 65536 vertices, or a hook count lies outside 0..64.
bool writeLibraryBlock(ByteWriter& out, const std::vector<StoredLibrary>& libs);
// The same of libraries kept elsewhere (none null).
bool writeLibraryBlock(ByteWriter& out, const std::vector<const StoredLibrary*>& libs);

// Reads the block of a file of the given version into libs (emptied first). Outside input: a
// count beyond its capacity (above) or what the rest of the input can hold, a text without its
// zero, a buffer of more than 65536 vertices, an index count not a multiple of three or an
// index past its buffer's vertices, a texture index that names none of the library's
// textures, a preview of another size, a hook count outside 0..64, a damaged texture record,
// data definition, remote-access list or old window, or more memory than the input's
// allowance covers fails the whole block: false, libs empty.
bool readLibraryBlock(ByteReader& in, int32_t version, std::vector<StoredLibrary>& libs);
