// Fuzz target: the XML reader and the steps of an import that read its tree. A refused file
// leaves the tree empty; an accepted one written back reads to the same tree; then every
// element, connector and binding goes through its steps (a failed element counts as skipped,
// so later references to it are refused), the layer-3 records made are carried and freed as
// the diagram would, and nothing leaks or is touched after it is freed.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "files/xml_import_items.h"
#include "files/xml_render.h"

namespace {

void roundTrip(const uint8_t* data, size_t size) {
  XmlNode root;
  int32_t lines = 0;
  if (!parseXml(data, size, root, lines)) {
    if (!root.name.empty() || !root.children.empty() || lines < 1) std::abort();
    return;
  }
  const std::string written = renderXml(root);
  XmlNode again;
  if (!parseXml(reinterpret_cast<const uint8_t*>(written.data()), written.size(), again, lines) ||
      renderXml(again) != written)
    std::abort();
}

void importSteps(const uint8_t* data, size_t size) {
  XmlImport imp;
  std::vector<XmlLibrarySource> libs;
  const XmlNode* elements = nullptr;
  if (!openXmlImportBytes(imp, data, size, "/fuzz") || !readXmlLibrarySources(imp, libs) ||
      !beginXmlElements(imp, elements)) {
    if (imp.error[0] == '\0') std::abort();
    return;
  }
  std::vector<ElementL3> l3;  // per slot made
  int32_t index = 0;
  for (size_t i = 0; elements && i < elements->children.size(); ++i) {
    const XmlNode& e = elements->children[i];
    if (e.name != "e") continue;
    XmlElementPlan plan;
    const float size3[3] = {1, 2, 0.5f}, bounds[6] = {-1, -1, -1, 1, 1, 1};
    float position[3], scale[3];
    DataDef def;
    RemoteAccessList remote;
    ElementL3 record;
    if (readXmlElement(imp, e, index, plan) && placeXmlElement(plan, size3, bounds, position, scale) &&
        importXmlElementData(imp, e, index, def, remote) &&
        readXmlElementL3(imp, e, index, record)) {
      setXmlElementSlot(imp, index, static_cast<int32_t>(l3.size()));
      l3.push_back(record);
    }
    ++index;
  }
  std::deque<L3Interface*> carried;  // the connectors' slots, which must not move
  if (const XmlNode* connectors = beginXmlConnectors(imp)) {
    index = 0;
    for (const XmlNode& c : connectors->children) {
      if (c.name != "c") continue;
      XmlConnectorPlan plan;
      DataDef def;
      if (readXmlConnector(imp, c, index, plan) && importXmlConnectorData(imp, c, index, def)) {
        if (plan.points.size() < size_t(plan.start.slot < 0) + size_t(plan.end.slot < 0))
          std::abort();
        L3Device* device = nullptr;
        L3Network* network = nullptr;
        for (int32_t slot : {plan.start.slot, plan.end.slot}) {
          if (slot < 0) continue;
          if (slot >= static_cast<int32_t>(l3.size())) std::abort();
          if (l3[slot].kind == kL3KindDevice) device = l3[slot].device;
          if (l3[slot].kind == kL3KindNetwork) network = l3[slot].network;
        }
        L3Interface* iface = nullptr;
        if (importXmlConnectorL3(imp, c, index, device, network, iface) && iface) {
          carried.push_back(nullptr);
          setConnectorL3Interface(carried.back(), 0x02000000 + int32_t(carried.size()), iface);
        }
      }
      ++index;
    }
  }
  if (const XmlNode* bindings = beginXmlBindings(imp)) {
    for (const XmlNode& b : bindings->children) {
      XmlBindingPlan plan;
      if (b.name == "b" && readXmlBinding(imp, b, plan) &&
          (plan.source >= static_cast<int32_t>(l3.size()) ||
           plan.target >= static_cast<int32_t>(l3.size())))
        std::abort();
    }
  }
  for (size_t i = 0; i < carried.size(); ++i)
    setConnectorL3Interface(carried[i], 0x02000001 + int32_t(i), nullptr);
  for (ElementL3& r : l3) removeElementL3(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roundTrip(data, size);
  importSteps(data, size);
  return 0;
}
