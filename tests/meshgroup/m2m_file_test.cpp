// The .m2m file: sizes of minimal records, a hand-built fixture read field by field, round
// trips of every part kind and of textures, the save path and failed saves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "common/fixed_text.h"
#include "gui/window_store.h"
#include "meshgroup/fixture.h"
#include "meshgroup/geometry.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/part_params.h"

namespace {

const char* editText(const GuiWindow& w, int16_t id) {
  const auto* e = payloadAs<EditFieldData>(w.widget(id));
  return e ? e->text : nullptr;
}
int ticked(const GuiWindow& w, int16_t id) {
  const auto* c = payloadAs<CheckBoxData>(w.widget(id));
  return c ? c->ticked : -1;
}

TextureRecord gradient(uint32_t w, uint32_t h) {
  TextureRecord t;
  t.width = w;
  t.height = h;
  t.format = TF_A8R8G8B8;
  t.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = uint8_t(i * 7 / 5);
  return t;
}

TEST(M2mFile, EmptyGroupIs139BytesAndReadsBack) {
  MeshGroup g;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(writeMeshGroup(g, bytes));
  EXPECT_EQ(bytes.size(), 139u);
  EXPECT_EQ(std::memcmp(bytes.data(), "200", 3), 0);
  MeshGroup back;
  ASSERT_TRUE(readMeshGroup(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.meshCount, 0);
  EXPECT_EQ(back.textureCount, 0);
}

TEST(M2mFile, MeshWithoutPartsIs161BytesThenWindowAndZero) {
  MeshGroup g;
  ASSERT_EQ(addMesh(g), 0);  // type 0: empty object window, no connector window
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(writeMeshGroup(g, bytes));
  ByteWriter window;
  writeWindow(window, g.meshes[0]->objectWindow);
  EXPECT_EQ(bytes.size(), 139u + 161u + window.buf.size() + 1u);
  EXPECT_EQ(bytes.back(), 0);
}

TEST(M2mFile, HandBuiltFixtureReadsWithItsValues) {
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed texture" : "raw texture");
    M2mFixture fx;
    fx.packed = packed;
    std::vector<uint8_t> bytes = fx.bytes();
    MeshGroup g;
    ASSERT_TRUE(readMeshGroup(bytes.data(), bytes.size(), g));
    EXPECT_STREQ(g.name, "Fixture Group");
    ASSERT_EQ(g.meshCount, 1);
    const Mesh& m = *g.meshes[0];
    EXPECT_EQ(m.index, 0);  // the slot, not the stored 77
    EXPECT_EQ(m.meshType, 1);
    EXPECT_STREQ(m.name, "Router");
    EXPECT_EQ(m.textureIndex, 0);
    EXPECT_FLOAT_EQ(m.sizeX, 2.0f);
    EXPECT_FLOAT_EQ(m.sizeY, 1.5f);
    EXPECT_FLOAT_EQ(m.sizeZ, 0.5f);
    EXPECT_EQ(m.light, 0);
    ASSERT_EQ(m.partCount, 1);
    const MeshPart& p = *m.parts[0];
    EXPECT_EQ(p.kind, PK_SPHERE);
    EXPECT_EQ(p.params.id, kPartWindowBit | 0);
    EXPECT_STREQ(editText(p.params, 10), "0.1");
    EXPECT_STREQ(editText(p.params, 11), "-0.2");
    EXPECT_STREQ(editText(p.params, 15), "30");
    EXPECT_STREQ(editText(p.params, 20), "0.4");
    EXPECT_STREQ(editText(p.params, 22), "0.8");
    EXPECT_STREQ(editText(p.params, 24), "2");
    EXPECT_STREQ(editText(p.params, 26), "1");
    // Sphere switches are stored 27, 28, 30, 29: the bytes 0, 1, 0, 1 mean Top on, Bottom off.
    EXPECT_EQ(ticked(p.params, 27), 0);
    EXPECT_EQ(ticked(p.params, 28), 1);
    EXPECT_EQ(ticked(p.params, 30), 0);
    EXPECT_EQ(ticked(p.params, 29), 1);
    ASSERT_EQ(m.hookCount, 2);
    EXPECT_FLOAT_EQ(m.hooks[0].x, 0.5f);
    EXPECT_FLOAT_EQ(m.hooks[0].z, -0.5f);
    EXPECT_FLOAT_EQ(m.hooks[1].x, -1.0f);
    EXPECT_STREQ(m.objectWindow.title, "Object Window");
    EXPECT_EQ(m.objectWindow.created, 1);
    ASSERT_EQ(m.objectWindow.widgets.size(), 1u);
    EXPECT_EQ(m.connectorWindow.created, 0);
    ASSERT_EQ(g.textureCount, 1);
    EXPECT_STREQ(g.textureNames[0], "panel");
    EXPECT_EQ(g.textures[0].width, 2u);
    EXPECT_EQ(g.textures[0].height, 1u);
    EXPECT_EQ(g.textures[0].format, uint32_t(TF_A8R8G8B8));
    EXPECT_EQ(g.textures[0].pixels, fx.pixels);
  }
}

// A group with every part kind, hooks, data windows with connector windows and textures.
void buildRichGroup(MeshGroup& g) {
  copyFixed(g.name, "Rich");
  ASSERT_EQ(addTexture(g, gradient(16, 8), "gradient"), 0);
  TextureRecord small;
  small.width = 3;
  small.height = 1;
  small.format = TF_R8G8B8;
  small.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(addTexture(g, small, "rgb"), 1);
  for (int type = -1; type < kMeshTypeCount; ++type) {
    int32_t i = addMesh(g);
    ASSERT_GE(i, 0);
    Mesh& m = *g.meshes[i];
    ASSERT_TRUE(setMeshType(m, type));
    m.textureIndex = (type + 3) % 3 - 1;
    setMeshSize(m, 1.5f, 0.25f, 3);
    for (int kind = PK_CUBE; kind <= PK_TORUS; ++kind) ASSERT_GE(addPart(m, kind), 0);
    setPartNumber(m.parts[0]->params, 26, -0.35);
    setPartSwitch(m.parts[0]->params, 31, true);
    setPartNumber(m.parts[3]->params, 21, 5);
    addHook(m, 0.1f, 0.2f, 0.3f);
    addHook(m, -1, 2, 0);
  }
}

TEST(M2mFile, RoundTripOfEveryKindTypeAndTextureIsByteIdentical) {
  MeshGroup g;
  buildRichGroup(g);
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(writeMeshGroup(g, first));
  MeshGroup back;
  ASSERT_TRUE(readMeshGroup(first.data(), first.size(), back));
  ASSERT_TRUE(writeMeshGroup(back, second));
  EXPECT_EQ(first, second);
  ASSERT_EQ(back.meshCount, g.meshCount);
  EXPECT_EQ(back.textures[0].pixels, g.textures[0].pixels);
  EXPECT_EQ(back.textures[1].format, uint32_t(TF_R8G8B8));
  const Mesh& l3 = *back.meshes[2];  // type 1
  EXPECT_EQ(l3.meshType, MT_L3_DEVICE);
  EXPECT_EQ(l3.connectorWindow.created, 1);
  EXPECT_STREQ(l3.connectorWindow.title, "Connector Window");
  EXPECT_STREQ(editText(l3.parts[0]->params, 26), "-0.35");
  EXPECT_EQ(ticked(l3.parts[0]->params, 31), 1);
  EXPECT_STREQ(editText(l3.parts[3]->params, 21), "5");
  EXPECT_FLOAT_EQ(l3.hooks[0].y, 0.2f / 0.25f);
}

TEST(M2mFile, SaveAppendsExtensionUnlessFourthFromEndIsAPoint) {
  EXPECT_EQ(meshGroupSavePath("abc"), "abc.m2m");
  EXPECT_EQ(meshGroupSavePath("lib"), "lib.m2m");
  EXPECT_EQ(meshGroupSavePath("/tmp/racks"), "/tmp/racks.m2m");
  EXPECT_EQ(meshGroupSavePath("/tmp/racks.m2m"), "/tmp/racks.m2m");
  EXPECT_EQ(meshGroupSavePath("/tmp/racks.png"), "/tmp/racks.png");
  EXPECT_EQ(meshGroupSavePath("/tmp/racks.m2"), "/tmp/racks.m2.m2m");
  EXPECT_EQ(meshGroupSavePath(".ab"), ".ab.m2m");  // shorter than 4: always appended
}

TEST(M2mFile, SaveAndLoadThroughFilesAndReportAFailedWrite) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("qv_m2m_" + std::to_string(getpid()));
  fs::create_directories(dir);
  MeshGroup g;
  buildRichGroup(g);
  std::string base = (dir / "rich").string();
  ASSERT_TRUE(saveMeshGroup(g, base));
  EXPECT_EQ(g.filePath, base + ".m2m");
  MeshGroup back;
  ASSERT_TRUE(loadMeshGroup(base + ".m2m", back));
  EXPECT_EQ(back.filePath, base + ".m2m");
  EXPECT_EQ(back.meshCount, g.meshCount);
  // A directory that does not exist: the save says so and keeps the old path.
  EXPECT_FALSE(saveMeshGroup(g, (dir / "missing" / "x.m2m").string()));
  EXPECT_EQ(g.filePath, base + ".m2m");
  EXPECT_FALSE(loadMeshGroup((dir / "nothing.m2m").string(), back));
  EXPECT_EQ(back.meshCount, 0);
  fs::remove_all(dir);
}

TEST(M2mFile, WriterRefusesWhatItsReaderWouldReject) {
  MeshGroup g;
  Mesh& m = *g.meshes[addMesh(g)];
  ASSERT_EQ(addPart(m, PK_TORUS), 0);
  std::vector<uint8_t> bytes = {42};
  m.textureIndex = 0;  // names no texture
  EXPECT_FALSE(writeMeshGroup(g, bytes));
  m.textureIndex = -1;
  m.parts[0]->params.removeWidget(21);  // a part without one of its value fields
  EXPECT_FALSE(writeMeshGroup(g, bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{42});
}

// A value its field does not accept, typed in the editor (the field turns red) or stored by
// another program, is saved and read as it stands. The geometry leaves out a part with any
// value it cannot use, its position and rotation as much as its shape.
TEST(M2mFile, ValuesTheirFieldsRefuseAreKeptMarkedAndWrittenBack) {
  struct Case {
    const char* what;
    int32_t kind;
    size_t text;  // index into the stored texts (10..15, then the kind's own)
    const char* value;
    int16_t id;
    bool draws;
  } cases[] = {
      {"position outside -1..1", PK_SPHERE, 0, "1.5", 10, false},
      {"rotation above 360", PK_SPHERE, 3, "361", 13, false},
      {"rotation below -360", PK_SPHERE, 5, "-361", 15, false},
      {"rotation not an integer", PK_SPHERE, 4, "12.5", 14, false},
      {"position not a number", PK_SPHERE, 1, "left", 11, false},
      {"sphere height below 0.01", PK_SPHERE, 6, "0", 20, false},
      {"size not a number", PK_SPHERE, 7, "big", 21, false},
      {"texture coordinate above 20", PK_SPHERE, 12, "20.5", 26, false},
      {"empty height", PK_SPHERE, 6, "", 20, false},
      {"torus with 1000 points", PK_TORUS, 7, "1000", 21, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M2mFixture fx;
    if (c.kind == PK_TORUS) {
      fx.partKind = PK_TORUS;
      fx.partTexts = {"0", "0", "0", "0", "0", "0", "0.4", "16", "360", "0.1", "16",
                      "0", "1", "0", "1"};
      fx.switchCount = 2;  // the torus has two switches
    }
    fx.partTexts[c.text] = c.value;
    std::vector<uint8_t> bytes = fx.bytes();
    MeshGroup g;
    ASSERT_TRUE(readMeshGroup(bytes.data(), bytes.size(), g));
    const auto* e = payloadAs<EditFieldData>(g.meshes[0]->parts[0]->params.widget(c.id));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->text, c.value);
    EXPECT_EQ(e->valid, 0);
    // Written back as read: the same bytes a second time round.
    std::vector<uint8_t> again, third;
    ASSERT_TRUE(writeMeshGroup(g, again));
    MeshGroup back;
    ASSERT_TRUE(readMeshGroup(again.data(), again.size(), back));
    ASSERT_TRUE(writeMeshGroup(back, third));
    EXPECT_EQ(again, third);
    MeshGeometry mg;
    EXPECT_TRUE(buildMeshGeometry(*g.meshes[0], mg));
    EXPECT_EQ(mg.partsBuilt, c.draws ? 1 : 0);
    EXPECT_EQ(mg.geometry.vertices.empty(), !c.draws);
  }
}

}  // namespace
