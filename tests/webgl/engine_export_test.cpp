// The web export on the engine's NULL driver: the loaded libraries in the form the export
// writes, the export with the installed page files, and labels placed where the scene shows
// an element's children.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "diagram/connector_geometry.h"
#include "diagram/diagram_scene.h"
#include "diagram/node_ids.h"
#include "webgl_engine_env.h"
#include "webgl/diagram_script.h"
#include "webgl/engine_libraries.h"
#include "webgl/export.h"
#include "webgl/image_data.h"
#include "webgl/library_script.h"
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

// The built-in libraries and "network" and "racks" as the diagram's, and their plain form.
struct TwoLibraries {
  EngineContext e{false};
  WebGlLibraries libs;
  bool loaded() {
    if (!e.ok() || !loadBuiltInLibraries(e.rc) || !addLibrary(e.rc, meshFile("network.m2m")) ||
        !addLibrary(e.rc, meshFile("racks.m2m")))
      return false;
    collectWebGlLibraries(e.rc, libs);
    return true;
  }
};

TEST(WebGlEngine, LoadedLibrariesInThePlainForm) {
  TwoLibraries two;
  ASSERT_TRUE(two.loaded());
  const EngineContext& e = two.e;
  const WebGlLibraries& libs = two.libs;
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

// The number written for key (for example "b[0].px=") in a script.
double written(const std::string& script, const std::string& key) {
  const size_t at = script.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << key << " missing";
    return NAN;
  }
  return std::strtod(script.c_str() + at + key.size(), nullptr);
}

::testing::AssertionResult sameSpot(const double (&page)[3], const core::vector3df& shown,
                                    double tol = 1e-4) {
  if (std::abs(page[0] - shown.X) < tol && std::abs(page[1] - shown.Y) < tol &&
      std::abs(page[2] - shown.Z) < tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page has (" << page[0] << ", " << page[1] << ", "
                                       << page[2] << "), the program shows (" << shown.X << ", "
                                       << shown.Y << ", " << shown.Z << ")";
}

core::vector3df shownAt(scene::ISceneNode* n, const core::vector3df& local = {}) {
  if (n->getParent()) n->getParent()->updateAbsolutePosition();
  n->updateAbsolutePosition();
  core::vector3df p = local;
  n->getAbsoluteTransformation().transformVect(p);
  return p;
}

// Runs probe with node after the exported page's three scripts, in the order the page loads
// them; what it logs comes back in out.
bool runPageProbe(const ScratchDir& dir, const std::string& probe, std::string& out) {
  return runScripts({dir.str("page/glMatrix-0.9.5.min.js"), dir.str("page/meshgroups.js"),
                     dir.str("page/webgl.js")},
                    probe, out, dir.str());
}

// Turned elements with names, 3D texts and connectors between their hooks, in the program's
// scene and exported: every label and text of the page stands where the engine draws the
// element's child node, and every segment the page draws (the viewer's own matrix code, run by
// node on the exported arrays and meshes) spans exactly the stretch the program's segment
// spans, from one point of the path to the next.
TEST(WebGlEngine, ThePageShowsWhatTheProgramShows) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadBuiltInLibraries(e.rc));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  MeshRef hooked = -1;
  for (int32_t i = 0; i < entryCount(e.rc, 0) && hooked < 0; ++i)
    if (findEntry(e.rc, i, 0)->hookCount >= 2) hooked = makeMeshRef(0, i);
  ASSERT_GE(hooked, 0);
  DiagramScene sceneNodes(e.rc);
  const SceneLink link = sceneLinkOf(sceneNodes);
  auto d = createDiagram();

  const float turns[] = {0, 30, 90, 135, 200, -70};
  const int32_t white[3] = {255, 255, 255};
  std::vector<int32_t> slots;
  for (size_t i = 0; i < std::size(turns); ++i) {
    const Vec3 at{float(i) * 3 - 7, 0.5f, float(i % 2) * 4};
    const int32_t s = addElement(*d, &link, at, {0, turns[i], 0}, {2, 0.5f, 3}, white, hooked);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(setElementName(*d, &link, s, "name"));
    ASSERT_TRUE(setNamePosition(*d, &link, s, int32_t(i % 6)));
    ASSERT_TRUE(setElementText(*d, &link, s, "text", {0.3f, 0.5f, -0.8f}, {10, 25, 0}));
    slots.push_back(s);
  }
  // Element i to i + 1, hook 0 to hook 1, each through a bend point above the middle; every
  // type of shape.
  const int32_t types[] = {kConnectorLine, kConnectorLightning, kConnectorArrow, kConnectorDArrow,
                           kConnectorLine};
  for (size_t i = 0; i + 1 < slots.size(); ++i) {
    const Element& a = *d->elements[size_t(slots[i])];
    const Element& b = *d->elements[size_t(slots[i + 1])];
    const Vec3 bend{(a.position.x + b.position.x) / 2, 2, (a.position.z + b.position.z) / 2};
    ASSERT_GE(newConnector(*d, &link, types[i], slots[i], 0, slots[i + 1], 1, &bend, 1, white,
                           0.5f),
              0);
  }
  ScratchDir dir;
  ASSERT_TRUE(exportWebGL(*d, e.rc, dir.str("page"), std::getenv("QV_DATA_DIR")));
  const std::string script = readFileText(dir.str("page/webgl.js"));

  for (size_t i = 0; i < slots.size(); ++i) {
    const int32_t s = slots[i];
    const std::string b = "b[" + std::to_string(i) + "].", c = "c[" + std::to_string(i) + "].";
    const double label[3] = {written(script, b + "px="), written(script, b + "py="),
                             written(script, b + "pz=")};
    EXPECT_TRUE(sameSpot(label, shownAt(elementChild(sceneNodes, s,
                                                     elementNodeId(s, kPartNameLabel)))))
        << "label of the element turned by " << turns[i];
    const double text[3] = {written(script, c + "px="), written(script, c + "py="),
                            written(script, c + "pz=")};
    EXPECT_TRUE(sameSpot(text, shownAt(elementChild(sceneNodes, s, elementNodeId(s, kPartText)))))
        << "3D text of the element turned by " << turns[i];
    // The text turns with the element and by its own y rotation.
    EXPECT_NEAR(written(script, c + "ry="), turns[i] + 25, 1e-4);
  }

  // The page's segment ends, by the viewer's matrix code.
  std::string out;
  ASSERT_TRUE(runPageProbe(dir,
                           "for (let i = 1; i < a.ne; i++) {\n"
                           "  const o = a[i]; if (o.mg != -1) continue;\n"
                           "  const V = meshGlobalV[o.me]; let lo = Infinity, hi = -Infinity;\n"
                           "  for (let k = 1; k < V.length; k += 8) {\n"
                           "    lo = Math.min(lo, V[k]); hi = Math.max(hi, V[k]);\n"
                           "  }\n"
                           "  const m = qvModelMatrix(glMatrix.mat4.create(), o);\n"
                           "  const p = glMatrix.vec3.transformMat4([], [0, lo, 0], m);\n"
                           "  const q = glMatrix.vec3.transformMat4([], [0, hi, 0], m);\n"
                           "  console.log(p.concat(q).join(' '));\n"
                           "}\n",
                           out))
      << out;
  std::istringstream ends(out);
  int32_t segments = 0;
  for (size_t k = 0; k + 1 < slots.size(); ++k) {
    const Connector& c = *d->connectors[k];
    ConnectorSegment path[kMaxConnectorPoints + 1];
    const int32_t count = connectorSegments(*d, c, path);
    ASSERT_EQ(count, 2);
    for (int32_t i = 0; i < count; ++i, ++segments) {
      double from[3], to[3];
      ASSERT_TRUE(ends >> from[0] >> from[1] >> from[2] >> to[0] >> to[1] >> to[2]) << out;
      const std::string what = "connector " + std::to_string(k) + ", segment " + std::to_string(i);
      EXPECT_TRUE(sameSpot(from, {path[i].from.x, path[i].from.y, path[i].from.z}, 1e-3)) << what;
      EXPECT_TRUE(sameSpot(to, {path[i].to.x, path[i].to.y, path[i].to.z}, 1e-3)) << what;
      // The program's segment node spans the same stretch.
      auto* node = static_cast<scene::IMeshSceneNode*>(
          e.rc.smgr->getSceneNodeFromId(segmentNodeId(int32_t(k), path[i].index)));
      ASSERT_NE(node, nullptr) << what;
      const core::aabbox3df& box = node->getMesh()->getBoundingBox();
      EXPECT_TRUE(sameSpot(from, shownAt(node, {0, box.MinEdge.Y, 0}), 1e-3)) << what;
      EXPECT_TRUE(sameSpot(to, shownAt(node, {0, box.MaxEdge.Y, 0}), 1e-3)) << what;
    }
  }
  EXPECT_EQ(segments, 10);
  // Connectors run between the hook markers the program draws on the turned elements.
  for (size_t k = 0; k + 1 < slots.size(); ++k) {
    ConnectorSegment path[kMaxConnectorPoints + 1];
    connectorSegments(*d, *d->connectors[k], path);
    const double from[3] = {path[0].from.x, path[0].from.y, path[0].from.z};
    const double to[3] = {path[1].to.x, path[1].to.y, path[1].to.z};
    for (int32_t s : {slots[k], slots[k + 1]}) {
      if (!d->elements[size_t(s)]->hooksShown) {
        ASSERT_TRUE(toggleHooks(*d, &link, s));
      }
    }
    EXPECT_TRUE(sameSpot(from, shownAt(elementChild(sceneNodes, slots[k], hookNodeId(slots[k], 0)))))
        << "connector " << k;
    EXPECT_TRUE(sameSpot(to, shownAt(elementChild(sceneNodes, slots[k + 1],
                                                  hookNodeId(slots[k + 1], 1)))))
        << "connector " << k;
  }
  removeDiagramNodes(sceneNodes);
}

// The program's camera put where the page's camera starts (at (0, 8, -9), 30 degrees down,
// 45 degrees high, on the page's 800 x 600 canvas): every turned element's vertices land on
// the same pixels through the page's view (its own camera code on the exported arrays) as
// through the engine's, and every 3D text's reading and upward directions are the program's.
// A turn in the wrong sense or a mirrored view would put them elsewhere; odd angles, since
// quarter and half turns hide some of these mistakes.
TEST(WebGlEngine, ThePageSeesTurnedElementsAsTheProgramDoes) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadBuiltInLibraries(e.rc));
  ASSERT_TRUE(addLibrary(e.rc, meshFile("network.m2m")));
  DiagramScene sceneNodes(e.rc);
  const SceneLink link = sceneLinkOf(sceneNodes);
  auto d = createDiagram();
  const int32_t white[3] = {255, 255, 255};
  const MeshRef mesh = makeMeshRef(0, 1);
  ASSERT_NE(findEntry(e.rc, 1, 0), nullptr);
  ASSERT_NE(findEntry(e.rc, 1, 0)->mesh, nullptr);

  // Bodies turned about every axis, unevenly scaled; then texts on elements turned about y
  // and evenly scaled (the page turns a text only about x and y).
  const Vec3 bodyTurns[] = {{0, 30, 0}, {0, -70, 0}, {0, 135, 0}, {25, 40, -15}, {-60, 10, 80}};
  const float textTurns[] = {0, 50, -120, 200};
  std::vector<int32_t> bodies, texts;
  for (size_t i = 0; i < std::size(bodyTurns); ++i) {
    const int32_t s = addElement(*d, &link, {float(i) * 1.5f - 3, 0.3f, 1}, bodyTurns[i],
                                 {1.5f, 0.8f, 1.2f}, white, mesh);
    ASSERT_GE(s, 0);
    bodies.push_back(s);
  }
  for (size_t i = 0; i < std::size(textTurns); ++i) {
    const int32_t s = addElement(*d, &link, {float(i) * 2 - 3, 0.5f, 4}, {0, textTurns[i], 0},
                                 {1.3f, 1.3f, 1.3f}, white, mesh);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(setElementText(*d, &link, s, "text", {0.2f, 0.6f, -0.3f}, {20, 35, 0}));
    texts.push_back(s);
  }
  ScratchDir dir;
  ASSERT_TRUE(exportWebGL(*d, e.rc, dir.str("page"), std::getenv("QV_DATA_DIR")));

  // The page: four vertices of each element's mesh on the canvas, then each text's x and y
  // axes in the world.
  std::string out;
  const char* probe = R"(
    glMatrix.mat4.perspective(qvProjection, 45 * qvDeg, 800 / 600, 0.1, 100);
    setCamPosition();
    const pv = glMatrix.mat4.multiply([], qvProjection, qvView);
    for (let i = 1; i < a.ne; i++) {
      const o = a[i], V = meshV[o.mg][o.me], n = V.length / 8;
      const m = qvModelMatrix(glMatrix.mat4.create(), o);
      for (const k of [0, Math.floor(n / 3), Math.floor(2 * n / 3), n - 1]) {
        const w = glMatrix.vec3.transformMat4([], V.slice(8 * k, 8 * k + 3), m);
        const q = glMatrix.vec3.transformMat4([], w, pv);
        console.log(k, (q[0] + 1) * 400, (1 - q[1]) * 300);
      }
    }
    for (let i = 0; i < c.ne; i++) {
      const m = qvTextMatrix(glMatrix.mat4.create(), c[i]);
      const o = glMatrix.vec3.transformMat4([], [0, 0, 0], m);
      const x = glMatrix.vec3.transformMat4([], [1, 0, 0], m);
      const y = glMatrix.vec3.transformMat4([], [0, 1, 0], m);
      console.log(glMatrix.vec3.subtract([], x, o).concat(glMatrix.vec3.subtract([], y, o)).join(' '));
    }
  )";
  ASSERT_TRUE(runPageProbe(dir, probe, out)) << out;

  // The program: its camera at the page's start, its projection of the same height and shape.
  scene::ICameraSceneNode* camera = e.rc.smgr->getActiveCamera();
  ASSERT_NE(camera, nullptr);
  const double pitch = -30 * core::DEGTORAD64;
  camera->setPosition({0, 8, -9});
  camera->setTarget({0, float(8 + std::sin(pitch)), float(-9 + std::cos(pitch))});
  core::matrix4 projection;
  projection.buildProjectionMatrixPerspectiveFovLH(45 * core::DEGTORAD, 800.0f / 600, 0.1f, 100);
  camera->setProjectionMatrix(projection, false);
  camera->updateAbsolutePosition();
  camera->render();
  const core::matrix4 pv = camera->getProjectionMatrix() * camera->getViewMatrix();

  std::istringstream page(out);
  for (size_t i = 0; i < bodies.size() + texts.size(); ++i) {
    const int32_t s = i < bodies.size() ? bodies[i] : texts[i - bodies.size()];
    auto* body = static_cast<scene::IMeshSceneNode*>(elementBody(sceneNodes, s));
    ASSERT_NE(body, nullptr);
    body->updateAbsolutePosition();
    const scene::IMeshBuffer* buffer = body->getMesh()->getMeshBuffer(0);
    for (int corner = 0; corner < 4; ++corner) {
      u32 k;
      double x, y;
      ASSERT_TRUE(page >> k >> x >> y) << out;
      ASSERT_LT(k, buffer->getVertexCount());
      core::vector3df world = buffer->getPosition(k);
      body->getAbsoluteTransformation().transformVect(world);
      f32 clip[4] = {world.X, world.Y, world.Z, 1};
      pv.multiplyWith1x4Matrix(clip);
      ASSERT_GT(clip[3], 0) << "in front of the camera";
      const double shownX = 400 + 400 * clip[0] / clip[3], shownY = 300 - 300 * clip[1] / clip[3];
      EXPECT_NEAR(x, shownX, 0.05) << "element " << i << ", vertex " << k;
      EXPECT_NEAR(y, shownY, 0.05) << "element " << i << ", vertex " << k;
    }
  }
  for (int32_t s : texts) {
    scene::ISceneNode* text = elementChild(sceneNodes, s, elementNodeId(s, kPartText));
    ASSERT_NE(text, nullptr);
    text->updateAbsolutePosition();
    core::vector3df axes[2] = {{1, 0, 0}, {0, 1, 0}};
    for (core::vector3df& a : axes) {
      text->getAbsoluteTransformation().rotateVect(a);
      a.normalize();
    }
    for (const core::vector3df& a : axes) {
      double x, y, z;
      ASSERT_TRUE(page >> x >> y >> z) << out;
      const double shown[3] = {x, y, z};
      EXPECT_TRUE(sameSpot(shown, a, 1e-4)) << "3D text of the element turned by "
                                            << d->elements[size_t(s)]->rotation.y;
    }
  }
  removeDiagramNodes(sceneNodes);
}

}  // namespace

namespace {

uint64_t fnv1a(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (char b : bytes) h = (h ^ uint8_t(b)) * 0x100000001b3ull;
  return h;
}

}  // namespace

// What the export generates is what it has always generated: the checksums of the diagram's
// arrays, of the libraries' arrays and of every texture's PNG, for a diagram of the installed
// libraries with numbers of every sign and size (exact ties of the sixth decimal among them),
// taken from the export before its numbers were formatted without the C library and its
// PNGs kept from one export to the next.
TEST(WebGlEngine, TheGeneratedScriptsAndPicturesAreAsTheyWere) {
  TwoLibraries two;
  ASSERT_TRUE(two.loaded());
  const WebGlLibraries& libs = two.libs;
  auto d = createDiagram();
  const float odd[] = {0.0078125f, -0.0078125f, 2.5e-7f, -2.5e-7f, 1234.5678f, -0.0f, 0.5f,
                       1e-9f,      -98765.43f,  3.0f,    0.1f,     1.0f / 3};
  const size_t n = std::size(odd);
  for (int i = 0; i < 200; ++i) {
    const Vec3 at{odd[i % n] * float(i % 7 + 1), odd[(i + 3) % n], odd[(i + 5) % n] - float(i)};
    const int32_t colour[3] = {i % 256, (i * 7) % 256, (i * 13) % 256};
    const int32_t s =
        addElement(*d, nullptr, at, {odd[(i + 1) % n], float(i * 37 % 360) + odd[i % n], 0},
                   {1 + odd[(i + 2) % n], 1, 0.5f}, colour, makeMeshRef(i % 2, i % 5));
    setElementName(*d, nullptr, s, ("E \"" + std::to_string(i) + "'").c_str());
    if (i % 9 == 0) setElementText(*d, nullptr, s, "one\ntwo\r\nthree", {odd[i % n], 1, -1}, {});
    if (i > 0 && i % 3 == 0) {
      const Vec3 bend{at.x + 0.25f, 0.5f, at.z - odd[(i + 7) % n]};
      newConnector(*d, nullptr, i % 4, s - 1, -1, s, -1, &bend, 1, colour, 0.25f + odd[i % n]);
    }
  }
  std::string diagram, libraries;
  appendDiagramArrays(diagram, *d, libs.global);
  appendLibraryArrays(libraries, libs);
  uint64_t pictures = fnv1a("");
  int textures = 0;
  for (const WebGlLibrary* lib : {&libs.global, &libs.snmp, &libs.diagram[0], &libs.diagram[1]})
    for (const TextureRecord& t : lib->textures) {
      std::vector<uint8_t> png;
      ASSERT_TRUE(encodeTexturePng(t, png));
      pictures = fnv1a(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                       pictures);
      ++textures;
    }
  EXPECT_GT(textures, 4);
  EXPECT_EQ(fnv1a(diagram), 0x66433204cc9648abu) << std::hex << "0x" << fnv1a(diagram);
  EXPECT_EQ(fnv1a(libraries), 0x776b0d250baa6fc7u) << std::hex << "0x" << fnv1a(libraries);
  EXPECT_EQ(pictures, 0xd2120617aca79789u) << std::hex << "0x" << pictures;
}
