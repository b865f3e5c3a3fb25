// "quorvandel info FILE": what a diagram file or a mesh-group file holds, read by the same
// readers the program opens them with.
#include <cstdio>
#include <memory>
#include <string>

#include "app/cli_work.h"
#include "data/l3.h"
#include "files/diagram_file.h"
#include "meshgroup/m2m_file.h"

namespace {

bool endsWith(const std::string& s, const char* suffix) {
  const std::string x = suffix;
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

int diagramInfo(const std::string& path, std::string& error, FILE* out) {
  DiagramFileContents c;
  if (!loadDiagram(path, c)) {
    error = std::string("cannot read the diagram: ") + diagramLoadText(c.stage);
    return 1;
  }
  int elements = 0, devices = 0, networks = 0, connectors = 0;
  for (const auto& e : c.diagram->elements) {
    if (!e->inUse) continue;
    ++elements;
    if (e->l3.kind == kL3KindDevice) ++devices;
    if (e->l3.kind == kL3KindNetwork) ++networks;
  }
  for (const auto& k : c.diagram->connectors) connectors += k->inUse ? 1 : 0;
  std::fprintf(out, "%s: diagram file, version %d\n", path.c_str(), int(c.version));
  std::fprintf(out, "Libraries: %zu\n", c.libraries.size());
  for (const StoredLibrary& lib : c.libraries)
    std::fprintf(out, "  %s: %zu meshes, %zu textures\n", lib.name, lib.entries.size(),
                 lib.textures.size());
  std::fprintf(out, "Elements: %d\nConnectors: %d\nDevices: %d\nNetworks: %d\n", elements,
               connectors, devices, networks);
  return 0;
}

int meshGroupInfo(const std::string& path, std::string& error, FILE* out) {
  auto g = std::make_unique<MeshGroup>();
  if (!loadMeshGroup(path, *g)) {
    error = "cannot read the mesh group: the file is missing, unreadable or damaged";
    return 1;
  }
  std::fprintf(out, "%s: mesh group \"%s\"\n", path.c_str(), g->name);
  std::fprintf(out, "Meshes: %d\n", int(g->meshCount));
  for (int32_t i = 0; i < g->meshCount; ++i)
    if (g->meshes[i])
      std::fprintf(out, "  %d: %s (%d parts)\n", int(i), g->meshes[i]->name,
                   int(g->meshes[i]->partCount));
  std::fprintf(out, "Textures: %d\n", int(g->textureCount));
  for (int32_t i = 0; i < g->textureCount; ++i)
    std::fprintf(out, "  %d: %s (%ux%u)\n", int(i), g->textureNames[i],
                 unsigned(g->textures[i].width), unsigned(g->textures[i].height));
  return 0;
}

}  // namespace

int infoCommand(const std::string& path, std::string& error, FILE* out) {
  if (endsWith(path, ".m2d")) return diagramInfo(path, error, out);
  if (endsWith(path, ".m2m")) return meshGroupInfo(path, error, out);
  // Another name: whichever reader takes the file.
  std::string ignored;
  FILE* none = std::fopen("/dev/null", "w");
  const bool diagram = none && diagramInfo(path, ignored, none) == 0;
  const bool group = none && !diagram && meshGroupInfo(path, ignored, none) == 0;
  if (none) std::fclose(none);
  if (diagram) return diagramInfo(path, error, out);
  if (group) return meshGroupInfo(path, error, out);
  error = "not a diagram (.m2d) or mesh group (.m2m) file";
  return 1;
}
