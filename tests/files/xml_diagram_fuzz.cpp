// Fuzz target: a whole XML import into a diagram through the model's operations, with a scene
// link that knows a few meshes and a loader that accepts every library. Whatever the file, the
// import ends, nothing leaks or is touched after it is freed, and the diagram it leaves holds
// together: every live connector's attached ends are live elements that list it, hooks exist,
// and bindings are stored at both ends.
#include <cstdint>
#include <cstdlib>

#include "diagram/diagram.h"
#include "diagram/model_env.h"
#include "files/xml_import_diagram.h"

namespace {

bool attachedEndHolds(const Diagram& d, int32_t slot, int32_t element, int32_t hook) {
  if (element < 0) return true;
  const Element* e = liveElement(d, element);
  if (!e || hook >= e->hookCount) return false;
  for (int32_t c : e->connectors)
    if (c == slot) return true;
  return false;
}

void checkDiagram(const Diagram& d) {
  for (int32_t s = 0; s < d.connectorCapacity(); ++s) {
    const Connector* c = liveConnector(d, s);
    if (!c) continue;
    if (!attachedEndHolds(d, s, c->end1, c->end1Hook) ||
        !attachedEndHolds(d, s, c->end2, c->end2Hook) || c->pointCount > kMaxConnectorPoints)
      std::abort();
  }
  for (int32_t s = 0; s < d.elementCapacity(); ++s) {
    const Element* e = liveElement(d, s);
    if (!e) continue;
    for (const Binding& b : e->bindings) {
      const Element* other = liveElement(d, b.element);
      if (!other) std::abort();
      bool back = false;
      for (const Binding& o : other->bindings) back = back || o.element == s;
      if (!back) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModelScene scene;
  addStandardMeshes(scene);
  const SceneLink link = scene.link();
  XmlLibraryLoader loader;
  loader.load = [](void*, const XmlLibrarySource&) { return true; };
  loader.meshCount = [](void*, int32_t library) { return library < 2 ? 3 : 1; };
  std::unique_ptr<Diagram> d = createDiagram();
  XmlImport imp;
  const bool ok = openXmlImportBytes(imp, data, size, "/fuzz") &&
                  importXmlIntoDiagram(imp, *d, &link, loader);
  if (!ok && imp.error[0] == '\0') std::abort();
  checkDiagram(*d);
  return 0;
}
