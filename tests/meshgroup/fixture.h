#pragma once
// A small mesh-group file image built by hand from the file layout (not with our writer), with
// knobs to damage each field. One mesh of type 1 with one sphere part and two hooks, and one
// 2 x 1 texture, raw or packed.
#include <cstdint>
#include <string>
#include <vector>

struct M2mFixture {
  std::string version = "200";
  std::string groupName = "Fixture Group";
  bool groupNameTerminated = true;
  int32_t meshCount = 1;     // the stored count (one mesh is written whatever it says)
  int32_t textureCount = 1;  // likewise
  int32_t meshType = 1;
  std::string meshName = "Router";
  bool meshNameTerminated = true;
  int32_t textureIndex = 0;
  float size[3] = {2.0f, 1.5f, 0.5f};
  uint8_t light = 0;
  int32_t partCount = 1;  // the stored count; one part is written
  int32_t partKind = 2;
  // Sphere texts 10..15, 20..26 in stored order.
  std::vector<std::string> partTexts = {"0.1", "-0.2", "0.3", "10", "20", "30", "0.4",
                                        "0.6", "0.8",  "0",  "2",  "0.5", "1"};
  bool lastPartTextTerminated = true;
  uint8_t switches[4] = {0, 1, 0, 1};  // ids 27, 28, 30, 29
  int switchCount = 4;                 // how many of them are written
  int32_t hookCount = 2;               // the stored count; two hooks are written
  int32_t windowWidgetCount = 1;       // stored widget count of the object window (one written)
  uint8_t connectorPresent = 0;
  std::string textureName = "panel";
  bool textureNameTerminated = true;
  // Texture: 2 x 1 A8R8G8B8 pixels.
  uint32_t width = 2, height = 1, format = 3;
  bool packed = false;
  int64_t sizeField = -1;    // raw: size; packed: raw size; -1 = right value
  int64_t packedField = -1;  // packed size; -1 = right value
  std::vector<uint8_t> pixels = {1, 2, 3, 255, 4, 5, 6, 255};
  std::vector<uint8_t> packedOverride;  // when set, stored as the zlib stream
  size_t truncateTo = SIZE_MAX;

  std::vector<uint8_t> bytes() const;
};

// zlib stream of data (for building packed fixtures).
std::vector<uint8_t> zlibPack(const std::vector<uint8_t>& data);
