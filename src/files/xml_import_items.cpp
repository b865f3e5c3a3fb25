/*
 * Reads single elements, connectors and bindings into plans, and fills the data and layer-3
 * records that belong to them. A plan is built in a local copy and handed over only when the whole
 * item reads, so a failure leaves the caller's plan as it was. Connector and binding ends go
 * through the slot map, so the elements must have been made first. The error text is narrowed as
 * work moves from an item to its parts, and a failure names the part reached.
 */
#include "files/xml_import_items.h"

#include <cmath>
#include <new>

#include "files/xml_import_data.h"
#include "files/xml_values.h"

namespace {

// All three named attributes as real numbers.
bool readTriple(const XmlNode& node, const char* a, const char* b, const char* c, float out[3]) {
  return xmlReal(node, a, out[0]) && xmlReal(node, b, out[1]) && xmlReal(node, c, out[2]);
}

bool readColour(const XmlNode& item, int32_t colour[3]) {
  const XmlNode* color = xmlChild(item, "color");
  // Without a "color" child the colour keeps the plan's default; with one, all three parts must
  // read.
  return !color || (xmlInteger(*color, "r", colour[0]) && xmlInteger(*color, "g", colour[1]) &&
                    xmlInteger(*color, "b", colour[2]));
}

// "datadef" and "data" of an element or connector; kind and shortKind name it in error texts.
bool importItemData(XmlImport& imp, const XmlNode& item, int32_t index, DataDef& data,
                    const char* kind, const char* shortKind) {
  // The template goes first because it replaces the definition: values set before it would be
  // lost, and they need its field ids.
  if (const XmlNode* datadef = xmlChild(item, "datadef")) {
    setXmlImportError(imp, "Error processing %s %i datadef", kind, index);
    int32_t id = 0;
    // An "id" that does not read leaves source null and fails just like a position the set does
    // not have.
    const XmlNode* source =
        xmlInteger(*datadef, "id", id) ? xmlTemplate(imp, "datadefset", "datadef", id) : nullptr;
    if (!source || !copyXmlDataTemplate(*source, data)) return false;
  }
  if (const XmlNode* values = xmlChild(item, "data")) {
    int32_t failed = 0;
    if (!setXmlFieldValues(*values, data, failed)) {
      // Both numbers count from 0: "field 2 in elem. 5" is the third field of the sixth element.
      setXmlImportError(imp, "Error processing field %i in %s %i", failed, shortKind, index);
      return false;
    }
  }
  return true;
}

// An "obj1" / "obj2" end: the element it names must have been made.
bool readEnd(const XmlImport& imp, const XmlNode* obj, XmlConnectorEnd& end) {
  // No "obj1" or "obj2" is a free end, not an error; readXmlConnector later asks for points to
  // place it.
  if (!obj) return true;
  int32_t id = 0;
  // The file's id is a position among the "e" elements; what is stored is the diagram slot made
  // for it.
  if (!xmlInteger(*obj, "id", id) || (end.slot = xmlElementSlot(imp, id)) < 0) return false;
  // A missing hook keeps the default, but one that is given must read. Its upper limit is checked
  // by hookExists, which can see the element.
  return !xmlAttribute(*obj, "hook") || (xmlInteger(*obj, "hook", end.hook) && end.hook >= 0);
}

bool readBindingEnd(const XmlImport& imp, const XmlNode* node, int32_t& slot, int32_t& hook) {
  int32_t id = 0;
  // Unlike a connector's end, a binding's end must name both an element and a hook.
  return node && xmlInteger(*node, "id", id) && xmlInteger(*node, "hook", hook) &&
         (slot = xmlElementSlot(imp, id)) >= 0;
}

}  // namespace

bool readXmlElement(XmlImport& imp, const XmlNode& e, int32_t index, XmlElementPlan& plan) {
  setXmlImportError(imp, "Error processing element %i", index);
  XmlElementPlan s;
  // May be null, and importElement then sets no name.
  s.name = xmlAttribute(e, "name");
  if (const XmlNode* n = xmlChild(e, "position"); n && !readTriple(*n, "x", "y", "z", s.position))
    return false;
  if (const XmlNode* n = xmlChild(e, "scale")) {
    if (!readTriple(*n, "x", "y", "z", s.scale)) return false;
    for (float f : s.scale)
      if (!(f > 0)) return false;
  }
  if (const XmlNode* n = xmlChild(e, "rotation"); n && !xmlReal(*n, "y", s.rotationY))
    return false;
  if (const XmlNode* n = xmlChild(e, "meshdata");
      n && (!xmlInteger(*n, "mg", s.library) || !xmlInteger(*n, "me", s.mesh)))
    return false;
  if (!readColour(e, s.colour)) return false;
  // With libraryCount 2, library 0 or 1 passes. The mesh's upper limit is left to importElement,
  // which can ask the loader.
  if (s.library < 0 || s.library >= imp.libraryCount || s.mesh < 0) return false;
  plan = s;
  return true;
}

bool placeXmlElement(const XmlElementPlan& plan, const float size[3], const float bounds[6],
                     float position[3], float scale[3]) {
  float p[3], s[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = 2 * plan.position[i];
    s[i] = size[i] * plan.scale[i];
  }
  // Lifts an element that would reach below y = 0 until it stands on it. With a plan y of 0.5, a
  // lower bound of -1 and a scale of 3, p[1] is 1 and bottom is -2, so p[1] becomes 3.
  const float bottom = p[1] + bounds[1] * s[1];
  if (bottom < 0) p[1] -= bottom;
  // Checked after the doubling, scaling and lifting, since any of them can overflow. The outputs
  // are written only when all six values are finite.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(p[i]) || !std::isfinite(s[i])) return false;
  for (int i = 0; i < 3; ++i) {
    position[i] = p[i];
    scale[i] = s[i];
  }
  return true;
}

bool importXmlElementData(XmlImport& imp, const XmlNode& e, int32_t index, DataDef& data,
                          RemoteAccessList& remote) {
  if (!importItemData(imp, e, index, data, "element", "elem.")) return false;
  const XmlNode* radef = xmlChild(e, "radef");
  // An element without "radef" keeps the remote-access list it has.
  if (!radef) return true;
  setXmlImportError(imp, "Error processing element %i radef", index);
  int32_t id = 0;
  const XmlNode* source =
      xmlInteger(*radef, "id", id) ? xmlTemplate(imp, "radefset", "radef", id) : nullptr;
  return source && copyXmlRemoteTemplate(*source, remote);
}

bool readXmlElementL3(XmlImport& imp, const XmlNode& e, int32_t index, ElementL3& out) {
  // Cleared first, so a failure hands back an empty record. When both children are present,
  // "l3dev" wins and "l3net" is not looked at.
  out = ElementL3();
  if (const XmlNode* l3dev = xmlChild(e, "l3dev")) {
    setXmlImportError(imp, "Error processing element %i l3dev", index);
    out.device = readXmlL3Device(*l3dev);
    if (!out.device) return false;
    out.kind = kL3KindDevice;
  } else if (xmlChild(e, "l3net")) {
    setXmlImportError(imp, "Error processing element %i l3net", index);
    out.network = newL3Network();
    if (!out.network) return false;
    out.kind = kL3KindNetwork;
  }
  return true;
}

bool readXmlConnector(XmlImport& imp, const XmlNode& c, int32_t index, XmlConnectorPlan& plan) {
  setXmlImportError(imp, "Error processing connector %i", index);
  XmlConnectorPlan s;
  int32_t width = 2;
  // An absent attribute keeps its default, while one that is present but unreadable or out of
  // range fails the connector.
  if (xmlAttribute(c, "type") && (!xmlInteger(c, "type", s.type) || s.type < 0 || s.type > 3))
    return false;
  if (xmlAttribute(c, "width") && (!xmlInteger(c, "width", width) || width < 0 || width > 3))
    return false;
  // Each step doubles the width: 0 gives 0.125, the default 2 gives 0.5 and 3 gives 1.
  s.width = std::ldexp(1.0f, width - 3);
  if (!readColour(c, s.colour) || !readEnd(imp, xmlChild(c, "obj1"), s.start) ||
      !readEnd(imp, xmlChild(c, "obj2"), s.end))
    return false;
  try {
    for (const XmlNode& point : c.children) {
      if (point.name != "point") continue;
      XmlPoint p;
      float xyz[3];
      if (!readTriple(point, "x", "y", "z", xyz)) return false;
      p.x = xyz[0], p.y = xyz[1], p.z = xyz[2];
      s.points.push_back(p);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Each end without an element needs a point of its own: two free ends need at least two points,
  // while a connector between two elements may have none.
  const size_t freeEnds = size_t(s.start.slot < 0) + size_t(s.end.slot < 0);
  if (s.points.size() < freeEnds) return false;
  plan = std::move(s);
  return true;
}

bool importXmlConnectorData(XmlImport& imp, const XmlNode& c, int32_t index, DataDef& data) {
  return importItemData(imp, c, index, data, "connector", "conn.");
}

bool importXmlConnectorL3(XmlImport& imp, const XmlNode& c, int32_t index, L3Device* device,
                          L3Network* network, L3Interface*& iface) {
  // A null iface has two meanings, so the caller must test the result first: with true there was
  // no "l3int", with false making the interface failed.
  iface = nullptr;
  const XmlNode* l3int = xmlChild(c, "l3int");
  if (!l3int) return true;
  setXmlImportError(imp, "Error processing l3int of conn. %i", index);
  iface = importXmlInterface(*l3int, device, network);
  return iface != nullptr;
}

bool readXmlBinding(const XmlImport& imp, const XmlNode& b, XmlBindingPlan& plan) {
  XmlBindingPlan s;
  // No error text is set here, so the one from beginXmlBindings stands for any binding that fails.
  if (!readBindingEnd(imp, xmlChild(b, "src"), s.source, s.sourceHook) ||
      !readBindingEnd(imp, xmlChild(b, "dst"), s.target, s.targetHook))
    return false;
  plan = s;
  return true;
}
