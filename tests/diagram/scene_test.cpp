// The diagram in the engine's scene (NULL driver, the generated libraries): node ids of every
// part, gaps that keep their world size, nodes that follow the model's transforms, connector
// segments stretched from anchor to anchor, point handles, highlights and removal.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_setup.h"
#include "diagram/bindings.h"
#include "data/data_def.h"
#include "diagram/connector_labels.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_selectors.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

namespace {

constexpr int32_t kGrey[3] = {128, 128, 128};

struct SceneFixture : ::testing::Test {
  EngineContext e{false};
  RenderContext& rc = e.rc;
  DiagramScene scene{rc};
  SceneLink link = sceneLinkOf(scene);
  Diagram d;
  MeshRef hooked = -1;  // a mesh with hooks
  MeshRef plain = -1;   // another mesh of the same library

  void SetUp() override {
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
    ASSERT_TRUE(loadSnmpLibrary(rc, meshFile("snmp.m2m")));
    ASSERT_TRUE(addLibrary(rc, meshFile("network.m2m")));
    ASSERT_TRUE(addLibrary(rc, meshFile("walls.m2m")));
    for (int32_t lib = 0; lib < 2 && hooked < 0; ++lib)
      for (int32_t i = 0; i < entryCount(rc, lib); ++i)
        if (findEntry(rc, i, lib)->hookCount >= 2) {
          hooked = makeMeshRef(lib, i);
          plain = makeMeshRef(lib, i == 0 ? 1 : 0);
          break;
        }
    ASSERT_GE(hooked, 0) << "no generated mesh has two hooks";
  }
  void TearDown() override { removeDiagramNodes(scene); }

  ISceneNode* node(int32_t id) { return rc.smgr->getSceneNodeFromId(id); }
  int count(int32_t id) {
    irr::core::array<ISceneNode*> all;
    rc.smgr->getSceneNodesFromType(irr::scene::ESNT_ANY, all);
    int n = 0;
    for (irr::u32 i = 0; i < all.size(); ++i) n += all[i]->getID() == id;
    return n;
  }
  int32_t add(Vec3 pos = {}, Vec3 scale = {1, 1, 1}, MeshRef m = -1) {
    return addElement(d, &link, pos, {}, scale, kGrey, m < 0 ? hooked : m);
  }
  // Where a point of a node's local frame ends up in the world.
  vector3df world(ISceneNode* n, vector3df local) {
    n->updateAbsolutePosition();
    if (n->getParent()) n->getParent()->updateAbsolutePosition();
    n->updateAbsolutePosition();
    n->getAbsoluteTransformation().transformVect(local);
    return local;
  }
  // The same for what the scene shows under a node id, nodes of its own or batched.
  vector3df world(int32_t id, vector3df local) {
    irr::core::matrix4 m;
    EXPECT_TRUE(itemTransform(scene, id, m)) << std::hex << id;
    m.transformVect(local);
    return local;
  }
  // Where the two ends (lowest and highest y of its mesh) of a segment land.
  vector3df segmentEnd(int32_t id, bool top) {
    irr::scene::IMesh* mesh = itemMesh(scene, id);
    EXPECT_NE(mesh, nullptr) << std::hex << id;
    if (!mesh) return {};
    const auto& box = mesh->getBoundingBox();
    return world(id, {0, top ? box.MaxEdge.Y : box.MinEdge.Y, 0});
  }
  vector3df drawnScale(int32_t id) {
    irr::core::matrix4 m;
    EXPECT_TRUE(itemTransform(scene, id, m)) << std::hex << id;
    return m.getScale();
  }
  vector3df shapeSize(int32_t shape) {
    const MeshEntry* e = findGlobalEntry(rc, shape);
    return {e->size[0], e->size[1], e->size[2]};
  }
  // What picking finds at the screen point that shows world point `at`, filtered by layer.
  int32_t pickWorld(Vec3 at) {
    rc.smgr->drawAll();  // settles absolute transforms as a drawn frame would
    const irr::core::position2di p =
        rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            {at.x, at.y, at.z}, rc.mainCamera);
    vector3df hit;
    return filterPick(d, pickAt(rc, p.X, p.Y, hit));
  }
  bool highlighted(ISceneNode* n) {
    return n->getMaterialCount() > 0 && n->getMaterial(0).MaterialType == irr::video::EMT_LIGHTMAP;
  }
  // What shows under the id is highlighted (the batches draw nothing highlighted).
  bool highlighted(int32_t id) {
    EXPECT_TRUE(itemShown(scene, id)) << std::hex << id;
    ISceneNode* n = node(id);
    return n && highlighted(n);
  }
};

bool near(const vector3df& a, const vector3df& b, float tol = 1e-4f) { return a.equals(b, tol); }

}  // namespace

TEST_F(SceneFixture, EveryPartOfAnElementHasItsNodeId) {
  const int32_t a = add({2, 0, 3}, {1, 2, 1});
  ASSERT_GE(a, 0);
  const Element& el = *d.elements[size_t(a)];
  // Not being edited: drawn in the batches under the body's id, with no node of its own; its
  // name shows as one of the label batch's fixed labels.
  EXPECT_EQ(node(el.id), nullptr);
  EXPECT_TRUE(elementBatched(scene, a));
  EXPECT_TRUE(itemShown(scene, el.id));
  EXPECT_TRUE(near(world(el.id, {0, 0, 0}), {2, 0, 3}));
  EXPECT_TRUE(near(drawnScale(el.id), {1, 2, 1}));
  ASSERT_TRUE(setElementName(d, &link, a, "spine"));
  {
    vector3df at;
    irr::core::stringw text;
    ASSERT_TRUE(elementLabelShown(scene, a, at, text));
    EXPECT_TRUE(text == L"spine");
    EXPECT_EQ(node(el.id | 0x40000), nullptr);
  }

  // Selected: nodes of its own, the body under the scene's root with its label and handles
  // as children, and nothing else (its hooks are hidden).
  Selection sel;
  ASSERT_TRUE(select(d, sel, &link, el.id));
  EXPECT_FALSE(elementBatched(scene, a));
  ISceneNode* body = node(el.id);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body, elementBody(scene, a));
  EXPECT_EQ(body->getParent(), rc.smgr->getRootSceneNode());
  EXPECT_TRUE(near(body->getPosition(), {2, 0, 3}));
  EXPECT_TRUE(near(body->getScale(), {1, 2, 1}));
  EXPECT_NE(body->getTriangleSelector(), nullptr);
  EXPECT_EQ(body->getChildren().size(), 4u);

  struct Part {
    const char* what;
    int32_t id;
  } const handles[] = {{"scale handle", el.id | 0x10000},
                       {"height handle", el.id | 0x20000},
                       {"rotate handle", el.id | 0x30000}},
          hooks[] = {{"hook 0", (0x40 << 16) | el.id}, {"hook 1", (0x41 << 16) | el.id}};
  auto expectChildren = [&](const Part* parts, size_t n, bool there) {
    for (size_t i = 0; i < n; ++i) {
      ISceneNode* c = node(parts[i].id);
      EXPECT_EQ(count(parts[i].id), there ? 1 : 0) << parts[i].what;
      if (!there || !c) continue;
      EXPECT_EQ(c->getParent(), body) << parts[i].what;
      EXPECT_TRUE(c->isVisible()) << parts[i].what;
      EXPECT_NE(c->getTriangleSelector(), nullptr) << parts[i].what;
    }
  };

  // The name's label; highlighted, handles shown; hooks on request.
  ASSERT_NE(node(el.id | 0x40000), nullptr);
  EXPECT_EQ(node(el.id | 0x40000)->getParent(), body);
  auto* label = static_cast<irr::scene::CNameLabel*>(node(el.id | 0x40000));
  EXPECT_TRUE(label->getText() == L"spine");
  EXPECT_FLOAT_EQ(label->getSize().Width, 0.5f);  // 0.1 per character
  EXPECT_EQ(label->getSize().Height, 0.2f);
  ASSERT_TRUE(setElementName(d, &link, a, "spines"));
  ASSERT_NE(node(el.id | 0x40000), nullptr);
  EXPECT_TRUE(static_cast<irr::scene::CNameLabel*>(node(el.id | 0x40000))->getText() == L"spines");
  EXPECT_EQ(node(el.id), body);  // a new name makes the label again, not the element
  EXPECT_TRUE(highlighted(body));
  expectChildren(handles, 3, true);
  ASSERT_TRUE(toggleHooks(d, &link, a));
  expectChildren(hooks, 2, true);
  EXPECT_EQ(node(((0x40 + el.hookCount) << 16) | el.id), nullptr);
  ASSERT_TRUE(setElementText(d, &link, a, "Floor 2", {0, 1, 0}, {0, 0, 0}));
  body = node(el.id);  // rebuilt
  ASSERT_NE(node(el.id | 0x50000), nullptr);
  EXPECT_EQ(node(el.id | 0x50000)->getParent(), body);
  EXPECT_TRUE(highlighted(body));  // a rebuild keeps what shows
  expectChildren(handles, 3, true);
  expectChildren(hooks, 2, true);
  EXPECT_EQ(count(el.id | 0x40000), 1);

  // Picking off (while the element is dragged): nothing of it is picked, even what shows.
  ASSERT_TRUE(setPickable(d, &link, a, false));
  EXPECT_EQ(body->getTriangleSelector(), nullptr);
  EXPECT_EQ(node(el.id | 0x10000)->getTriangleSelector(), nullptr);
  EXPECT_EQ(node((0x41 << 16) | el.id)->getTriangleSelector(), nullptr);
  ASSERT_TRUE(setPickable(d, &link, a, true));
  EXPECT_NE(body->getTriangleSelector(), nullptr);
  expectChildren(handles, 3, true);

  // Deselected: no handles; another layer: not editable, so no hooks either.
  clearSelection(d, sel, &link);
  EXPECT_FALSE(highlighted(body));
  expectChildren(handles, 3, false);
  expectChildren(hooks, 2, true);
  ASSERT_TRUE(setElementLayer(d, &link, a, 2));
  expectChildren(hooks, 2, false);

  // Deleting removes the body with all its children.
  deleteElement(d, a, &link);
  EXPECT_FALSE(itemShown(scene, el.id));
  EXPECT_EQ(count(el.id), 0);
  EXPECT_EQ(count(el.id | 0x40000), 0);
  EXPECT_EQ(count(el.id | 0x50000), 0);
  EXPECT_EQ(elementBody(scene, a), nullptr);
}

TEST_F(SceneFixture, HandleAndLabelGapsAreDividedByTheScale) {
  const int32_t a = add({1, 0, 1}, {0.5f, 2, 4});
  const Element& el = *d.elements[size_t(a)];
  Selection sel;
  ASSERT_TRUE(select(d, sel, &link, el.id));
  ASSERT_TRUE(setElementName(d, &link, a, "gap"));
  ISceneNode* body = node(el.id);
  ISceneNode* scaleHandle = node(el.id | 0x10000);
  ISceneNode* label = node(el.id | 0x40000);
  ASSERT_NE(scaleHandle, nullptr);
  // The handle keeps its own world size: the element's inverse scale times the shape's size.
  EXPECT_TRUE(near(scaleHandle->getScale(), vector3df(2, 0.5f, 0.25f) * shapeSize(2)));
  // 0.1 world units beyond the right side and in front, whatever the scale.
  const vector3df h = world(scaleHandle, {0, 0, 0});
  EXPECT_NEAR(h.X, 1 + el.boundsMax.x * 0.5f + 0.1f, 1e-4);
  EXPECT_NEAR(h.Z, 1 + el.boundsMin.z * 4 - 0.1f, 1e-4);
  // The label 0.3 world units above the top.
  const vector3df l = world(label, {0, 0, 0});
  EXPECT_NEAR(l.Y, el.boundsMax.y * 2 + 0.3f, 1e-4);

  // A new scale moves and rescales the children with it.
  ASSERT_TRUE(setElementScale(d, &link, a, {1, 1, 1}));
  EXPECT_TRUE(near(body->getScale(), {1, 1, 1}));
  EXPECT_TRUE(near(scaleHandle->getScale(), shapeSize(2)));
  EXPECT_NEAR(world(scaleHandle, {0, 0, 0}).X, 1 + el.boundsMax.x + 0.1f, 1e-4);
  ASSERT_TRUE(setNamePosition(d, &link, a, kNameRight));
  EXPECT_NEAR(world(label, {0, 0, 0}).X, 1 + el.boundsMax.x + 0.6f, 1e-4);
  EXPECT_NEAR(world(label, {0, 0, 0}).Y, 0, 1e-4);

  // A zero scale never reaches a division: its gaps count as at scale 1.
  ASSERT_TRUE(setElementScale(d, &link, a, {0, 1, 1}));
  EXPECT_TRUE(std::isfinite(scaleHandle->getPosition().X));
  EXPECT_TRUE(near(scaleHandle->getScale(), shapeSize(2)));
}

TEST_F(SceneFixture, NodesFollowLiftingAndScaling) {
  const int32_t a = add({0, 0, 0}, {1, 1, 1});
  const Element& el = *d.elements[size_t(a)];
  // In the batches (not being edited): what is drawn follows.
  ASSERT_TRUE(elementBatched(scene, a));
  const float bottom = el.position.y + el.boundsMin.y * el.scale.y;
  // Lifting below the floor is refused; the element stays.
  EXPECT_EQ(liftElement(d, &link, a, -10), bottom - 10 >= 0);
  ASSERT_TRUE(liftElement(d, &link, a, 2));
  EXPECT_FLOAT_EQ(world(el.id, {0, 0, 0}).Y, el.position.y);
  // Scaling the height keeps the bottom where it is.
  const float before = el.position.y + el.boundsMin.y * el.scale.y;
  ASSERT_TRUE(scaleElementY(d, &link, a, 5));
  EXPECT_NEAR(world(el.id, {0, el.boundsMin.y, 0}).Y, before, 1e-4);
  // Moving follows the camera's turn: the main camera looks along +z, yaw 0.
  ASSERT_TRUE(moveElement(d, &link, a, 1, 0));
  EXPECT_NEAR(world(el.id, {0, 0, 0}).X, 1, 1e-4);
}

TEST_F(SceneFixture, ReplacingTheMeshRebuildsTheBodyAndDetachesConnectorsToTheOrigin) {
  const int32_t a = add({0, 0, 0});
  const int32_t b = add({6, 0, 0});
  const int32_t k = newConnector(d, &link, kConnectorLine, a, 1, b, 0, nullptr, 0, kGrey, 0.5f);
  ASSERT_GE(k, 0);
  ASSERT_TRUE(replaceMesh(d, &link, a, plain));
  const Element& el = *d.elements[size_t(a)];
  EXPECT_EQ(itemMesh(scene, el.id), findEntry(rc, meshRefEntry(plain), meshRefLibrary(plain))->mesh);
  EXPECT_EQ(count(el.id), 0) << "drawn in the batches, no node left behind";
  // With nodes of its own (selected), the body shows the new mesh once.
  Selection sel;
  ASSERT_TRUE(select(d, sel, &link, el.id));
  auto* body = static_cast<irr::scene::IMeshSceneNode*>(node(el.id));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getMesh(), findEntry(rc, meshRefEntry(plain), meshRefLibrary(plain))->mesh);
  EXPECT_EQ(count(el.id), 1);
  clearSelection(d, sel, &link);
  // The segment now starts at a's origin.
  ASSERT_TRUE(itemShown(scene, segmentNodeId(k, 0)));
  EXPECT_TRUE(near(segmentEnd(segmentNodeId(k, 0), false),
                   {el.position.x, el.position.y, el.position.z}, 1e-3f));
  // An element can never get a mesh that is not loaded.
  EXPECT_FALSE(replaceMesh(d, &link, a, makeMeshRef(5, 0)));
}

TEST_F(SceneFixture, ConnectorSegmentsStretchFromAnchorToAnchor) {
  const int32_t a = add({0, 0, 0});
  const int32_t b = add({4, 1, 3});
  const Vec3 bends[2] = {{1, 2, 1}, {3, 2, 1}};
  const int32_t k = newConnector(d, &link, kConnectorArrow, a, 0, b, 1, bends, 2, kGrey, 0.25f);
  ASSERT_GE(k, 0);
  Vec3 start, end;
  ASSERT_TRUE(hookWorldPosition(d, a, 0, start));
  ASSERT_TRUE(hookWorldPosition(d, b, 1, end));
  const Vec3 path[4] = {start, bends[0], bends[1], end};
  const MeshEntry* arrow = findGlobalEntry(rc, 7);
  // Between two elements that are not being edited: in the batches, in both forms alike.
  Selection sel;
  for (bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "with nodes of its own" : "in the batches");
    if (edited) {
      ASSERT_TRUE(select(d, sel, &link, d.elements[size_t(a)]->id));
    }
    EXPECT_EQ(connectorBatched(scene, k), !edited);
    for (int32_t s = 0; s < 3; ++s) {
      const int32_t seg = segmentNodeId(k, s);
      ASSERT_TRUE(itemShown(scene, seg)) << s;
      EXPECT_EQ(node(seg) != nullptr, edited) << s;
      EXPECT_EQ(itemMesh(scene, seg), arrow->mesh);
      // The shape's ends land on the path's points, its head (top) on the later one.
      EXPECT_TRUE(near(segmentEnd(seg, false), {path[s].x, path[s].y, path[s].z}, 1e-3f)) << s;
      EXPECT_TRUE(near(segmentEnd(seg, true), {path[s + 1].x, path[s + 1].y, path[s + 1].z}, 1e-3f)) << s;
      EXPECT_FLOAT_EQ(drawnScale(seg).X, 0.25f * shapeSize(7).X);
    }
    EXPECT_FALSE(itemShown(scene, segmentNodeId(k, 3)));
    // Point handles: marker 6, twice its size, at the points.
    const int32_t h1 = pointHandleNodeId(k, 1);
    ASSERT_TRUE(itemShown(scene, h1));
    EXPECT_EQ(pointHandleNodeId(k, 1), ((0x280 | 1) << 16) | (0x02000000 + k));
    EXPECT_TRUE(near(world(h1, {0, 0, 0}), {3, 2, 1}));
    EXPECT_TRUE(near(drawnScale(h1), shapeSize(6) * 2));
  }
  clearSelection(d, sel, &link);

  // Moving an end element drags the segment that ends there.
  ASSERT_TRUE(moveElement(d, &link, b, 0, 2));
  ASSERT_TRUE(hookWorldPosition(d, b, 1, end));
  EXPECT_TRUE(near(segmentEnd(segmentNodeId(k, 2), true), {end.x, end.y, end.z}, 1e-3f));
  EXPECT_EQ(count(segmentNodeId(k, 2)), 0);  // moved in the batches, no node made

  // Selected: all segments highlighted; a selected point highlights its handle only.
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(k, 0)));
  EXPECT_TRUE(highlighted(pointHandleNodeId(k, 0)));
  EXPECT_FALSE(highlighted(pointHandleNodeId(k, 1)));
  EXPECT_FALSE(highlighted(segmentNodeId(k, 1)));
  ASSERT_TRUE(select(d, sel, &link, segmentNodeId(k, 1)));
  for (int32_t s = 0; s < 3; ++s) EXPECT_TRUE(highlighted(segmentNodeId(k, s))) << s;
  EXPECT_EQ(count(segmentNodeId(k, 2)), 1);  // made once, not doubled
  clearSelection(d, sel, &link);
  EXPECT_FALSE(highlighted(segmentNodeId(k, 0)));

  // On another layer its point handles are not drawn; back on the current one they are.
  ASSERT_TRUE(setConnectorLayer(d, &link, k, 3));
  EXPECT_FALSE(itemShown(scene, pointHandleNodeId(k, 0)));
  EXPECT_TRUE(itemShown(scene, segmentNodeId(k, 0)));
  ASSERT_TRUE(setCurrentLayer(d, &link, 3));
  EXPECT_TRUE(itemShown(scene, pointHandleNodeId(k, 0)));

  // Type and deletion.
  ASSERT_TRUE(setConnectorType(d, &link, k, kConnectorLightning));
  EXPECT_EQ(itemMesh(scene, segmentNodeId(k, 0)), findGlobalEntry(rc, 5)->mesh);
  deleteConnector(d, k, &link);
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_FALSE(itemShown(scene, segmentNodeId(k, s)));
    EXPECT_EQ(count(segmentNodeId(k, s)), 0);
  }
  EXPECT_FALSE(itemShown(scene, pointHandleNodeId(k, 0)));
  EXPECT_EQ(count(pointHandleNodeId(k, 0)), 0);
}

TEST_F(SceneFixture, PortNamesOfAConnectorFollowItsDataAndItsEnds) {
  const int32_t a = add({0, 0, 0});
  const int32_t b = add({6, 0, 0});
  const int32_t k = newConnector(d, &link, kConnectorLine, a, -1, b, -1, nullptr, 0, kGrey, 0.5f);
  ASSERT_GE(k, 0);
  EXPECT_FALSE(itemShown(scene, endLabelNodeId(k, 1)));  // no fields, no labels
  // The port name shown at an end, in either form of the connector.
  struct Shown {
    bool there = false;
    vector3df at;
    irr::core::stringw text;
    irr::core::dimension2df size;
  };
  auto label = [&](int32_t end) {
    Shown l;
    l.there = connectorEndLabelShown(scene, k, end, l.at, l.text, l.size);
    return l;
  };
  auto expectAt = [&](int32_t end) {
    ConnectorEndLabel want[2];
    const int32_t n = connectorEndLabels(d, *liveConnector(d, k), want);
    for (int32_t i = 0; i < n; ++i)
      if (want[i].end == end) {
        EXPECT_TRUE(near(label(end).at, {want[i].position.x, want[i].position.y,
                                         want[i].position.z}));
      }
  };
  // A user adds the fields in the connector's "Data" window: the window's click rebuilds it.
  DataDef* data = connectorData(d, k);
  ASSERT_TRUE(addTextField(*data, "A end", "swp1", false, "1"));
  ASSERT_TRUE(addTextField(*data, "B end", "eth0", false, "1"));
  rebuildConnector(d, &link, k);
  Selection sel;
  for (bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "with nodes of its own" : "in the batches");
    if (edited) {
      ASSERT_TRUE(select(d, sel, &link, segmentNodeId(k, 0)));
    }
    ASSERT_TRUE(label(1).there);
    ASSERT_TRUE(label(2).there);
    EXPECT_TRUE(label(1).text == L"swp1");
    EXPECT_TRUE(label(2).text == L"eth0");
    EXPECT_FLOAT_EQ(label(1).size.Width, 4 * kEndLabelCharWidth);
    expectAt(1);
    expectAt(2);
  }
  // As nodes, the labels hang from the root: never scaled with a segment.
  ASSERT_NE(node(endLabelNodeId(k, 1)), nullptr);
  EXPECT_EQ(node(endLabelNodeId(k, 1))->getParent(), rc.smgr->getRootSceneNode());
  // They follow an end that moves, and are not made twice.
  ASSERT_TRUE(moveElement(d, &link, b, 0, 3));
  expectAt(2);
  EXPECT_EQ(count(endLabelNodeId(k, 2)), 1);
  clearSelection(d, sel, &link);
  const irr::u32 fixed = scene.labels->fixedCount();
  ASSERT_TRUE(moveElement(d, &link, b, 0, -1));
  expectAt(2);
  EXPECT_EQ(scene.labels->fixedCount(), fixed);
  EXPECT_EQ(count(endLabelNodeId(k, 2)), 0);
  // A new value shows; a field taken away takes its label.
  ASSERT_TRUE(setTextValue(*data, 0, "swp24"));
  ASSERT_TRUE(removeField(*data, 1));
  rebuildConnector(d, &link, k);
  EXPECT_TRUE(label(1).text == L"swp24");
  EXPECT_FALSE(itemShown(scene, endLabelNodeId(k, 2)));
  deleteConnector(d, k, &link);
  EXPECT_FALSE(itemShown(scene, endLabelNodeId(k, 1)));
  EXPECT_EQ(count(endLabelNodeId(k, 1)), 0);
}

TEST_F(SceneFixture, RemovingAMeshGroupUnloadsItThroughTheScene) {
  const int32_t wall = add({}, {1, 1, 1}, makeMeshRef(1, 0));
  ASSERT_GE(wall, 0);
  EXPECT_FALSE(removeMeshGroup(d, 1, &link));
  EXPECT_EQ(rc.libraries.size(), 2u);
  ASSERT_TRUE(removeMeshGroup(d, 0, &link));
  EXPECT_EQ(rc.libraries.size(), 1u);
  EXPECT_EQ(d.elements[size_t(wall)]->meshRef, makeMeshRef(0, 0));
  MeshFacts f;
  EXPECT_TRUE(meshFactsOf(rc, d.elements[size_t(wall)]->meshRef, f));
  EXPECT_FALSE(removeMeshGroup(d, 4, &link));
}

TEST_F(SceneFixture, PickingFindsBodiesSegmentsAndShownHandles) {
  // Seen by the main camera at (0, 5, -5) looking at the origin, the screen's middle.
  auto pick = [&](Vec3 at) { return pickWorld(at); };
  const int32_t a = add({0, 0, 0});
  const int32_t far = add({0, 0, 40});
  const Element& el = *d.elements[size_t(a)];
  EXPECT_EQ(pick({0, 0.05f, 0}), el.id);
  // In the batches, a pick looks closely only at the items along its ray: not at the far one.
  ASSERT_TRUE(elementBatched(scene, a) && elementBatched(scene, far));
  EXPECT_EQ(scene.picks.lastLookedAt(), 1u);
  // With nodes of their own, a body's triangles are copied for picking only once a pick ray
  // comes near it.
  Selection sel;
  ASSERT_TRUE(select(d, sel, &link, el.id));
  ASSERT_TRUE(select(d, sel, &link, d.elements[size_t(far)]->id));
  auto lazy = [&](int32_t slot) {
    return dynamic_cast<irr::scene::CLazyMeshSelector*>(elementBody(scene, slot)->getTriangleSelector());
  };
  EXPECT_EQ(pick({0, 0.05f, 0}), el.id);
  ASSERT_NE(lazy(a), nullptr);
  EXPECT_TRUE(lazy(a)->built());
  ASSERT_NE(lazy(far), nullptr);
  EXPECT_FALSE(lazy(far)->built());
  clearSelection(d, sel, &link);
  // A free connector across the view: its segment, and the handle on its point.
  const Vec3 pts[2] = {{-2, 0.5f, -2}, {2, 0.5f, -2}};
  const int32_t k = newConnector(d, &link, kConnectorLine, -1, -1, -1, -1, pts, 2, kGrey, 1);
  EXPECT_EQ(pick({0.5f, 0.5f, -2}), segmentNodeId(k, 1));
  EXPECT_EQ(pick({2, 0.5f, -2}), pointHandleNodeId(k, 1));
  // Moved, the connector keeps its place in the batches and is picked at its new place.
  ASSERT_TRUE(connectorBatched(scene, k));
  const std::vector<int32_t> items = scene.connectors[size_t(k)].picks;
  ASSERT_TRUE(moveConnector(d, &link, k, 0, 1));
  EXPECT_EQ(scene.connectors[size_t(k)].picks, items);
  EXPECT_EQ(count(segmentNodeId(k, 1)), 0);
  EXPECT_EQ(pick({0.5f, 0.5f, -1}), segmentNodeId(k, 1));
  // Another layer's items are picks of nothing.
  ASSERT_TRUE(setConnectorLayer(d, &link, k, 1));
  EXPECT_EQ(pick({0.5f, 0.5f, -1}), 0);
  // Picking switched off passes through the element to the floor.
  ASSERT_TRUE(addFloorNode(rc));
  ASSERT_TRUE(setPickable(d, &link, a, false));
  EXPECT_EQ(pick({0, 0.05f, 0}), 100);
  ASSERT_TRUE(setPickable(d, &link, a, true));
  EXPECT_EQ(pick({0, 0.05f, 0}), el.id);
}

// The tools switch picking off for a selected element while it is dragged; deleted before that
// ends, it must leave nothing behind for the next element in its slot.
TEST_F(SceneFixture, AnElementDeletedWhilePickingIsOffLeavesItsSlotPickable) {
  const int32_t a = add({0, 0, 0});
  Selection sel;
  ASSERT_TRUE(select(d, sel, &link, elementNodeId(a, kPartBody)));
  ASSERT_TRUE(toggleHooks(d, &link, a));
  ASSERT_TRUE(setPickable(d, &link, a, false));
  deleteElement(d, a, &link);
  clearSelection(d, sel, &link);

  const int32_t b = add({0, 0, 0});
  ASSERT_EQ(b, a) << "the freed slot is taken again";
  EXPECT_EQ(pickWorld({0, 0.05f, 0}), d.elements[size_t(b)]->id) << "the new element is picked";
  ASSERT_TRUE(select(d, sel, &link, elementNodeId(b, kPartBody)));
  ASSERT_TRUE(toggleHooks(d, &link, b));
  for (int32_t id : {elementNodeId(b, kPartRotateHandle), hookNodeId(b, 0)}) {
    SCOPED_TRACE(id);
    ASSERT_NE(node(id), nullptr);
    EXPECT_NE(node(id)->getTriangleSelector(), nullptr) << "its handles and hooks are picked too";
  }
}
