#include "files/diagram_open.h"

#include <new>
#include <vector>

#include "common/fixed_text.h"
#include "files/diagram_file.h"
#include "meshgroup/library_io.h"
#include "meshgroup/mesh_library.h"

namespace {

using Libraries = std::vector<std::unique_ptr<MeshLibrary>>;

void destroyAll(RenderContext& rc, Libraries& libs) {
  for (auto& lib : libs) destroyLibrary(rc, *lib, true, true);
  libs.clear();
}

// Every stored library as a loaded one, or none at all.
bool restoreAll(RenderContext& rc, const std::vector<StoredLibrary>& stored, Libraries& out) {
  try {
    for (const StoredLibrary& s : stored) {
      out.push_back(std::make_unique<MeshLibrary>());
      if (!restoreLibrary(rc, s, *out.back())) {  // leaves that one empty
        out.pop_back();
        destroyAll(rc, out);
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    destroyAll(rc, out);
    return false;
  }
  return true;
}

void setStatus(std::unique_ptr<Diagram>& diagram, DiagramLoadStage stage) {
  if (diagram) copyFixed(diagram->statusText, diagramLoadText(stage));
}

}  // namespace

bool openDiagramFile(RenderContext& rc, DiagramScene& scene, std::unique_ptr<Diagram>& diagram,
                     const std::string& path) {
  DiagramFileContents contents;
  if (!loadDiagram(path, contents)) {
    setStatus(diagram, contents.stage);
    return false;
  }
  Libraries fresh;
  if (!restoreAll(rc, contents.libraries, fresh)) {
    setStatus(diagram, DiagramLoadStage::kLibraries);
    return false;
  }
  try {
    rc.libraries.reserve(fresh.size() + 10);
  } catch (const std::bad_alloc&) {
    destroyAll(rc, fresh);
    setStatus(diagram, DiagramLoadStage::kLibraries);
    return false;
  }

  // Nothing can fail from here on.
  removeDiagramNodes(scene);
  // Scene nodes made from the old libraries' meshes may still show their textures until the
  // scene is next reset: the textures stay with the driver, the previews go.
  for (MeshLibrary* lib : rc.libraries) {
    if (!lib) continue;
    destroyLibrary(rc, *lib, true, false);
    delete lib;
  }
  rc.libraries.clear();
  for (auto& lib : fresh) rc.libraries.push_back(lib.release());
  diagram = std::move(contents.diagram);
  buildDiagramNodes(scene, *diagram);
  return true;
}

bool saveDiagramFile(const RenderContext& rc, Diagram& d, const std::string& fileName) {
  std::vector<const StoredLibrary*> stored;
  try {
    for (const MeshLibrary* lib : rc.libraries) {
      stored.push_back(lib ? storedForm(*lib) : nullptr);
      if (!stored.back()) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return saveDiagramWithLibraries(d, fileName, stored);
}
