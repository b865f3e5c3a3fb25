#include "discovery/drawn_diagram.h"

#include <cmath>

#include "discovery/discovery_records.h"

namespace drawn {

namespace {

const Element* live(const Diagram& d, int32_t slot) {
  if (slot < 0 || size_t(slot) >= d.elements.size()) return nullptr;
  const Element* e = d.elements[size_t(slot)].get();
  return e->inUse ? e : nullptr;
}

std::string nameOf(const Diagram& d, int32_t slot) {
  const Element* e = live(d, slot);
  return e ? e->name : "?";
}

}  // namespace

std::vector<int32_t> liveSlots(const Diagram& d, bool elements) {
  std::vector<int32_t> out;
  const size_t n = elements ? d.elements.size() : d.connectors.size();
  for (size_t s = 0; s < n; ++s)
    if (elements ? d.elements[s]->inUse : d.connectors[s]->inUse) out.push_back(int32_t(s));
  return out;
}

std::vector<std::string> names(const Diagram& d) {
  std::vector<std::string> out;
  for (int32_t s : liveSlots(d)) out.push_back(d.elements[size_t(s)]->name);
  return out;
}

std::vector<std::string> devices(const Diagram& d) {
  std::vector<std::string> out;
  for (int32_t s : liveSlots(d))
    if (const L3Device* dev = d.elements[size_t(s)]->l3.device)
      out.push_back(records::deviceText(*dev));
  return out;
}

std::vector<std::string> networks(const Diagram& d) {
  std::vector<std::string> out;
  for (int32_t s : liveSlots(d))
    if (const L3Network* net = d.elements[size_t(s)]->l3.network)
      out.push_back(records::networkText(*net));
  return out;
}

std::vector<std::string> lines(const Diagram& d) {
  std::vector<std::string> out;
  for (int32_t slot : liveSlots(d, false)) {
    const Connector* c = d.connectors[size_t(slot)].get();
    const L3Interface* iface = c->l3Interface;
    std::string text = nameOf(d, c->end1) + " -" + (iface ? iface->name : "") + "-> " +
                       nameOf(d, c->end2);
    if (iface) {
      const Element* dev = live(d, c->end1);
      const Element* net = live(d, c->end2);
      const bool own = dev && net && iface->device && iface->device == dev->l3.device &&
                       iface->network && iface->network == net->l3.network &&
                       iface->carrierId == c->id;
      if (!own) text += " (not its own)";
    } else {
      text += " -";
    }
    out.push_back(text);
  }
  return out;
}

bool between(Vec3 p, Vec3 a, Vec3 b) {
  const double dx = double(b.x) - a.x, dz = double(b.z) - a.z, len = std::hypot(dx, dz);
  if (len == 0) return std::hypot(double(p.x) - a.x, double(p.z) - a.z) < 0.01;
  const double along = ((double(p.x) - a.x) * dx + (double(p.z) - a.z) * dz) / len;
  const double across = ((double(p.z) - a.z) * dx - (double(p.x) - a.x) * dz) / len;
  return std::abs(across) < 0.01 && along > 0 && along < len;
}

}  // namespace drawn
