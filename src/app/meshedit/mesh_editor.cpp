#include "app/meshedit/mesh_editor.h"

#include <cmath>

Mesh* selectedMesh(MeshEditor& ed) { return mesh(*ed.group, ed.selectedMesh); }

void orbitCamera(float camera[3], int32_t dx, int32_t dy) {
  const float t = -float(dx) / 50.0f;
  const float c = std::cos(t), s = std::sin(t);
  const float x = camera[0] * c - camera[2] * s;
  const float z = camera[0] * s + camera[2] * c;
  camera[0] = x;
  camera[2] = z;
  camera[1] += float(dy) / 50.0f;
}

void zoomCamera(float camera[3], float wheel) {
  const float f = wheel > 0 ? 1.1f : 0.9f;
  for (int k = 0; k < 3; ++k) camera[k] *= f;
}

int dragModeOf(int mode) {
  if (mode == ME_MESHES) return ME_DRAG_MESHES;
  if (mode == ME_HOOKS) return ME_DRAG_HOOKS;
  return -1;
}

int modeAfterDrag(int mode) {
  if (mode == ME_DRAG_MESHES) return ME_MESHES;
  if (mode == ME_DRAG_HOOKS) return ME_HOOKS;
  return -1;
}

void meshViewBounds(const Mesh& m, float bounds[6]) {
  const float size[3] = {m.sizeX, m.sizeY, m.sizeZ};
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = -std::fabs(size[k]) / 2, hi[k] = std::fabs(size[k]) / 2;
  MeshGeometry geo;
  if (buildMeshGeometry(m, geo) && geo.partsBuilt > 0) {
    const float gmin[3] = {geo.minX, geo.minY, geo.minZ}, gmax[3] = {geo.maxX, geo.maxY, geo.maxZ};
    for (int k = 0; k < 3; ++k) {
      const float a = gmin[k] * size[k], b = gmax[k] * size[k];
      lo[k] = std::fmin(lo[k], std::fmin(a, b));
      hi[k] = std::fmax(hi[k], std::fmax(a, b));
    }
  }
  for (int k = 0; k < 3; ++k) bounds[k] = lo[k], bounds[3 + k] = hi[k];
}

void fitCamera(float camera[3], const float bounds[6], const ViewOpening& o) {
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(bounds[k])) return;
  if (!(o.tanX > 0) || !(o.tanY > 0)) return;
  double f[3] = {-double(camera[0]), -double(camera[1]), -double(camera[2])};  // toward the origin
  double len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  if (!(len > 1e-6) || !std::isfinite(len)) {
    f[0] = -1, f[1] = -1, f[2] = 2;
    len = std::sqrt(6.0);
  }
  for (double& c : f) c /= len;
  // The camera's own axes: right is level (up is y), up completes them. Looking straight down
  // or up, right is x.
  double right[3] = {f[2], 0, -f[0]};
  double rl = std::sqrt(right[0] * right[0] + right[2] * right[2]);
  if (rl < 1e-6) right[0] = 1, right[2] = 0, rl = 1;
  right[0] /= rl, right[2] /= rl;
  const double up[3] = {f[1] * right[2] - f[2] * right[1], f[2] * right[0] - f[0] * right[2],
                        f[0] * right[1] - f[1] * right[0]};
  // From distance d along -f, corner p lies at depth d + p.f and must have |p.right| and |p.up|
  // within the opening at that depth, a tenth more for room.
  constexpr double kRoom = 1.1;
  double d = 0;
  bool any = false;
  for (int c = 0; c < 8; ++c) {
    const double p[3] = {bounds[c & 1 ? 3 : 0], bounds[c & 2 ? 4 : 1], bounds[c & 4 ? 5 : 2]};
    const double x = p[0] * right[0] + p[1] * right[1] + p[2] * right[2];
    const double y = p[0] * up[0] + p[1] * up[1] + p[2] * up[2];
    const double z = p[0] * f[0] + p[1] * f[1] + p[2] * f[2];
    d = std::fmax(d, std::fmax(kRoom * std::fabs(x) / o.tanX, kRoom * std::fabs(y) / o.tanY) - z);
    any = any || x != 0 || y != 0 || z != 0;
  }
  // Never inside the box itself (the near plane is 0.05 in front of the camera).
  double reach = 0;
  for (int k = 0; k < 3; ++k)
    reach += std::pow(std::fmax(std::fabs(double(bounds[k])), std::fabs(double(bounds[3 + k]))), 2);
  d = std::fmax(d, std::sqrt(reach) + 0.1);
  if (!any || !std::isfinite(d)) return;
  for (int k = 0; k < 3; ++k) camera[k] = float(-f[k] * d);
}

void startCamera(float camera[3], const ViewOpening& o) {
  static const float kPlaces[6] = {-1, -1, -1, 1, 1, 1};
  camera[0] = 1, camera[1] = 1, camera[2] = -2;
  fitCamera(camera, kPlaces, o);
}

namespace {

// A marker under the frame is scaled by the mesh size; the inverse keeps it at its own size.
// A size the view cannot invert (0, not finite) leaves the marker unscaled.
float inverse(float s) {
  const float r = 1.0f / s;
  return s != 0 && std::isfinite(r) ? r : 1.0f;
}

}  // namespace

void planEditorView(const Mesh& m, int32_t meshIndex, int32_t selectedHook,
                    const float markerSize[3], EditorView& out) {
  out = EditorView{};
  out.frameScale[0] = m.sizeX;
  out.frameScale[1] = m.sizeY;
  out.frameScale[2] = m.sizeZ;
  out.textureIndex = m.textureIndex;
  out.light = m.light;
  for (int32_t p = 0; p < m.partCount; ++p) {
    const MeshPart* part = m.parts[p].get();
    EditorPartNode node;
    // A part whose values cannot be used shows nothing.
    if (!part || !buildPartGeometry(*part, node.geometry) ||
        !partPlacement(*part, node.pos, node.rot))
      continue;
    node.id = partNodeId(p);
    node.part = p;
    out.parts.push_back(std::move(node));
  }
  for (int32_t h = 0; h < m.hookCount; ++h) {
    EditorHookNode node;
    node.id = hookMarkerId(meshIndex, h);
    node.pos[0] = m.hooks[h].x;
    node.pos[1] = m.hooks[h].y;
    node.pos[2] = m.hooks[h].z;
    node.scale[0] = markerSize[0] * inverse(m.sizeX);
    node.scale[1] = markerSize[1] * inverse(m.sizeY);
    node.scale[2] = markerSize[2] * inverse(m.sizeZ);
    node.highlighted = h == selectedHook;
    out.hooks.push_back(node);
  }
}

bool chooseMesh(MeshEditor& ed, int32_t i) {
  if (i == ed.selectedMesh || !mesh(*ed.group, i)) return false;
  ed.selectedMesh = i;
  ed.openPart = -1;
  ed.selectedHook = -1;
  return true;
}

bool addMeshAndChoose(MeshEditor& ed) {
  const int32_t i = addMesh(*ed.group);
  return i >= 0 && chooseMesh(ed, i);
}

bool duplicateChosenMesh(MeshEditor& ed) {
  const int32_t i = duplicateMesh(*ed.group, ed.selectedMesh);
  return i >= 0 && chooseMesh(ed, i);
}

bool deleteChosenMesh(MeshEditor& ed) {
  if (!deleteMesh(*ed.group, ed.selectedMesh)) return false;
  ed.selectedMesh = ed.openPart = ed.selectedHook = -1;
  return true;
}

bool moveChosenMesh(MeshEditor& ed, int32_t step) {
  const int32_t to = ed.selectedMesh + step;
  if (!selectedMesh(ed) || !swapMeshes(*ed.group, ed.selectedMesh, to)) return false;
  ed.selectedMesh = to;
  return true;
}

bool addPartToChosen(MeshEditor& ed, int32_t kind) {
  Mesh* m = selectedMesh(ed);
  return m && addPart(*m, kind) >= 0;
}

bool removePartOfChosen(MeshEditor& ed, int32_t part) {
  Mesh* m = selectedMesh(ed);
  if (!m || !removePart(*m, part)) return false;
  ed.openPart = -1;
  return true;
}

bool addHookToChosen(MeshEditor& ed, float x, float y, float z) {
  Mesh* m = selectedMesh(ed);
  return m && addHook(*m, x, y, z);
}

bool moveChosenHook(MeshEditor& ed, int32_t step) {
  Mesh* m = selectedMesh(ed);
  const int32_t to = ed.selectedHook + step;
  if (!m || ed.selectedHook < 0 || !swapHooks(*m, ed.selectedHook, to)) return false;
  ed.selectedHook = to;
  return true;
}

bool removeChosenHook(MeshEditor& ed) {
  Mesh* m = selectedMesh(ed);
  if (!m || !removeHook(*m, ed.selectedHook)) return false;
  ed.selectedHook = -1;
  return true;
}
