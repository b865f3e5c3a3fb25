#pragma once
// Describing library meshes in real units: boxes, tapered boxes, cylinders, spheres and tori
// with texture regions, then turned into mesh parts whose parameters fit the edit fields
// (positions within -1..1, sizes within 0..2) by one uniform global size per mesh.
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "meshgroup/geometry.h"
#include "meshgroup/mesh_group.h"

struct V3f {
  float x = 0, y = 0, z = 0;
};

struct Region {
  int x = 0, y = 0, w = 0, h = 0;
};

// One texture that many meshes share: regions are packed on shelves.
struct Atlas {
  Canvas canvas;
  int shelfX = 0, shelfY = 0, shelfH = 0;
  std::map<Color, TexRect> solids;
  explicit Atlas(int size = 512) : canvas(size, size, rgb(128, 128, 128)) {}
  Region alloc(int w, int h);
  TexRect uv(const Region& r) const;  // inset half a texel
  TexRect solid(Color c);             // a flat colour (the middle of a small block)
  // Allocates, lets paint draw into a fresh canvas of that size, and copies it in.
  template <class F>
  TexRect paint(int w, int h, F&& draw) {
    Canvas c(w, h, rgb(128, 128, 128));
    draw(c);
    Region r = alloc(w, h);
    canvas.blit(c, r.x, r.y);
    return uv(r);
  }
};

// Texture rectangles of a box's faces: top, bottom, front (-z), back, left (-x), right.
struct Skin {
  TexRect f[6];
  static Skin all(TexRect t) { return Skin{{t, t, t, t, t, t}}; }
  // The front face shows `front`; the others the body colour.
  static Skin front(TexRect body, TexRect front) {
    Skin s = all(body);
    s.f[2] = front;
    return s;
  }
  Skin& top(TexRect t) { f[0] = t; return *this; }
  Skin& back(TexRect t) { f[3] = mirrored(t); return *this; }
  Skin& sides(TexRect t) { f[4] = mirrored(t); f[5] = t; return *this; }
  Skin& frontFace(TexRect t) { f[2] = t; return *this; }
  static TexRect mirrored(TexRect t) { return TexRect{t.x2, t.x1, t.y1, t.y2}; }
};

struct LibraryBuilder;

struct MeshMaker {
  LibraryBuilder* lib = nullptr;
  std::string name;
  int32_t type = MT_FURNITURE;
  int32_t texture = -1;
  uint8_t light = 1;
  struct Spec {
    int32_t kind;
    V3f pos;
    int rot[3];
    std::vector<std::pair<int16_t, float>> values;  // decimal or integer fields in real units
    std::vector<std::pair<int16_t, bool>> switches;
    std::vector<int16_t> lengths;  // ids whose values scale with the mesh
  };
  std::vector<Spec> parts;
  std::vector<V3f> hooks;
  int rx = 0, ry = 0, rz = 0;  // rotation of the next parts
  uint8_t faceMask = 0x3F;     // faces of the next boxes: bit 0 top, 1 bottom, 2 front, 3 back, 4 left, 5 right

  MeshMaker& rotate(int x, int y, int z) { rx = x, ry = y, rz = z; return *this; }
  MeshMaker& faces(uint8_t mask) { faceMask = mask; return *this; }
  // A box between two corners.
  MeshMaker& box(V3f lo, V3f hi, const Skin& s, uint8_t sides = FS_EXTERNAL);
  // A box whose top is (topW, topD) wide, shifted by (dx, dz); the bottom sits at lo.y.
  MeshMaker& taper(V3f bottomCentre, float w, float d, float h, float topW, float topD,
                   float dx, float dz, const Skin& s, uint8_t sides = FS_EXTERNAL);
  // An elliptic cylinder standing on bottomCentre; top diameters default to the bottom's.
  MeshMaker& cylinder(V3f bottomCentre, float w, float d, float h, TexRect top, TexRect bottom,
                      TexRect side, float topW = -1, float topD = -1, uint8_t sides = FS_EXTERNAL);
  // An ellipsoid centred at c with diameters; halves: 3 whole, 1 top, 2 bottom.
  MeshMaker& sphere(V3f c, float w, float h, float d, TexRect t, int halves = 3,
                    uint8_t sides = FS_EXTERNAL);
  // A horizontal ring about c (revolution about y); angle degrees.
  MeshMaker& torus(V3f c, float ringRadius, float tubeRadius, TexRect t, int angle = 360,
                   int points = 16, int circlePoints = 10, uint8_t sides = FS_EXTERNAL);
  MeshMaker& hook(V3f p) { hooks.push_back(p); return *this; }
  // Adds the mesh to the library. Returns its index.
  int32_t done();
};

struct LibraryBuilder {
  MeshGroup group;
  explicit LibraryBuilder(const char* name);
  int32_t texture(const Canvas& c, const char* name);
  MeshMaker mesh(const char* name, int32_t type, int32_t textureIndex);
  // Writes group to dir/file; false on any failure (message printed).
  bool write(const std::string& dir, const char* file);
};

// Library contents, one function per file.
void buildGlobal(LibraryBuilder& b);
void buildSnmp(LibraryBuilder& b);
void buildLogicalDevices(LibraryBuilder& b);
void buildNetwork(LibraryBuilder& b);
void buildRacks(LibraryBuilder& b);
void buildServers(LibraryBuilder& b);
void buildOfficeDevices(LibraryBuilder& b);
void buildDecoration(LibraryBuilder& b);
void buildFloor(LibraryBuilder& b);
void buildWalls(LibraryBuilder& b);
void buildAreas(LibraryBuilder& b);
void buildSites(LibraryBuilder& b);
void buildTextbox(LibraryBuilder& b);
