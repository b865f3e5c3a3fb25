#pragma once
// The libraries' part of the page script "meshgroups.js": the meshes of the global library,
// the SNMP library and every diagram library as vertex and index arrays, and the table of the
// glyph atlas. And the names of the PNG images their textures become.
//
// The libraries come in a plain form (WebGlLibrary) so that this needs no engine; the engine's
// loaded libraries are turned into it by webgl/engine_libraries.h.
#include <cstdint>
#include <string>
#include <vector>

#include "meshgroup/mesh_group.h"

// One mesh: the vertices of its buffer, 8 numbers each (position x, y, z, normal x, y, z,
// texture u, v), its 16-bit indices and the index of its texture in the library. Vertices are
// in mesh units; size is the mesh's real size per unit (its global size), which the program
// multiplies into the scale of the shapes it draws at their real size (connector segments).
struct WebGlMesh {
  std::vector<float> vertices;
  std::vector<uint16_t> indices;
  int32_t textureIndex = 0;
  float size[3] = {1, 1, 1};
};

struct WebGlLibrary {
  std::vector<WebGlMesh> meshes;
  std::vector<TextureRecord> textures;  // as the library files store them
};

struct WebGlLibraries {
  WebGlLibrary global;
  WebGlLibrary snmp;
  std::vector<WebGlLibrary> diagram;  // in load order: mg of the elements
};

// Image prefixes: "gimg" for the global library, "simg" for the SNMP library, "img_%.3i" of
// the index for diagram library k.
std::string diagramImagePrefix(int32_t k);
// "img/%s_%.3i.png" of the prefix and the texture index.
std::string imageFileName(const std::string& prefix, int32_t texture);

// One library block with the array names v and i.
void appendLibraryBlock(std::string& out, const WebGlLibrary& lib, const char* v, const char* i);

// The blocks of every library (global, SNMP, the list header, each diagram library) and the
// font table "f", as the start of "meshgroups.js"; the viewer code follows.
void appendLibraryArrays(std::string& out, const WebGlLibraries& libs);
