// The diagram drawn in batches (NULL driver, the generated libraries): what the batches draw is
// what the items' own nodes would draw, picking finds what the engine's picking finds on those
// nodes, and a change builds again only the chunks it touched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/scene_setup.h"
#include "diagram/connector_geometry.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/node_selectors.h"
#include "diagram/selection.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::matrix4;
using irr::core::vector3df;
using irr::scene::CBatchChunk;
using irr::scene::CSceneBatches;
using irr::scene::ISceneNode;
using irr::video::S3DVertex;
using irr::video::SColor;
using irr::video::SMaterial;

namespace {

constexpr int32_t kRed[3] = {200, 40, 30};
constexpr int32_t kBlue[3] = {30, 60, 210};

struct BatchFixture : ::testing::Test {
  EngineContext e{false};
  RenderContext& rc = e.rc;
  DiagramScene scene{rc};
  SceneLink link = sceneLinkOf(scene);
  Diagram d;
  std::filesystem::path dir;
  MeshRef lit = -1, unlit = -1;  // the test's own library: the same cube lit and unlit

  void SetUp() override {
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
    ASSERT_TRUE(addLibrary(rc, meshFile("network.m2m")));
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-batches-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    MeshGroup g;
    addTexture(g, solidRecord(2, 2, 120, 160, 200), "blue");
    meshWithPart(g, PK_CUBE, 0);
    setMeshLight(meshWithPart(g, PK_CUBE, 0), 0);
    const std::string path = (dir / "cubes.m2m").string();
    ASSERT_TRUE(saveMeshGroup(g, path));
    ASSERT_TRUE(addLibrary(rc, path));
    lit = makeMeshRef(1, 0);
    unlit = makeMeshRef(1, 1);
    ASSERT_EQ(findEntry(rc, 1, 1)->light, 0);
  }
  void TearDown() override {
    removeDiagramNodes(scene);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  int32_t add(Vec3 at, Vec3 turn, Vec3 scale, MeshRef m, const int32_t colour[3] = kRed) {
    return addElement(d, &link, at, turn, scale, colour, m);
  }
  void frame() {
    rc.driver->beginScene(true, true, SColor(0xFFC0C0FF));
    rc.smgr->drawAll();
    rc.driver->endScene();
  }
  uint64_t built() { return scene.batches ? scene.batches->chunksBuilt() : 0; }
};

// The chunk and the place in it where a piece's vertices start, found by their positions.
struct Found {
  const CBatchChunk* chunk = nullptr;
  irr::u32 batch = 0, first = 0;
};
Found findVertices(CSceneBatches& b, const S3DVertex* want, irr::u32 count) {
  for (irr::u32 i = 0; i < b.batchCount(); ++i)
    for (irr::u32 k = 0; k < b.chunkCount(i); ++k) {
      const CBatchChunk* c = b.chunk(i, k);
      const auto* v = static_cast<const S3DVertex*>(c->getVertices());
      for (irr::u32 at = 0; at + count <= c->getVertexCount(); ++at) {
        bool same = true;
        for (irr::u32 n = 0; n < count && same; ++n) same = v[at + n].Pos == want[n].Pos;
        if (same) return {c, i, at};
      }
    }
  return {};
}

// What a node draws: its mesh's vertices through its transformation, normals through the
// inverse transpose, and with which material.
void expectDrawnAsNode(CSceneBatches& b, ISceneNode* node, bool recoloured, SColor colour,
                       const std::string& what) {
  // recoloured: a lit node whose materials carry colour; its vertices carry it here.
  SCOPED_TRACE(what);
  ASSERT_NE(node, nullptr);
  node->updateAbsolutePosition();
  const matrix4& m = node->getAbsoluteTransformation();
  matrix4 inverse;
  ASSERT_TRUE(m.getInverse(inverse));
  irr::scene::IMesh* mesh = static_cast<irr::scene::IMeshSceneNode*>(node)->getMesh();
  for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
    const irr::scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
    const auto* in = static_cast<const S3DVertex*>(mb->getVertices());
    std::vector<S3DVertex> want(in, in + mb->getVertexCount());
    for (S3DVertex& v : want) m.transformVect(v.Pos);  // bit for bit what the node does
    const Found f = findVertices(b, want.data(), irr::u32(want.size()));
    ASSERT_NE(f.chunk, nullptr) << "buffer " << i << " not in any batch";
    // The node's material but for its colour: ambient and diffuse come from the vertices when
    // lit, and do not matter unlit.
    SMaterial batch = b.batchMaterial(f.batch);
    const SMaterial& own = node->getMaterial(i);
    EXPECT_EQ(batch.Lighting, own.Lighting);
    if (recoloured && own.Lighting) {
      EXPECT_EQ(batch.ColorMaterial, irr::video::ECM_DIFFUSE_AND_AMBIENT);
    }
    batch.AmbientColor = own.AmbientColor;
    batch.DiffuseColor = own.DiffuseColor;
    batch.ColorMaterial = own.ColorMaterial;
    EXPECT_TRUE(batch == own) << "buffer " << i << " drawn with another material";
    const auto* got = static_cast<const S3DVertex*>(f.chunk->getVertices()) + f.first;
    for (size_t k = 0; k < want.size(); ++k) {
      // The direction the fixed pipeline gives the node's normal.
      vector3df n(inverse[0] * in[k].Normal.X + inverse[1] * in[k].Normal.Y + inverse[2] * in[k].Normal.Z,
                  inverse[4] * in[k].Normal.X + inverse[5] * in[k].Normal.Y + inverse[6] * in[k].Normal.Z,
                  inverse[8] * in[k].Normal.X + inverse[9] * in[k].Normal.Y + inverse[10] * in[k].Normal.Z);
      vector3df g = got[k].Normal;
      ASSERT_TRUE(n.normalize().equals(g.normalize(), 1e-5f)) << "normal of vertex " << k;
      ASSERT_EQ(got[k].TCoords, in[k].TCoords) << "vertex " << k;
      ASSERT_EQ(got[k].Color.color, recoloured ? colour.color : in[k].Color.color) << "vertex " << k;
    }
    const irr::u16* idx = mb->getIndices();
    const irr::u16* gotIdx = f.chunk->getIndices();
    std::set<irr::u32> used;
    for (irr::u32 k = 0; k < f.chunk->getIndexCount(); ++k) used.insert(gotIdx[k]);
    for (irr::u32 k = 0; k < mb->getIndexCount(); ++k)
      ASSERT_TRUE(used.count(idx[k] + f.first)) << "index " << k << " not drawn";
  }
}

}  // namespace

// Every element and connector drawn in the batches lands, vertex for vertex, where its own node
// puts it, with the node's texture coordinates and the colour its material gives it; each
// batch's material is its nodes' own but for the colour, which the vertices carry when lit.
TEST_F(BatchFixture, TheBatchesDrawWhatTheNodesWould) {
  struct Case {
    const char* what;
    Vec3 at, turn, scale;
    bool unlit;
  } const cases[] = {
      {"plain", {0, 0, 0}, {}, {1, 1, 1}, false},
      {"turned and unevenly scaled", {3, 0.5f, -2}, {0, 35, 0}, {0.7f, 1.8f, 2.5f}, false},
      {"turned about every axis", {-4, 1, 5}, {20, -70, 110}, {1.2f, 0.6f, 0.9f}, false},
      {"unlit", {6, 0, 6}, {0, 200, 0}, {1.5f, 1.5f, 1.5f}, true},
  };
  std::vector<int32_t> slots;
  for (const Case& c : cases) slots.push_back(add(c.at, c.turn, c.scale, c.unlit ? unlit : lit));
  const int32_t routerA = add({-6, 0, -6}, {0, 10, 0}, {-1, -1, -1}, makeMeshRef(0, 1), kBlue);
  const int32_t routerB = add({6, 0, -6}, {0, 80, 0}, {-1, -1, -1}, makeMeshRef(0, 2), kBlue);
  const Vec3 bends[2] = {{-2, 1.5f, -6}, {2, 2, -6}};
  std::vector<int32_t> connectors;
  for (int32_t type = 0; type < kConnectorTypeCount; ++type)
    connectors.push_back(newConnector(d, &link, type, routerA, -1, routerB, 0, bends, 2,
                                      type % 2 ? kRed : kBlue, 0.25f + 0.25f * type));
  ASSERT_NE(scene.batches, nullptr);
  scene.batches->setKeepGeometry(true);
  scene.batches->build();

  // The same items with nodes of their own, made by the scene-node operations the scene uses
  // for an item being edited.
  const SColor red(255, kRed[0], kRed[1], kRed[2]);
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(elementBatched(scene, slots[i]));
    const Element& el = *d.elements[size_t(slots[i])];
    irr::scene::IMeshSceneNode* n =
        makeLibraryNode(rc, meshRefEntry(el.meshRef), meshRefLibrary(el.meshRef), -1,
                        {el.position.x, el.position.y, el.position.z},
                        {el.rotation.x, el.rotation.y, el.rotation.z},
                        {el.scale.x, el.scale.y, el.scale.z}, PICK_NONE);
    colourSceneNode(n, kRed[0], kRed[1], kRed[2]);
    // Unlit, a node shows its mesh's own vertex colours whatever its material colours.
    ASSERT_EQ(n->getMaterial(0).Lighting, !cases[i].unlit);
    expectDrawnAsNode(*scene.batches, n, !cases[i].unlit, red, cases[i].what);
    n->remove();
  }
  for (int32_t k : connectors) {
    ASSERT_TRUE(connectorBatched(scene, k));
    const Connector& c = *d.connectors[size_t(k)];
    ConnectorSegment segs[kMaxConnectorPoints + 1];
    const int32_t count = connectorSegments(d, c, segs);
    ASSERT_EQ(count, 3);
    const int32_t shape = kConnectorShapes[c.type];
    const MeshEntry* entry = findGlobalEntry(rc, shape);
    for (int32_t s = 0; s < count; ++s) {
      const SegmentTransform t = segmentTransform(segs[s].from, segs[s].to, c.width);
      irr::scene::IMeshSceneNode* n = makeGlobalNode(
          rc, shape, nullptr, -1, {t.position.x, t.position.y, t.position.z},
          {t.rotation.x, t.rotation.y, t.rotation.z},
          vector3df(t.scale.x, t.scale.y, t.scale.z) *
              vector3df(entry->size[0], entry->size[1], entry->size[2]),
          PICK_NONE);
      colourSceneNode(n, uint8_t(c.colour[0]), uint8_t(c.colour[1]), uint8_t(c.colour[2]));
      expectDrawnAsNode(*scene.batches, n, true,
                        SColor(255, c.colour[0], c.colour[1], c.colour[2]),
                        "segment " + std::to_string(s) + " of type " + std::to_string(c.type));
      n->remove();
    }
    const MeshEntry* marker = findGlobalEntry(rc, kPointHandleShape);
    for (int32_t p = 0; p < c.pointCount; ++p) {
      irr::scene::IMeshSceneNode* n = makeGlobalNode(
          rc, kPointHandleShape, nullptr, -1, {c.points[p].x, c.points[p].y, c.points[p].z},
          {0, 0, 0},
          vector3df(marker->size[0], marker->size[1], marker->size[2]) * kPointHandleScale,
          PICK_NONE);
      // Point handles are not recoloured: their mesh's colours show.
      expectDrawnAsNode(*scene.batches, n, false, SColor(0), "point handle " + std::to_string(p));
      n->remove();
    }
  }
}

// A change builds again only the chunks that hold what changed, once, before the next frame;
// the camera never builds a chunk, and only turning it lays the fixed labels out again.
TEST_F(BatchFixture, AChangeBuildsAgainOnlyTheChunksItTouches) {
  const MeshRef router = makeMeshRef(0, 1);
  irr::scene::IMesh* mesh = findEntry(rc, 1, 0)->mesh;
  irr::u32 vertices = 0;
  for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    vertices += mesh->getMeshBuffer(i)->getVertexCount();
  ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
  const int32_t perChunk = int32_t(65536 / vertices);
  std::vector<int32_t> slots;
  char name[16];
  for (int32_t i = 0; i < 3 * perChunk + 3; ++i) {
    slots.push_back(add({float(i % 40) * 2, 0, float(i / 40) * 2}, {}, {-1, -1, -1}, router));
    std::snprintf(name, sizeof name, "n%d", i);
    ASSERT_TRUE(setElementName(d, &link, slots.back(), name));
  }
  // A connector from the element that moves first, in its batches too.
  const int32_t k = newConnector(d, &link, kConnectorLine, slots[5], -1, slots[6], -1, nullptr,
                                 0, kBlue, 0.5f);
  ASSERT_TRUE(connectorBatched(scene, k));
  frame();
  ASSERT_EQ(scene.batches->chunkCount(), 5u);
  EXPECT_EQ(built(), 5u) << "each chunk is built once, for the first frame";
  const uint64_t labelsOnce = scene.labels->blocksLaidOut();
  frame();
  EXPECT_EQ(built(), 5u) << "an unchanged frame builds nothing";
  EXPECT_EQ(scene.labels->blocksLaidOut(), labelsOnce);

  irr::scene::ICameraSceneNode* cam = rc.smgr->getActiveCamera();
  Selection sel;
  // Label blocks laid out again: none, the one of a changed label, or all (-1).
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t chunks;
    int labels;
  } const steps[] = {
      // The element and its connector, which keeps its pieces.
      {"moving one element", [&] { moveElement(d, &link, slots[5], 1, 0); }, 2, 1},
      {"recolouring one", [&] { setElementColour(d, &link, slots[7], 1, 2, 3); }, 1, 0},
      {"moving two of one chunk", [&] {
         moveElement(d, &link, slots[1], 0, 1);
         moveElement(d, &link, slots[2], 0, 1);
       }, 1, 1},
      {"moving two of two chunks", [&] {
         moveElement(d, &link, slots[0], 0, 1);
         moveElement(d, &link, slots[size_t(2 * perChunk + 1)], 0, 1);
       }, 2, -2},
      {"renaming one", [&] { setElementName(d, &link, slots[9], "m9"); }, 0, 1},
      {"panning the camera", [&] {
         cam->setPosition(cam->getPosition() + vector3df(0.5f, 0, 0.5f));
         cam->setTarget(cam->getTarget() + vector3df(0.5f, 0, 0.5f));
       }, 0, 0},
      {"turning the camera", [&] { cam->setTarget(cam->getTarget() + vector3df(1, 0, 0)); }, 0, -1},
      // Selected, it has nodes of its own and leaves its chunk; deselected, it comes back.
      {"selecting one", [&] { select(d, sel, &link, d.elements[size_t(slots[3])]->id); }, 1, 1},
      {"deselecting it", [&] { clearSelection(d, sel, &link); }, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t chunks = built(), labels = scene.labels->blocksLaidOut();
    const uint64_t added = scene.batches->piecesAdded();
    s.change();
    frame();
    EXPECT_EQ(built() - chunks, s.chunks);
    // Only an element that leaves or comes back to the batches takes or gives up pieces.
    if (std::string(s.what).find("selecting") == std::string::npos) {
      EXPECT_EQ(scene.batches->piecesAdded(), added) << "moved in place";
    }
    const uint64_t laid = scene.labels->blocksLaidOut() - labels;
    if (s.labels == -1) EXPECT_EQ(laid, labelsOnce);
    else if (s.labels == -2) EXPECT_TRUE(laid == 1 || laid == 2) << laid;  // one or two blocks
    else EXPECT_EQ(laid, uint64_t(s.labels));
  }
  EXPECT_EQ(scene.batches->pieceCount(), slots.size() + 1) << "every element back in the batches";
  // A longer name than its full block has room for: the label moves to another block.
  ASSERT_TRUE(setElementName(d, &link, slots[0], "a much longer name"));
  frame();
  vector3df at;
  irr::core::stringw text;
  ASSERT_TRUE(elementLabelShown(scene, slots[0], at, text));
  EXPECT_TRUE(text == L"a much longer name");
  EXPECT_EQ(scene.labels->fixedCount(), slots.size());
}

// On the NULL driver (as on OpenGL with its buffer objects) a drawn chunk lets go of its
// geometry and keeps drawing from its counts; a change builds it (and lets go) again.
TEST_F(BatchFixture, ADrawnChunkLetsGoOfItsGeometry) {
  const irr::u32 vertices = findEntry(rc, 1, 0)->mesh->getMeshBuffer(0)->getVertexCount();
  for (irr::u32 i = 0; i <= irr::scene::kLentVertices / vertices; ++i)
    add({float(i) * 2, 0, 0}, {}, {-1, -1, -1}, makeMeshRef(0, 1));
  frame();
  const CBatchChunk* c = scene.batches->chunk(0, 0);
  ASSERT_GE(c->getVertexCount(), irr::scene::kLentVertices);
  EXPECT_FALSE(c->holdsGeometry());
  EXPECT_GT(c->getIndexCount(), 0u);
  const irr::u32 before = rc.driver->getPrimitiveCountDrawn(0);
  frame();
  EXPECT_EQ(rc.driver->getPrimitiveCountDrawn(0), before) << "it draws as much as before";
  ASSERT_TRUE(moveElement(d, &link, 0, 1, 0));
  frame();
  EXPECT_FALSE(c->holdsGeometry());
  EXPECT_EQ(rc.driver->getPrimitiveCountDrawn(0), before);
}

// Picking what the batches draw finds what the engine's own picking finds on the nodes the
// items would have: the same node id at the same point, everywhere on the view.
TEST_F(BatchFixture, PicksAreTheEnginesPicksOfTheNodes) {
  std::vector<int32_t> elements;
  for (int32_t i = 0; i < 12; ++i)
    elements.push_back(add({float(i % 4) * 1.6f - 2.4f, 0.01f * float(i % 3),
                            float(i / 4) * 1.8f - 1.5f},
                           {0, float(i) * 33, 0}, {-1, -1, -1}, makeMeshRef(0, i % 6)));
  const Vec3 free[3] = {{-3, 0.3f, -2.6f}, {0, 0.6f, -2.8f}, {3, 0.3f, -2.6f}};
  newConnector(d, &link, kConnectorLightning, -1, -1, -1, -1, free, 3, kBlue, 0.5f);
  const Vec3 bend{0, 1.2f, 0.3f};
  for (int32_t i = 0; i + 1 < 12; i += 2)
    newConnector(d, &link, i % kConnectorTypeCount, elements[size_t(i)], -1,
                 elements[size_t(i + 1)], -1, &bend, 1, kRed, 0.25f);
  ASSERT_TRUE(addFloorNode(rc));

  // The same items as nodes with the selectors the scene gives nodes of its own, in a scene of
  // their own seen by the same camera.
  irr::scene::ISceneManager* nodes = rc.smgr->createNewSceneManager(false);
  irr::scene::ICameraSceneNode* cam = nodes->addCameraSceneNode();
  irr::scene::ICameraSceneNode* main = rc.smgr->getActiveCamera();
  cam->setProjectionMatrix(main->getProjectionMatrix(), main->isOrthogonal());
  cam->setPosition(main->getAbsolutePosition());
  cam->setTarget(main->getTarget());
  irr::scene::ISceneNode* floor = rc.smgr->getSceneNodeFromId(100);
  irr::scene::IMeshSceneNode* floorCopy =
      nodes->addMeshSceneNode(findGlobalEntry(rc, 0)->mesh, nullptr, 100, floor->getPosition(),
                              floor->getRotation(), floor->getScale());
  floorCopy->updateAbsolutePosition();
  {
    irr::scene::ITriangleSelector* sel =
        nodes->createTriangleSelector(floorCopy->getMesh(), floorCopy);
    floorCopy->setTriangleSelector(sel);
    sel->drop();
  }
  for (int32_t s : elements) {
    ASSERT_TRUE(elementBatched(scene, s));
    const Element& el = *d.elements[size_t(s)];
    irr::scene::IMeshSceneNode* n = nodes->addMeshSceneNode(
        itemMesh(scene, el.id), nullptr, el.id, {el.position.x, el.position.y, el.position.z},
        {el.rotation.x, el.rotation.y, el.rotation.z}, {el.scale.x, el.scale.y, el.scale.z});
    n->updateAbsolutePosition();
    irr::scene::ITriangleSelector* sel = nodes->createTriangleSelector(n->getMesh(), n);
    n->setTriangleSelector(sel);
    sel->drop();
  }
  for (size_t k = 0; k < d.connectors.size(); ++k) {
    const ConnectorNodes& c = scene.connectors.size() > k ? scene.connectors[k] : ConnectorNodes{};
    for (int32_t id : c.ids) {
      matrix4 m;
      ASSERT_TRUE(itemTransform(scene, id, m));
      irr::scene::IMeshSceneNode* n = nodes->addMeshSceneNode(
          itemMesh(scene, id), nullptr, id, m.getTranslation(), m.getRotationDegrees(),
          m.getScale());
      n->updateAbsolutePosition();
      auto* sel = new irr::scene::CBoxSelector(n);
      n->setTriangleSelector(sel);
      sel->drop();
    }
  }

  int hits = 0, differ = 0;
  for (int32_t y = 0; y < 700; y += 7)
    for (int32_t x = 0; x < 1024; x += 7) {
      vector3df batched, engine;
      const int32_t got = pickAt(rc, x, y, batched);
      cam->updateAbsolutePosition();
      cam->render();
      const irr::core::line3df ray =
          nodes->getSceneCollisionManager()->getRayFromScreenCoordinates({x, y}, cam);
      irr::core::triangle3df tri;
      irr::scene::ISceneNode* hit =
          nodes->getSceneCollisionManager()->getSceneNodeAndCollisionPointFromRay(ray, engine, tri);
      const int32_t want = hit ? hit->getID() : -1;
      hits += isDiagramNode(want);
      if (got != want || (want != -1 && !batched.equals(engine, 1e-3f))) ++differ;
      EXPECT_EQ(got, want) << "at " << x << ", " << y;
    }
  EXPECT_GT(hits, 500) << "the view is full of items";
  EXPECT_EQ(differ, 0);
  nodes->drop();
}
