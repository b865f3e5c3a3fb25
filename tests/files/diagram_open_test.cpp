// Opening and saving the diagram the program shows, on the engine's NULL driver with the
// generated libraries: the file's libraries replace the diagram's, every element and connector
// gets its nodes, the old diagram's nodes go; a file that fails changes nothing but the status
// text; a save that fails keeps the file name.
#include <gtest/gtest.h>

#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "files/diagram_open.h"
#include "files/file_test_util.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/mesh_library.h"

namespace {

constexpr int32_t kGreen[3] = {0, 160, 0};

struct OpenFixture : ::testing::Test {
  EngineContext e{false};
  RenderContext& rc = e.rc;
  DiagramScene scene{rc};
  SceneLink link = sceneLinkOf(scene);
  TempDir dir;

  void SetUp() override {
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
    ASSERT_TRUE(loadSnmpLibrary(rc, meshFile("snmp.m2m")));
  }
  void TearDown() override { removeDiagramNodes(scene); }

  irr::scene::ISceneNode* node(int32_t id) { return rc.smgr->getSceneNodeFromId(id); }

  // A diagram over the network and walls libraries: elements of both and of the SNMP
  // library, one with a 3D text, three connectors, a free slot. Saved to path.
  std::unique_ptr<Diagram> saved(const std::string& path) {
    EXPECT_TRUE(addLibrary(rc, meshFile("network.m2m")));
    EXPECT_TRUE(addLibrary(rc, meshFile("walls.m2m")));
    std::unique_ptr<Diagram> d = createDiagram();
    const Vec3 sized{-1, -1, -1};  // the mesh's own size
    const int32_t a = addElement(*d, &link, {0, 0, 0}, {}, sized, kGreen, makeMeshRef(0, 0));
    const int32_t gone = addElement(*d, &link, {5, 0, 0}, {}, sized, kGreen, makeMeshRef(0, 1));
    const int32_t b = addElement(*d, &link, {3, 0, 3}, {}, sized, kGreen, makeMeshRef(1, 0));
    const int32_t c = addElement(*d, &link, {-3, 0, 2}, {}, sized, kGreen,
                                 makeMeshRef(kSnmpMeshLibrary, 0));
    setElementText(*d, &link, a, "Core", {0, 1, 0}, {});
    setElementName(*d, &link, b, "Wall");
    const Vec3 p[2] = {{1, 0, 1}, {2, 0, 2}};
    newConnector(*d, &link, kConnectorArrow, a, -1, b, -1, p, 1, kGreen, 0.5f);
    newConnector(*d, &link, kConnectorLightning, b, -1, c, -1, p, 2, kGreen, 1);
    newConnector(*d, &link, kConnectorLine, -1, -1, -1, -1, p, 2, kGreen, 0.25f);
    deleteElement(*d, gone, &link);
    EXPECT_TRUE(saveDiagramFile(rc, *d, path));
    removeDiagramNodes(scene);
    return d;
  }

  // What shows now: a small diagram of its own with one element.
  std::unique_ptr<Diagram> showing() {
    std::unique_ptr<Diagram> d = createDiagram();
    addElement(*d, &link, {7, 0, 7}, {}, {-1, -1, -1}, kGreen, makeMeshRef(kSnmpMeshLibrary, 1));
    addElement(*d, &link, {8, 0, 7}, {}, {-1, -1, -1}, kGreen, makeMeshRef(kSnmpMeshLibrary, 1));
    return d;
  }
};

}  // namespace

TEST_F(OpenFixture, OpeningBuildsEveryNodeAndSavingAgainWritesTheSameFile) {
  const std::string path = dir / "net";
  std::unique_ptr<Diagram> original = saved(path);
  ASSERT_EQ(original->fileName, path + ".m2d");
  std::vector<std::string> names;
  for (MeshLibrary* lib : rc.libraries) names.push_back(lib->name);
  destroyDiagramLibraries(rc);

  std::unique_ptr<Diagram> d = showing();
  Diagram* before = d.get();
  ASSERT_NE(node(kElementIdBase + 1), nullptr);
  ASSERT_TRUE(openDiagramFile(rc, scene, d, path + ".m2d"));
  ASSERT_NE(d.get(), before);
  EXPECT_EQ(d->fileName, path + ".m2d");
  EXPECT_STREQ(d->statusText, "FINISHED");
  ASSERT_EQ(rc.libraries.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(rc.libraries[i]->name, names[i]);

  // Every live element and connector has its nodes, in its slot; the free slot has none, and
  // nothing of the diagram shown before is left.
  EXPECT_EQ(node(kElementIdBase + 1), nullptr);
  for (int32_t slot = 0; slot < d->elementCapacity(); ++slot) {
    const bool live = d->elements[size_t(slot)]->inUse;
    EXPECT_EQ(live, slot != 1 && slot < 4) << slot;
    EXPECT_EQ(elementBody(scene, slot) != nullptr, live) << slot;
    if (live) {
      EXPECT_EQ(node(kElementIdBase + slot), elementBody(scene, slot));
    }
  }
  EXPECT_NE(node(elementNodeId(0, kPartText)), nullptr);
  EXPECT_NE(node(elementNodeId(2, kPartNameLabel)), nullptr);
  for (int32_t slot = 0; slot < 3; ++slot) EXPECT_NE(node(segmentNodeId(slot, 1)), nullptr) << slot;
  EXPECT_EQ(node(segmentNodeId(3, 0)), nullptr);
  // The library element shows its library's mesh again.
  auto* body = static_cast<irr::scene::IMeshSceneNode*>(elementBody(scene, 2));
  EXPECT_EQ(body->getMesh(), findEntry(rc, 0, 1)->mesh);

  // Saved again from what was opened: the same file.
  std::vector<uint8_t> first, again;
  ASSERT_TRUE(readWholeFile(path + ".m2d", first));
  ASSERT_TRUE(saveDiagramFile(rc, *d, dir / "again.m2d"));
  ASSERT_TRUE(readWholeFile(dir / "again.m2d", again));
  EXPECT_EQ(again, first);
  EXPECT_EQ(d->fileName, dir / "again.m2d");
}

TEST_F(OpenFixture, AFileThatFailsChangesNothingButTheStatusText) {
  const std::string good = dir / "good.m2d";
  saved(good);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(good, bytes));
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  std::vector<uint8_t> newer = bytes;
  newer[2] = '6';
  std::vector<uint8_t> badLibrary = bytes;
  put32(badLibrary, 3, 1000);
  ASSERT_TRUE(writeFileAtomic(dir / "cut.m2d", cut));
  ASSERT_TRUE(writeFileAtomic(dir / "newer.m2d", newer));
  ASSERT_TRUE(writeFileAtomic(dir / "library.m2d", badLibrary));

  struct Case {
    std::string path;
    const char* status;
  } cases[] = {
      {dir / "missing.m2d", "UNABLE TO OPEN FILE"},
      {dir.path.string(), "UNABLE TO OPEN FILE"},  // a folder
      {dir / "newer.m2d", "FILE VERSION MISMATCH"},
      {dir / "library.m2d", "MESHGROUP LOAD ERROR"},
      {dir / "cut.m2d", "FILE CORRUPTED"},
  };
  std::unique_ptr<Diagram> d = showing();
  d->fileName = "shown.m2d";
  const Diagram* shown = d.get();
  const std::vector<MeshLibrary*> libraries = rc.libraries;
  irr::scene::ISceneNode* body = elementBody(scene, 1);
  ASSERT_NE(body, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(openDiagramFile(rc, scene, d, c.path));
    EXPECT_EQ(d.get(), shown);
    EXPECT_STREQ(d->statusText, c.status);
    EXPECT_EQ(d->fileName, "shown.m2d");
    EXPECT_EQ(rc.libraries, libraries);
    EXPECT_EQ(elementBody(scene, 1), body);
    EXPECT_EQ(node(kElementIdBase + 1), body);
  }
  // The good file still opens after all that.
  ASSERT_TRUE(openDiagramFile(rc, scene, d, good));
  EXPECT_STREQ(d->statusText, "FINISHED");
}

TEST_F(OpenFixture, AFailedSaveKeepsTheFileName) {
  std::unique_ptr<Diagram> d = showing();
  ASSERT_TRUE(saveDiagramFile(rc, *d, dir / "kept"));
  EXPECT_EQ(d->fileName, dir / "kept.m2d");
  EXPECT_FALSE(saveDiagramFile(rc, *d, dir / "no/such/folder/plan.m2d"));
  EXPECT_EQ(d->fileName, dir / "kept.m2d");
}

// A loaded library's stored form is made by the first save and kept: a second save writes the
// same file again, and a library removed and another added in its place is saved as the new
// one, textures and all.
TEST_F(OpenFixture, LibrariesAreSavedAsTheyAreLoadedNow) {
  const std::string path = dir / "net";
  std::unique_ptr<Diagram> d = saved(path);
  std::vector<uint8_t> first, again;
  ASSERT_TRUE(readWholeFile(path + ".m2d", first));
  ASSERT_TRUE(saveDiagramFile(rc, *d, dir / "again.m2d"));
  ASSERT_TRUE(readWholeFile(dir / "again.m2d", again));
  EXPECT_EQ(again, first);

  const std::string walls = rc.libraries[1]->name;
  ASSERT_TRUE(removeLibrary(rc, 1));
  ASSERT_TRUE(addLibrary(rc, meshFile("racks.m2m")));
  ASSERT_TRUE(saveDiagramFile(rc, *d, dir / "racks.m2d"));
  DiagramFileContents c;
  ASSERT_TRUE(loadDiagram(dir / "racks.m2d", c));
  ASSERT_EQ(c.libraries.size(), 2u);
  EXPECT_NE(walls, c.libraries[1].name);
  EXPECT_STREQ(c.libraries[1].name, rc.libraries[1]->name);
  ASSERT_EQ(c.libraries[1].textures.size(), rc.libraries[1]->textureRecords.size());
  for (size_t t = 0; t < c.libraries[1].textures.size(); ++t)
    EXPECT_EQ(c.libraries[1].textures[t].pixels, rc.libraries[1]->textureRecords[t].pixels) << t;
  EXPECT_EQ(c.libraries[1].entries.size(), rc.libraries[1]->entries.size());
}
