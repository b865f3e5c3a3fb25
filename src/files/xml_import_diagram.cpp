/*
 * Drives a whole import into a diagram, stage by stage. Loaded libraries let the element stage
 * check mesh numbers, and the slots made for elements let connectors and bindings find their ends.
 * For each item a reader first fills a plan without touching the diagram, then the diagram
 * operation carries it out and the item's data and layer-3 parts follow. The first false ends the
 * import, and what was already made stays in the diagram.
 */
#include "files/xml_import_diagram.h"

#include <cmath>
#include <vector>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "files/xml_import_items.h"

namespace {

bool loadLibraries(XmlImport& imp, const XmlLibraryLoader& loader) {
  std::vector<XmlLibrarySource> sources;
  if (!readXmlLibrarySources(imp, sources)) return false;
  // Loading follows the file's order, because elements name a library by its position in that
  // list. A loader without load fails only when the file lists a library.
  for (const XmlLibrarySource& source : sources)
    if (!loader.load || !loader.load(loader.context, source)) return false;
  return true;
}

// The element's layer-3 record, made by the file, handed to the element (freed when it will
// not take it).
bool giveElementL3(Diagram& d, int32_t slot, ElementL3& record) {
  if (record.kind == kL3None) return true;
  if (setElementL3(d, slot, record.kind, record.network, record.device)) return true;
  removeElementL3(record);
  return false;
}

// One "e" element. False fails the import; an element the diagram cannot make is no failure:
// its slot stays -1 and whatever names it later is refused.
bool importElement(XmlImport& imp, Diagram& d, const SceneLink* link,
                   const XmlLibraryLoader& loader, const XmlNode& e, int32_t index) {
  XmlElementPlan plan;
  if (!readXmlElement(imp, e, index, plan)) return false;
  // Without a meshCount callback the count is 0, and as plan.mesh is at least 0, the element then
  // fails.
  const int32_t meshes = loader.meshCount ? loader.meshCount(loader.context, plan.library) : 0;
  // readXmlElement has already checked the library against the file's list; the mesh's upper limit
  // is known only to the loader.
  if (plan.mesh >= meshes) return false;
  const MeshRef ref = makeMeshRef(plan.library, plan.mesh);
  // A mesh that draws nothing has no facts: it counts as a unit cube's worth of size.
  MeshFacts facts;
  if (!linkMeshFacts(link, ref, facts)) facts = MeshFacts();
  const float size[3] = {facts.size.x, facts.size.y, facts.size.z};
  const float bounds[6] = {facts.boundsMin.x, facts.boundsMin.y, facts.boundsMin.z,
                           facts.boundsMax.x, facts.boundsMax.y, facts.boundsMax.z};
  float position[3], scale[3];
  if (!placeXmlElement(plan, size, bounds, position, scale)) return false;
  const int32_t slot = addElement(d, link, {position[0], position[1], position[2]},
                                  {0, plan.rotationY, 0}, {scale[0], scale[1], scale[2]},
                                  plan.colour, ref);
  // Recorded before the early return, so a refused element reads as -1 for connectors and bindings
  // that name it.
  setXmlElementSlot(imp, index, slot);
  if (slot < 0) return true;
  if (plan.name && !setElementName(d, link, slot, plan.name)) return false;
  DataDef* data = elementData(d, slot);
  RemoteAccessList* remote = elementRemoteAccess(d, slot);
  if (!data || !remote || !importXmlElementData(imp, e, index, *data, *remote)) return false;
  ElementL3 record;
  return readXmlElementL3(imp, e, index, record) && giveElementL3(d, slot, record);
}

// The end's hook must be one of its element's.
bool hookExists(const Diagram& d, const XmlConnectorEnd& end) {
  // A free end, or one without a hook number, has nothing to check. Hooks count from 0, so an
  // element with 3 hooks accepts 0 to 2.
  if (end.slot < 0 || end.hook < 0) return true;
  const Element* e = liveElement(d, end.slot);
  return e && end.hook < e->hookCount;
}

bool importConnector(XmlImport& imp, Diagram& d, const SceneLink* link, const XmlNode& c,
                     int32_t index) {
  XmlConnectorPlan plan;
  if (!readXmlConnector(imp, c, index, plan)) return false;
  if (!hookExists(d, plan.start) || !hookExists(d, plan.end)) return false;
  // Checked before the copy, since the array below holds just kMaxConnectorPoints.
  if (plan.points.size() > size_t(kMaxConnectorPoints)) return false;
  // Points are written in the same half units as element positions.
  Vec3 points[kMaxConnectorPoints];
  for (size_t i = 0; i < plan.points.size(); ++i) {
    points[i] = {2 * plan.points[i].x, 2 * plan.points[i].y, 2 * plan.points[i].z};
    // Doubling can overflow: 2e38 is a valid float, but twice that is infinite.
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
        !std::isfinite(points[i].z))
      return false;
  }
  const int32_t slot = newConnector(d, link, plan.type, plan.start.slot, plan.start.hook,
                                    plan.end.slot, plan.end.hook, points,
                                    int32_t(plan.points.size()), plan.colour, plan.width);
  if (slot < 0) return false;
  // The connector is already in the diagram here, so a failure from this point on leaves it there
  // for the caller to throw away.
  DataDef* data = connectorData(d, slot);
  if (!data || !importXmlConnectorData(imp, c, index, *data)) return false;
  // The device and the network at its ends, whichever end each is at.
  L3Device* device = nullptr;
  L3Network* network = nullptr;
  // The first device and the first network found are kept. Between two devices network stays null,
  // which matters only when the connector has an "l3int": importXmlInterface then refuses it.
  for (int32_t end : {plan.start.slot, plan.end.slot}) {
    if (end < 0) continue;
    if (!device) device = elementL3Device(d, end);
    if (!network) network = elementL3Network(d, end);
  }
  L3Interface* iface = nullptr;
  if (!importXmlConnectorL3(imp, c, index, device, network, iface)) return false;
  // A null iface here means the connector has no "l3int", which is a success.
  return !iface || setConnectorL3Interface(d, slot, iface);
}

}  // namespace

bool importXmlIntoDiagram(XmlImport& imp, Diagram& d, const SceneLink* link,
                          const XmlLibraryLoader& loader) {
  if (!loadLibraries(imp, loader)) return false;

  const XmlNode* elements = nullptr;
  if (!beginXmlElements(imp, elements)) return false;
  int32_t index = 0;
  if (elements)
    for (const XmlNode& e : elements->children) {
      // Other children do not advance index, but elements the diagram refused do, which keeps
      // index in step with the slot map.
      if (e.name != "e") continue;
      if (!importElement(imp, d, link, loader, e, index)) return false;
      ++index;
    }

  if (const XmlNode* connectors = beginXmlConnectors(imp)) {
    // Connectors are numbered from 0 again; this number serves only the error texts.
    index = 0;
    for (const XmlNode& c : connectors->children) {
      if (c.name != "c") continue;
      if (!importConnector(imp, d, link, c, index)) return false;
      ++index;
    }
  }

  if (const XmlNode* bindings = beginXmlBindings(imp)) {
    for (const XmlNode& b : bindings->children) {
      if (b.name != "b") continue;
      XmlBindingPlan plan;
      // Both ends are resolved to slots before bind is called, so a binding that names a skipped
      // element fails the import.
      if (!readXmlBinding(imp, b, plan) ||
          !bind(d, link, plan.source, plan.target, plan.sourceHook, plan.targetHook))
        return false;
    }
  }
  return true;
}
