// Damaged diagram files: a table of single faults planted in a good file, each refused at its
// stage with nothing left behind; every truncation of a good file of each version refused;
// every one-byte edit either refused or opened whole; and the fuzz seeds kept readable.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/byte_io.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "files/file_test_util.h"

namespace {

// The place of a text inside the file: the first byte of the only field that starts with it.
size_t textAt(const std::vector<uint8_t>& bytes, const char* text, size_t fieldSize) {
  std::vector<uint8_t> field(fieldSize, 0);
  std::memcpy(field.data(), text, std::strlen(text));
  const long at = findUnique(bytes, field.data(), field.size());
  EXPECT_GE(at, 0) << text;
  return at < 0 ? 0 : size_t(at);
}

// A "string" of the layer-3 records: s32 length with the zero, then the text and its zero.
size_t stringAt(const std::vector<uint8_t>& bytes, const char* text) {
  std::vector<uint8_t> s(4);
  const size_t n = std::strlen(text) + 1;
  for (int i = 0; i < 4; ++i) s[size_t(i)] = uint8_t(n >> (8 * i));
  s.insert(s.end(), text, text + n);
  const long at = findUnique(bytes, s.data(), s.size());
  EXPECT_GE(at, 0) << text;
  return at < 0 ? 0 : size_t(at);
}

// Three elements: 1 and 2 each bound to 0; a cycle needs one more entry in slot 2.
std::vector<uint8_t> threeBound() {
  std::unique_ptr<Diagram> d = createDiagram();
  for (const char* name : {"CYCLE-A", "CYCLE-B", "CYCLE-C"}) {
    const int32_t slot = addElement(*d, nullptr, {}, {}, {1, 1, 1}, nullptr, kRackMesh);
    Element& e = *d->elements[size_t(slot)];
    std::strcpy(e.name, name);
    e.hookCount = 2;
  }
  EXPECT_TRUE(linkBinding(*d, 1, 0, 0, 1));
  EXPECT_TRUE(linkBinding(*d, 2, 0, 0, 0));
  return fileImage(*d, {});
}

}  // namespace

TEST(DiagramFileDamage, EachPlantedFaultIsRefusedAtItsStage) {
  SampleSlots s;
  std::unique_ptr<Diagram> sample = sampleDiagram(&s);
  const std::vector<uint8_t> good = fileImage(*sample, sampleLibraries());
  ASSERT_NE(decodeBytes(good).diagram, nullptr);
  ByteWriter block;
  ASSERT_TRUE(writeLibraryBlock(block, sampleLibraries()));
  const size_t counts = 3 + block.buf.size();
  const size_t router = size_t(elementRecord(good, "Core router"));
  const size_t rackB = size_t(elementRecord(good, "Rack B"));
  const size_t carrier = size_t(carrierRecord(good));
  ASSERT_GT(router, counts);
  ASSERT_GT(rackB, router);
  ASSERT_GT(carrier, rackB);
  const size_t rackBBindings = rackB + elementAt::l3Kind(2) + 4;
  ASSERT_EQ(get32(good, counts), 105u);
  ASSERT_EQ(get32(good, router + elementAt::kHookCount), 3u);
  ASSERT_EQ(get32(good, router + elementAt::l3Kind(3)), uint32_t(kL3KindDevice));
  ASSERT_EQ(get32(good, rackBBindings), 1u);
  ASSERT_EQ(get32(good, carrier + connectorAt::kPointCount), 2u);
  ASSERT_EQ(good[carrier + connectorAt::kEnd2Flag], 1);
  ASSERT_EQ(s.freed, s.rackB - 1);
  ASSERT_EQ(good[rackB - 1], 0);  // the free slot before Rack B
  ASSERT_EQ(good[router], 1);
  ASSERT_EQ(good[carrier], 1);
  ASSERT_EQ(good.back(), 0);      // the last connector slot is free
  // Places inside the data, the commands, the device and the interface.
  const size_t role = textAt(good, "Role", kDataLabelSize);  // options: count, selected
  const size_t loopback = textAt(good, "Loopback", kDataLabelSize);  // 8 groups, prefix
  const size_t uplink = textAt(good, "Uplink", kDataLabelSize);      // 4 bytes, mask
  const size_t notes = textAt(good, "Notes", kDataLabelSize);  // capacity, multiline, lines
  const size_t console = textAt(good, "Console", kRaTextSize);
  const size_t text = textAt(good, "Building A, floor 2", 20);
  const size_t community = stringAt(good, "public");
  const size_t eth1 = stringAt(good, "eth1");
  ASSERT_EQ(get32(good, role + kDataLabelSize), 3u);
  ASSERT_EQ(get32(good, role + kDataLabelSize + 4), 2u);
  ASSERT_EQ(good[loopback + kDataLabelSize + 16], 48);
  ASSERT_EQ(good[uplink + kDataLabelSize + 4], 24);
  ASSERT_EQ(get32(good, text - 4), 20u);
  ASSERT_EQ(get32(good, eth1 + 9), 2u);  // the interface index after the name

  const std::string corrupt = "FILE CORRUPTED";
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  auto at32 = [](size_t at, uint32_t v) -> Patch {
    return [=](std::vector<uint8_t>& b) { put32(b, at, v); };
  };
  auto at8 = [](size_t at, uint8_t v) -> Patch {
    return [=](std::vector<uint8_t>& b) { b[at] = v; };
  };
  struct Case {
    const char* what;
    Patch patch;
    std::string stage;
  };
  const Case cases[] = {
      {"empty file", [](auto& b) { b.clear(); }, "FILE VERSION MISMATCH"},
      {"version 200", at8(2, '0'), "FILE VERSION MISMATCH"},
      {"library count beyond the file", at32(3, 1000), "MESHGROUP LOAD ERROR"},
      {"element slot count negative", at32(counts, uint32_t(-1)), corrupt},
      {"element slot count above 65536", at32(counts, 65537), corrupt},
      {"element slot count beyond the bytes left", at32(counts, 65536), corrupt},
      {"connector slot count negative", at32(counts + 4, uint32_t(-5)), corrupt},
      {"connector slot count beyond the bytes left", at32(counts + 4, 60000), corrupt},
      // A diagram never has fewer than 5 slots of either kind.
      {"connector slot count 4", at32(counts + 4, 4), corrupt},
      // Every slot is read and the file ends with the last one.
      {"connector slot count 5 of 105, the other slots left over", at32(counts + 4, 5), corrupt},
      {"a byte after the last slot", [](auto& b) { b.push_back(0); }, corrupt},
      // Only 0 is a free slot.
      {"free element slot marked 2", at8(rackB - 1, 2), corrupt},
      {"free connector slot marked 255", [](auto& b) { b.back() = 255; }, corrupt},
      {"element slot in use marked 2", at8(router, 2), corrupt},
      {"connector slot in use marked 2", at8(carrier, 2), corrupt},
      {"element name without its zero",
       [&](auto& b) { std::memset(&b[router + elementAt::kName], 'A', kElementNameSize); },
       corrupt},
      {"name position 6", at8(router + elementAt::kNamePosition, 6), corrupt},
      {"element layer 5", at32(router + elementAt::kLayer, 5), corrupt},
      {"element layer -1", at32(router + elementAt::kLayer, uint32_t(-1)), corrupt},
      {"hook count 65", at32(router + elementAt::kHookCount, 65), corrupt},
      {"hook count -1", at32(router + elementAt::kHookCount, uint32_t(-1)), corrupt},
      {"layer-3 kind 3", at32(router + elementAt::l3Kind(3), 3), corrupt},
      {"device management family 2", at8(community + 4 + 7 + 4 + 16 + 2, 2), corrupt},
      {"device ARP count beyond the file", at32(community + 38, 1u << 30), corrupt},
      {"binding count negative", at32(rackBBindings, uint32_t(-1)), corrupt},
      {"binding count above the slot", at32(rackBBindings, 6), corrupt},
      {"binding naming a higher slot", at32(rackBBindings + 4, kElementIdBase + 6), corrupt},
      {"binding naming a free slot", at32(rackBBindings + 4, kElementIdBase + 4), corrupt},
      {"binding naming its own slot", at32(rackBBindings + 4, kElementIdBase + 5), corrupt},
      {"binding naming a slot outside the table",
       at32(rackBBindings + 4, kElementIdBase + 0xFFFF), corrupt},
      {"binding with an invalid own hook", at32(rackBBindings + 8, 2), corrupt},
      {"binding with an invalid other hook", at32(rackBBindings + 12, uint32_t(-1)), corrupt},
      {"data field of unknown kind", at32(role - 8, 9), corrupt},
      {"option selected past the options", at32(role + kDataLabelSize + 4, 3), corrupt},
      {"option count 9", at32(role + kDataLabelSize, 9), corrupt},
      {"IPv6 prefix 129", at8(loopback + kDataLabelSize + 16, 129), corrupt},
      {"IPv4 mask 33", at8(uplink + kDataLabelSize + 4, 33), corrupt},
      {"multiline flag 2", at8(notes + kDataLabelSize + 4, 2), corrupt},
      {"command protocol 7", at8(console + kRaTextSize, 7), corrupt},
      {"command address source 7", at8(console + kRaTextSize + 1, 7), corrupt},
      {"3D text length beyond the file", at32(text - 4, 1u << 30), corrupt},
      {"3D text length negative", at32(text - 4, uint32_t(-2)), corrupt},
      {"3D text not ending in its zero", at32(text - 4, 19), corrupt},
      {"connector type 4", at32(carrier + connectorAt::kType, 4), corrupt},
      {"connector type -1", at32(carrier + connectorAt::kType, uint32_t(-1)), corrupt},
      {"connector layer 5", at32(carrier + connectorAt::kLayer, 5), corrupt},
      {"connector end naming a free slot", at32(carrier + connectorAt::kEnd2Id, kElementIdBase + 4),
       corrupt},
      {"connector ends naming the same element",
       at32(carrier + connectorAt::kEnd2Id, kElementIdBase + uint32_t(s.router)), corrupt},
      {"connector end hook past the element's hooks", at32(carrier + connectorAt::kEnd1Hook, 3),
       corrupt},
      {"connector end hook -2", at32(carrier + connectorAt::kEnd1Hook, uint32_t(-2)), corrupt},
      {"connector point count -1", at32(carrier + connectorAt::kPointCount, uint32_t(-1)),
       corrupt},
      {"interface on a connector to an element that is no network",
       at32(carrier + connectorAt::kEnd2Id, kElementIdBase + uint32_t(s.rackB)), corrupt},
      {"interface name without its zero", at8(eth1 + 8, 'x'), corrupt},
      {"interface name length 0", at32(eth1, 0), corrupt},
      {"interface IPv4 mask 33", at8(eth1 + 9 + 4 + 4 + 4, 33), corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.patch(bytes);
    DiagramFileContents out = decodeBytes(bytes);
    EXPECT_EQ(out.diagram, nullptr);
    EXPECT_TRUE(out.libraries.empty());
    EXPECT_EQ(diagramLoadText(out.stage), c.stage);
  }

  // Tables smaller than any diagram's, every slot free: "205", no libraries, the two counts and
  // one 0 byte per slot.
  for (auto [elements, connectors] : {std::pair{0, 0}, {4, 5}, {5, 4}, {5, 5}}) {
    ByteWriter w;
    w.bytes("205", 3);
    w.u32(0);
    w.i32(elements);
    w.i32(connectors);
    w.zeros(size_t(elements + connectors));
    const DiagramFileContents c = decodeBytes(w.buf);
    EXPECT_EQ(c.diagram != nullptr, elements == 5 && connectors == 5)
        << elements << " and " << connectors << " slots";
  }

  // A library count short of the libraries present: the last one, an empty library, is
  // 136 zero bytes, which would read as slot counts of 0 followed by free slots.
  std::vector<StoredLibrary> libs = sampleLibraries();
  libs.emplace_back();
  std::vector<uint8_t> extra = fileImage(*sample, libs);
  ASSERT_NE(decodeBytes(extra).diagram, nullptr);
  ASSERT_EQ(get32(extra, 3), 3u);
  put32(extra, 3, 2);
  EXPECT_EQ(decodeBytes(extra).diagram, nullptr);
  EXPECT_EQ(decodeBytes(extra).stage, DiagramLoadStage::kRecords);

  // Bindings that close a loop: 1-0, 2-0 and then 2-1.
  std::vector<uint8_t> bound = threeBound();
  ASSERT_NE(decodeBytes(bound).diagram, nullptr);
  const size_t third = size_t(elementRecord(bound, "CYCLE-C")) + elementAt::l3Kind(2) + 4;
  ASSERT_EQ(get32(bound, third), 1u);
  std::vector<uint8_t> loop = bound;
  put32(loop, third, 2);
  const int32_t closing[3] = {kElementIdBase + 1, 1, 0};
  loop.insert(loop.begin() + long(third + 16), reinterpret_cast<const uint8_t*>(closing),
              reinterpret_cast<const uint8_t*>(closing) + 12);
  EXPECT_EQ(decodeBytes(loop).diagram, nullptr);
  // The same entry twice.
  std::vector<uint8_t> twice = bound;
  put32(twice, third, 2);
  twice.insert(twice.begin() + long(third + 16), twice.begin() + long(third + 4),
               twice.begin() + long(third + 16));
  EXPECT_EQ(decodeBytes(twice).diagram, nullptr);
  // The loop spliced in the other way round is a good file: 2-1 instead of 2-0.
  std::vector<uint8_t> moved = bound;
  put32(moved, third + 4, kElementIdBase + 1);
  EXPECT_NE(decodeBytes(moved).diagram, nullptr);
}

TEST(DiagramFileDamage, EveryTruncationOfEveryVersionIsRefused) {
  SampleSlots s;
  const std::vector<uint8_t> files[] = {fileImage(*sampleDiagram(&s), sampleLibraries()),
                                        oldVersionFile("204"), oldVersionFile("201")};
  for (const std::vector<uint8_t>& bytes : files) {
    ASSERT_NE(decodeBytes(bytes).diagram, nullptr);
    for (size_t n = 0; n < bytes.size(); ++n) {
      DiagramFileContents c = decodeBytes(bytes, n);
      ASSERT_EQ(c.diagram, nullptr) << n << " of " << bytes.size();
      ASSERT_TRUE(c.libraries.empty());
      ASSERT_NE(c.stage, DiagramLoadStage::kFinished);
      ASSERT_EQ(c.stage == DiagramLoadStage::kVersion, n < 3) << n;
    }
  }
}

TEST(DiagramFileDamage, FuzzSeedsOfEachVersionStayReadable) {
  const char* src = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  for (const char* name : {"v201", "v204", "v205", "v205small"}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(std::string(src) + "/tests/files/diagram_corpus/" + name, bytes))
        << name;
    DiagramFileContents c = decodeBytes(bytes);
    ASSERT_NE(c.diagram, nullptr) << name << ": " << diagramLoadText(c.stage);
    EXPECT_EQ(c.version, std::atoi(name + 1));
  }
}

// Changed in any one byte, a file either opens with every element and connector it had or does
// not open: damage never passes for a smaller diagram.
TEST(DiagramFileDamage, NoOneByteEditOpensWithItemsMissing) {
  // Kept small so that every edit can be tried: four elements (one a device) without data or
  // commands, three connectors, one library entry.
  std::unique_ptr<Diagram> d = largeDiagram(4);
  for (const auto& e : d->elements) {
    e->data = DataDef{};
    e->remoteAccess.defs.clear();
  }
  std::vector<StoredLibrary> libs = sampleLibraries();
  libs.resize(1);
  libs[0].entries.resize(1);
  const std::vector<uint8_t> good = fileImage(*d, libs);
  auto live = [](const Diagram& d) {
    int n = 0;
    for (const auto& e : d.elements) n += e->inUse;
    for (const auto& c : d.connectors) n += c->inUse;
    return n;
  };
  const DiagramFileContents original = decodeBytes(good);
  ASSERT_NE(original.diagram, nullptr);
  ASSERT_EQ(live(*original.diagram), 4 + 3);
  int opened = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t value : {uint8_t(0), uint8_t(1), uint8_t(good[at] ^ 1), uint8_t(0xFF)}) {
      if (value == good[at]) continue;
      std::vector<uint8_t> bytes = good;
      bytes[at] = value;
      const DiagramFileContents c = decodeBytes(bytes);
      if (!c.diagram) continue;
      ++opened;
      ASSERT_EQ(live(*c.diagram), 4 + 3) << "byte " << at << " set to " << int(value);
      ASSERT_EQ(c.libraries.size(), original.libraries.size()) << "byte " << at;
    }
  }
  EXPECT_GT(opened, 0);  // edits of names, positions and colours still open
}
