#pragma once
// The diagram's loaded libraries in and out of the library block of the diagram file
// (meshgroup/library_block.h): engine meshes, textures and previews to their stored form and
// back.
#include <vector>

#include "common/byte_io.h"
#include "meshgroup/library_block.h"
#include "meshgroup/mesh_library.h"

// A driver texture's pixels read back into a record (its own colour format, rows top to
// bottom); false when the driver cannot give them (a texture of the NULL driver, a format a
// record cannot hold).
bool readTextureBack(irr::video::ITexture* tex, TextureRecord& out);

// The stored form of one loaded library. A preview the driver cannot read back (no render
// targets, an unreadable format) is stored as a plain grey picture of the preview's size.
bool storeLibrary(const MeshLibrary& lib, StoredLibrary& out);
// The stored form of a loaded library, made by storeLibrary at its first save and kept: a
// loaded library never changes. Null when it cannot be stored.
const StoredLibrary* storedForm(const MeshLibrary& lib);

// Builds a loaded library from its stored form: one engine mesh per entry with a buffer per
// stored buffer, every texture and preview a driver texture under a generated name. False
// (lib emptied, its textures gone again) when a texture cannot be made.
bool restoreLibrary(RenderContext& rc, const StoredLibrary& stored, MeshLibrary& lib);

// Writes the diagram's library list. False, nothing written, when a library cannot be stored.
bool writeLoadedLibraries(const RenderContext& rc, ByteWriter& out);

// Loaded library index as a library block of its own (what the diagram's undo history keeps of
// a library it added or removed); and such an image loaded again as library index, the later
// ones moving up. False when there is no such library, or the image cannot be made or read.
bool loadedLibraryImage(const RenderContext& rc, int32_t index, std::vector<uint8_t>& out);
bool insertLibraryImage(RenderContext& rc, int32_t index, const std::vector<uint8_t>& image);

// Replaces the diagram's library list by the block read from in (file version given). The
// libraries loaded before are destroyed first; on any failure the list is left empty.
bool readLoadedLibraries(RenderContext& rc, ByteReader& in, int32_t version);
