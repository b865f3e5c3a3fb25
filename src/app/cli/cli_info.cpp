// "quorvandel info FILE": what a diagram file or a mesh-group file holds, read by the same
// readers the program opens them with, as text or as one JSON object; for a mesh group also
// whether the program's library loader takes it, on the engine without a display.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/cli_engine.h"
#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_targets.h"
#include "app/cli/cli_work.h"
#include "diagram/connector_labels.h"
#include "common/byte_io.h"
#include "data/l3.h"
#include "files/diagram_file.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/mesh_library.h"

namespace {

constexpr const char* kStandardInputName = "(standard input)";
constexpr size_t kStandardInputMax = size_t(1) << 31;  // as much as a file may hold

bool endsWith(const std::string& s, const char* suffix) {
  const std::string x = suffix;
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// The whole standard input; false on a read error or after Ctrl+C.
bool readStandardInput(std::vector<uint8_t>& out) {
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR && !interruptSignal()) continue;
    if (n < 0 || out.size() + size_t(n) > kStandardInputMax) return false;
    out.insert(out.end(), buf, buf + n);
  }
}

// A JSON string of an 8-bit Latin-1 text.
std::string jsonString(const char* text) {
  std::string s = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const unsigned c = *p;
    if (c == '"' || c == '\\') {
      s += '\\';
      s += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      s += esc;
    } else if (c < 0x80) {
      s += char(c);
    } else {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s + "\"";
}

struct DiagramFacts {
  int elements = 0, connectors = 0, devices = 0, networks = 0;
  int layer2Links = 0;  // connectors that name the ports at their ends
};

DiagramFacts countDiagram(const Diagram& d) {
  DiagramFacts f;
  for (const auto& e : d.elements) {
    if (!e->inUse) continue;
    ++f.elements;
    if (e->l3.kind == kL3KindDevice) ++f.devices;
    if (e->l3.kind == kL3KindNetwork) ++f.networks;
  }
  for (const auto& k : d.connectors) {
    if (!k->inUse) continue;
    ++f.connectors;
    if (connectorEndText(*k, kEndLabelFieldA) || connectorEndText(*k, kEndLabelFieldB))
      ++f.layer2Links;
  }
  return f;
}

void printDiagram(const std::string& name, const DiagramFileContents& c, bool json, FILE* out) {
  const DiagramFacts f = countDiagram(*c.diagram);
  if (json) {
    std::fprintf(out, "{\"file\": %s, \"kind\": \"diagram\", \"version\": %d, \"libraries\": [",
                 jsonString(name.c_str()).c_str(), int(c.version));
    for (size_t i = 0; i < c.libraries.size(); ++i)
      std::fprintf(out, "%s{\"name\": %s, \"meshes\": %zu, \"textures\": %zu}", i ? ", " : "",
                   jsonString(c.libraries[i].name).c_str(), c.libraries[i].entries.size(),
                   c.libraries[i].textures.size());
    std::fprintf(out,
                 "], \"elements\": %d, \"connectors\": %d, \"devices\": %d, \"networks\": %d, "
                 "\"layer2Links\": %d}\n",
                 f.elements, f.connectors, f.devices, f.networks, f.layer2Links);
    return;
  }
  std::fprintf(out, "%s: diagram file, version %d\n", name.c_str(), int(c.version));
  std::fprintf(out, "Libraries: %zu\n", c.libraries.size());
  for (const StoredLibrary& lib : c.libraries)
    std::fprintf(out, "  %s: %zu meshes, %zu textures\n", lib.name, lib.entries.size(),
                 lib.textures.size());
  std::fprintf(out, "Elements: %d\nConnectors: %d\nDevices: %d\nNetworks: %d\n", f.elements,
               f.connectors, f.devices, f.networks);
  std::fprintf(out, "Layer-2 links: %d\n", f.layer2Links);
}

// Whether the library loader takes the group, and if not what stops it: a texture it cannot
// use, or the first mesh it cannot load.
struct LibraryCheck {
  bool loads = false;
  int32_t mesh = -1, texture = -1;  // what stops it, when one does
  std::string reason;
};

bool checkLibrary(const MeshGroup& g, LibraryCheck& out, std::string& error) {
  HeadlessEngine e;
  if (!startHeadlessDevice(e, false, 64, 64, error)) return false;
  MeshLibrary lib;
  LibraryFault fault;  // the loader's own words for the mesh that stops it
  out.loads = buildLibraryFromGroup(e.rc, lib, g, &fault);
  const size_t textures = lib.textures.size(), entries = lib.entries.size();
  destroyLibrary(e.rc, lib, true, true);
  if (out.loads) return true;
  char text[600];
  if (g.textureCount < 1) {
    out.reason = "The group has no texture.";
  } else if (g.meshCount < 1) {
    out.reason = "The group has no mesh.";
  } else if (textures < size_t(g.textureCount)) {
    out.texture = int32_t(textures);
    std::snprintf(text, sizeof text, "Texture %s cannot be used.", g.textureNames[textures]);
    out.reason = text;
  } else if (entries < size_t(g.meshCount) && g.meshes[entries]) {
    out.mesh = int32_t(entries);
    if (fault.text[0]) {
      out.reason = fault.text;
    } else {
      std::snprintf(text, sizeof text, "Mesh %s cannot be built.", g.meshes[entries]->name);
      out.reason = text;
    }
  } else {
    out.reason = "The library cannot be loaded.";
  }
  return true;
}

void printMeshGroup(const std::string& name, const MeshGroup& g, const LibraryCheck& lib,
                    bool json, FILE* out) {
  if (json) {
    std::fprintf(out, "{\"file\": %s, \"kind\": \"mesh group\", \"name\": %s, \"meshes\": [",
                 jsonString(name.c_str()).c_str(), jsonString(g.name).c_str());
    bool first = true;
    for (int32_t i = 0; i < g.meshCount; ++i) {
      if (!g.meshes[i]) continue;
      std::fprintf(out, "%s{\"index\": %d, \"name\": %s, \"parts\": %d}", first ? "" : ", ",
                   int(i), jsonString(g.meshes[i]->name).c_str(), int(g.meshes[i]->partCount));
      first = false;
    }
    std::fprintf(out, "], \"textures\": [");
    for (int32_t i = 0; i < g.textureCount; ++i)
      std::fprintf(out, "%s{\"index\": %d, \"name\": %s, \"width\": %u, \"height\": %u}",
                   i ? ", " : "", int(i), jsonString(g.textureNames[i]).c_str(),
                   unsigned(g.textures[i].width), unsigned(g.textures[i].height));
    std::fprintf(out, "], \"library\": {\"loads\": %s", lib.loads ? "true" : "false");
    if (lib.mesh >= 0) std::fprintf(out, ", \"mesh\": %d", int(lib.mesh));
    if (lib.texture >= 0) std::fprintf(out, ", \"texture\": %d", int(lib.texture));
    if (!lib.loads) std::fprintf(out, ", \"reason\": %s", jsonString(lib.reason.c_str()).c_str());
    std::fprintf(out, "}}\n");
    return;
  }
  std::fprintf(out, "%s: mesh group \"%s\"\n", name.c_str(), g.name);
  std::fprintf(out, "Meshes: %d\n", int(g.meshCount));
  for (int32_t i = 0; i < g.meshCount; ++i)
    if (g.meshes[i])
      std::fprintf(out, "  %d: %s (%d parts)\n", int(i), g.meshes[i]->name,
                   int(g.meshes[i]->partCount));
  std::fprintf(out, "Textures: %d\n", int(g.textureCount));
  for (int32_t i = 0; i < g.textureCount; ++i)
    std::fprintf(out, "  %d: %s (%ux%u)\n", int(i), g.textureNames[i],
                 unsigned(g.textures[i].width), unsigned(g.textures[i].height));
  if (lib.loads) {
    std::fprintf(out, "Loads as a library: yes\n");
  } else if (lib.mesh >= 0) {
    std::fprintf(out, "Loads as a library: no, mesh %d \"%s\" stops it: %s\n", int(lib.mesh),
                 g.meshes[lib.mesh]->name, lib.reason.c_str());
  } else if (lib.texture >= 0) {
    std::fprintf(out, "Loads as a library: no, texture %d \"%s\" stops it: %s\n",
                 int(lib.texture), g.textureNames[lib.texture], lib.reason.c_str());
  } else {
    std::fprintf(out, "Loads as a library: no: %s\n", lib.reason.c_str());
  }
}

// The file read whole, by path or from the standard input; what it turned out to be.
struct Contents {
  DiagramFileContents diagram;
  std::unique_ptr<MeshGroup> group;
};

enum class Kind { Diagram, MeshGroup, Either };

// Reads the file as kind. False with the reason (without the file's name) in error.
bool readContents(const std::string& path, Kind kind, Contents& c, std::string& error) {
  std::vector<uint8_t> bytes;
  const bool fromInput = isStandardStream(path);
  if (fromInput && !readStandardInput(bytes)) {
    error = "cannot read the standard input";
    return false;
  }
  c.group = std::make_unique<MeshGroup>();
  if (kind != Kind::MeshGroup) {
    const bool read = fromInput ? decodeDiagram(bytes.data(), bytes.size(), c.diagram)
                                : loadDiagram(path, c.diagram);
    if (read) return true;
    // Past its version it is a diagram, damaged; before it, it may be a mesh group.
    if (kind == Kind::Diagram || c.diagram.stage != DiagramLoadStage::kVersion) {
      error = diagramLoadText(c.diagram.stage);
      return false;
    }
  }
  const bool read = fromInput ? readMeshGroup(bytes.data(), bytes.size(), *c.group)
                              : loadMeshGroup(path, *c.group);
  if (read) return true;
  c.group.reset();
  if (kind == Kind::Either) error = "not a diagram (.m2d) or mesh group (.m2m) file";
  else if (!isReadableRegularFile(path)) error = diagramLoadText(DiagramLoadStage::kOpening);
  else error = "not a mesh group, or damaged";
  return false;
}

}  // namespace

int infoCommand(const std::string& path, bool json, std::string& error, FILE* out) {
  const std::string name = isStandardStream(path) ? kStandardInputName : path;
  // By its name, else whichever reader takes the file.
  const Kind kind = endsWith(path, ".m2d")   ? Kind::Diagram
                    : endsWith(path, ".m2m") ? Kind::MeshGroup
                                             : Kind::Either;
  Contents c;
  std::string why;
  if (!readContents(path, kind, c, why)) {
    error = interruptSignal() ? "interrupted" : name + ": " + why;
    return 1;
  }
  if (c.diagram.diagram) {
    printDiagram(name, c.diagram, json, out);
    return 0;
  }
  LibraryCheck lib;
  if (!checkLibrary(*c.group, lib, error)) return 1;
  printMeshGroup(name, *c.group, lib, json, out);
  return 0;
}
