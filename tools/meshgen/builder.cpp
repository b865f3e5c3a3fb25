/*
 * Packs painted regions into a texture canvas, collects shapes as part specs and turns them into
 * meshes of a library. The shape methods of MeshMaker only record a Spec in the caller's units and
 * return the maker for chaining; done() then finds one scale for all parts, adds the mesh to the
 * library's group and checks each part. LibraryBuilder ties this together: texture() supplies the
 * index that mesh() takes, and write() saves what the group holds by then. Errors while building
 * print a message and abort, whereas a failed write returns false.
 */
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/fixed_text.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/part_params.h"

// Shelf packing: regions go left to right, and when one does not fit, a new shelf starts below the
// tallest region of the current one. On a canvas 256 wide, two regions of width 100 bring shelfX
// to 204, so a third opens a new shelf. Space left on earlier shelves is not used again.
Region Atlas::alloc(int w, int h) {
  const int pad = 2;
  if (shelfX + w + pad > canvas.width) {
    shelfX = 0;
    shelfY += shelfH + pad;
    shelfH = 0;
  }
  Region r{shelfX, shelfY, w, h};
  if (shelfY + h > canvas.height) {
    std::fprintf(stderr, "meshgen: texture atlas full\n");
    std::abort();
  }
  shelfX += w + pad;
  shelfH = std::max(shelfH, h);
  return r;
}

// Pulls each edge in by half a texel, so the corners fall on texel centres and filtering does not
// blend in a neighbour: x 0 and w 64 on a canvas 256 wide give 0.5/256 to 63.5/256.
TexRect Atlas::uv(const Region& r) const {
  float W = float(canvas.width), H = float(canvas.height);
  return TexRect{(r.x + 0.5f) / W, (r.x + r.w - 0.5f) / W, (r.y + 0.5f) / H,
                 (r.y + r.h - 0.5f) / H};
}

// Each colour gets one patch, reused on later calls. Both corners of the result are the patch
// centre, so a whole face samples a single point.
TexRect Atlas::solid(Color c) {
  auto it = solids.find(c);
  if (it != solids.end()) return it->second;
  Region r = alloc(6, 6);
  canvas.fill(r.x - 1, r.y - 1, r.w + 2, r.h + 2, c);  // bleed into the padding as well
  float u = (r.x + 3.0f) / float(canvas.width), v = (r.y + 3.0f) / float(canvas.height);
  TexRect t{u, u, v, v};
  solids[c] = t;
  return t;
}

namespace {

void texValues(MeshMaker::Spec& s, int16_t first, const TexRect& t) {
  s.values.push_back({first, t.x1});
  s.values.push_back({int16_t(first + 1), t.x2});
  s.values.push_back({int16_t(first + 2), t.y1});
  s.values.push_back({int16_t(first + 3), t.y2});
}

// Copies the maker's current rotation, so changing rx, ry or rz later leaves parts already added
// as they are.
MeshMaker::Spec spec(const MeshMaker& m, int32_t kind, V3f pos) {
  MeshMaker::Spec s;
  s.kind = kind;
  s.pos = pos;
  s.rot[0] = m.rx, s.rot[1] = m.ry, s.rot[2] = m.rz;
  return s;
}

// Listing the id in `lengths` marks the value for division by the mesh scale in done(); counts,
// angles and texture coordinates go into `values` alone.
void len(MeshMaker::Spec& s, int16_t id, float v) {
  s.values.push_back({id, v});
  s.lengths.push_back(id);
}

}  // namespace

MeshMaker& MeshMaker::box(V3f lo, V3f hi, const Skin& sk, uint8_t sides) {
  V3f c{(lo.x + hi.x) / 2, lo.y, (lo.z + hi.z) / 2};
  return taper(c, hi.x - lo.x, hi.z - lo.z, hi.y - lo.y, hi.x - lo.x, hi.z - lo.z, 0, 0, sk, sides);
}

// `b` is the centre of the base, while the part's position is its middle, hence the h / 2.
MeshMaker& MeshMaker::taper(V3f b, float w, float d, float h, float tw, float td, float dx,
                            float dz, const Skin& sk, uint8_t sides) {
  Spec s = spec(*this, PK_CUBE, V3f{b.x, b.y + h / 2, b.z});
  len(s, 20, h);
  len(s, 21, w);
  len(s, 22, d);
  len(s, 23, tw);
  len(s, 25, td);
  len(s, 26, dx);
  len(s, 28, dz);
  // Face 2, for example, uses texture ids 49 to 52 and switches 33 and 34. A face missing from
  // faceMask gets both switches off, whatever `sides` says.
  for (int f = 0; f < 6; ++f) {
    texValues(s, int16_t(41 + 4 * f), sk.f[f]);
    bool on = (faceMask >> f) & 1;
    s.switches.push_back({int16_t(29 + 2 * f), on && (sides & FS_INTERNAL) != 0});
    s.switches.push_back({int16_t(30 + 2 * f), on && (sides & FS_EXTERNAL) != 0});
  }
  parts.push_back(s);
  return *this;
}

MeshMaker& MeshMaker::cylinder(V3f b, float w, float d, float h, TexRect top, TexRect bottom,
                               TexRect side, float tw, float td, uint8_t sides) {
  Spec s = spec(*this, PK_CYLINDER, V3f{b.x, b.y + h / 2, b.z});
  len(s, 20, h);
  len(s, 21, h);
  len(s, 22, w);
  len(s, 23, d);
  // A negative tw or td means the top takes the base's size.
  len(s, 24, tw < 0 ? w : tw);
  len(s, 25, td < 0 ? d : td);
  len(s, 26, 0);
  len(s, 27, 0);
  texValues(s, 34, top);
  texValues(s, 38, bottom);
  texValues(s, 42, side);
  for (int f = 0; f < 3; ++f) {
    s.switches.push_back({int16_t(28 + 2 * f), (sides & FS_INTERNAL) != 0});
    s.switches.push_back({int16_t(29 + 2 * f), (sides & FS_EXTERNAL) != 0});
  }
  parts.push_back(s);
  return *this;
}

MeshMaker& MeshMaker::sphere(V3f c, float w, float h, float d, TexRect t, int halves,
                             uint8_t sides) {
  Spec s = spec(*this, PK_SPHERE, c);
  len(s, 20, h);
  len(s, 21, w);
  len(s, 22, d);
  texValues(s, 23, t);
  // `halves` is a bit set: 1 turns on switch 29, 2 switch 30, 3 both.
  s.switches = {{27, (sides & FS_INTERNAL) != 0},
                {28, (sides & FS_EXTERNAL) != 0},
                {29, (halves & 1) != 0},
                {30, (halves & 2) != 0}};
  parts.push_back(s);
  return *this;
}

MeshMaker& MeshMaker::torus(V3f c, float ring, float tube, TexRect t, int angle, int points,
                            int circlePoints, uint8_t sides) {
  Spec s = spec(*this, PK_TORUS, c);
  len(s, 20, ring);
  s.values.push_back({21, float(points)});
  s.values.push_back({22, float(angle)});
  len(s, 23, tube);
  s.values.push_back({24, float(circlePoints)});
  texValues(s, 25, t);
  s.switches = {{29, (sides & FS_INTERNAL) != 0}, {30, (sides & FS_EXTERNAL) != 0}};
  parts.push_back(s);
  return *this;
}

// The recorded parts are not cleared, so a second call would add another mesh.
int32_t MeshMaker::done() {
  MeshGroup& g = lib->group;
  // One uniform scale so that every position fits -1..1 and every length 0..2 (with a margin
  // of rounding), and the spheres' and tori's radii stay above their 0.01 floor.
  float k = 1e-6f;
  for (const Spec& s : parts) {
    k = std::max({k, std::fabs(s.pos.x), std::fabs(s.pos.y), std::fabs(s.pos.z)});
    // Ids 26 to 28 are held to 1 like positions, other lengths to 2: a height of 3 asks for k 1.5,
    // a shift of 2 for k 2, and the largest demand wins.
    for (auto [id, v] : s.values)
      if (std::find(s.lengths.begin(), s.lengths.end(), id) != s.lengths.end())
        k = std::max(k, std::fabs(v) / ((id == 26 || id == 27 || id == 28) && s.kind != PK_TORUS ? 1.0f : 2.0f));
  }
  k *= 1.001f;
  int32_t index = addMesh(g);
  if (index < 0) {
    std::fprintf(stderr, "meshgen: too many meshes\n");
    std::abort();
  }
  Mesh& m = *g.meshes[index];
  renameMesh(m, name.c_str());
  setMeshType(m, type);
  setMeshTextureIndex(g, m, texture);
  setMeshLight(m, light);
  // The mesh size makes up for the division by k below, so the proportions and units of the specs
  // survive.
  setMeshSize(m, k, k, k);
  for (const Spec& s : parts) {
    int32_t p = addPart(m, s.kind);
    if (p < 0) {
      std::fprintf(stderr, "meshgen: %s has too many parts\n", name.c_str());
      std::abort();
    }
    GuiWindow& w = m.parts[p]->params;
    setPartNumber(w, kParamPosX, s.pos.x / k);
    setPartNumber(w, kParamPosY, s.pos.y / k);
    setPartNumber(w, kParamPosZ, s.pos.z / k);
    // A C++ remainder keeps the sign of the dividend, so the second step is needed to bring -90 to
    // 270.
    for (int a = 0; a < 3; ++a) setPartNumber(w, int16_t(kParamRotX + a), ((s.rot[a] % 360) + 360) % 360);
    for (auto [id, v] : s.values) {
      bool scaled = std::find(s.lengths.begin(), s.lengths.end(), id) != s.lengths.end();
      setPartNumber(w, id, scaled ? v / k : v);
    }
    for (auto [id, on] : s.switches) setPartSwitch(w, id, on);
    if (!partWindowValid(w)) {
      std::fprintf(stderr, "meshgen: %s part %d has a value out of range\n", name.c_str(), p);
      std::abort();
    }
    // Built only as a test and then dropped, so that a part without geometry stops the run before
    // anything is saved.
    PartGeometry pg;
    if (!buildPartGeometry(*m.parts[p], pg)) {
      std::fprintf(stderr, "meshgen: %s part %d builds no geometry\n", name.c_str(), p);
      std::abort();
    }
  }
  for (const V3f& h : hooks) addHook(m, h.x, h.y, h.z);
  return index;
}

LibraryBuilder::LibraryBuilder(const char* name) { copyFixed(group.name, name); }

int32_t LibraryBuilder::texture(const Canvas& c, const char* name) {
  int32_t i = addTexture(group, c.record(), name);
  if (i < 0) {
    std::fprintf(stderr, "meshgen: cannot add texture %s\n", name);
    std::abort();
  }
  return i;
}

// The maker keeps a pointer to this builder, which must stay alive and in place until done() has
// run.
MeshMaker LibraryBuilder::mesh(const char* name, int32_t type, int32_t textureIndex) {
  MeshMaker m;
  m.lib = this;
  m.name = name;
  m.type = type;
  m.texture = textureIndex;
  return m;
}

bool LibraryBuilder::write(const std::string& dir, const char* file) {
  std::string path = dir + "/" + file;
  if (!saveMeshGroup(group, path)) {
    std::fprintf(stderr, "meshgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
