#pragma once
// Small helpers of the diagram file tests: decoding a byte vector, the places of fields inside
// the records, patching numbers in place, and a private temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/diagram_file.h"
#include "files/sample_diagram.h"

inline DiagramFileContents decodeBytes(const std::vector<uint8_t>& b, size_t n = size_t(-1)) {
  DiagramFileContents c;
  decodeDiagram(b.data(), n == size_t(-1) ? b.size() : n, c);
  return c;
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void putF32(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, at, v);
}
inline uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// Offsets inside an element record.
namespace elementAt {
constexpr size_t kMeshRef = 1, kName = 5, kNamePosition = 133, kPosition = 134,
                 kRotation = 146, kScale = 158, kColour = 170, kId = 182, kLayer = 186,
                 kBounds = 190, kHookCount = 214, kHooks = 218;
// The layer-3 kind follows the hooks.
constexpr size_t l3Kind(int32_t hooks) { return kHooks + 12 * size_t(hooks); }
}  // namespace elementAt

// Offsets inside a connector record whose two ends are both present.
namespace connectorAt {
constexpr size_t kId = 1, kType = 5, kLayer = 9, kEnd1Flag = 13, kEnd1Id = 14, kEnd1Hook = 18,
                 kEnd2Flag = 22, kEnd2Id = 23, kEnd2Hook = 27, kPointCount = 31, kPoints = 35;
constexpr size_t colour(int32_t points) { return kPoints + 12 * size_t(points); }
}  // namespace connectorAt

// Where the element record whose name is `name` starts.
inline long elementRecord(const std::vector<uint8_t>& bytes, const char* name) {
  std::vector<uint8_t> field(kElementNameSize, 0);
  std::memcpy(field.data(), name, std::strlen(name));
  const long at = findUnique(bytes, field.data(), field.size());
  return at < 0 ? -1 : at - long(elementAt::kName);
}

// Where the sample's carrier connector (two ends, two points) starts.
inline long carrierRecord(const std::vector<uint8_t>& bytes) {
  uint8_t colour[12];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) colour[i * 4 + k] = uint8_t(uint32_t(kCarrierColour[i]) >> (8 * k));
  const long at = findUnique(bytes, colour, sizeof colour);
  return at < 0 ? -1 : at - long(connectorAt::colour(2));
}

// A fresh folder under the system's temporary folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-m2d-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const char* name) const { return (path / name).string(); }
};
