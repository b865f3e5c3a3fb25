// The installed mesh libraries generated at build time: each reads back, writes again byte for
// byte, builds every mesh, and the global and SNMP libraries have the entries the program
// relies on, in their fixed order and shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "meshgroup/geometry.h"
#include "meshgroup/m2m_file.h"

namespace {

std::string meshDir() {
  const char* d = std::getenv("QV_DATA_DIR");
  return std::string(d ? d : ".") + "/meshes/";
}

struct Loaded {
  std::unique_ptr<MeshGroup> g = std::make_unique<MeshGroup>();
  std::vector<uint8_t> bytes;
};

Loaded load(const char* file) {
  Loaded l;
  EXPECT_TRUE(readWholeFile(meshDir() + file, l.bytes)) << file;
  EXPECT_TRUE(readMeshGroup(l.bytes.data(), l.bytes.size(), *l.g)) << file;
  return l;
}

const char* const kFiles[] = {"globalMeshes.m2m", "snmp.m2m",     "areas.m2m",   "decoration.m2m",
                              "floor.m2m",        "ldevices.m2m", "network.m2m", "odevices.m2m",
                              "racks.m2m",        "servers.m2m",  "sites.m2m",   "textbox.m2m",
                              "walls.m2m"};

TEST(MeshLibraries, EachReadsBackWritesIdenticallyAndBuildsEveryMesh) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    Loaded l = load(file);
    const MeshGroup& g = *l.g;
    // A library needs at least one mesh and one texture to be loaded for diagrams.
    EXPECT_GT(g.meshCount, 0);
    EXPECT_GT(g.textureCount, 0);
    std::vector<uint8_t> again;
    ASSERT_TRUE(writeMeshGroup(g, again));
    EXPECT_TRUE(again == l.bytes) << "rewritten file differs";
    for (int32_t i = 0; i < g.meshCount; ++i) {
      const Mesh& m = *g.meshes[i];
      SCOPED_TRACE(m.name);
      EXPECT_GE(m.textureIndex, 0);
      EXPECT_GE(m.meshType, 0);
      EXPECT_LT(m.meshType, kMeshTypeCount);
      MeshGeometry mg;
      ASSERT_TRUE(buildMeshGeometry(m, mg));
      // The preview camera sees 20 units deep: every mesh must fit well inside.
      float s = std::max({m.sizeX * (mg.maxX - mg.minX), m.sizeY * (mg.maxY - mg.minY),
                          m.sizeZ * (mg.maxZ - mg.minZ)});
      EXPECT_GT(s, 0.0f);
      EXPECT_LT(s, 12.0f);
    }
  }
}

TEST(MeshLibraries, GlobalLibraryEntriesInTheirFixedOrder) {
  Loaded l = load("globalMeshes.m2m");
  const MeshGroup& g = *l.g;
  ASSERT_EQ(g.meshCount, 9);
  const char* names[9] = {"Floor", "Height", "Scale", "Rotate", "Line",
                          "Lightning", "Hook", "Arrow", "D Arrow"};
  MeshGeometry mg[9];
  for (int i = 0; i < 9; ++i) {
    EXPECT_STREQ(g.meshes[i]->name, names[i]);
    ASSERT_TRUE(buildMeshGeometry(*g.meshes[i], mg[i])) << names[i];
  }
  // The floor's top face lies at y = 0 and its texture repeats.
  const Mesh& floor = *g.meshes[0];
  EXPECT_FLOAT_EQ(mg[0].maxY * floor.sizeY, 0.0f);
  float maxU = 0;
  for (const Vertex& v : mg[0].geometry.vertices) maxU = std::max(maxU, v.u);
  EXPECT_GT(maxU, 1.0f);
  // Handles and marker are small.
  for (int i : {1, 2, 3, 6}) {
    const Mesh& m = *g.meshes[i];
    EXPECT_LT((mg[i].maxX - mg[i].minX) * m.sizeX, 0.1f) << names[i];
    EXPECT_LT((mg[i].maxY - mg[i].minY) * m.sizeY, 0.1f) << names[i];
    EXPECT_LT((mg[i].maxZ - mg[i].minZ) * m.sizeZ, 0.1f) << names[i];
  }
  // Connector shapes: one unit along y, centred on the origin.
  for (int i : {4, 5, 7, 8}) {
    const Mesh& m = *g.meshes[i];
    EXPECT_NEAR(mg[i].minY * m.sizeY, -0.5f, 1e-3f) << names[i];
    EXPECT_NEAR(mg[i].maxY * m.sizeY, 0.5f, 1e-3f) << names[i];
  }
  // The Arrow's head is at +y: its widest point is in the upper half; D Arrow is symmetric.
  auto widestY = [](const MeshGeometry& m) {
    float best = 0, y = 0;
    for (const Vertex& v : m.geometry.vertices)
      if (std::fabs(v.px) > best) best = std::fabs(v.px), y = v.py;
    return y;
  };
  EXPECT_GT(widestY(mg[7]), 0.0f);
  EXPECT_NEAR(mg[8].minY, -mg[8].maxY, 1e-3f);
}

TEST(MeshLibraries, SnmpDeviceStandsOutOfANetworkOnTheSameSpot) {
  Loaded l = load("snmp.m2m");
  const MeshGroup& g = *l.g;
  ASSERT_EQ(g.meshCount, 4);
  MeshGeometry net, dev;
  ASSERT_TRUE(buildMeshGeometry(*g.meshes[0], net));
  ASSERT_TRUE(buildMeshGeometry(*g.meshes[1], dev));
  const Mesh& n = *g.meshes[0];
  const Mesh& d = *g.meshes[1];
  // Taller than the network, and the network reaches out around it.
  EXPECT_GT(dev.maxY * d.sizeY, 2 * net.maxY * n.sizeY);
  EXPECT_GT(net.maxX * n.sizeX, 1.5f * dev.maxX * d.sizeX);
  EXPECT_GT(d.hookCount, 0);
  EXPECT_GT(n.hookCount, 0);
}

TEST(MeshLibraries, SnmpSwitchAndUnmanagedDeviceStandOnTheFloorSmallerThanADevice) {
  Loaded l = load("snmp.m2m");
  const MeshGroup& g = *l.g;
  ASSERT_EQ(g.meshCount, 4);
  MeshGeometry dev;
  ASSERT_TRUE(buildMeshGeometry(*g.meshes[1], dev));
  const Mesh& d = *g.meshes[1];
  for (int i : {2, 3}) {
    const Mesh& m = *g.meshes[i];
    MeshGeometry geo;
    ASSERT_TRUE(buildMeshGeometry(m, geo)) << i;
    EXPECT_NEAR(geo.minY, 0.0f, 1e-4f) << i << ": on its origin, as the device";
    EXPECT_LT(geo.maxY * m.sizeY, dev.maxY * d.sizeY * 1.2f) << i;
    EXPECT_LE(geo.maxX * m.sizeX, dev.maxX * d.sizeX * 1.4f) << i << ": no wider than a ring place";
    EXPECT_GT(m.hookCount, 0) << i;
    // Their data is a device's: a management address and the commands that reach it.
    EXPECT_EQ(m.meshType, d.meshType) << i;
  }
}

}  // namespace
