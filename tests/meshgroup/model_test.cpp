// Mesh-group operations: capacities, texture removal and swapping with the meshes following,
// hooks stored unscaled, mesh order, duplication and the data windows of each mesh type.
#include <gtest/gtest.h>

#include "meshgroup/mesh_group.h"
#include "meshgroup/part_params.h"

namespace {

TextureRecord pixel(uint8_t shade) {
  TextureRecord t;
  t.width = t.height = 1;
  t.pixels = {shade, shade, shade, 255};
  return t;
}

TEST(MeshGroupModel, NewMeshDefaultsAndCapacities) {
  MeshGroup g;
  for (int i = 0; i < kMaxMeshes; ++i) ASSERT_EQ(addMesh(g), i);
  EXPECT_EQ(addMesh(g), -1);
  const Mesh& m = *g.meshes[0];
  EXPECT_STREQ(m.name, "Name");
  EXPECT_EQ(m.meshType, 0);
  EXPECT_EQ(m.light, 1);
  EXPECT_EQ(m.textureIndex, -1);
  EXPECT_FLOAT_EQ(m.sizeY, 1);
  EXPECT_STREQ(m.objectWindow.title, "Object Window");
  EXPECT_EQ(m.objectWindow.x2, 920);
  EXPECT_EQ(m.connectorWindow.created, 0);

  Mesh& p = *g.meshes[1];
  for (int i = 0; i < kMaxParts; ++i) ASSERT_EQ(addPart(p, PK_CUBE + i % 4), i);
  EXPECT_EQ(addPart(p, PK_CUBE), -1);
  EXPECT_EQ(addPart(g.meshes[2].operator*(), 0), -1);
  for (int i = 0; i < kMaxHooks; ++i) ASSERT_TRUE(addHook(p, 0, 0, 0));
  EXPECT_FALSE(addHook(p, 0, 0, 0));
  for (int i = 0; i < kMaxTextures; ++i) ASSERT_EQ(addTexture(g, pixel(1), "t"), i);
  EXPECT_EQ(addTexture(g, pixel(1), "t"), -1);

  // A new mesh of a group that has a texture takes the first one: without any, the group
  // could not load as a library.
  MeshGroup textured;
  addTexture(textured, pixel(1), "a");
  addTexture(textured, pixel(2), "b");
  EXPECT_EQ(textured.meshes[addMesh(textured)]->textureIndex, 0);
}

TEST(MeshGroupModel, RemovingATextureMovesMeshesWithIt) {
  MeshGroup g;
  for (int i = 0; i < 3; ++i) addTexture(g, pixel(uint8_t(i)), "t");
  for (int i = 0; i < 3; ++i) g.meshes[addMesh(g)]->textureIndex = i;
  ASSERT_TRUE(removeTexture(g, 1));
  EXPECT_EQ(g.textureCount, 2);
  EXPECT_EQ(g.meshes[0]->textureIndex, 0);
  EXPECT_EQ(g.meshes[1]->textureIndex, -1);
  EXPECT_EQ(g.meshes[2]->textureIndex, 1);
  EXPECT_EQ(g.textures[1].pixels[0], 2);
  EXPECT_FALSE(removeTexture(g, 2));
  ASSERT_TRUE(swapTextures(g, 0, 1));
  EXPECT_EQ(g.meshes[0]->textureIndex, 1);
  EXPECT_EQ(g.meshes[2]->textureIndex, 0);
  EXPECT_FALSE(setMeshTextureIndex(g, *g.meshes[0], 2));
  EXPECT_EQ(addTexture(g, TextureRecord{}, "empty"), -1);  // no pixels: not a texture
}

TEST(MeshGroupModel, HooksAreStoredUnscaled) {
  Mesh m;
  setMeshSize(m, 2, 2, 2);
  ASSERT_TRUE(addHook(m, 1, 1, 1));
  EXPECT_FLOAT_EQ(m.hooks[0].x, 0.5f);
  EXPECT_FLOAT_EQ(m.hooks[0].z, 0.5f);
  ASSERT_TRUE(addHook(m, 2, 0, 0));
  ASSERT_TRUE(swapHooks(m, 0, 1));
  EXPECT_FLOAT_EQ(m.hooks[0].x, 1);
  ASSERT_TRUE(removeHook(m, 0));
  EXPECT_EQ(m.hookCount, 1);
  EXPECT_FLOAT_EQ(m.hooks[0].x, 0.5f);
  setMeshSize(m, 0, 1, 1);
  EXPECT_FALSE(addHook(m, 1, 1, 1));  // no division by a zero size
}

TEST(MeshGroupModel, MeshOrderDuplicateAndParts) {
  MeshGroup g;
  for (int i = 0; i < 3; ++i) renameMesh(*g.meshes[addMesh(g)], i == 0 ? "a" : i == 1 ? "b" : "c");
  Mesh& a = *g.meshes[0];
  ASSERT_TRUE(setMeshType(a, MT_L3_DEVICE));
  addPart(a, PK_TORUS);
  addPart(a, PK_SPHERE);
  setPartNumber(a.parts[0]->params, 21, 7);
  addHook(a, 0.5f, 0, 0);
  ASSERT_EQ(duplicateMesh(g, 0), 3);
  const Mesh& d = *g.meshes[3];
  EXPECT_STREQ(d.name, "a");
  EXPECT_EQ(d.index, 3);
  EXPECT_EQ(d.partCount, 2);
  EXPECT_EQ(d.parts[0]->kind, PK_TORUS);
  EXPECT_STREQ(widgetData<EditFieldData>(d.parts[0]->params, 21)->text, "7");
  EXPECT_EQ(d.hookCount, 1);
  EXPECT_EQ(d.connectorWindow.created, 1);
  ASSERT_TRUE(deleteMesh(g, 1));
  EXPECT_STREQ(g.meshes[1]->name, "c");
  EXPECT_EQ(g.meshes[1]->index, 1);
  EXPECT_EQ(g.meshCount, 3);
  ASSERT_TRUE(swapMeshes(g, 0, 2));
  EXPECT_EQ(g.meshes[0]->index, 0);
  EXPECT_EQ(g.meshes[2]->meshType, MT_L3_DEVICE);
  EXPECT_FALSE(swapMeshes(g, 0, 3));
  Mesh& m = *g.meshes[0];
  ASSERT_TRUE(removePart(m, 0));
  EXPECT_EQ(m.partCount, 1);
  EXPECT_EQ(m.parts[0]->kind, PK_SPHERE);
  EXPECT_EQ(m.parts[0]->number, 0);
  EXPECT_EQ(m.parts[0]->params.id, kPartWindowBit | 0);
}

TEST(MeshGroupModel, DataWindowsFollowTheMeshType) {
  struct Row {
    int32_t type;
    int32_t y2;
    bool connector;
  };
  const Row rows[] = {{-1, 180, false}, {0, 180, false}, {1, 350, true},  {2, 300, true},
                      {3, 350, true},   {4, 350, false}, {5, 350, true},  {6, 300, true},
                      {9, 300, true},   {10, 300, false}, {11, 300, false}, {12, 300, false},
                      {13, 300, false}, {14, 300, false}, {99, 180, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    Mesh m;
    ASSERT_TRUE(setMeshType(m, r.type));
    EXPECT_EQ(m.objectWindow.y2, r.y2);
    EXPECT_EQ(m.connectorWindow.created, r.connector ? 1 : 0);
  }
  Mesh l3;
  setMeshType(l3, MT_L3_DEVICE);
  GuiWidget* ssh6 = &l3.objectWindow.widgets[l3.objectWindow.widgets.size() - 4];  // IPv6 ssh
  EXPECT_STREQ(payloadAs<ButtonData>(ssh6)->command, "ssh %(22) %(21)");
  EXPECT_STREQ(widgetData<EditFieldData>(l3.objectWindow, 20)->text, "127.0.0.1");
  EXPECT_STREQ(widgetData<EditFieldData>(l3.connectorWindow, 20)->text, "ge-0/0/0");
  Mesh th;
  setMeshType(th, MT_TEXT_H);
  const auto* ta = widgetData<TextAreaData>(th.objectWindow, 23);
  ASSERT_NE(ta, nullptr);
  EXPECT_EQ(ta->is3DText, 1);
  EXPECT_FLOAT_EQ(ta->values[3], 90.0f);
  EXPECT_STREQ(meshTypeText(0), " Furniture");
  EXPECT_STREQ(meshTypeText(14), " Text H");
  EXPECT_EQ(meshTypeText(15), nullptr);
}

}  // namespace
