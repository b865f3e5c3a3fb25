// The web export on the engine's NULL driver: the loaded libraries in the form the export
// writes, the export with the installed page files, and labels placed where the scene shows
// an element's children.
#include <gtest/gtest.h>

#include "webgl_engine_env.h"
#include "webgl/diagram_script.h"
#include "webgl/engine_libraries.h"
#include "webgl/export.h"
#include "webgl_env.h"

using namespace irr;

namespace {

void expectSameLibrary(const MeshLibrary& lib, const WebGlLibrary& web) {
  ASSERT_EQ(web.meshes.size(), lib.entries.size());
  for (size_t j = 0; j < lib.entries.size(); ++j) {
    const MeshEntry& e = lib.entries[j];
    const WebGlMesh& m = web.meshes[j];
    const scene::IMeshBuffer* b = e.mesh->getMeshBuffer(0);
    ASSERT_EQ(m.vertices.size(), size_t(b->getVertexCount()) * 8) << j;
    ASSERT_EQ(m.indices.size(), size_t(b->getIndexCount())) << j;
    EXPECT_EQ(m.textureIndex, e.textureIndex);
    const u32 last = b->getVertexCount() - 1;
    const float* v = &m.vertices[size_t(last) * 8];
    EXPECT_EQ(v[0], b->getPosition(last).X);
    EXPECT_EQ(v[2], b->getPosition(last).Z);
    EXPECT_EQ(v[4], b->getNormal(last).Y);
    EXPECT_EQ(v[6], b->getTCoords(last).X);
    EXPECT_EQ(v[7], b->getTCoords(last).Y);
    EXPECT_EQ(m.indices.back(), b->getIndices()[b->getIndexCount() - 1]);
  }
  ASSERT_EQ(web.textures.size(), lib.textureRecords.size());
  for (size_t t = 0; t < web.textures.size(); ++t)
    EXPECT_EQ(web.textures[t].pixels, lib.textureRecords[t].pixels);
}

TEST(WebGlEngine, LoadedLibrariesInThePlainForm) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadBuiltInLibraries(e.rc));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("racks.m2m")));
  WebGlLibraries libs;
  collectWebGlLibraries(e.rc, libs);
  expectSameLibrary(*e.rc.globalLibrary, libs.global);
  expectSameLibrary(*e.rc.snmpLibrary, libs.snmp);
  ASSERT_EQ(libs.diagram.size(), 2u);
  expectSameLibrary(*e.rc.libraries[0], libs.diagram[0]);
  expectSameLibrary(*e.rc.libraries[1], libs.diagram[1]);
}

TEST(WebGlEngine, ExportWithTheInstallationData) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadBuiltInLibraries(e.rc));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  auto d = createDiagram();
  addBox(*d, {0, 0, 0}, {}, {1, 1, 1}, {255, 255, 255}, makeMeshRef(0, 1));
  ScratchDir dir;
  ASSERT_TRUE(exportWebGL(*d, e.rc, dir.str("page"), std::getenv("QV_DATA_DIR")));
  const std::string groups = readFileText(dir.str("page/meshgroups.js"));
  EXPECT_NE(groups.find("meshI.numMeshgroups = 1;\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "page/img/img_000_000.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "page/img/gimg_000.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "page/img/simg_000.png"));
  // Without the page files nothing is written.
  EXPECT_FALSE(exportWebGL(*d, e.rc, dir.str("other"), "/nonexistent/quorvandel"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "other"));
}

TEST(WebGlEngine, LabelsStandWhereTheSceneShowsTheElementsChildren) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  scene::ISceneManager* smgr = e.rc.smgr;
  const float turns[] = {0, 30, 90, 135, 200, -70};
  const int32_t positions[] = {kNameTop,   kNameLeft,      kNameRight,
                               kNameFront, kNameFrontLeft, kNameFrontRight};
  for (float turn : turns) {
    for (int32_t position : positions) {
      auto d = createDiagram();
      const int32_t s = addBox(*d, {3, 1, -2}, {0, turn, 0}, {2, 0.5f, 3});
      Element& el = element(*d, s);
      el.namePosition = uint8_t(position);
      const Vec3 anchor = nameLabelPosition(el);
      scene::ISceneNode* body = smgr->addEmptySceneNode();
      body->setPosition({el.position.x, el.position.y, el.position.z});
      body->setRotation({el.rotation.x, el.rotation.y, el.rotation.z});
      body->setScale({el.scale.x, el.scale.y, el.scale.z});
      scene::ISceneNode* child = smgr->addEmptySceneNode(body);
      child->setPosition({anchor.x, anchor.y, anchor.z});
      body->updateAbsolutePosition();
      child->updateAbsolutePosition();
      const core::vector3df shown = child->getAbsolutePosition();
      const Vec3 written = elementPointInWorld(el, anchor);
      EXPECT_NEAR(written.x, shown.X, 1e-4) << turn << " " << position;
      EXPECT_NEAR(written.y, shown.Y, 1e-4) << turn << " " << position;
      EXPECT_NEAR(written.z, shown.Z, 1e-4) << turn << " " << position;
      body->remove();
    }
  }
}

}  // namespace
