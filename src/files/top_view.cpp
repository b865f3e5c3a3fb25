#include "files/top_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <new>

#include "common/address.h"
#include "diagram/connector_geometry.h"
#include "diagram/connector_labels.h"
#include "diagram/element_ops.h"
#include "webgl/image_data.h"

const char* const kTopViewFixedNames[] = {
    "kind",  "name",    "label", "x",      "y",          "width",   "height", "layer",
    "library", "mesh",  "type",  "colour", "stroke width", "shape_type", "id", "placeholders",
    "tooltip", "link"};
const int32_t kTopViewFixedNameCount =
    int32_t(sizeof kTopViewFixedNames / sizeof kTopViewFixedNames[0]);

namespace {

constexpr const char* kLayerNames[kLayerCount] = {"Background", "Group 1", "Group 2", "Group 3",
                                                  "Group 4"};
constexpr const char* kTypeNames[kConnectorTypeCount] = {"Line", "Lightning", "Arrow",
                                                         "D Arrow"};
// A port name stands this far past the point where its connector leaves the element's box.
constexpr double kPortGap = 10;

double finite(double v) { return std::isfinite(v) ? v : 0; }

uint8_t channel(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

bool reserved(const std::string& name) {
  static const std::vector<std::string> names(kTopViewFixedNames,
                                              kTopViewFixedNames + kTopViewFixedNameCount);
  for (const std::string& r : names)
    if (name == r) return true;
  return false;
}

bool taken(const std::vector<TopViewProperty>& list, const std::string& name) {
  if (reserved(name)) return true;
  for (const TopViewProperty& p : list)
    if (p.name == name) return true;
  return false;
}

// Adds name = value, the name made unique with " 2", " 3"... when it is taken.
void addProperty(std::vector<TopViewProperty>& list, const std::string& name,
                 std::string value) {
  std::string unique = name;
  for (int32_t n = 2; taken(list, unique); ++n) unique = name + " " + std::to_string(n);
  list.push_back({unique, std::move(value)});
}

void addDataFields(std::vector<TopViewProperty>& list, const DataDef& data) {
  for (int32_t i = 0; i < data.count(); ++i) {
    std::string value;
    if (!fieldValueText(data, i, value)) continue;
    addProperty(list, fieldLabel(data, i), std::move(value));
  }
}

std::string ipv4Text(const uint8_t addr[4], int32_t mask) {
  char text[32];
  formatIPv4(addr, mask, text, sizeof text);
  return text;
}

std::string ipv6Text(const uint16_t groups[8], int32_t prefix) {
  char text[64];
  formatIPv6(groups, prefix, text, sizeof text);
  return text;
}

void appendList(std::string& list, const std::string& item) {
  if (!list.empty()) list += ", ";
  list += item;
}

void addAddresses(std::vector<TopViewProperty>& list, const std::vector<L3Addr4>& v4,
                  const std::vector<L3Addr6>& v6, const char* name4, const char* name6) {
  std::string a, b;
  for (const L3Addr4& x : v4) appendList(a, ipv4Text(x.addr, x.mask));
  for (const L3Addr6& x : v6) appendList(b, ipv6Text(x.groups, x.prefix));
  addProperty(list, name4, a);
  addProperty(list, name6, b);
}

void addElementLayer3(std::vector<TopViewProperty>& list, const ElementL3& l3) {
  if (l3.kind == kL3KindDevice && l3.device) {
    const L3Device& dev = *l3.device;
    addProperty(list, "Device type", "L3 Device");
    addProperty(list, "Device name", dev.name);
    addProperty(list, "Management IPv4", ipv4Text(dev.mgmtIPv4, -1));
    addProperty(list, "Management IPv6", ipv6Text(dev.mgmtIPv6, -1));
    std::vector<L3Addr4> v4;
    std::vector<L3Addr6> v6;
    for (const L3Interface* i : dev.interfaces) {
      if (!i) continue;
      v4.insert(v4.end(), i->ipv4.begin(), i->ipv4.end());
      v6.insert(v6.end(), i->ipv6.begin(), i->ipv6.end());
    }
    addAddresses(list, v4, v6, "IPv4 addresses", "IPv6 addresses");
  } else if (l3.kind == kL3KindNetwork && l3.network) {
    addProperty(list, "Device type", "L3 Network");
    addAddresses(list, l3.network->ipv4, l3.network->ipv6, "IPv4 networks", "IPv6 networks");
  } else {
    addProperty(list, "Device type", "Unspecified");
  }
}

void addConnectorLayer3(std::vector<TopViewProperty>& list, const L3Interface* iface) {
  if (!iface) return;
  addProperty(list, "Connector type", "L3 Interface");
  addProperty(list, "Interface", iface->name);
  addAddresses(list, iface->ipv4, iface->ipv6, "IPv4 addresses", "IPv6 addresses");
}

const TopViewMesh* meshOf(const TopViewLibraries& libs, MeshRef ref, const TopViewLibrary** lib) {
  const int32_t l = meshRefLibrary(ref), m = meshRefEntry(ref);
  const TopViewLibrary* library = nullptr;
  if (l == kSnmpMeshLibrary) library = &libs.snmp;
  else if (size_t(l) < libs.diagram.size()) library = &libs.diagram[size_t(l)];
  *lib = library;
  if (!library || size_t(m) >= library->meshes.size()) return nullptr;
  return &library->meshes[size_t(m)];
}

// Page coordinates before the drawing is moved to its margin: x to the right, z up the page.
TopViewPoint raw(double x, double z) { return {finite(x) * kTopViewScale, -finite(z) * kTopViewScale}; }

// The box the element's body covers on the floor: its bounds as the body is drawn (scaled,
// turned, moved; elementPointInWorld), which is the middle of the bounds carried there and
// each half-extent turned, their x and z parts added up.
void footprint(const Element& e, TopViewNode& n) {
  const Vec3 lo = e.boundsMin, hi = e.boundsMax;
  const Vec3 middle{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  double mx = 0, mz = 0, hx = 0, hz = 0;
  const Vec3 halves[3] = {{(hi.x - lo.x) / 2 * e.scale.x, 0, 0},
                          {0, (hi.y - lo.y) / 2 * e.scale.y, 0},
                          {0, 0, (hi.z - lo.z) / 2 * e.scale.z}};
  if (e.rotation.x == 0 && e.rotation.z == 0) {
    // Turned about y alone (what the tools do): a node turns its children by turnXZ(v, -y),
    // x' = x c - z s, z' = x s + z c; the height stays out of the floor's box.
    const Vec3 u = e.rotation.y == 0 ? Vec3{1, 0, 0} : turnXZ({1, 0, 0}, -double(e.rotation.y));
    const double c = u.x, s = u.z;
    const double ox = double(middle.x) * e.scale.x, oz = double(middle.z) * e.scale.z;
    mx = e.position.x + ox * c - oz * s;
    mz = e.position.z + ox * s + oz * c;
    const double a = std::abs(double(halves[0].x)), b = std::abs(double(halves[2].z));
    hx = a * std::abs(c) + b * std::abs(s);
    hz = a * std::abs(s) + b * std::abs(c);
  } else {
    const Vec3 mid = elementPointInWorld(e, middle);
    mx = mid.x, mz = mid.z;
    for (const Vec3& h : halves) {
      const Vec3 t = turnAsNode(h, e.rotation);
      hx += std::abs(double(t.x));
      hz += std::abs(double(t.z));
    }
  }
  const TopViewPoint c = raw(mx, mz);
  double x0 = c.x - hx * kTopViewScale, x1 = c.x + hx * kTopViewScale;
  double y0 = c.y - hz * kTopViewScale, y1 = c.y + hz * kTopViewScale;
  if (!(x1 >= x0) || !(y1 >= y0)) {  // bounds that give no box: a point at the position
    const TopViewPoint p = raw(e.position.x, e.position.z);
    x0 = x1 = p.x, y0 = y1 = p.y;
  }
  const double w = std::max(x1 - x0, kTopViewMinSize), h = std::max(y1 - y0, kTopViewMinSize);
  n.x = (x0 + x1 - w) / 2;
  n.y = (y0 + y1 - h) / 2;
  n.width = w;
  n.height = h;
}

struct Extent {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};

// Roughly the room a name takes below its box, so that the page holds it.
void addLabelRoom(Extent& ex, const TopViewNode& n) {
  if (n.name.empty()) return;
  const double half = double(n.name.size()) * kTopViewLabelSize * 0.3;
  const double cx = n.x + n.width / 2;
  ex.add(cx - half, n.y + n.height + kTopViewLabelSize * 1.5);
  ex.add(cx + half, n.y + n.height);
}

bool opaque(const TextureRecord& t, size_t pixel) {
  if (t.format == TF_A8R8G8B8) return t.pixels[pixel * 4 + 3] != 0;
  return (t.pixels[pixel * 2 + 1] & 0x80) != 0;  // A1R5G5B5
}

// The thumbnail without the see-through margin around the mesh, so that the mesh fills the
// element's box. Formats without alpha, and pictures with nothing to see, stay whole.
TextureRecord croppedToContent(const TextureRecord& t) {
  if (!textureRecordValid(t) || (t.format != TF_A8R8G8B8 && t.format != TF_A1R5G5B5)) return t;
  uint32_t x0 = t.width, y0 = t.height, x1 = 0, y1 = 0;
  for (uint32_t y = 0; y < t.height; ++y)
    for (uint32_t x = 0; x < t.width; ++x)
      if (opaque(t, size_t(y) * t.width + x)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  if (x0 >= x1 || y0 >= y1) return t;
  const size_t bpp = textureBytesPerPixel(t.format);
  TextureRecord out;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.format = t.format;
  out.pixels.reserve(size_t(out.width) * out.height * bpp);
  for (uint32_t y = y0; y < y1; ++y) {
    const auto row = t.pixels.begin() + std::ptrdiff_t((size_t(y) * t.width + x0) * bpp);
    out.pixels.insert(out.pixels.end(), row, row + std::ptrdiff_t(out.width * bpp));
  }
  return out;
}

int32_t pictureOf(const TopViewMesh* mesh, MeshRef ref, std::map<MeshRef, int32_t>& known,
                  std::vector<TopViewPicture>& pictures) {
  const auto it = known.find(ref);
  if (it != known.end()) return it->second;
  int32_t index = -1;
  std::vector<uint8_t> png;
  const TextureRecord picture = mesh ? croppedToContent(mesh->thumbnail) : TextureRecord{};
  if (mesh && encodeTexturePng(picture, png)) {
    TopViewPicture p;
    appendBase64(p.base64, png.data(), png.size());
    p.width = picture.width;
    p.height = picture.height;
    index = int32_t(pictures.size());
    pictures.push_back(std::move(p));
  }
  known[ref] = index;
  return index;
}

void build(const Diagram& d, const TopViewLibraries& libs, bool withProperties, TopView& out) {
  Extent ex;
  std::map<MeshRef, int32_t> known;
  std::vector<int32_t> nodeOfSlot(d.elements.size(), -1);
  out.nodes.reserve(d.elements.size());
  out.edges.reserve(d.connectors.size());
  for (size_t s = 0; s < d.elements.size(); ++s) {
    const Element& e = *d.elements[s];
    if (!e.inUse) continue;
    TopViewNode n;
    n.slot = int32_t(s);
    footprint(e, n);
    n.layer = std::clamp(e.layer, 0, kLayerCount - 1);
    for (int i = 0; i < 3; ++i) n.colour[i] = channel(e.colour[i]);
    n.name = e.name;
    const TopViewLibrary* lib = nullptr;
    const TopViewMesh* mesh = meshOf(libs, e.meshRef, &lib);
    if (lib) n.library = lib->name;
    if (mesh) n.mesh = mesh->name;
    n.picture = pictureOf(mesh, e.meshRef, known, out.pictures);
    if (withProperties) {
      n.properties.reserve(size_t(e.data.count()) + 6);
      addDataFields(n.properties, e.data);
      addElementLayer3(n.properties, e.l3);
    }
    ex.add(n.x, n.y);
    ex.add(n.x + n.width, n.y + n.height);
    addLabelRoom(ex, n);
    nodeOfSlot[s] = int32_t(out.nodes.size());
    out.nodes.push_back(std::move(n));
  }
  for (size_t s = 0; s < d.connectors.size(); ++s) {
    const Connector& c = *d.connectors[s];
    if (!c.inUse) continue;
    TopViewEdge g;
    g.slot = int32_t(s);
    Vec3 a;
    if (connectorAnchor(d, c, 1, a)) {
      g.source = nodeOfSlot[size_t(c.end1)];
      g.path.push_back(raw(a.x, a.z));
    }
    for (int32_t i = 0; i < std::clamp(c.pointCount, 0, kMaxConnectorPoints); ++i)
      g.path.push_back(raw(c.points[i].x, c.points[i].z));
    if (connectorAnchor(d, c, 2, a)) {
      g.target = nodeOfSlot[size_t(c.end2)];
      g.path.push_back(raw(a.x, a.z));
    }
    if (g.path.size() < 2) continue;  // nothing to draw
    g.type = std::clamp(c.type, 0, kConnectorTypeCount - 1);
    g.layer = std::clamp(c.layer, 0, kLayerCount - 1);
    for (int i = 0; i < 3; ++i) g.colour[i] = channel(c.colour[i]);
    g.strokeWidth = std::isfinite(c.width) ? std::clamp(double(c.width) * 4, 1.0, 16.0) : 2.0;
    // The port names the diagram shows at the connector's ends.
    const char* portA = connectorEndText(c, kEndLabelFieldA);
    const char* portB = connectorEndText(c, kEndLabelFieldB);
    g.portA = portA ? portA : "";
    g.portB = portB ? portB : "";
    if (withProperties) {
      addDataFields(g.properties, c.data);
      addConnectorLayer3(g.properties, c.l3Interface);
    }
    for (const TopViewPoint& p : g.path) ex.add(p.x, p.y);
    out.edges.push_back(std::move(g));
  }
  if (out.nodes.empty() && out.edges.empty()) ex = Extent{0, 0, 0, 0};
  const double dx = kTopViewMargin - ex.x0, dy = kTopViewMargin - ex.y0;
  for (TopViewNode& n : out.nodes) n.x += dx, n.y += dy;
  for (TopViewEdge& g : out.edges)
    for (TopViewPoint& p : g.path) p.x += dx, p.y += dy;
  out.width = std::ceil(ex.x1 - ex.x0 + 2 * kTopViewMargin);
  out.height = std::ceil(ex.y1 - ex.y0 + 2 * kTopViewMargin);
}

bool inside(const TopViewNode& n, TopViewPoint p) {
  return p.x >= n.x && p.x <= n.x + n.width && p.y >= n.y && p.y <= n.y + n.height;
}

// Where the segment from a (inside the box) to b (outside) crosses the box's edge.
TopViewPoint exitPoint(const TopViewNode& n, TopViewPoint a, TopViewPoint b) {
  double t = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx > 0) t = std::min(t, (n.x + n.width - a.x) / dx);
  if (dx < 0) t = std::min(t, (n.x - a.x) / dx);
  if (dy > 0) t = std::min(t, (n.y + n.height - a.y) / dy);
  if (dy < 0) t = std::min(t, (n.y - a.y) / dy);
  t = std::clamp(t, 0.0, 1.0);
  return {a.x + dx * t, a.y + dy * t};
}

}  // namespace

const char* topViewLayerName(int32_t layer) {
  return kLayerNames[std::clamp(layer, 0, kLayerCount - 1)];
}

const char* topViewTypeName(int32_t type) {
  return kTypeNames[std::clamp(type, 0, kConnectorTypeCount - 1)];
}

bool topViewArrowAtStart(int32_t type) { return type == kConnectorDArrow; }
bool topViewArrowAtEnd(int32_t type) { return type == kConnectorArrow || type == kConnectorDArrow; }
bool topViewDashed(int32_t type) { return type == kConnectorLightning; }

std::string topViewColour(const uint8_t rgb[3]) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(7, '#');
  for (int i = 0; i < 3; ++i) {
    text[size_t(1 + 2 * i)] = digits[rgb[i] >> 4];
    text[size_t(2 + 2 * i)] = digits[rgb[i] & 15];
  }
  return text;
}

bool buildTopView(const Diagram& d, const TopViewLibraries& libs, TopView& out,
                  bool withProperties) {
  out = TopView{};
  try {
    build(d, libs, withProperties, out);
    return true;
  } catch (const std::bad_alloc&) {
    out = TopView{};
    return false;
  }
}

std::vector<TopViewPoint> topViewVisiblePath(const TopView& v, const TopViewEdge& e) {
  std::vector<TopViewPoint> p;
  topViewVisiblePath(v, e, p);
  return p;
}

void topViewVisiblePath(const TopView& v, const TopViewEdge& e, std::vector<TopViewPoint>& p) {
  p = e.path;
  for (int end = 0; end < 2; ++end) {
    const int32_t node = end ? e.target : e.source;
    if (node < 0 || size_t(node) >= v.nodes.size() || p.size() < 2) continue;
    const TopViewNode& box = v.nodes[size_t(node)];
    if (end) std::reverse(p.begin(), p.end());
    size_t k = 0;
    while (k < p.size() && inside(box, p[k])) ++k;
    if (k > 0 && k < p.size()) {  // leaves the box between points k - 1 and k
      const TopViewPoint cross = exitPoint(box, p[k - 1], p[k]);
      p.erase(p.begin(), p.begin() + std::ptrdiff_t(k - 1));
      p[0] = cross;
    }
    if (end) std::reverse(p.begin(), p.end());
  }
}

TopViewPoint topViewPortPoint(const TopView& v, const TopViewEdge& e, bool lastEnd) {
  std::vector<TopViewPoint> p = topViewVisiblePath(v, e);
  if (lastEnd) std::reverse(p.begin(), p.end());
  if (p.size() < 2) return p.empty() ? TopViewPoint{} : p[0];
  const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y, len = std::hypot(dx, dy);
  if (len == 0) return p[0];
  double gap = kPortGap;
  // Leaving an element downwards, the path first passes the element's name.
  const int32_t node = lastEnd ? e.target : e.source;
  if (node >= 0 && size_t(node) < v.nodes.size() && dy > 0) {
    const TopViewNode& n = v.nodes[size_t(node)];
    if (!n.name.empty() && std::abs(p[0].y - (n.y + n.height)) < 0.5)
      gap += kTopViewLabelSize * 1.5 * len / dy;
  }
  const double step = std::min(gap, len / 2);
  return {p[0].x + dx / len * step, p[0].y + dy / len * step};
}

void appendTopViewNumber(std::string& out, double v) {
  if (!std::isfinite(v) || std::abs(v) > 1e15) v = 0;
  long long hundredths = std::llround(v * 100);
  if (hundredths < 0) {
    out += '-';
    hundredths = -hundredths;
  }
  char text[32];
  char* end = text + sizeof text;
  char* p = end;
  const int frac = int(hundredths % 100);
  if (frac) {
    if (frac % 10) *--p = char('0' + frac % 10);
    *--p = char('0' + frac / 10);
    *--p = '.';
  }
  long long whole = hundredths / 100;
  do {
    *--p = char('0' + whole % 10);
    whole /= 10;
  } while (whole);
  out.append(p, size_t(end - p));
}

void appendTopViewNumber(std::string& out, const char* name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  appendTopViewNumber(out, v);
  out += '"';
}

void appendTopViewBox(std::string& out, double x, double y, double width, double height) {
  appendTopViewNumber(out, "x", x);
  appendTopViewNumber(out, "y", y);
  appendTopViewNumber(out, "width", width);
  appendTopViewNumber(out, "height", height);
}
