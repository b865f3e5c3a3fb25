// The diagram file without the engine: a diagram using every record kind written, read and
// written again byte for byte with every field back in place; the edge cases of the format
// as a table; old versions; saving under a name, and saves that fail keeping the old file.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>

#include "common/byte_io.h"
#include "common/address.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "files/diagram_records.h"
#include "files/file_test_util.h"

namespace {

const Element& el(const Diagram& d, int32_t slot) { return *d.elements[size_t(slot)]; }
const Connector& co(const Diagram& d, int32_t slot) { return *d.connectors[size_t(slot)]; }

bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

const Binding* bindingTo(const Element& e, int32_t other) {
  for (const Binding& b : e.bindings)
    if (b.element == other) return &b;
  return nullptr;
}

// A new diagram with one plain element in slot 0 (no data, no hooks).
std::unique_ptr<Diagram> oneElement(Vec3 position = {1, 0, 2}) {
  std::unique_ptr<Diagram> d = createDiagram();
  const int32_t grey[3] = {128, 128, 128};
  addElement(*d, nullptr, position, {0, 15, 0}, {1, 2, 3}, grey, kRackMesh);
  return d;
}

}  // namespace

TEST(DiagramFile, EveryRecordKindSurvivesAndWritesBackByteForByte) {
  SampleSlots s;
  std::unique_ptr<Diagram> original = sampleDiagram(&s);
  const std::vector<StoredLibrary> libs = sampleLibraries();
  const std::vector<uint8_t> bytes = fileImage(*original, libs);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(0, std::memcmp(bytes.data(), "205", 3));

  DiagramFileContents c = decodeBytes(bytes);
  ASSERT_NE(c.diagram, nullptr) << diagramLoadText(c.stage);
  EXPECT_EQ(c.version, 205);
  EXPECT_STREQ(c.diagram->statusText, "FINISHED");
  const Diagram& d = *c.diagram;
  EXPECT_EQ(fileImage(d, c.libraries), bytes);
  ASSERT_EQ(c.libraries.size(), 2u);
  EXPECT_STREQ(c.libraries[1].name, "Racks");

  // Slots, ids and free slots as they were; tables grew past 5 and kept their size.
  ASSERT_EQ(d.elementCapacity(), original->elementCapacity());
  ASSERT_EQ(d.connectorCapacity(), original->connectorCapacity());
  EXPECT_EQ(d.elementCapacity(), 105);
  for (int32_t slot = 0; slot < d.elementCapacity(); ++slot) {
    ASSERT_EQ(el(d, slot).inUse, el(*original, slot).inUse) << slot;
    EXPECT_EQ(el(d, slot).id, kElementIdBase + slot);
  }
  for (int32_t slot = 0; slot < d.connectorCapacity(); ++slot) {
    ASSERT_EQ(co(d, slot).inUse, co(*original, slot).inUse) << slot;
    EXPECT_EQ(co(d, slot).id, kConnectorIdBase + slot);
  }
  EXPECT_FALSE(el(d, s.freed).inUse);

  // The router: look, name, text, data of every kind, commands, device.
  const Element& r = el(d, s.router);
  const Element& ro = el(*original, s.router);
  EXPECT_STREQ(r.name, "Core router");
  EXPECT_EQ(r.namePosition, kNameFront);
  EXPECT_TRUE(same(r.position, ro.position));
  EXPECT_TRUE(same(r.rotation, ro.rotation));
  EXPECT_TRUE(same(r.scale, ro.scale));
  EXPECT_EQ(r.colour[2], 200);
  EXPECT_EQ(r.meshRef, kRouterMesh);
  EXPECT_EQ(r.hookCount, 3);
  EXPECT_TRUE(same(r.hooks[2], ro.hooks[2]));
  EXPECT_TRUE(same(r.boundsMax, ro.boundsMax));
  EXPECT_TRUE(r.hasText);
  EXPECT_EQ(r.text, "Building A, floor 2");
  EXPECT_TRUE(same(r.textOffset, {0, 2.5f, 0}));
  EXPECT_TRUE(same(r.textRotation, {0, 45, 0}));
  ASSERT_EQ(r.data.count(), ro.data.count());
  for (int32_t i = 0; i < r.data.count(); ++i) {
    std::string a, b;
    ASSERT_TRUE(fieldValueText(r.data, i, a));
    ASSERT_TRUE(fieldValueText(ro.data, i, b));
    EXPECT_EQ(a, b) << fieldLabel(r.data, i);
    EXPECT_EQ(r.data.fields[size_t(i)].id, ro.data.fields[size_t(i)].id);
  }
  const DataField& role = r.data.fields.back();
  EXPECT_EQ(role.options.selected, 2);
  EXPECT_EQ(r.data.fields[size_t(r.data.count() - 2)].ipv6.prefix, 48);
  ASSERT_EQ(r.remoteAccess.count(), ro.remoteAccess.count());
  EXPECT_EQ(r.remoteAccess.element, &r);
  const RemoteAccessDef& web = r.remoteAccess.defs.back();
  EXPECT_STREQ(web.path, "/admin");
  EXPECT_EQ(web.port, 8443);
  EXPECT_EQ(web.protocol, kRaHTTPS);
  ASSERT_EQ(r.l3.kind, kL3KindDevice);
  const L3Device& dev = *r.l3.device;
  EXPECT_EQ(dev.element, &r);
  EXPECT_EQ(dev.name, "core-1");
  EXPECT_EQ(dev.community, "public");
  EXPECT_EQ(dev.snmpPort, 1161);
  EXPECT_EQ(dev.mgmtFamily, 0);
  EXPECT_EQ(dev.mgmtIPv6[0], 0x2001);
  EXPECT_EQ(dev.arp.size(), 2u);
  // Only the interface a connector carries is kept, and it joins the network again.
  ASSERT_EQ(dev.interfaces.size(), 1u);
  const L3Interface& eth1 = *dev.interfaces[0];
  EXPECT_EQ(eth1.name, "eth1");
  EXPECT_EQ(eth1.ifIndex, 2);
  EXPECT_EQ(eth1.carrierId, kConnectorIdBase + s.carrier);
  EXPECT_EQ(co(d, s.carrier).l3Interface, &eth1);
  ASSERT_EQ(eth1.ipv6.size(), 1u);
  EXPECT_EQ(eth1.ipv6[0].groups[2], 1);
  const Element& net = el(d, s.network);
  ASSERT_EQ(net.l3.kind, kL3KindNetwork);
  EXPECT_EQ(net.l3.network->element, &net);
  EXPECT_EQ(eth1.network, net.l3.network);
  ASSERT_EQ(net.l3.network->interfaces.size(), 1u);
  ASSERT_EQ(net.l3.network->ipv4.size(), 1u);  // the network part of the interface's address
  EXPECT_EQ(net.l3.network->ipv4[0].addr[2], 1);
  EXPECT_EQ(net.l3.network->ipv4[0].addr[3], 0);

  // Layers: only layer 0 is editable in a loaded diagram.
  EXPECT_EQ(d.currentLayer, 0);
  EXPECT_EQ(net.layer, 2);
  EXPECT_FALSE(net.editable);
  EXPECT_TRUE(r.editable);
  EXPECT_EQ(el(d, s.snmp).meshRef, kSnmpRouterMesh);

  // The binding between slots 2 and 5, both entries.
  const Binding* ab = bindingTo(el(d, s.rackA), s.rackB);
  const Binding* ba = bindingTo(el(d, s.rackB), s.rackA);
  ASSERT_TRUE(ab && ba);
  EXPECT_EQ(ab->ownHook, 0);
  EXPECT_EQ(ab->otherHook, 1);
  EXPECT_EQ(ba->ownHook, 1);
  EXPECT_EQ(ba->otherHook, 0);

  // Connectors: every type, ends, hooks, points, look, data, the lists of their elements.
  for (int32_t slot : s.connectors) {
    const Connector& k = co(d, slot);
    const Connector& ko = co(*original, slot);
    EXPECT_EQ(k.type, ko.type);
    EXPECT_EQ(k.layer, ko.layer);
    EXPECT_EQ(k.end1, ko.end1);
    EXPECT_EQ(k.end2, ko.end2);
    EXPECT_EQ(k.end1Hook, ko.end1Hook);
    EXPECT_EQ(k.end2Hook, ko.end2Hook);
    ASSERT_EQ(k.pointCount, ko.pointCount);
    for (int32_t p = 0; p < k.pointCount; ++p) EXPECT_EQ(k.points[p].y, ko.points[p].y);
    EXPECT_EQ(k.width, ko.width);
    EXPECT_EQ(k.data.count(), ko.data.count());
    EXPECT_EQ(k.pointsShown, 1);
    EXPECT_EQ(k.editable, k.layer == 0);
    for (int32_t end : {k.end1, k.end2}) {
      if (end < 0) continue;
      const auto& list = el(d, end).connectors;
      EXPECT_NE(std::find(list.begin(), list.end(), slot), list.end());
    }
  }
  EXPECT_EQ(co(d, s.looseEnds).colour[1], 128);
  EXPECT_EQ(co(d, s.looseEnds).data.fields[0].integer.value, 10);
}

TEST(DiagramFile, EdgeCasesOfTheFormat) {
  TempDir dir;
  struct Case {
    const char* what;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"one element: its slot and id come back, the other four slots are a single 0 byte each",
       [] {
         std::unique_ptr<Diagram> d = oneElement();
         const std::vector<uint8_t> bytes = fileImage(*d, {});
         ByteWriter record;
         ASSERT_TRUE(writeElementRecord(record, *d, 0));
         // "205", no libraries, two slot counts, the element, 4 + 5 free slots.
         ASSERT_EQ(bytes.size(), 3 + 4 + 8 + record.buf.size() + 4 + 5);
         EXPECT_EQ(get32(bytes, 7), 5u);
         EXPECT_EQ(get32(bytes, 11), 5u);
         for (size_t i = bytes.size() - 9; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
         DiagramFileContents c = decodeBytes(bytes);
         ASSERT_NE(c.diagram, nullptr);
         EXPECT_TRUE(el(*c.diagram, 0).inUse);
         EXPECT_EQ(el(*c.diagram, 0).id, 0x01000000);
         EXPECT_EQ(c.diagram->elementCapacity(), 5);
       }},
      {"plan is saved as plan.m2d, plan.xml as it is",
       [&dir] {
         std::unique_ptr<Diagram> d = oneElement();
         ASSERT_TRUE(saveDiagram(*d, dir / "plan", {}));
         EXPECT_EQ(d->fileName, dir / "plan.m2d");
         EXPECT_TRUE(std::filesystem::exists(dir / "plan.m2d"));
         EXPECT_FALSE(std::filesystem::exists(dir / "plan"));
         ASSERT_TRUE(saveDiagram(*d, dir / "plan.xml", {}));
         EXPECT_EQ(d->fileName, dir / "plan.xml");
         EXPECT_TRUE(std::filesystem::exists(dir / "plan.xml"));
         EXPECT_EQ(diagramSavePath("a.b"), "a.b.m2d");
         EXPECT_EQ(diagramSavePath("plan.backup"), "plan.backup.m2d");
         // What was saved opens under its name.
         DiagramFileContents c;
         ASSERT_TRUE(loadDiagram(dir / "plan.m2d", c));
         EXPECT_EQ(c.diagram->fileName, dir / "plan.m2d");
       }},
      {"a file starting with 206 is a version mismatch",
       [] {
         std::vector<uint8_t> bytes = fileImage(*oneElement(), {});
         bytes[2] = '6';
         DiagramFileContents c = decodeBytes(bytes);
         EXPECT_EQ(c.diagram, nullptr);
         EXPECT_STREQ(diagramLoadText(c.stage), "FILE VERSION MISMATCH");
         EXPECT_STREQ(diagramLoadText(decodeBytes(bytes, 2).stage), "FILE VERSION MISMATCH");
       }},
      {"the binding between slots 2 and 5 is written once, by slot 5, and read back twice",
       [] {
         SampleSlots s;
         std::unique_ptr<Diagram> d = sampleDiagram(&s);
         ASSERT_EQ(s.rackA, 2);
         ASSERT_EQ(s.rackB, 5);
         const std::vector<uint8_t> bytes = fileImage(*d, {});
         const int32_t byFive[3] = {kElementIdBase + 2, 1, 0};
         const int32_t byTwo[3] = {kElementIdBase + 5, 0, 1};
         const long five = elementRecord(bytes, "Rack B");
         const long entry = findUnique(bytes, byFive, sizeof byFive);
         ASSERT_GT(five, 0);
         EXPECT_EQ(entry, five + long(elementAt::l3Kind(2)) + 8);
         EXPECT_EQ(findUnique(bytes, byTwo, sizeof byTwo), -1);
         DiagramFileContents c = decodeBytes(bytes);
         ASSERT_NE(c.diagram, nullptr);
         EXPECT_NE(bindingTo(el(*c.diagram, 2), 5), nullptr);
         EXPECT_NE(bindingTo(el(*c.diagram, 5), 2), nullptr);
         EXPECT_TRUE(boundTo(*c.diagram, 2, 5));
       }},
      {"NaN in position, rotation and scale is repaired: y to 0.1, scale to 1, the rest to 0",
       [] {
         std::vector<uint8_t> bytes = fileImage(*oneElement(), {});
         const size_t at = 15;  // the element record
         const float nan = std::numeric_limits<float>::quiet_NaN();
         for (size_t i = 0; i < 3; ++i) {
           putF32(bytes, at + elementAt::kPosition + 4 * i, nan);
           putF32(bytes, at + elementAt::kRotation + 4 * i, nan);
           putF32(bytes, at + elementAt::kScale + 4 * i, nan);
         }
         DiagramFileContents c = decodeBytes(bytes);
         ASSERT_NE(c.diagram, nullptr);
         const Element& e = el(*c.diagram, 0);
         EXPECT_TRUE(same(e.position, {0, 0.1f, 0}));
         EXPECT_TRUE(same(e.rotation, {0, 0, 0}));
         EXPECT_TRUE(same(e.scale, {1, 1, 1}));
         // Only NaN is repaired: y alone.
         bytes = fileImage(*oneElement({4, 0, 5}), {});
         putF32(bytes, at + elementAt::kPosition + 4, nan);
         c = decodeBytes(bytes);
         ASSERT_NE(c.diagram, nullptr);
         EXPECT_TRUE(same(el(*c.diagram, 0).position, {4, 0.1f, 5}));
         EXPECT_TRUE(same(el(*c.diagram, 0).scale, {1, 2, 3}));
       }},
      {"a connector end naming slot 300 of a file with 105 element slots is corrupt",
       [] {
         std::unique_ptr<Diagram> d = sampleDiagram();
         ASSERT_EQ(d->elementCapacity(), 105);
         std::vector<uint8_t> bytes = fileImage(*d, {});
         const long at = carrierRecord(bytes);
         ASSERT_GT(at, 0);
         put32(bytes, size_t(at) + connectorAt::kEnd2Id, kElementIdBase + 300);
         DiagramFileContents c = decodeBytes(bytes);
         EXPECT_EQ(c.diagram, nullptr);
         EXPECT_STREQ(diagramLoadText(c.stage), "FILE CORRUPTED");
       }},
      {"a connector record with 17 points is corrupt",
       [] {
         std::vector<uint8_t> bytes = fileImage(*sampleDiagram(), {});
         const long at = carrierRecord(bytes);
         ASSERT_GT(at, 0);
         put32(bytes, size_t(at) + connectorAt::kPointCount, 17);
         bytes.resize(bytes.size() + 17 * 12);  // room enough: the count alone is wrong
         DiagramFileContents c = decodeBytes(bytes);
         EXPECT_EQ(c.diagram, nullptr);
         EXPECT_STREQ(diagramLoadText(c.stage), "FILE CORRUPTED");
       }},
      {"an IPv6 field keeps its stored prefix",
       [] {
         std::unique_ptr<Diagram> d = oneElement();
         DataDef& data = d->elements[0]->data;
         ASSERT_TRUE(addIPv6Field(data, "Site", "fd00:1:2:3:0:0:0:1"));
         data.fields[0].ipv6.prefix = 56;
         DiagramFileContents c = decodeBytes(fileImage(*d, {}));
         ASSERT_NE(c.diagram, nullptr);
         const DataField& f = el(*c.diagram, 0).data.fields.at(0);
         EXPECT_EQ(f.kind, kDataIPv6);
         EXPECT_EQ(f.ipv6.prefix, 56);
         EXPECT_EQ(f.ipv6.groups[1], 1);
       }},
      {"a device with three interfaces of which one is carried keeps only that one",
       [] {
         SampleSlots s;
         std::unique_ptr<Diagram> d = sampleDiagram(&s);
         ASSERT_EQ(el(*d, s.router).l3.device->interfaces.size(), 3u);
         DiagramFileContents c = decodeBytes(fileImage(*d, {}));
         ASSERT_NE(c.diagram, nullptr);
         const L3Device& dev = *el(*c.diagram, s.router).l3.device;
         ASSERT_EQ(dev.interfaces.size(), 1u);
         EXPECT_EQ(dev.interfaces[0]->name, "eth1");
         EXPECT_EQ(dev.interfaces[0]->device, &dev);
       }},
      {"version 204 and 201: the 3D-text area of the old window gives the element its text",
       [] {
         for (const char* version : {"204", "201"}) {
           SCOPED_TRACE(version);
           DiagramFileContents c = decodeBytes(oldVersionFile(version));
           ASSERT_NE(c.diagram, nullptr) << diagramLoadText(c.stage);
           EXPECT_EQ(c.version, std::atoi(version));
           const Element& e = el(*c.diagram, 0);
           EXPECT_TRUE(e.hasText);
           EXPECT_EQ(e.text, "Old text");  // the last 3D-text area wins
           EXPECT_TRUE(same(e.textOffset, {1, 2, 3}));
           EXPECT_TRUE(same(e.textRotation, {10, 20, 30}));
           EXPECT_EQ(e.data.count(), 0);
           EXPECT_EQ(e.remoteAccess.count(), 0);
           EXPECT_EQ(e.l3.kind, kL3None);
           EXPECT_STREQ(e.name, "Old one");
           EXPECT_EQ(e.namePosition, kNameLeft);
           EXPECT_FALSE(el(*c.diagram, 1).hasText);
           EXPECT_NE(bindingTo(el(*c.diagram, 0), 1), nullptr);
           const Connector& k = co(*c.diagram, 0);
           EXPECT_EQ(k.type, kConnectorArrow);
           EXPECT_EQ(k.end1, 0);
           EXPECT_EQ(k.end2, 1);
           EXPECT_EQ(k.end2Hook, -1);
           EXPECT_EQ(k.data.count(), 0);
           EXPECT_EQ(k.l3Interface, nullptr);
           ASSERT_EQ(c.libraries.size(), 1u);
           EXPECT_EQ(c.libraries[0].entries[0].defaultData.count(), 0);
           // Saved again it is a version 205 file that reads to the same.
           const std::vector<uint8_t> now = fileImage(*c.diagram, c.libraries);
           DiagramFileContents again = decodeBytes(now);
           ASSERT_NE(again.diagram, nullptr);
           EXPECT_EQ(again.version, 205);
           EXPECT_EQ(el(*again.diagram, 0).text, "Old text");
           EXPECT_EQ(fileImage(*again.diagram, again.libraries), now);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST(DiagramFile, WriterRefusesWhatItsReaderWouldRefuse) {
  SampleSlots s;
  std::unique_ptr<Diagram> d = sampleDiagram(&s);
  std::vector<uint8_t> out = {1, 2, 3};
  d->elements[size_t(s.router)]->namePosition = 6;
  EXPECT_FALSE(encodeDiagram(*d, {}, out));
  d->elements[size_t(s.router)]->namePosition = kNameTop;
  d->connectors[size_t(s.carrier)]->end2Hook = 5;  // the network has one hook
  EXPECT_FALSE(encodeDiagram(*d, {}, out));
  d->connectors[size_t(s.carrier)]->end2Hook = 0;
  d->connectors[size_t(s.looseEnds)]->type = 4;
  EXPECT_FALSE(encodeDiagram(*d, {}, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));  // untouched
  d->connectors[size_t(s.looseEnds)]->type = kConnectorLine;
  ASSERT_TRUE(encodeDiagram(*d, {}, out));
  EXPECT_NE(decodeBytes(out).diagram, nullptr);
  // An interface between two elements that are not a device and a network cannot be stored:
  // the file leaves it out rather than become unreadable.
  Connector& k = *d->connectors[size_t(s.carrier)];
  k.end2 = s.snmp;
  k.end2Hook = -1;
  ASSERT_TRUE(encodeDiagram(*d, {}, out));
  DiagramFileContents c = decodeBytes(out);
  ASSERT_NE(c.diagram, nullptr);
  EXPECT_EQ(co(*c.diagram, s.carrier).l3Interface, nullptr);
}

TEST(DiagramFile, FailedSavesKeepTheOldFileAndTheFileName) {
  TempDir dir;
  std::unique_ptr<Diagram> first = oneElement();
  const std::string path = dir / "keep.m2d";
  ASSERT_TRUE(saveDiagram(*first, path, {}));
  std::vector<uint8_t> old;
  ASSERT_TRUE(readWholeFile(path, old));

  std::unique_ptr<Diagram> second = sampleDiagram();
  second->fileName = "before";
  // A folder that does not exist.
  EXPECT_FALSE(saveDiagram(*second, dir / "missing/keep.m2d", {}));
  EXPECT_EQ(second->fileName, "before");
  // A name that is a folder.
  std::filesystem::create_directory(dir / "folder.m2d");
  EXPECT_FALSE(saveDiagram(*second, dir / "folder.m2d", {}));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.m2d"));
  EXPECT_EQ(second->fileName, "before");
  // The disk fills up in the middle of the new file: writes beyond 4 KiB fail.
  const std::vector<uint8_t> big = fileImage(*second, sampleLibraries());
  ASSERT_GT(big.size(), 8192u);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved4k = saveDiagram(*second, path, sampleLibraries());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved4k);
  EXPECT_EQ(second->fileName, "before");
  std::vector<uint8_t> now;
  ASSERT_TRUE(readWholeFile(path, now));
  EXPECT_EQ(now, old);
  // Nothing but the old file and the folder is left behind.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
  // And with room again the save goes through.
  ASSERT_TRUE(saveDiagram(*second, path, sampleLibraries()));
  ASSERT_TRUE(readWholeFile(path, now));
  EXPECT_EQ(now, big);
  EXPECT_EQ(second->fileName, path);
}

namespace {

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Where the only occurrence of text lies in bytes (-1 when missing or not unique).
long textAt(const std::vector<uint8_t>& bytes, const char* text) {
  return findUnique(bytes, text, std::strlen(text) + 1);
}

}  // namespace

// The file a diagram gives is the one this format has always written: the checksums of the
// images of the sample diagram, of a larger one, and of an old version's file read and written
// again, taken from the writer and reader before they were made fast. A writer or reader that
// copies records as they lie in memory, keeps packed textures or reads through a window must
// not change a byte.
TEST(DiagramFile, FilesAreWrittenAsTheyAlwaysWere) {
  const std::vector<StoredLibrary> libs = sampleLibraries();
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    uint64_t checksum;
  } cases[] = {
      {"the sample diagram", fileImage(*sampleDiagram(), libs), 0xce81dd9dd8b3b5a8},
      {"a diagram of 300 elements", fileImage(*largeDiagram(300, 2), libs), 0x8aba3dd3782696a6},
      {"a version 204 file read and written again", {}, 0x58c668576eef2e32},
  };
  DiagramFileContents old = decodeBytes(oldVersionFile("204"));
  ASSERT_NE(old.diagram, nullptr);
  cases[2].image = fileImage(*old.diagram, old.libraries);
  for (const Case& c : cases) {
    ASSERT_FALSE(c.image.empty()) << c.what;
    EXPECT_EQ(fnv1a(c.image), c.checksum) << c.what << ": 0x" << std::hex << fnv1a(c.image);
    // And read back, it writes the same bytes again.
    DiagramFileContents back = decodeBytes(c.image);
    ASSERT_NE(back.diagram, nullptr) << c.what;
    EXPECT_EQ(fileImage(*back.diagram, back.libraries), c.image) << c.what;
  }
}

// Bytes after the end of a text mean nothing: a file whose remote-access texts and text values
// carry leftovers behind their zero reads as if they were zeros, and is written back clean.
TEST(DiagramFile, LeftoversBehindTextsAreReadAsZeros) {
  SampleSlots s;
  const std::vector<uint8_t> clean = fileImage(*sampleDiagram(&s), sampleLibraries());
  std::vector<uint8_t> dirty = clean;
  struct Text {
    const char* text;
    size_t field;  // bytes of its field
  } texts[] = {{"Console", kRaTextSize},
               {"minicom -D /dev/ttyS0", kRaTextSize},
               {"/admin", kRaPathSize},
               {"shorter now", 0}};
  for (const Text& t : texts) {
    const long at = textAt(dirty, t.text);
    ASSERT_GE(at, 0) << t.text;
    // Up to the end of the field (a remote-access text), or a few bytes into the rest of the
    // buffer the text value keeps from its longer first text.
    const size_t from = size_t(at) + std::strlen(t.text) + 1;
    const size_t to = t.field ? size_t(at) + t.field : from + 6;
    for (size_t i = from; i < to; ++i) dirty[i] = uint8_t('A' + i % 26);
  }
  ASSERT_NE(dirty, clean);
  DiagramFileContents c = decodeBytes(dirty);
  ASSERT_NE(c.diagram, nullptr) << diagramLoadText(c.stage);
  EXPECT_EQ(fileImage(*c.diagram, c.libraries), clean);
  const Element& router = el(*c.diagram, s.router);
  const RemoteAccessDef& console = router.remoteAccess.defs[router.remoteAccess.defs.size() - 2];
  EXPECT_STREQ(console.name, "Console");
  EXPECT_EQ(console.name[sizeof console.name - 1], 0);
  EXPECT_EQ(console.name[std::strlen("Console") + 1], 0);
}
