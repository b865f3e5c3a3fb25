// Damaged .m2m files: each is refused, the group is left empty, and nothing reads out of
// bounds (the suite runs under the address and undefined-behaviour sanitizers). Part values
// their fields do not accept are no damage (m2m_file_test.cpp).
#include <gtest/gtest.h>

#include <functional>

#include "common/fixed_text.h"
#include "meshgroup/fixture.h"
#include "meshgroup/m2m_file.h"

namespace {

struct RejectCase {
  const char* name;
  std::function<void(M2mFixture&)> damage;
};

const RejectCase kCases[] = {
    {"version other than 200", [](M2mFixture& f) { f.version = "201"; }},
    {"group name without its zero", [](M2mFixture& f) { f.groupNameTerminated = false; }},
    {"mesh count above 256", [](M2mFixture& f) { f.meshCount = 257; }},
    {"negative mesh count", [](M2mFixture& f) { f.meshCount = -1; }},
    {"texture count above 256", [](M2mFixture& f) { f.textureCount = 257; }},
    {"negative texture count", [](M2mFixture& f) { f.textureCount = -5; }},
    {"more meshes than the file holds", [](M2mFixture& f) { f.meshCount = 200; }},
    {"more textures than the file holds", [](M2mFixture& f) { f.textureCount = 250; }},
    {"mesh name without its zero", [](M2mFixture& f) { f.meshNameTerminated = false; }},
    {"texture index naming no texture", [](M2mFixture& f) { f.textureIndex = 1; }},
    {"texture index below -1", [](M2mFixture& f) { f.textureIndex = -2; }},
    {"texture index with no textures", [](M2mFixture& f) { f.textureCount = 0; }},
    {"part count above 32", [](M2mFixture& f) { f.partCount = 33; }},
    {"negative part count", [](M2mFixture& f) { f.partCount = -1; }},
    {"more parts than the file holds", [](M2mFixture& f) { f.partCount = 30; }},
    {"hook count above 64", [](M2mFixture& f) { f.hookCount = 65; }},
    {"negative hook count", [](M2mFixture& f) { f.hookCount = -2; }},
    {"part kind 0", [](M2mFixture& f) { f.partKind = 0; }},
    {"part kind 5", [](M2mFixture& f) { f.partKind = 5; }},
    {"part text without its zero", [](M2mFixture& f) { f.lastPartTextTerminated = false; }},
    {"object window with a widget count the file cannot hold",
     [](M2mFixture& f) { f.windowWidgetCount = 100000; }},
    {"connector window announced but missing", [](M2mFixture& f) { f.connectorPresent = 1; }},
    {"texture name without its zero", [](M2mFixture& f) { f.textureNameTerminated = false; }},
    {"raw size disagreeing with width and height", [](M2mFixture& f) { f.width = 3; }},
    {"raw size field disagreeing", [](M2mFixture& f) { f.sizeField = 4; }},
    {"raw record with an unknown format", [](M2mFixture& f) { f.format = 11; }},
    {"zero width",
     [](M2mFixture& f) {
       f.width = 0;
       f.pixels.clear();
     }},
    {"raw size larger than the file", [](M2mFixture& f) { f.sizeField = 8000; }},
    {"packed raw size disagreeing with width and height",
     [](M2mFixture& f) {
       f.packed = true;
       f.height = 2;
     }},
    {"packed format unknown",
     [](M2mFixture& f) {
       f.packed = true;
       f.format = 10;
     }},
    {"packed size larger than the file",
     [](M2mFixture& f) {
       f.packed = true;
       f.packedField = 100000;
     }},
    {"stream unpacking to more than the raw size",
     [](M2mFixture& f) {
       f.packed = true;
       f.width = 1;
       f.packedOverride = zlibPack(f.pixels);  // 8 bytes for a 4-byte picture
       f.pixels.resize(4);
     }},
    {"stream unpacking to less than the raw size",
     [](M2mFixture& f) {
       f.packed = true;
       f.packedOverride = zlibPack({1, 2, 3, 4});
     }},
    {"damaged stream",
     [](M2mFixture& f) {
       f.packed = true;
       f.packedOverride = zlibPack(f.pixels);
       f.packedOverride[f.packedOverride.size() / 2] ^= 0x5A;
       f.packedOverride.back() ^= 0xFF;
     }},
    {"picture wider than 4096 pixels",
     [](M2mFixture& f) {
       f.packed = true;
       f.width = 8192;
       f.height = 8;
       f.pixels.assign(size_t(8192) * 8 * 4, 0);
     }},
    {"picture taller than 4096 pixels",
     [](M2mFixture& f) {
       f.width = 1;
       f.height = 4097;
       f.pixels.assign(size_t(4097) * 4, 9);
     }},
    {"huge picture behind a tiny stream",
     [](M2mFixture& f) {
       f.packed = true;
       f.width = 0x4000;
       f.height = 0x3FFF;
       f.sizeField = int64_t(0x4000) * 0x3FFF * 4;
     }},
};

TEST(M2mReject, EachDamagedFileIsRefusedAndLeavesTheGroupEmpty) {
  {
    std::vector<uint8_t> good = M2mFixture{}.bytes();
    MeshGroup g;
    ASSERT_TRUE(readMeshGroup(good.data(), good.size(), g)) << "the undamaged fixture must read";
  }
  for (const RejectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    M2mFixture fx;
    c.damage(fx);
    std::vector<uint8_t> bytes = fx.bytes();
    MeshGroup g;
    copyFixed(g.name, "old");
    addMesh(g);
    EXPECT_FALSE(readMeshGroup(bytes.data(), bytes.size(), g));
    EXPECT_EQ(g.meshCount, 0);
    EXPECT_EQ(g.textureCount, 0);
    EXPECT_STREQ(g.name, "");
    EXPECT_EQ(g.meshes[0], nullptr);
  }
}

TEST(M2mReject, EveryShortenedFileIsRefused) {
  for (bool packed : {false, true}) {
    M2mFixture fx;
    fx.packed = packed;
    const size_t full = fx.bytes().size();
    for (size_t n = 0; n < full; ++n) {
      fx.truncateTo = n;
      std::vector<uint8_t> bytes = fx.bytes();
      MeshGroup g;
      ASSERT_FALSE(readMeshGroup(bytes.data(), bytes.size(), g)) << "length " << n;
      ASSERT_EQ(g.meshCount, 0);
    }
  }
}

}  // namespace
