#include "files/top_view_libraries.h"

#include <cstring>
#include <set>

#include "meshgroup/library_io.h"
#include "meshgroup/mesh_library.h"

namespace {

// Every pixel the same: the placeholder of a preview that was never drawn.
bool blank(const TextureRecord& t) {
  const uint32_t bpp = textureBytesPerPixel(t.format);
  if (!textureRecordValid(t) || bpp == 0) return true;
  for (size_t i = bpp; i < t.pixels.size(); i += bpp)
    if (std::memcmp(&t.pixels[i], &t.pixels[0], bpp) != 0) return false;
  return true;
}

void libraryOf(RenderContext& rc, MeshLibrary* lib, int32_t index, const std::set<MeshRef>& used,
               TopViewLibrary& out) {
  out = TopViewLibrary{};
  if (!lib) return;
  out.name = lib->name;
  out.meshes.resize(lib->entries.size());
  for (size_t i = 0; i < lib->entries.size(); ++i) {
    TopViewMesh& m = out.meshes[i];
    m.name = lib->entries[i].name;
    if (!used.count(makeMeshRef(index, int32_t(i)))) continue;
    if (!readTextureBack(lib->entries[i].preview, m.thumbnail) || blank(m.thumbnail))
      if (!renderPreviewPixels(rc, *lib, int32_t(i), m.thumbnail) || blank(m.thumbnail))
        m.thumbnail = {};
  }
}

}  // namespace

void collectTopViewLibraries(RenderContext& rc, const Diagram& d, TopViewLibraries& out) {
  std::set<MeshRef> used;
  for (const auto& e : d.elements)
    if (e->inUse) used.insert(e->meshRef);
  out.diagram.resize(rc.libraries.size());
  for (size_t k = 0; k < rc.libraries.size(); ++k)
    libraryOf(rc, rc.libraries[k], int32_t(k), used, out.diagram[k]);
  libraryOf(rc, rc.snmpLibrary, kSnmpMeshLibrary, used, out.snmp);
}
