#pragma once
// Loaded mesh libraries: the read-only form of a mesh group that diagrams draw with. Every mesh
// of the group becomes one finished engine mesh (its parts built, turned, moved and merged into
// one buffer), with its texture, a 64 x 64 preview picture, its bounds, global size, lighting
// switch, hooks and the default element data of its mesh type. The group itself is not kept.
//
// The render context holds the built-in "global" library (floor, handles, hook marker,
// connector shapes), the "SNMP" library (shapes of discovered devices) and the diagram's list
// of libraries. Wherever a library index is expected, kSnmpLibraryIndex (0x7FFF) means the
// SNMP library.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "render/render_context.h"
#include "data/data_def.h"
#include "data/remote_access.h"
#include "meshgroup/geometry.h"
#include "meshgroup/library_block.h"
#include "meshgroup/library_check.h"
#include "meshgroup/mesh_group.h"

constexpr int kLibraryNameSize = 128;
// The name pattern of every texture the program makes from pixels or as a render target.
constexpr const char* kGeneratedTextureName = "_kjashdajkrr%i";

// An entry whose mesh draws nothing (a mesh without parts, or none that builds) has no engine
// mesh and no preview: it cannot be placed, and thumbnails leave its cell empty.
struct MeshEntry {
  char name[kMeshNameSize] = {};
  irr::scene::SMesh* mesh = nullptr;  // one reference, dropped with the library; null: empty
  int32_t textureIndex = 0;           // into the library's textures
  irr::video::ITexture* preview = nullptr;  // null where the driver has no render targets
  // The preview as a diagram file stores it, packed: taken from the file the entry came from,
  // or read back from the driver by the first save (meshgroup/library_io.h).
  mutable TextureRecord storedPreview;
  float bounds[6] = {};  // minimum X, Y, Z, maximum X, Y, Z of the merged geometry, unsized
  float size[3] = {1, 1, 1};
  uint8_t light = 1;
  int32_t hookCount = 0;
  Hook hooks[kMaxHooks];  // unscaled
  DataDef defaultData;
  RemoteAccessList defaultRemote;
};

struct MeshLibrary {
  char name[kLibraryNameSize] = {};
  std::vector<MeshEntry> entries;  // one per mesh of the group, same order
  std::vector<irr::video::ITexture*> textures;  // driver textures, same order as the group's
  // The pixels of those textures as the files store them: what a diagram file embeds, read
  // back exactly as loaded whatever the driver made of them.
  std::vector<TextureRecord> textureRecords;
  // The library as a diagram file stores it, made by the first save that needs it and kept
  // (meshgroup/library_io.h, storedForm): a loaded library never changes.
  mutable std::shared_ptr<const StoredLibrary> stored;

  MeshLibrary() = default;
  MeshLibrary(const MeshLibrary&) = delete;  // entries own engine references
  MeshLibrary& operator=(const MeshLibrary&) = delete;
};

// Lets the render context show these libraries (thumbnails, the mesh panel's names and counts)
// to the GUI. Loading or adding a library does it too.
void attachLibraryView(RenderContext& rc);

// The next generated texture name ("_kjashdajkrr" and the counter, which then counts on).
std::string nextTextureName(RenderContext& rc);

// Turns a texture record into a driver texture named name. Null when the record is not a valid
// 8-bit-per-channel or 16-bit picture (floating-point formats are refused) or the driver fails.
irr::video::ITexture* makeTexture(RenderContext& rc, const TextureRecord& t, const char* name);
// An engine mesh buffer holding these vertices and 16-bit indices (the caller owns one
// reference).
irr::scene::SMeshBuffer* makeEngineBuffer(const std::vector<Vertex>& vertices,
                                          const std::vector<uint16_t>& indices);
// An engine mesh of one such buffer, its bounding box computed (the caller owns one reference).
irr::scene::SMesh* makeEngineMesh(const PartGeometry& geometry);

// Fills lib (expected empty) from the mesh group file at path. The group needs a texture and a
// mesh; a mesh that draws something needs a texture of its own, and a mesh that draws nothing
// becomes an empty entry (meshgroup/library_check.h). On failure the entries made so far stay in
// lib; the caller destroys it. fault, when given, names the mesh that stopped the load (left
// empty when the group as a whole failed).
bool buildLibrary(RenderContext& rc, MeshLibrary& lib, const std::string& path,
                  LibraryFault* fault = nullptr);
// The same from a group already in memory.
bool buildLibraryFromGroup(RenderContext& rc, MeshLibrary& lib, const MeshGroup& group,
                           LibraryFault* fault = nullptr);

// The entry's preview drawn afresh, as loading its library draws it, and read back into out;
// the texture it was drawn into leaves the driver again. False where the driver has no render
// targets, the entry has no geometry or its pixels cannot be read back.
bool renderPreviewPixels(RenderContext& rc, const MeshLibrary& lib, int32_t entry,
                         TextureRecord& out);

// Drops every entry's mesh, frees the defaults and empties lib. The previews and the library
// textures leave the driver when asked; textures only when no scene node can still use them.
void destroyLibrary(RenderContext& rc, MeshLibrary& lib, bool removePreviews,
                    bool removeTextures);

// The built-in libraries; each fails at once when already present, and leaves none behind on
// failure.
bool loadGlobalLibrary(RenderContext& rc, const std::string& path);
bool loadSnmpLibrary(RenderContext& rc, const std::string& path);

// Appends a library built from the file at path to the diagram's list; on failure the
// half-built library is removed again, and fault (when given) names the mesh that stopped it.
// Fails when the list already holds kMaxLibraries.
bool addLibrary(RenderContext& rc, const std::string& path, LibraryFault* fault = nullptr);
// Destroys library index and moves the later ones down. Its textures stay with the driver, as
// scene nodes may still show them; its previews go.
bool removeLibrary(RenderContext& rc, int32_t index);
// Destroys every library of the diagram's list with its previews and textures (after the scene
// was cleared); the global and SNMP libraries stay.
void destroyDiagramLibraries(RenderContext& rc);
// Destroys everything, the built-in libraries too (the program is ending).
void destroyAllLibraries(RenderContext& rc);

// --- lookups (entry index, library index or kSnmpLibraryIndex); null / 0 / -1 outside ---
// Inline, so the drawing code reads thumbnails without linking the library loader.
inline MeshLibrary* libraryAt(const RenderContext& rc, int32_t library) {
  if (library == kSnmpLibraryIndex) return rc.snmpLibrary;
  if (library < 0 || size_t(library) >= rc.libraries.size()) return nullptr;
  return rc.libraries[size_t(library)];
}
inline const MeshEntry* entryOf(const MeshLibrary* lib, int32_t entry) {
  if (!lib || entry < 0 || size_t(entry) >= lib->entries.size()) return nullptr;
  return &lib->entries[size_t(entry)];
}
inline const MeshEntry* findEntry(const RenderContext& rc, int32_t entry, int32_t library) {
  return entryOf(libraryAt(rc, library), entry);
}
inline const MeshEntry* findGlobalEntry(const RenderContext& rc, int32_t entry) {
  return entryOf(rc.globalLibrary, entry);
}
// Whether an entry exists and has geometry to place.
inline bool entryPlaceable(const RenderContext& rc, int32_t entry, int32_t library) {
  const MeshEntry* e = findEntry(rc, entry, library);
  return e && e->mesh;
}
inline int32_t entryCount(const RenderContext& rc, int32_t library) {
  const MeshLibrary* lib = libraryAt(rc, library);
  return lib ? int32_t(lib->entries.size()) : 0;
}
// The texture an entry is drawn with.
irr::video::ITexture* entryTexture(const RenderContext& rc, int32_t entry, int32_t library);
irr::video::ITexture* globalEntryTexture(const RenderContext& rc, int32_t entry);
// Copies the hooks (x, y, z each) into out, at most cap of them; the hook count, -1 when the
// entry does not exist.
int32_t entryHooks(const RenderContext& rc, int32_t entry, int32_t library, float (*out)[3],
                   int32_t cap);
