#pragma once
// Triangle geometry of the primitive parts a mesh is modelled from: boxes (with a top that may
// be smaller and shifted), ellipsoids and hemispheres, elliptic cylinders (with a shifted,
// slanted top) and torus segments. Each face is emitted outside ("External"), inside
// ("Internal") or both; the inside copy has the opposite normal and winding, so rooms and open
// boxes can be seen from within.
//
// Plain vertices and 16-bit indices, three per triangle; no engine types. The part is centred
// on its own origin, y up; its position and rotation are applied when a whole mesh is merged.
#include <cstdint>
#include <vector>

struct GuiWindow;
struct MeshPart;
struct Mesh;

// Same layout as the engine's standard vertex: position, normal, ARGB colour, texture u, v.
struct Vertex {
  float px = 0, py = 0, pz = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t color = 0xFFFFFFFF;
  float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 36, "vertex layout of the stored mesh buffers");

struct PartGeometry {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

struct TexRect {
  float x1 = 0, x2 = 1, y1 = 0, y2 = 1;
};

// Face switches: bit 0 Internal, bit 1 External.
enum FaceSide : uint8_t { FS_INTERNAL = 1, FS_EXTERNAL = 2, FS_BOTH = 3 };

struct CubeParams {
  float height = 0.5f, widthBottom = 0.5f, depthBottom = 0.5f, widthTop = 0.5f,
        depthTop = 0.5f, dx = 0, dz = 0;
  TexRect tex[6];          // top, bottom, front, back, left, right
  uint8_t sides[6] = {FS_EXTERNAL, FS_EXTERNAL, FS_EXTERNAL,
                      FS_EXTERNAL, FS_EXTERNAL, FS_EXTERNAL};
};

struct SphereParams {
  float height = 0.5f, width = 0.5f, depth = 0.5f;
  TexRect tex;
  uint8_t sides = FS_EXTERNAL;
  bool top = true, bottom = true;
};

struct CylinderParams {
  float height1 = 0.5f, height2 = 0.5f, widthBottom = 0.5f, depthBottom = 0.5f,
        widthTop = 0.5f, depthTop = 0.5f, dx = 0, dz = 0;
  TexRect tex[3];  // top, bottom, side
  uint8_t sides[3] = {FS_EXTERNAL, FS_EXTERNAL, FS_EXTERNAL};
};

struct TorusParams {
  float revRadius = 0.4f;
  int32_t points = 16;   // rings along the revolution
  int32_t angle = 360;   // degrees of revolution
  float radius = 0.1f;
  int32_t circlePoints = 16;
  TexRect tex;
  uint8_t sides = FS_EXTERNAL;
};

// Each builder fails (out emptied) when nothing would be emitted or an input is out of its
// field's range (sizes 0..2, sphere and torus radii 0.01..2, displacements -1..1, texture
// coordinates 0..20, torus counts 2..32, angle 0..360) or not finite.
bool buildCube(const CubeParams& p, PartGeometry& out);
bool buildSphere(const SphereParams& p, PartGeometry& out);
bool buildCylinder(const CylinderParams& p, PartGeometry& out);
bool buildTorus(const TorusParams& p, PartGeometry& out);

// Reads the parameters of a part of the given kind from its parameter window (every needed
// field present, of the right value kind, valid and within the kind's bounds) and builds it.
bool buildPartGeometry(int32_t kind, const GuiWindow& params, PartGeometry& out);
bool buildPartGeometry(const MeshPart& part, PartGeometry& out);

// The position (ids 10, 11, 12, decimal) and rotation in whole degrees (ids 13, 14, 15) of a
// part, each field checked as its window checks it (value kind and bounds); a negative
// rotation is taken modulo 360, so rot is within 0..359. False, pos and rot unchanged, when a
// field is missing or holds a value it does not accept.
bool partPlacement(const MeshPart& part, float pos[3], float rot[3]);

// A whole mesh: every part built, rotated about X, then Y, then Z by its rotation, moved by its
// position and merged into one buffer; bounds are the minimum and maximum position (before the
// mesh's global size). A part that does not build (values its fields do not accept, a position
// or rotation that does not read) is left out, so a mesh without parts, or without a part that
// builds, gives an empty geometry (partsBuilt 0, bounds 0). False only when the merged buffer
// would exceed 16-bit indices or memory runs out.
struct MeshGeometry {
  PartGeometry geometry;
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
  int32_t partsBuilt = 0;
};
bool buildMeshGeometry(const Mesh& m, MeshGeometry& out);

// Reads decimal texts ("-1.25", "3", "" = 0) as the edit fields accept them.
bool parseDecimalText(const char* text, float& value);
