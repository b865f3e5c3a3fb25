#include "meshgroup/scene_nodes.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "meshgroup/mesh_library.h"
#include "meshgroup/text3d.h"

using namespace irr;

namespace {

constexpr size_t kMaxTextChars = 1023;
const vector3df kOutOfSight(0, -100, 0);

scene::ISceneNode* nodeById(RenderContext& rc, int32_t id) {
  return rc.smgr ? rc.smgr->getSceneNodeFromId(id) : nullptr;
}

scene::ISceneNode* parentOrRoot(RenderContext& rc, int32_t id) {
  scene::ISceneNode* p = id == -1 ? nullptr : nodeById(rc, id);
  return p ? p : rc.smgr->getRootSceneNode();
}

// The settings every mesh node of the editors gets.
scene::IMeshSceneNode* meshNode(RenderContext& rc, scene::IMesh* mesh, scene::ISceneNode* parent,
                                int32_t id, const vector3df& pos, const vector3df& rot,
                                const vector3df& scale, video::ITexture* tex, uint8_t light,
                                NodePicking picking = PICK_MESH) {
  if (!rc.smgr || !mesh) return nullptr;
  scene::IMeshSceneNode* node = rc.smgr->addMeshSceneNode(mesh, parent, id, pos, rot, scale);
  if (!node) return nullptr;
  node->setAutomaticCulling(scene::EAC_OFF);
  for (u32 i = 0; i < node->getMaterialCount(); ++i) applyNodeMaterial(node->getMaterial(i), i, tex, light);
  if (picking == PICK_MESH) setNodeSelector(rc, node, mesh);
  return node;
}

std::vector<wchar_t> widen(const char* text, size_t max) {
  // Latin-1: each byte is the code point of the same value.
  std::vector<wchar_t> w;
  for (const char* p = text ? text : ""; *p && w.size() < max; ++p) w.push_back(wchar_t(uint8_t(*p)));
  w.push_back(0);
  return w;
}

scene::ISceneNode* placementNode(RenderContext& rc, const MeshEntry& e, video::ITexture* tex,
                                 scene::ISceneNode* parent, int32_t id, const vector3df& pos,
                                 const vector3df& rot, const vector3df& scale) {
  scene::IMeshSceneNode* node = rc.smgr->addMeshSceneNode(e.mesh, parent, id, pos, rot, scale);
  if (!node) return nullptr;
  for (u32 i = 0; i < node->getMaterialCount(); ++i) node->getMaterial(i).setTexture(0, tex);
  if (node->getMaterialCount() > 0) node->getMaterial(0).NormalizeNormals = true;
  node->setAutomaticCulling(scene::EAC_OFF);
  return node;
}

}  // namespace

scene::IMeshSceneNode* makeLibraryNode(RenderContext& rc, int32_t entry, int32_t library,
                                       int32_t nodeId, const vector3df& pos, const vector3df& rot,
                                       const vector3df& scale, NodePicking picking) {
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!e) return nullptr;
  return meshNode(rc, e->mesh, nullptr, nodeId, pos, rot, scale, entryTexture(rc, entry, library),
                  e->light, picking);
}

scene::IMeshSceneNode* makeGlobalNode(RenderContext& rc, int32_t entry, scene::ISceneNode* parent,
                                      int32_t nodeId, const vector3df& pos, const vector3df& rot,
                                      const vector3df& scale, NodePicking picking) {
  const MeshEntry* e = findGlobalEntry(rc, entry);
  if (!e || !rc.smgr) return nullptr;
  video::ITexture* tex = globalEntryTexture(rc, entry);
  return meshNode(rc, e->mesh, parent ? parent : rc.smgr->getRootSceneNode(), nodeId, pos, rot,
                  scale, tex, e->light, picking);
}

bool addLibraryNode(RenderContext& rc, int32_t entry, int32_t library, int32_t nodeId,
                    const vector3df& pos, const vector3df& rot, const vector3df& scale) {
  return makeLibraryNode(rc, entry, library, nodeId, pos, rot, scale) != nullptr;
}

bool addGlobalNode(RenderContext& rc, int32_t entry, int32_t parentId, int32_t nodeId,
                   const vector3df& pos, const vector3df& rot, const vector3df& scale) {
  if (!rc.smgr) return false;
  return makeGlobalNode(rc, entry, parentOrRoot(rc, parentId), nodeId, pos, rot, scale) != nullptr;
}

bool addPlainNode(RenderContext& rc, scene::IMesh* mesh, int32_t nodeId, video::ITexture* texture,
                  const vector3df& pos, const vector3df& rot, uint8_t light) {
  if (!rc.smgr) return false;
  return meshNode(rc, mesh, parentOrRoot(rc, kEditorFrameNodeId), nodeId, pos, rot,
                  vector3df(1, 1, 1), texture, light) != nullptr;
}

bool addFloorNode(RenderContext& rc) {
  return addGlobalNode(rc, 0, -1, kFloorNodeId, vector3df(0, 0, 0), vector3df(0, 0, 0),
                       vector3df(100, 1, 100));
}

bool addEditorFrame(RenderContext& rc, const vector3df& pos, const vector3df& rot, float sx,
                    float sy, float sz) {
  if (!rc.smgr) return false;
  scene::IMeshSceneNode* cube = rc.smgr->addCubeSceneNode(1, nullptr, kEditorFrameNodeId, pos, rot,
                                                          vector3df(sx, sy, sz));
  if (!cube) return false;
  cube->setAutomaticCulling(scene::EAC_OFF);
  video::SMaterial& m = cube->getMaterial(0);
  m.Wireframe = true;
  m.BackfaceCulling = false;
  m.FrontfaceCulling = true;
  if (rc.globalLibrary && !rc.globalLibrary->textures.empty())
    m.setTexture(0, rc.globalLibrary->textures[0]);
  return true;
}

scene::ISceneNode* makeLabel(RenderContext& rc, int32_t font, const char* text,
                             scene::ISceneNode* parent, const vector3df& pos, int32_t nodeId) {
  if (font < 0 || font >= kFontCount || !rc.smgr) return nullptr;
  std::vector<wchar_t> w = widen(text, kMaxTextChars);
  float width = 0.1f * float(w.size() - 1);
  video::SColor black(0xFF000000);
  return rc.smgr->addBillboardTextSceneNode(rc.fonts[font], w.data(),
                                            parent ? parent : rc.smgr->getRootSceneNode(),
                                            core::dimension2df(width, 0.2f), pos, nodeId, black,
                                            black);
}

void addLabel(RenderContext& rc, int32_t font, const char* text, int32_t parentId,
              const vector3df& pos, int32_t nodeId) {
  if (!rc.smgr) return;
  makeLabel(rc, font, text, parentOrRoot(rc, parentId), pos, nodeId);
}

scene::ISceneNode* make3DText(RenderContext& rc, const char* text, scene::ISceneNode* parent,
                              int32_t nodeId, int32_t font, const vector3df& pos,
                              const vector3df& rot, const vector3df& scale) {
  if (font < 0 || font >= kFontCount || !rc.smgr) return nullptr;
  if (!parent) parent = rc.smgr->getRootSceneNode();
  std::vector<wchar_t> w = widen(text, kMaxTextChars);
  video::SColor black(0xFF000000);
  auto* node = new scene::C3DText(parent, rc.smgr, nodeId, rc.fonts[font], w.data(), pos,
                                  core::dimension2df(0.1f, 0.2f), black, black);
  node->setScale(scale);
  node->setRotation(rot);
  node->drop();  // the scene graph holds it now
  return node;
}

void add3DText(RenderContext& rc, const char* text, int32_t parentId, int32_t nodeId, int32_t font,
               const vector3df& pos, const vector3df& rot, const vector3df& scale) {
  if (!rc.smgr) return;
  make3DText(rc, text, parentOrRoot(rc, parentId), nodeId, font, pos, rot, scale);
}

void highlightSceneNode(RenderContext& rc, scene::ISceneNode* node, bool on) {
  if (!node) return;
  for (u32 i = 0; i < node->getMaterialCount(); ++i) {
    video::SMaterial& m = node->getMaterial(i);
    m.setTexture(1, on ? rc.guiTextures[0] : nullptr);
    m.MaterialType = on ? video::EMT_LIGHTMAP : video::EMT_SOLID;
  }
}

bool highlightNode(RenderContext& rc, int32_t nodeId, bool on) {
  scene::ISceneNode* node = nodeById(rc, nodeId);
  if (!node) return false;
  highlightSceneNode(rc, node, on);
  return true;
}

void setNodeSelector(RenderContext& rc, scene::ISceneNode* node, scene::IMesh* mesh) {
  if (!node) return;
  if (!mesh || !rc.smgr) {
    node->setTriangleSelector(nullptr);
    return;
  }
  scene::ITriangleSelector* sel = rc.smgr->createTriangleSelector(mesh, node);
  node->setTriangleSelector(sel);
  if (sel) sel->drop();
}

bool setPickable(RenderContext& rc, int32_t nodeId, bool on, int32_t entry, int32_t library) {
  scene::ISceneNode* node = nodeById(rc, nodeId);
  if (!node) return false;
  if (!on) {
    node->setTriangleSelector(nullptr);
    return true;
  }
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!e || !e->mesh) return false;
  setNodeSelector(rc, node, e->mesh);
  return true;
}

bool setGlobalPickable(RenderContext& rc, int32_t nodeId, bool on, int32_t entry) {
  scene::ISceneNode* node = nodeById(rc, nodeId);
  if (!node) return false;
  if (!on) {
    node->setTriangleSelector(nullptr);
    return true;
  }
  const MeshEntry* e = findGlobalEntry(rc, entry);
  if (!e) return false;
  setNodeSelector(rc, node, e->mesh);
  return true;
}

bool removeNode(RenderContext& rc, int32_t nodeId) {
  scene::ISceneNode* node = nodeById(rc, nodeId);
  if (!node) return false;
  node->removeAll();
  node->remove();
  return true;
}

void applyNodeMaterial(video::SMaterial& m, u32 index, video::ITexture* texture, uint8_t light) {
  m.setTexture(0, texture);
  if (index != 0) return;
  m.NormalizeNormals = true;
  m.Shininess = 0;
  if (light == 0) m.Lighting = false;
}

void applyNodeColour(video::SMaterial& m, uint8_t r, uint8_t g, uint8_t b) {
  const video::SColor c(255, r, g, b);
  m.AmbientColor = c;
  m.DiffuseColor = c;
  m.ColorMaterial = video::ECM_NONE;
}

core::matrix4 nodeTransform(const vector3df& pos, const vector3df& rot, const vector3df& scale) {
  // As the engine composes a node's relative transformation (ISceneNode::
  // getRelativeTransformation), then puts it under the root, whose transformation is the
  // identity: the same arithmetic, so the same numbers to the last bit.
  core::matrix4 m;
  m.setRotationDegrees(rot);
  m.setTranslation(pos);
  if (scale != vector3df(1.f, 1.f, 1.f)) {
    core::matrix4 s;
    s.setScale(scale);
    m *= s;
  }
  const core::matrix4 root;
  return root * m;
}

void colourSceneNode(scene::ISceneNode* node, uint8_t r, uint8_t g, uint8_t b) {
  if (!node) return;
  for (u32 i = 0; i < node->getMaterialCount(); ++i) applyNodeColour(node->getMaterial(i), r, g, b);
}

bool colourNode(RenderContext& rc, int32_t nodeId, uint8_t r, uint8_t g, uint8_t b) {
  scene::ISceneNode* node = nodeById(rc, nodeId);
  if (!node) return false;
  colourSceneNode(node, r, g, b);
  return true;
}

bool showPlacementPreview(RenderContext& rc, int32_t entry, int32_t library) {
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!e || !rc.smgr) return false;
  removePlacementNode(rc);
  return placementNode(rc, *e, entryTexture(rc, entry, library), nullptr, kPlacementNodeId,
                       kOutOfSight, vector3df(0, 0, 0), vector3df(1, 1, 1)) != nullptr;
}

bool showGlobalPlacementPreview(RenderContext& rc, int32_t entry) {
  const MeshEntry* e = findGlobalEntry(rc, entry);
  if (!e || !rc.smgr) return false;
  removePlacementNode(rc);
  return placementNode(rc, *e, rc.guiTextures[0], nullptr, kPlacementNodeId, kOutOfSight,
                       vector3df(0, 0, 0), vector3df(1, 1, 1)) != nullptr;
}

bool showHookPlacementPreview(RenderContext& rc, int32_t entry, int32_t library,
                              const vector3df& rot, const vector3df& scale, const vector3df& hook) {
  const MeshEntry* marker = findGlobalEntry(rc, kHookMarkerEntry);
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!marker || !e || !rc.smgr) return false;
  removePlacementNode(rc);
  scene::ISceneNode* ghost = placementNode(rc, *e, entryTexture(rc, entry, library), nullptr,
                                           kPlacementNodeId, kOutOfSight, rot, scale);
  if (!ghost) return false;
  if (ghost->getMaterialCount() > 0)
    ghost->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
  for (u32 i = 0; i < ghost->getMaterialCount(); ++i) ghost->getMaterial(i).BackfaceCulling = false;
  // The marker at its real size whatever the ghost's scale, as an element's own markers are.
  const auto unscaled = [](f32 size, f32 s) {
    return s != 0 && std::isfinite(s) ? size / s : size;
  };
  const vector3df markerScale(unscaled(marker->size[0], scale.X),
                              unscaled(marker->size[1], scale.Y),
                              unscaled(marker->size[2], scale.Z));
  if (!placementNode(rc, *marker, globalEntryTexture(rc, kHookMarkerEntry), ghost,
                     kPlacementChildId, hook, vector3df(0, 0, 0), markerScale)) {
    removePlacementNode(rc);
    return false;
  }
  moveHookPlacementNode(rc, kOutOfSight);
  return true;
}

void moveHookPlacementNode(RenderContext& rc, const vector3df& at) {
  scene::ISceneNode* ghost = nodeById(rc, kPlacementNodeId);
  scene::ISceneNode* marker = nodeById(rc, kPlacementChildId);
  if (!ghost || !marker || marker->getParent() != ghost) return;
  // Where the hook stands with the ghost's turn and scale, exactly as the engine draws it.
  vector3df hook = marker->getPosition();
  ghost->getRelativeTransformation().transformVect(hook);
  ghost->setPosition(ghost->getPosition() + (at - hook));
}

void movePlacementNode(RenderContext& rc, const vector3df& pos, const vector3df& rot,
                       const vector3df& scale) {
  scene::ISceneNode* node = nodeById(rc, kPlacementNodeId);
  if (!node) return;
  node->setPosition(pos);
  node->setRotation(rot);
  node->setScale(scale);
}

void removePlacementNode(RenderContext& rc) {
  while (scene::ISceneNode* node = nodeById(rc, kPlacementNodeId)) {
    node->removeAll();
    node->remove();
  }
}
