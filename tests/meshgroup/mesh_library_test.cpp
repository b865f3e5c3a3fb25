// Loaded mesh libraries on the engine: the merged buffer and its numbers, the groups that
// cannot be loaded, the previews (camera, name, picture), the built-in libraries and the
// diagram's list, and the round trip through the diagram file's library block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "data/mesh_defaults.h"
#include "engine_env.h"
#include "meshgroup/geometry.h"
#include "meshgroup/library_io.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/scene_nodes.h"

using irr::core::vector3df;

namespace {

// Mesh 0: cube, sphere and cylinder of their default sizes (24, 153 and 66 vertices), two
// hooks, type L3 device. Mesh 1: the preview example, a 1 x 1 x 0.5 box standing on y = 0,
// global size (2, 1, 1), red texture.
std::unique_ptr<MeshGroup> sampleGroup() {
  auto g = std::make_unique<MeshGroup>();
  std::strcpy(g->name, "Sample");
  addTexture(*g, solidRecord(2, 2, 30, 200, 40), "green");
  addTexture(*g, solidRecord(2, 2, 230, 20, 20), "red");
  Mesh& m = meshWithPart(*g, PK_CUBE, 0, MT_L3_DEVICE);
  addPart(m, PK_SPHERE);
  addPart(m, PK_CYLINDER);
  renameMesh(m, "Three parts");
  addHook(m, 0.5f, 0, 0);
  addHook(m, 0, 0.25f, -0.5f);
  Mesh& box = meshWithPart(*g, PK_CUBE, 1);
  renameMesh(box, "Box");
  GuiWindow& w = box.parts[0]->params;
  setPartNumber(w, 20, 1);  // height
  setPartNumber(w, 21, 1);  // bottom width
  setPartNumber(w, 22, 0.5);
  setPartNumber(w, 23, 1);  // top width
  setPartNumber(w, 25, 0.5);  // top depth
  setPartNumber(w, kParamPosY, 0.5);
  setMeshSize(box, 2, 1, 1);
  box.light = 0;
  return g;
}

}  // namespace

TEST(MeshLibrary, MeshesMergeIntoOneBufferWithBoundsHooksAndDefaults) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  auto g = sampleGroup();
  MeshLibrary lib;
  int32_t counter = e.rc.textureNameCounter;
  ASSERT_TRUE(buildLibraryFromGroup(e.rc, lib, *g));
  EXPECT_STREQ(lib.name, "Sample");
  ASSERT_EQ(lib.entries.size(), 2u);
  ASSERT_EQ(lib.textures.size(), 2u);
  EXPECT_EQ(lib.textureRecords[1].pixels, g->textures[1].pixels);

  const MeshEntry& m = lib.entries[0];
  EXPECT_STREQ(m.name, "Three parts");
  ASSERT_EQ(m.mesh->getMeshBufferCount(), 1u);
  const irr::scene::IMeshBuffer* b = m.mesh->getMeshBuffer(0);
  EXPECT_EQ(b->getVertexCount(), 243u);
  // Indices of the second part count from 24, those of the third from 24 + 153 = 177.
  PartGeometry cube, sphere, cyl;
  ASSERT_TRUE(buildPartGeometry(*g->meshes[0]->parts[0], cube));
  ASSERT_TRUE(buildPartGeometry(*g->meshes[0]->parts[1], sphere));
  ASSERT_TRUE(buildPartGeometry(*g->meshes[0]->parts[2], cyl));
  ASSERT_EQ(b->getIndexCount(), cube.indices.size() + sphere.indices.size() + cyl.indices.size());
  const irr::u16* idx = b->getIndices();
  for (size_t i = 0; i < sphere.indices.size(); ++i)
    ASSERT_EQ(idx[cube.indices.size() + i], sphere.indices[i] + 24);
  for (size_t i = 0; i < cyl.indices.size(); ++i)
    ASSERT_EQ(idx[cube.indices.size() + sphere.indices.size() + i], cyl.indices[i] + 177);
  EXPECT_FLOAT_EQ(m.bounds[0], -0.25f);
  EXPECT_FLOAT_EQ(m.bounds[4], 0.25f);
  // The engine's box of the mesh agrees with the stored bounds.
  EXPECT_FLOAT_EQ(m.mesh->getBoundingBox().MinEdge.X, m.bounds[0]);
  EXPECT_FLOAT_EQ(m.mesh->getBoundingBox().MaxEdge.Y, m.bounds[4]);
  EXPECT_EQ(m.hookCount, 2);
  EXPECT_FLOAT_EQ(m.hooks[1].z, -0.5f);
  // Default data and commands by mesh type.
  DataDef data;
  RemoteAccessList remote;
  applyMeshTypeDefaults(MT_L3_DEVICE, data, remote);
  EXPECT_EQ(m.defaultData.count(), data.count());
  EXPECT_EQ(m.defaultRemote.count(), remote.count());
  EXPECT_GT(m.defaultRemote.count(), 0);

  const MeshEntry& box = lib.entries[1];
  EXPECT_EQ(box.textureIndex, 1);
  EXPECT_EQ(box.light, 0);
  EXPECT_FLOAT_EQ(box.size[0], 2);
  const float bounds[6] = {-0.5f, 0, -0.25f, 0.5f, 1, 0.25f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.bounds[i], bounds[i], 1e-6f) << i;
  // The NULL driver has no render targets: no previews, but each took its generated name.
  EXPECT_EQ(m.preview, nullptr);
  EXPECT_EQ(e.rc.textureNameCounter, counter + 2);
  destroyLibrary(e.rc, lib, true, true);
  EXPECT_TRUE(lib.entries.empty());
}

TEST(MeshLibrary, GroupsThatCannotBecomeALibrary) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  // Each names the mesh that stops it, where one does; the editor's "Save" finds the same.
  struct Case {
    const char* what;
    void (*damage)(MeshGroup&);
    const char* fault;
    int32_t mesh;  // the one firstUnloadableMesh finds, -1 none
  } cases[] = {
      {"no textures", [](MeshGroup& g) {
         while (g.textureCount) removeTexture(g, 0);
       }, "Mesh Three parts has no texture.", 0},
      {"no meshes", [](MeshGroup& g) {
         while (g.meshCount) deleteMesh(g, 0);
       }, "", -1},
      {"mesh without texture", [](MeshGroup& g) { g.meshes[1]->textureIndex = -1; },
       "Mesh Box has no texture.", 1},
      {"texture index past the textures", [](MeshGroup& g) { g.meshes[1]->textureIndex = 2; },
       "Mesh Box has no texture.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = sampleGroup();
    c.damage(*g);
    MeshLibrary lib;
    LibraryFault fault;
    EXPECT_FALSE(buildLibraryFromGroup(e.rc, lib, *g, &fault));
    EXPECT_STREQ(fault.text, c.fault);
    destroyLibrary(e.rc, lib, true, true);
    LibraryFault found;
    EXPECT_EQ(firstUnloadableMesh(*g, &found), c.mesh);
    if (c.mesh >= 0) {
      EXPECT_STREQ(found.text, c.fault);
    }
  }
  // A mesh without a texture that draws nothing is an empty entry, not a fault.
  auto g = sampleGroup();
  Mesh& empty = *g->meshes[addMesh(*g)];
  empty.textureIndex = -1;
  EXPECT_EQ(firstUnloadableMesh(*g, nullptr), -1);
  // Through the file: a missing or damaged file adds nothing to the list.
  EXPECT_FALSE(addLibrary(e.rc, "/nonexistent/shapes.m2m"));
  EXPECT_TRUE(e.rc.libraries.empty());
}

// A mesh that draws nothing is a normal state of a group being edited: it becomes an empty
// entry (no mesh, no preview, not placeable) and the rest of the library loads. So does it
// after a trip through the diagram file's library block.
TEST(MeshLibrary, MeshesThatDrawNothingBecomeEmptyEntries) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  auto g = sampleGroup();
  g->meshes[addMesh(*g)]->textureIndex = -1;  // 2: no parts, no texture, type 0
  Mesh& bad = meshWithPart(*g, PK_CUBE, 1, MT_L3_DEVICE);  // 3: its only part cannot be built
  setPartText(bad.parts[0]->params, kParamPosX, "1,5");
  addHook(bad, 0.1f, 0.2f, 0.3f);
  // 4: one part of two builds
  Mesh& half = meshWithPart(*g, PK_CUBE, 0);
  addPart(half, PK_SPHERE);
  setPartText(half.parts[1]->params, 21, "3");
  const std::string path = "/tmp/qv_empty_entries_" + std::to_string(getpid()) + ".m2m";
  ASSERT_TRUE(saveMeshGroup(*g, path));
  ASSERT_TRUE(addLibrary(e.rc, path));
  std::remove(path.c_str());
  const MeshLibrary& lib = *e.rc.libraries[0];
  ASSERT_EQ(lib.entries.size(), 5u);
  for (int32_t i : {0, 1, 4}) EXPECT_TRUE(entryPlaceable(e.rc, i, 0)) << i;
  for (int32_t i : {2, 3}) {
    SCOPED_TRACE(i);
    const MeshEntry& empty = lib.entries[size_t(i)];
    EXPECT_FALSE(entryPlaceable(e.rc, i, 0));
    EXPECT_EQ(empty.mesh, nullptr);
    EXPECT_EQ(empty.preview, nullptr);
    EXPECT_FALSE(addLibraryNode(e.rc, i, 0, 0x1000000, vector3df(), vector3df(), vector3df(1, 1, 1)));
    EXPECT_FALSE(showPlacementPreview(e.rc, i, 0));
    EXPECT_GE(empty.textureIndex, 0);  // still names a texture, as stored entries must
  }
  EXPECT_STREQ(lib.entries[2].name, "Name");
  EXPECT_EQ(lib.entries[3].textureIndex, 1);
  EXPECT_EQ(lib.entries[3].hookCount, 1);  // hooks and defaults stay with the empty entry
  EXPECT_GT(lib.entries[3].defaultData.count(), 0);
  EXPECT_EQ(lib.entries[4].mesh->getMeshBuffer(0)->getVertexCount(), 24u);  // the cube alone

  ByteWriter out;
  ASSERT_TRUE(writeLoadedLibraries(e.rc, out));
  ByteReader in(out.buf.data(), out.buf.size());
  ASSERT_TRUE(readLoadedLibraries(e.rc, in, kLibraryDefaultsVersion));
  ASSERT_EQ(e.rc.libraries.size(), 1u);
  EXPECT_FALSE(entryPlaceable(e.rc, 2, 0));
  EXPECT_FALSE(entryPlaceable(e.rc, 3, 0));
  EXPECT_EQ(e.rc.libraries[0]->entries[3].preview, nullptr);
  EXPECT_TRUE(entryPlaceable(e.rc, 4, 0));
}

TEST(MeshLibrary, BuiltInLibrariesAndTheDiagramList) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadGlobalLibrary(e.rc, meshFile("globalMeshes.m2m")));
  EXPECT_FALSE(loadGlobalLibrary(e.rc, meshFile("globalMeshes.m2m")));  // only once
  EXPECT_FALSE(loadSnmpLibrary(e.rc, meshFile("missing.m2m")));
  EXPECT_EQ(e.rc.snmpLibrary, nullptr);
  ASSERT_TRUE(loadSnmpLibrary(e.rc, meshFile("snmp.m2m")));
  EXPECT_STREQ(e.rc.globalLibrary->name, "global");
  EXPECT_STREQ(e.rc.snmpLibrary->name, "SNMP");
  EXPECT_STREQ(findEntry(e.rc, 0, kSnmpLibraryIndex)->name, e.rc.snmpLibrary->entries[0].name);

  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("racks.m2m")));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("walls.m2m")));
  EXPECT_STREQ(libraryAt(e.rc, 1)->name, "Racks");
  EXPECT_EQ(entryCount(e.rc, 7), 0);
  EXPECT_EQ(findEntry(e.rc, -1, 0), nullptr);
  EXPECT_EQ(findEntry(e.rc, entryCount(e.rc, 0), 0), nullptr);
  float hooks[64][3];
  int32_t n = entryHooks(e.rc, 0, 0, hooks, 64);
  EXPECT_EQ(n, libraryAt(e.rc, 0)->entries[0].hookCount);
  EXPECT_EQ(entryHooks(e.rc, 0, 9, hooks, 64), -1);

  ASSERT_TRUE(removeLibrary(e.rc, 1));
  ASSERT_EQ(e.rc.libraries.size(), 2u);
  EXPECT_STREQ(libraryAt(e.rc, 1)->name, "Walls");
  EXPECT_FALSE(removeLibrary(e.rc, 2));

  // The list stops where a diagram file stops: a 257th library is refused.
  while (e.rc.libraries.size() < size_t(kMaxLibraries)) e.rc.libraries.push_back(new MeshLibrary);
  EXPECT_FALSE(addLibrary(e.rc, meshFile("racks.m2m")));
  EXPECT_EQ(e.rc.libraries.size(), size_t(kMaxLibraries));

  // A new scene drops the diagram's libraries; the built-in ones stay.
  setupScene(e.rc);
  EXPECT_TRUE(e.rc.libraries.empty());
  EXPECT_NE(e.rc.globalLibrary, nullptr);
  EXPECT_NE(e.rc.snmpLibrary, nullptr);
}

TEST(MeshLibrary, PreviewsAreRenderedWithThePreviewCameraUnderGeneratedNames) {
  EngineContext e(true);
  ASSERT_TRUE(e.ok());
  auto g = sampleGroup();
  MeshLibrary lib;
  e.rc.textureNameCounter = 41;
  ASSERT_TRUE(buildLibraryFromGroup(e.rc, lib, *g));
  ASSERT_EQ(lib.entries.size(), 2u);
  // The camera was left where the last preview (the 2 x 1 x 1 box) put it: s = 2, centre
  // (0, 0.5, 0).
  irr::scene::ICameraSceneNode* cam = e.rc.previewCamera;
  EXPECT_NEAR(cam->getPosition().X, 0.4f, 1e-5f);
  EXPECT_NEAR(cam->getPosition().Y, -48.5f, 1e-5f);
  EXPECT_NEAR(cam->getPosition().Z, -1, 1e-5f);
  EXPECT_NEAR(cam->getTarget().Y, -49.5f, 1e-5f);
  EXPECT_NEAR(cam->getProjectionMatrix()[0], 2 / 3.f, 1e-6f);
  EXPECT_NEAR(cam->getProjectionMatrix()[10], 0.05f, 1e-7f);
  EXPECT_TRUE(cam->isOrthogonal());
  EXPECT_EQ(e.rc.smgr->getActiveCamera(), e.rc.mainCamera);

  for (int i = 0; i < 2; ++i) {
    irr::video::ITexture* p = lib.entries[size_t(i)].preview;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->getName().getPath().c_str()), "_kjashdajkrr" + std::to_string(41 + i));
    EXPECT_EQ(p->getSize(), irr::core::dimension2du(64, 64));
  }
  EXPECT_EQ(e.rc.textureNameCounter, 43);
  // The box fills the middle of its picture in its red texture; the corners show the grey
  // background.
  StoredLibrary stored;
  ASSERT_TRUE(storeLibrary(lib, stored));
  const TextureRecord& pic = stored.entries[1].preview;
  ASSERT_EQ(pic.width, 64u);
  uint32_t bpp = textureBytesPerPixel(pic.format);
  ASSERT_EQ(bpp, 4u);
  auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &pic.pixels[(y * 64 + x) * 4];
    return irr::video::SColor(p[3], p[2], p[1], p[0]);
  };
  irr::video::SColor corner = pixel(1, 1), middle = pixel(32, 32);
  EXPECT_NEAR(corner.getRed(), 128, 2);
  EXPECT_NEAR(corner.getGreen(), 128, 2);
  EXPECT_GT(int(middle.getRed()), int(middle.getGreen()) + 60) << middle.color;
  destroyLibrary(e.rc, lib, true, true);
}

TEST(MeshLibrary, DiagramLibrariesRoundTripThroughTheLibraryBlock) {
  EngineContext e(true);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("textbox.m2m")));
  ByteWriter first;
  ASSERT_TRUE(writeLoadedLibraries(e.rc, first));

  int32_t counter = e.rc.textureNameCounter;
  ByteReader in(first.buf.data(), first.buf.size());
  ASSERT_TRUE(readLoadedLibraries(e.rc, in, 205));
  ASSERT_EQ(e.rc.libraries.size(), 2u);
  EXPECT_STREQ(libraryAt(e.rc, 1)->name, "Text Boxes");
  const MeshLibrary& net = *libraryAt(e.rc, 0);
  // Every texture and preview made again under a generated name.
  size_t made = 0;
  for (const MeshLibrary* l : e.rc.libraries) made += l->textures.size() + l->entries.size();
  EXPECT_EQ(size_t(e.rc.textureNameCounter - counter), made);
  EXPECT_EQ(std::string(net.textures[0]->getName().getPath().c_str()),
            "_kjashdajkrr" + std::to_string(counter));
  EXPECT_NE(net.entries[0].preview, nullptr);
  EXPECT_GT(net.entries[0].defaultData.count(), 0);
  // What was read writes the same bytes again: geometry, previews, textures, defaults.
  ByteWriter second;
  ASSERT_TRUE(writeLoadedLibraries(e.rc, second));
  EXPECT_TRUE(second.buf == first.buf);

  // A damaged block leaves no library at all, the old ones gone too.
  std::vector<uint8_t> cut(first.buf.begin(), first.buf.begin() + long(first.buf.size() / 2));
  ByteReader damaged(cut.data(), cut.size());
  EXPECT_FALSE(readLoadedLibraries(e.rc, damaged, 205));
  EXPECT_TRUE(e.rc.libraries.empty());
}

TEST(MeshLibrary, ThumbnailsAndThePanelReadTheLoadedLibraries) {
  EngineContext e(true);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadGlobalLibrary(e.rc, meshFile("globalMeshes.m2m")));
  ASSERT_TRUE(loadSnmpLibrary(e.rc, meshFile("snmp.m2m")));
  EXPECT_EQ(panelLibraryCount(e.rc), 0);
  ASSERT_TRUE(addLibrary(e.rc, meshFile("servers.m2m")));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("sites.m2m")));
  EXPECT_EQ(panelLibraryCount(e.rc), 2);
  EXPECT_STREQ(panelLibraryName(e.rc, 1), "Sites");
  EXPECT_EQ(panelEntryCount(e.rc, 0), entryCount(e.rc, 0));
  EXPECT_STREQ(panelEntryName(e.rc, 1, 2), libraryAt(e.rc, 1)->entries[2].name);
  EXPECT_STREQ(panelEntryName(e.rc, 1, 999), "");
  EXPECT_STREQ(panelLibraryName(e.rc, 5), "");

  EXPECT_EQ(imageTexture(e.rc, 1, 6), e.rc.globalLibrary->entries[6].preview);
  EXPECT_EQ(imageTexture(e.rc, 2, 1 * 65536 + 3), libraryAt(e.rc, 1)->entries[3].preview);
  EXPECT_EQ(imageTexture(e.rc, 2, 0x7FFF * 65536 + 1), e.rc.snmpLibrary->entries[1].preview);
  EXPECT_NE(imageTexture(e.rc, 2, 3), nullptr);
  EXPECT_EQ(imageTexture(e.rc, 2, 2 * 65536), nullptr);
  EXPECT_EQ(imageTexture(e.rc, 2, -1), nullptr);
  EXPECT_EQ(imageTexture(e.rc, 1, 10000), nullptr);
}
