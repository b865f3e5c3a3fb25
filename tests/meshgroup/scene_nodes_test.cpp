// Scene nodes made from library entries, on the NULL driver with the generated built-in
// libraries: ids, parents, transforms, materials, selectors, placement previews, labels, 3D
// texts and picking through the program's pickAt.
#include <gtest/gtest.h>

#include <string>

#include "box_part.h"
#include "engine_env.h"
#include "meshgroup/geometry.h"
#include "meshgroup/scene_nodes.h"
#include "meshgroup/text3d.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

namespace {

struct Scene : ::testing::Test {
  EngineContext e{false};
  RenderContext& rc = e.rc;
  void SetUp() override {
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
    ASSERT_TRUE(loadSnmpLibrary(rc, meshFile("snmp.m2m")));
    ASSERT_TRUE(addLibrary(rc, meshFile("network.m2m")));
  }
  ISceneNode* node(int32_t id) { return rc.smgr->getSceneNodeFromId(id); }
  int count(int32_t id) {
    int n = 0;
    irr::core::array<ISceneNode*> all;
    rc.smgr->getSceneNodesFromType(irr::scene::ESNT_ANY, all);
    for (irr::u32 i = 0; i < all.size(); ++i) n += all[i]->getID() == id;
    return n;
  }
};

bool near(const vector3df& a, const vector3df& b) { return a.equals(b, 1e-4f); }

}  // namespace

TEST_F(Scene, FloorAndLibraryNodesCarryTheirEntrySettings) {
  ASSERT_TRUE(addFloorNode(rc));
  ISceneNode* floor = node(kFloorNodeId);
  ASSERT_NE(floor, nullptr);
  EXPECT_TRUE(near(floor->getScale(), vector3df(100, 1, 100)));
  EXPECT_EQ(floor->getAutomaticCulling(), irr::scene::EAC_OFF);
  EXPECT_NE(floor->getTriangleSelector(), nullptr);
  EXPECT_EQ(floor->getMaterial(0).getTexture(0), globalEntryTexture(rc, 0));
  EXPECT_TRUE(floor->getMaterial(0).NormalizeNormals);
  EXPECT_EQ(floor->getMaterial(0).Shininess, 0);

  // A library node and an SNMP node; an unlit entry is drawn without lighting.
  MeshLibrary& net = *libraryAt(rc, 0);
  net.entries[2].light = 0;
  ASSERT_TRUE(addLibraryNode(rc, 2, 0, 0x01000005, vector3df(1, 0, 2), vector3df(0, 45, 0),
                             vector3df(2, 2, 2)));
  ISceneNode* n = node(0x01000005);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getParent(), rc.smgr->getRootSceneNode());
  EXPECT_TRUE(near(n->getRotation(), vector3df(0, 45, 0)));
  EXPECT_FALSE(n->getMaterial(0).Lighting);
  EXPECT_EQ(n->getMaterial(0).getTexture(0), entryTexture(rc, 2, 0));
  ASSERT_TRUE(addLibraryNode(rc, 0, kSnmpLibraryIndex, 0x01000006, vector3df(), vector3df(),
                             vector3df(1, 1, 1)));
  EXPECT_FALSE(addLibraryNode(rc, 999, 0, 0x01000007, vector3df(), vector3df(), vector3df(1, 1, 1)));
  EXPECT_FALSE(addLibraryNode(rc, 0, 5, 0x01000007, vector3df(), vector3df(), vector3df(1, 1, 1)));
  EXPECT_EQ(node(0x01000007), nullptr);

  // A global node under a parent found by id, and one whose parent does not exist.
  ASSERT_TRUE(addGlobalNode(rc, 6, 0x01000005, 0x01010005, vector3df(0, 1, 0), vector3df(),
                            vector3df(1, 1, 1)));
  EXPECT_EQ(node(0x01010005)->getParent(), n);
  ASSERT_TRUE(addGlobalNode(rc, 6, 0x7777, 0x01020005, vector3df(), vector3df(), vector3df(1, 1, 1)));
  EXPECT_EQ(node(0x01020005)->getParent(), rc.smgr->getRootSceneNode());

  // Removing a node takes its children along.
  EXPECT_TRUE(removeNode(rc, 0x01000005));
  EXPECT_EQ(node(0x01000005), nullptr);
  EXPECT_EQ(node(0x01010005), nullptr);
  EXPECT_FALSE(removeNode(rc, 0x01000005));
}

TEST_F(Scene, HighlightColourAndPickable) {
  ASSERT_TRUE(addLibraryNode(rc, 1, 0, 0x01000001, vector3df(), vector3df(), vector3df(1, 1, 1)));
  ISceneNode* n = node(0x01000001);
  ASSERT_TRUE(highlightNode(rc, 0x01000001, true));
  EXPECT_EQ(n->getMaterial(0).MaterialType, irr::video::EMT_LIGHTMAP);
  EXPECT_EQ(n->getMaterial(0).getTexture(1), rc.guiTextures[0]);
  ASSERT_TRUE(highlightNode(rc, 0x01000001, false));
  EXPECT_EQ(n->getMaterial(0).MaterialType, irr::video::EMT_SOLID);
  EXPECT_EQ(n->getMaterial(0).getTexture(1), nullptr);
  EXPECT_FALSE(highlightNode(rc, 0x0100FFFF, true));

  ASSERT_TRUE(colourNode(rc, 0x01000001, 10, 20, 30));
  EXPECT_EQ(n->getMaterial(0).DiffuseColor, irr::video::SColor(255, 10, 20, 30));
  EXPECT_EQ(n->getMaterial(0).AmbientColor, irr::video::SColor(255, 10, 20, 30));
  EXPECT_EQ(n->getMaterial(0).ColorMaterial, irr::video::ECM_NONE);

  ASSERT_TRUE(setPickable(rc, 0x01000001, false, 1, 0));
  EXPECT_EQ(n->getTriangleSelector(), nullptr);
  ASSERT_TRUE(setPickable(rc, 0x01000001, true, 1, 0));
  EXPECT_NE(n->getTriangleSelector(), nullptr);
  ASSERT_TRUE(setGlobalPickable(rc, 0x01000001, false, 3));
  EXPECT_EQ(n->getTriangleSelector(), nullptr);
  EXPECT_FALSE(setPickable(rc, 0x01000001, true, 999, 0));
}

TEST_F(Scene, PlacementPreviewsReplaceEachOtherAndAreNotPicked) {
  ASSERT_TRUE(showPlacementPreview(rc, 3, 0));
  ASSERT_TRUE(showPlacementPreview(rc, 4, 0));
  EXPECT_EQ(count(kPlacementNodeId), 1);
  ISceneNode* p = node(kPlacementNodeId);
  EXPECT_TRUE(near(p->getPosition(), vector3df(0, -100, 0)));
  EXPECT_EQ(p->getTriangleSelector(), nullptr);
  movePlacementNode(rc, vector3df(1, 0, 1), vector3df(0, 90, 0), vector3df(2, 2, 2));
  EXPECT_TRUE(near(p->getPosition(), vector3df(1, 0, 1)));
  EXPECT_TRUE(near(p->getScale(), vector3df(2, 2, 2)));

  ASSERT_TRUE(showGlobalPlacementPreview(rc, 2));
  EXPECT_EQ(node(kPlacementNodeId)->getMaterial(0).getTexture(0), rc.guiTextures[0]);

  // By a hook: the ghost turned and sized as given, drawn see-through, carrying the hook marker
  // on its hook at the marker's real size; moved, the ghost's own hook lands exactly on the
  // point, however the ghost is turned and scaled.
  const vector3df rot(0, 30, 0), scale(2, 1, 2), hook(0.5f, 0.25f, -1);
  ASSERT_TRUE(showHookPlacementPreview(rc, 3, 0, rot, scale, hook));
  EXPECT_EQ(count(kPlacementNodeId), 1);
  ISceneNode* ghost = node(kPlacementNodeId);
  ISceneNode* marker = node(kPlacementChildId);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->getParent(), ghost);
  EXPECT_EQ(ghost->getTriangleSelector(), nullptr);
  EXPECT_EQ(ghost->getMaterial(0).MaterialType, irr::video::EMT_TRANSPARENT_ADD_COLOR);
  for (irr::u32 i = 0; i < ghost->getMaterialCount(); ++i)
    EXPECT_FALSE(ghost->getMaterial(i).BackfaceCulling);
  auto placed = [&] {
    ghost->updateAbsolutePosition();
    marker->updateAbsolutePosition();
  };
  placed();
  EXPECT_LT(marker->getAbsolutePosition().Y, -50) << "out of sight until moved";
  const MeshEntry* shape = findGlobalEntry(rc, kHookMarkerEntry);
  const vector3df markerSize(shape->size[0], shape->size[1], shape->size[2]);
  for (const vector3df& at : {vector3df(1, 0.5f, -2), vector3df(-3, 0, 4)}) {
    moveHookPlacementNode(rc, at);
    placed();
    EXPECT_TRUE(near(marker->getAbsolutePosition(), at));
    EXPECT_TRUE(near(ghost->getRotation(), rot));
    EXPECT_TRUE(near(ghost->getScale(), scale));
    EXPECT_TRUE(near(marker->getAbsoluteTransformation().getScale(), markerSize))
        << "the marker at its real size";
    // The ghost's origin is where its hook's offset puts it.
    irr::core::matrix4 turn;
    turn.setRotationDegrees(rot);
    vector3df offset(hook.X * scale.X, hook.Y * scale.Y, hook.Z * scale.Z);
    turn.rotateVect(offset);
    EXPECT_TRUE(near(ghost->getPosition(), at - offset));
  }
  removePlacementNode(rc);
  EXPECT_EQ(node(kPlacementNodeId), nullptr);
  EXPECT_EQ(node(kPlacementChildId), nullptr);
}

TEST_F(Scene, LabelsAndTextsInFontsZeroToFive) {
  addLabel(rc, 6, "ignored", -1, vector3df(), 0x600);
  EXPECT_EQ(node(0x600), nullptr);
  addLabel(rc, 0, "Router 1", -1, vector3df(0, 1, 0), 0x601);
  ASSERT_NE(node(0x601), nullptr);
  EXPECT_EQ(node(0x601)->getType(), irr::scene::ESNT_TEXT);

  ASSERT_TRUE(addLibraryNode(rc, 1, 0, 0x01000009, vector3df(), vector3df(), vector3df(2, 2, 2)));
  add3DText(rc, "Core\nswitch", 0x01000009, 0x01050009, 0, vector3df(0, 1, 0), vector3df(0, 90, 0),
            vector3df(0.5f, 0.5f, 0.5f));
  auto* t = dynamic_cast<irr::scene::C3DText*>(node(0x01050009));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getParent(), node(0x01000009));
  EXPECT_TRUE(near(t->getRotation(), vector3df(0, 90, 0)));
  EXPECT_TRUE(near(t->getScale(), vector3df(0.5f, 0.5f, 0.5f)));
  EXPECT_EQ(t->getGlyphs().size(), 10u);
  EXPECT_FLOAT_EQ(t->getSize().Width, 0.1f);
  irr::video::SColor top, bottom;
  t->getColor(top, bottom);
  EXPECT_EQ(top, irr::video::SColor(0xFF000000));

  // At most 1023 characters; a font index of 6 or more makes no node.
  std::string longText(1100, 'x');
  add3DText(rc, longText.c_str(), -1, 0x01050010, 0, vector3df(), vector3df(), vector3df(1, 1, 1));
  auto* l = dynamic_cast<irr::scene::C3DText*>(node(0x01050010));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getText().size(), 1023u);
  EXPECT_EQ(l->getGlyphs().size(), 1023u);
  add3DText(rc, "x", -1, 0x01050011, 6, vector3df(), vector3df(), vector3df(1, 1, 1));
  EXPECT_EQ(node(0x01050011), nullptr);
  EXPECT_TRUE(removeNode(rc, 0x01000009));  // the text goes with its element
  EXPECT_EQ(node(0x01050009), nullptr);
}

TEST_F(Scene, PickingFindsTheFloorAndLooksThroughTheGhost) {
  irr::core::vector3df at;
  EXPECT_EQ(pickAt(rc, 512, 350, at), -1);
  EXPECT_TRUE(near(at, vector3df(100000, -100000, 100000)));
  ASSERT_TRUE(addFloorNode(rc));
  rc.smgr->drawAll();  // settles absolute transforms as a drawn frame would
  // The main camera at (0, 5, -5) looks at the origin: the middle of the screen is there.
  EXPECT_EQ(pickAt(rc, 512, 350, at), kFloorNodeId);
  EXPECT_NEAR(at.X, 0, 0.05f);
  EXPECT_NEAR(at.Y, 0, 1e-3f);
  EXPECT_NEAR(at.Z, 0, 0.05f);
  // A point lower on the screen is nearer the camera.
  EXPECT_EQ(pickAt(rc, 512, 600, at), kFloorNodeId);
  EXPECT_LT(at.Z, -0.5f);

  // An element standing at the origin is hit before the floor; the placement ghost is not.
  ASSERT_TRUE(showPlacementPreview(rc, 1, 0));
  movePlacementNode(rc, vector3df(0, 0, 0), vector3df(), vector3df(3, 3, 3));
  rc.smgr->drawAll();
  EXPECT_EQ(pickAt(rc, 512, 350, at), kFloorNodeId);
  ASSERT_TRUE(addLibraryNode(rc, 1, 0, 0x01000002, vector3df(), vector3df(), vector3df(3, 3, 3)));
  rc.smgr->drawAll();
  EXPECT_EQ(pickAt(rc, 512, 350, at), 0x01000002);
  EXPECT_GT(at.Y, 0);
}

TEST_F(Scene, APartTurnedInTheLibraryStandsWhereTheEditorShowsIt) {
  // A box corner at (1, 0.25, 0.5), turned about each axis and about all three: the merged
  // library mesh and the mesh editor's node with the same rotation put it at the same place.
  ASSERT_TRUE(addEditorFrame(rc, vector3df(), vector3df(), 1, 1, 1));
  const vector3df rotations[] = {{0, 90, 0}, {90, 0, 0}, {0, 0, 90}, {-90, 0, 0}, {30, 60, 45}};
  int32_t id = 0;
  for (const vector3df& rot : rotations) {
    SCOPED_TRACE(testing::Message() << rot.X << " " << rot.Y << " " << rot.Z);
    Mesh m;
    ASSERT_EQ(addPart(m, PK_CUBE), 0);
    shapeBox(m.parts[0]->params, 0.25f, 0.5f, rot.X, rot.Y, rot.Z);
    MeshGeometry merged;
    ASSERT_TRUE(buildMeshGeometry(m, merged));
    PartGeometry part;
    ASSERT_TRUE(buildPartGeometry(*m.parts[0], part));
    ASSERT_TRUE(near(vector3df(part.vertices[1].px, part.vertices[1].py, part.vertices[1].pz),
                     vector3df(1, 0.25f, 0.5f)));  // top p1 before turning

    auto* buf = new irr::scene::SMeshBuffer();
    for (const Vertex& v : part.vertices)
      buf->Vertices.push_back(irr::video::S3DVertex(v.px, v.py, v.pz, v.nx, v.ny, v.nz,
                                                    irr::video::SColor(v.color), v.u, v.v));
    for (uint16_t i : part.indices) buf->Indices.push_back(i);
    auto* mesh = new irr::scene::SMesh();
    mesh->addMeshBuffer(buf);
    buf->drop();
    const int32_t nodeId = kPartWindowBit | id++;
    ASSERT_TRUE(addPlainNode(rc, mesh, nodeId, nullptr, vector3df(), rot, 1));
    mesh->drop();
    ISceneNode* n = node(nodeId);
    EXPECT_EQ(n->getParent(), node(kEditorFrameNodeId));
    EXPECT_TRUE(node(kEditorFrameNodeId)->getMaterial(0).Wireframe);
    n->updateAbsolutePosition();
    vector3df p(part.vertices[1].px, part.vertices[1].py, part.vertices[1].pz);
    n->getAbsoluteTransformation().transformVect(p);
    const Vertex& v = merged.geometry.vertices[1];
    EXPECT_TRUE(near(p, vector3df(v.px, v.py, v.pz))) << p.X << " " << p.Y << " " << p.Z;
  }
}

TEST_F(Scene, SceneSetUpMakesTheCamerasAndTheLight) {
  ASSERT_TRUE(addFloorNode(rc));
  setupScene(rc);
  EXPECT_EQ(node(kFloorNodeId), nullptr);  // cleared
  struct Cam {
    int32_t id;
    vector3df pos, target;
  } cams[] = {{10, {0, 5, -5}, {0, 0, 0}}, {11, {0.2f, -49.5f, -0.5f}, {0, -50, 0}},
              {14, {0, 10, 10}, {0, 0, 0}}};
  for (const Cam& c : cams) {
    auto* cam = dynamic_cast<irr::scene::ICameraSceneNode*>(node(c.id));
    ASSERT_NE(cam, nullptr) << c.id;
    EXPECT_TRUE(near(cam->getPosition(), c.pos)) << c.id;
    EXPECT_TRUE(near(cam->getTarget(), c.target)) << c.id;
  }
  EXPECT_EQ(rc.smgr->getActiveCamera(), rc.mainCamera);
  EXPECT_EQ(rc.mainCamera->getID(), 10);
  EXPECT_TRUE(rc.mainCamera->getTargetAndRotationBinding());
  const irr::core::matrix4& m = rc.mainCamera->getProjectionMatrix();
  EXPECT_NEAR(m[0], 1.4285714f, 1e-6f);
  EXPECT_NEAR(m[5], 2.2222221f, 1e-6f);
  EXPECT_NEAR(m[10], 1.000025f, 1e-6f);
  EXPECT_FLOAT_EQ(m[11], 1);
  EXPECT_NEAR(m[14], -0.05000125f, 1e-8f);
  EXPECT_FLOAT_EQ(m[15], 0);
  EXPECT_FALSE(rc.mainCamera->isOrthogonal());
  const irr::core::matrix4& pm = rc.previewCamera->getProjectionMatrix();
  EXPECT_NEAR(pm[0], 1.3333334f, 1e-6f);
  EXPECT_NEAR(pm[10], 0.01f, 1e-7f);
  EXPECT_FLOAT_EQ(pm[15], 1);
  EXPECT_TRUE(rc.previewCamera->isOrthogonal());
  EXPECT_FLOAT_EQ(rc.viewWidth, 0.07f);
  EXPECT_FLOAT_EQ(rc.viewHeight, 0.045f);
  auto* light = dynamic_cast<irr::scene::ILightSceneNode*>(node(99));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->getLightType(), irr::video::ELT_DIRECTIONAL);
  EXPECT_TRUE(near(light->getRotation(), vector3df(45, -15, 0)));
  EXPECT_NEAR(rc.smgr->getAmbientLight().r, 96 / 255.f, 1e-6f);
  // The orthographic projection of the main camera.
  setOrthographic(rc, 20, 12);
  EXPECT_TRUE(rc.mainCamera->isOrthogonal());
  EXPECT_NEAR(rc.mainCamera->getProjectionMatrix()[0], 0.1f, 1e-7f);
  EXPECT_NEAR(rc.mainCamera->getProjectionMatrix()[10], 1 / 1999.95f, 1e-9f);
  EXPECT_FLOAT_EQ(rc.viewWidth, 20);
}
