#include "files/sample_diagram.h"

#include <algorithm>
#include <cstring>

#include "data/mesh_defaults.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/model_env.h"
#include "files/diagram_file.h"
#include "gui/window.h"
#include "gui/window_store.h"
#include "meshgroup/picture_record.h"
#include "meshgroup/texture_codec.h"

namespace {

TextureRecord picture(uint32_t w, uint32_t h, uint8_t seed) {
  return patternPicture(w, h, seed, 13);
}

StoredEntry storedEntry(const char* name, int32_t meshType, std::vector<Hook> hooks) {
  StoredEntry e;
  std::strcpy(e.name, name);
  StoredBuffer b;
  for (int i = 0; i < 3; ++i) {
    Vertex v;
    v.px = float(i);
    v.py = float(i % 2);
    v.nz = 1;
    v.u = float(i) / 2;
    b.vertices.push_back(v);
  }
  b.indices = {0, 1, 2};
  e.buffers.push_back(b);
  e.preview = picture(kPreviewSize, kPreviewSize, uint8_t(meshType));
  const float bounds[6] = {-0.5f, 0, -0.5f, 0.5f, 1, 0.5f};
  std::memcpy(e.bounds, bounds, sizeof bounds);
  e.hookCount = int32_t(hooks.size());
  std::copy(hooks.begin(), hooks.end(), e.hooks);
  applyMeshTypeDefaults(meshType, e.defaultData, e.defaultRemote);
  return e;
}

void routerData(Element& e) {
  applyMeshTypeDefaults(MT_L3_DEVICE, e.data, e.remoteAccess);
  addIntegerField(e.data, "Ports", "24", "0", "48");
  addTextField(e.data, "Notes", "first line\nsecond line", true, "3");
  setTextValue(e.data, e.data.count() - 1, "shorter now");  // the buffer keeps its size
  addIPv6Field(e.data, "Loopback", "2001:db8:0:0:0:0:0:1");
  e.data.fields.back().ipv6.prefix = 48;
  const char options[3][kDataOptionSize] = {"Core", "Edge", "Access"};
  addOptionsField(e.data, "Role", options, 3);
  setOptionsValue(e.data, e.data.count() - 1, 2);
  addRemoteAccess(e.remoteAccess, "Console", kRaCustom, kRaFromHostName, -1, "",
                  "minicom -D /dev/ttyS0", 0, "");
  addRemoteAccess(e.remoteAccess, "Web", kRaHTTPS, kRaFromInterfaceIPv4, -1, "eth1", "", 8443,
                  "/admin");
}

L3Device* routerDevice() {
  L3Device* dev = newL3Device();
  setL3DeviceName(*dev, "core-1");
  setL3DeviceCommunity(*dev, "public");
  const uint8_t mgmt[4] = {10, 0, 0, 1};
  std::memcpy(dev->mgmtIPv4, mgmt, 4);
  dev->mgmtIPv6[0] = 0x2001;
  dev->mgmtIPv6[7] = 1;
  dev->snmpPort = 1161;
  dev->mgmtFamily = 0;
  dev->answered = 1;
  const uint8_t arpAddr[16] = {10, 0, 0, 7};
  const uint8_t mac[6] = {0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e};
  addL3ArpEntry(*dev, 3, arpAddr, mac, 2);
  addL3ArpEntry(*dev, 3, arpAddr, mac, 3);
  const char* names[3] = {"eth0", "eth1", "eth2"};
  for (int i = 0; i < 3; ++i) {
    L3Interface& iface = *dev->interfaces[size_t(addL3Interface(*dev, names[i], i + 1))];
    const uint8_t v4[4] = {10, 0, uint8_t(i), 1};
    addL3InterfaceIPv4(iface, v4, 24);
    uint16_t v6[8] = {0x2001, 0xdb8, uint16_t(i), 0, 0, 0, 0, 1};
    addL3InterfaceIPv6(iface, v6, 64);
  }
  return dev;
}

void putWindowWithText(ByteWriter& w, bool withText) {
  GuiWindow win;
  win.create("Properties", 1, 0, 0, 300, 200);
  win.addLabel(5, 10, 10, 100, 25, "Name");
  const float first[6] = {9, 9, 9, 9, 9, 9};
  win.addTextArea("Replaced", 6, 10, 30, 200, 80, 1, first);
  const float values[6] = {1, 2, 3, 10, 20, 30};
  win.addTextArea("Not a 3D text", 7, 10, 90, 200, 140, 0, values);
  if (withText) win.addTextArea("Old text", 8, 10, 150, 200, 190, 1, values);
  w.u8(1);
  writeWindow(w, win);
}

void putVec(ByteWriter& w, float x, float y, float z) {
  w.f32(x);
  w.f32(y);
  w.f32(z);
}

void putOldElement(ByteWriter& w, int32_t slot, const char* name, bool binding) {
  w.u8(1);
  w.i32(0);  // library 0, entry 0
  w.text(name, kElementNameSize);
  w.u8(kNameLeft);
  putVec(w, float(slot) * 2, 0, 1);
  putVec(w, 0, 90, 0);
  putVec(w, 1, 1, 1);
  for (int32_t c : {10, 20, 30}) w.i32(c);
  w.i32(kElementIdBase + slot);
  w.i32(0);
  putVec(w, -0.5f, 0, -0.5f);
  putVec(w, 0.5f, 1, 0.5f);
  w.i32(2);
  putVec(w, 0.5f, 0.5f, 0);
  putVec(w, -0.5f, 0.5f, 0);
  w.i32(binding ? 1 : 0);
  if (binding) {
    w.i32(kElementIdBase + 0);
    w.i32(0);
    w.i32(1);
  }
  if (slot == 0) {
    putWindowWithText(w, true);
  } else {
    w.u8(0);
  }
}

}  // namespace

void addSampleMeshes(ModelScene& s) {
  s.add(kRouterMesh, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1},
        {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 1, 0}});
  s.add(kCloudMesh, {-1, 0, -1}, {1, 1, 1}, {2, 1, 2}, {{0, 1, 0}});
  s.add(kRackMesh, {-0.3f, 0, -0.5f}, {0.3f, 2, 0.5f}, {1, 1, 1}, {{0, 2, 0}, {0, 0, 0}});
  s.add(kSnmpRouterMesh, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {{0, 0.5f, 0}});
}

std::vector<StoredLibrary> sampleLibraries() {
  std::vector<StoredLibrary> libs(2);
  std::strcpy(libs[0].name, "Network");
  libs[0].entries.push_back(
      storedEntry("Router", MT_L3_DEVICE, {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 1, 0}}));
  libs[0].entries.push_back(storedEntry("Cloud", MT_LAN, {{0, 1, 0}}));
  libs[0].textures = {picture(2, 2, 1)};
  std::strcpy(libs[1].name, "Racks");
  libs[1].entries.push_back(storedEntry("Rack", MT_RACK, {{0, 2, 0}, {0, 0, 0}}));
  libs[1].textures = {picture(1, 2, 7), picture(2, 1, 9)};
  libs[1].entries[0].textureIndex = 1;
  return libs;
}

std::unique_ptr<Diagram> sampleDiagram(SampleSlots* out) {
  ModelScene scene;
  addSampleMeshes(scene);
  const SceneLink link = scene.link();
  std::unique_ptr<Diagram> d = createDiagram();
  Diagram& g = *d;
  SampleSlots s;
  const int32_t blue[3] = {20, 40, 200};

  s.router = addElement(g, &link, {1, 0, 2}, {0, 30, 0}, {1, 1.5f, 1}, blue, kRouterMesh);
  s.network = addElement(g, &link, {6, 0, 2}, {}, {-1, -1, -1}, kGrey, kCloudMesh);
  s.rackA = addElement(g, &link, {-3, 0, 0}, {}, {1, 1, 1}, kGrey, kRackMesh);
  s.snmp = addElement(g, &link, {0, 0, -4}, {0, 0, 5}, {2, 2, 2}, blue, kSnmpRouterMesh);
  s.freed = addElement(g, &link, {9, 9, 9}, {}, {1, 1, 1}, kGrey, kRackMesh);
  s.rackB = addElement(g, &link, {-3, 0, 4}, {}, {1, 1, 1}, kGrey, kRackMesh);
  const int32_t extra = addElement(g, &link, {3, 1, 3}, {}, {1, 1, 1}, kGrey, kRackMesh);
  deleteElement(g, s.freed, &link);

  Element& router = *g.elements[size_t(s.router)];
  routerData(router);
  setElementName(g, &link, s.router, "Core router");
  setNamePosition(g, &link, s.router, kNameFront);
  setElementText(g, &link, s.router, "Building A, floor 2", {0, 2.5f, 0}, {0, 45, 0});
  L3Device* dev = routerDevice();
  setElementL3(g, s.router, kL3KindDevice, nullptr, dev);
  L3Network* net = newL3Network();
  setElementL3(g, s.network, kL3KindNetwork, net, nullptr);
  setElementLayer(g, &link, s.network, 2);
  setElementLayer(g, &link, extra, 4);
  setElementName(g, &link, s.rackB, "Rack B");
  applyMeshTypeDefaults(MT_RACK, g.elements[size_t(s.rackA)]->data,
                        g.elements[size_t(s.rackA)]->remoteAccess);
  bind(g, &link, s.rackB, s.rackA, 1, 0);  // slot 5's hook 1 on slot 2's hook 0

  const Vec3 two[2] = {{2, 0.5f, 2}, {4, 0.5f, 2}};
  s.carrier = newConnector(g, &link, kConnectorLine, s.router, 1, s.network, -1, two, 2,
                           kCarrierColour, 0.5f);
  L3Interface* eth1 = dev->interfaces[1];
  attachL3InterfaceToNetwork(*eth1, net);
  setConnectorL3Interface(g, s.carrier, eth1);
  const Vec3 one[1] = {{-1, 0, -2}};
  const int32_t lightning = newConnector(g, &link, kConnectorLightning, s.rackA, 0, s.snmp, 0,
                                         one, 1, kGrey, 0.25f);
  addIPv4Field(g.connectors[size_t(lightning)]->data, "Uplink", "192.168.1.0/24");
  const int32_t temp = newConnector(g, &link, kConnectorLine, -1, -1, -1, -1, two, 2, kGrey, 1);
  const Vec3 three[3] = {{-5, 0, 5}, {-5, 1, 6}, {-4, 1, 6}};
  const int32_t arrow = newConnector(g, &link, kConnectorArrow, -1, -1, s.router, 2, three, 3,
                                     blue, 1);
  const Vec3 four[4] = {{7, 0, 7}, {8, 0, 7}, {8, 0, 8}, {9, 2, 8}};
  const int32_t colourful[3] = {255, 128, 0};
  s.looseEnds = newConnector(g, &link, kConnectorDArrow, -1, -1, -1, -1, four, 4, colourful, 2);
  addIntegerField(g.connectors[size_t(s.looseEnds)]->data, "Metric", "10", "1", "100");
  setConnectorLayer(g, &link, s.looseEnds, 1);
  const int32_t last = newConnector(g, &link, kConnectorLine, s.network, 0, -1, -1, one, 1,
                                    kGrey, 0.5f);
  deleteConnector(g, temp, &link);
  s.connectors = {s.carrier, lightning, arrow, s.looseEnds, last};
  if (out) *out = s;
  return d;
}

std::unique_ptr<Diagram> largeDiagram(int32_t n, int32_t seed) {
  ModelScene scene;
  addSampleMeshes(scene);
  DataDef routerDefaults, rackDefaults;
  RemoteAccessList routerRemote, rackRemote;
  applyMeshTypeDefaults(MT_L3_DEVICE, routerDefaults, routerRemote);
  applyMeshTypeDefaults(MT_RACK, rackDefaults, rackRemote);
  scene.meshes[kRouterMesh].defaultData = &routerDefaults;
  scene.meshes[kRouterMesh].defaultRemote = &routerRemote;
  scene.meshes[kRackMesh].defaultData = &rackDefaults;
  scene.meshes[kRackMesh].defaultRemote = &rackRemote;
  const SceneLink link = scene.link();
  std::unique_ptr<Diagram> d = createDiagram();
  const float shift = float(seed) * 0.25f;
  for (int32_t i = 0; i < n; ++i) {
    const bool router = i % 4 == 0;
    const Vec3 at{float(i % 100) * 3 + shift, 0, float(i / 100) * 3};
    const int32_t slot = addElement(*d, &link, at, {0, float(i % 360), 0}, {1, 1, 1}, kGrey,
                                    router ? kRouterMesh : kRackMesh);
    if (router) {
      L3Device* dev = newL3Device();
      setL3DeviceName(*dev, ("router-" + std::to_string(i)).c_str());
      setElementL3(*d, slot, kL3KindDevice, nullptr, dev);
    }
  }
  for (int32_t i = 0; i + 1 < n; ++i) {
    const Vec3 bend{float(i % 100) * 3 + 1.5f + shift, 0.5f, float(i / 100) * 3};
    newConnector(*d, &link, i % kConnectorTypeCount, i, 0, i + 1, -1, &bend, 1, kGrey, 0.5f);
  }
  return d;
}

std::vector<uint8_t> fileImage(const Diagram& d, const std::vector<StoredLibrary>& libs) {
  std::vector<uint8_t> bytes;
  if (!encodeDiagram(d, libs, bytes)) bytes.clear();
  return bytes;
}

std::vector<uint8_t> oldVersionFile(const char* version) {
  ByteWriter w;
  w.bytes(version, 3);
  // The library block in its old form: the entry keeps two window flags (both absent) in
  // place of its default data and commands.
  StoredEntry e = storedEntry("Old box", MT_FURNITURE, {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  TextureRecord texture = picture(2, 2, 3);
  w.u32(1);
  w.text("Old library", 128);
  w.i32(1);
  w.text(e.name, kMeshNameSize);
  w.u32(1);
  w.u32(uint32_t(e.buffers[0].vertices.size()));
  w.u32(uint32_t(e.buffers[0].indices.size()));
  for (const Vertex& v : e.buffers[0].vertices) {
    putVec(w, v.px, v.py, v.pz);
    putVec(w, v.nx, v.ny, v.nz);
    w.u32(v.color);
    w.f32(v.u);
    w.f32(v.v);
  }
  for (uint16_t i : e.buffers[0].indices) w.u16(i);
  w.i32(0);
  writeTextureRecord(w, e.preview);
  for (float f : e.bounds) w.f32(f);
  for (float f : e.size) w.f32(f);
  w.u8(e.light);
  w.i32(e.hookCount);
  for (int32_t h = 0; h < e.hookCount; ++h) putVec(w, e.hooks[h].x, e.hooks[h].y, e.hooks[h].z);
  w.u8(0);
  w.u8(0);
  w.i32(1);
  writeTextureRecord(w, texture);

  w.i32(kDiagramStartSlots);
  w.i32(kDiagramStartSlots);
  putOldElement(w, 0, "Old one", false);
  putOldElement(w, 1, "Old two", true);
  for (int32_t slot = 2; slot < kDiagramStartSlots; ++slot) w.u8(0);

  w.u8(1);
  w.i32(kConnectorIdBase);
  w.i32(kConnectorArrow);
  w.i32(0);
  w.u8(1);
  w.i32(kElementIdBase + 0);
  w.i32(0);
  w.u8(1);
  w.i32(kElementIdBase + 1);
  w.i32(-1);
  w.i32(1);
  putVec(w, 1, 0.5f, 1);
  for (int32_t c : {1, 2, 3}) w.i32(c);
  w.f32(0.5f);
  putWindowWithText(w, false);
  for (int32_t slot = 1; slot < kDiagramStartSlots; ++slot) w.u8(0);
  return w.buf;
}

long findUnique(const std::vector<uint8_t>& hay, const void* needle, size_t n) {
  const auto* p = static_cast<const uint8_t*>(needle);
  auto it = std::search(hay.begin(), hay.end(), p, p + n);
  if (it == hay.end()) return -1;
  if (std::search(it + 1, hay.end(), p, p + n) != hay.end()) return -1;
  return long(it - hay.begin());
}
