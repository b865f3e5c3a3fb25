#include "diagram/properties.h"

#include "data/l3.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"

namespace {

bool setKind(Diagram& d, int32_t slot, Element& e, int32_t kind) {
  switch (kind) {
    case kL3None:
      return setElementL3(d, slot, kL3None, nullptr, nullptr);
    case kL3KindNetwork: {
      L3Network* net = newL3Network();
      if (net && setElementL3(d, slot, kL3KindNetwork, net, nullptr)) return true;
      destroyL3Network(net);
      return false;
    }
    case kL3KindDevice: {
      L3Device* dev = newL3Device();
      if (!dev) return false;
      setL3DeviceName(*dev, e.name);
      if (setElementL3(d, slot, kL3KindDevice, nullptr, dev)) return true;
      destroyL3Device(dev);
      return false;
    }
  }
  return false;
}

}  // namespace

bool applyElementProperties(Diagram& d, const SceneLink* link, int32_t slot,
                            const ElementProperties& v) {
  Element* e = liveElement(d, slot);
  if (!e) return false;
  setElementName(d, link, slot, v.name.c_str());  // refused outside the current layer
  if (v.namePosition != e->namePosition) setNamePosition(d, link, slot, v.namePosition);
  if (v.l3Kind != e->l3.kind && !setKind(d, slot, *e, v.l3Kind)) return false;
  if (!e->hasText && !v.showText) return true;
  const Vec3 offset{v.offset[0], v.offset[1], v.offset[2]};
  const Vec3 rotation{v.rotation[0], v.rotation[1], v.rotation[2]};
  return setElementText(d, link, slot, v.showText ? v.text.c_str() : nullptr, offset, rotation);
}

ConnectorPropertiesResult applyConnectorProperties(Diagram& d, int32_t slot, bool l3Interface) {
  Connector* c = liveConnector(d, slot);
  if (!c) return kConnectorPropertiesFailed;
  if (!l3Interface) {
    if (c->l3Interface && !setConnectorL3Interface(d, slot, nullptr))
      return kConnectorPropertiesFailed;
    return kConnectorPropertiesApplied;
  }
  if (c->l3Interface) return kConnectorPropertiesApplied;
  L3Device* dev = elementL3Device(d, c->end1);
  L3Network* net = elementL3Network(d, c->end2);
  if (!dev || !net) {
    dev = elementL3Device(d, c->end2);
    net = elementL3Network(d, c->end1);
  }
  if (!dev || !net) return kConnectorPropertiesBadEnds;
  // The device gets an interface and the network lists it: both ends change.
  noteElement(d, c->end1);
  noteElement(d, c->end2);
  const int32_t pos = addL3Interface(*dev, "newint", -1);
  if (pos < 0) return kConnectorPropertiesFailed;
  L3Interface* iface = dev->interfaces[size_t(pos)];
  if (!attachL3InterfaceToNetwork(*iface, net) || !setConnectorL3Interface(d, slot, iface)) {
    destroyL3Interface(iface);
    return kConnectorPropertiesFailed;
  }
  return kConnectorPropertiesApplied;
}

ElementProperties elementPropertiesOf(const Element& e) {
  ElementProperties v;
  v.name = e.name;
  v.namePosition = e.namePosition;
  v.l3Kind = e.l3.kind;
  v.showText = e.hasText && !e.text.empty();
  v.text = e.hasText ? e.text : std::string();
  const Vec3& o = e.textOffset;
  const Vec3& r = e.textRotation;
  v.offset[0] = o.x, v.offset[1] = o.y, v.offset[2] = o.z;
  v.rotation[0] = r.x, v.rotation[1] = r.y, v.rotation[2] = r.z;
  return v;
}
