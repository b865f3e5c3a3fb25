#include "discovery/discovery_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <unordered_map>

#include "common/address.h"
#include "discovery/layout_space.h"
#include "discovery/layout_work.h"

using namespace layout_work;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFan = 2 * kPi / 3;  // the children of a network spread over 120 degrees
constexpr int kShortestRow = 3;       // a chain turns back after at least this many steps

float labelRadius(size_t characters) {
  return 0.5f * kLabelCharWidth * float(std::min<size_t>(characters, 127));
}

// The drawn networks of each drawn device (each once, in the order of its interfaces), and
// the footprints of what is drawn.
void gather(Work& w) {
  std::unordered_map<const L3Network*, int32_t> index;
  for (size_t i = 0; i < w.networks.size(); ++i) index.emplace(w.networks[i], int32_t(i));
  w.nodes.assign(w.networks.size(), LayoutNode{});
  for (size_t n = 0; n < w.networks.size(); ++n) {
    char name[64] = "";
    const L3Network& net = *w.networks[n];
    if (!net.ipv4.empty()) formatIPv4(net.ipv4[0].addr, net.ipv4[0].mask, name, sizeof name);
    w.nodes[n].footprint = std::max(w.sizes.networkRadius, labelRadius(std::strlen(name)));
  }
  w.deviceNets.assign(w.devices.size(), {});
  w.deviceRadius.assign(w.devices.size(), 0);
  w.ringMembers.assign(w.networks.size(), {});
  w.hubs.assign(w.networks.size(), {});
  for (size_t d = 0; d < w.devices.size(); ++d) {
    if (!w.drawDevice[d]) continue;
    w.deviceRadius[d] = std::max(w.sizes.deviceRadius, labelRadius(w.devices[d]->name.size()));
    std::vector<int32_t>& nets = w.deviceNets[d];
    for (const L3Interface* iface : w.devices[d]->interfaces) {
      auto it = index.find(iface->network);
      if (it != index.end() && w.drawnNet(it->second) && !contains(nets, it->second))
        nets.push_back(it->second);
    }
    for (int32_t n : nets) (nets.size() == 1 ? w.ringMembers : w.hubs)[size_t(n)].push_back(int32_t(d));
  }
}

// Two drawn networks are joined when a drawn device has interfaces on both.
void joinNetworks(Work& w) {
  for (size_t a = 0; a < w.networks.size(); ++a)
    for (int32_t d : w.hubs[a])
      for (int32_t b : w.deviceNets[size_t(d)]) {
        if (b == int32_t(a) || contains(w.nodes[a].neighbours, b)) continue;
        w.nodes[a].neighbours.push_back(b);
        w.nodes[size_t(b)].neighbours.push_back(int32_t(a));
      }
}

// Breadth-first from each drawn network not reached yet, level by level; a node's parent is
// its lowest-numbered neighbour one hop nearer. Returns the roots in order.
std::vector<int32_t> searchTrees(Work& w) {
  std::vector<LayoutNode>& nodes = w.nodes;
  std::vector<int32_t> roots;
  for (size_t r = 0; r < nodes.size(); ++r) {
    if (!w.drawnNet(int32_t(r)) || nodes[r].done) continue;
    roots.push_back(int32_t(r));
    nodes[r].distance = 0;
    nodes[r].done = 1;
    std::vector<int32_t> level{int32_t(r)}, next;
    while (!level.empty()) {
      std::sort(level.begin(), level.end());
      next.clear();
      for (int32_t c : level)
        for (int32_t n : nodes[size_t(c)].neighbours) {
          LayoutNode& nb = nodes[size_t(n)];
          if (nb.done) continue;
          nb.done = 1;
          nb.distance = nodes[size_t(c)].distance + 1;
          nb.parent = c;
          next.push_back(n);
        }
      level.swap(next);
    }
  }
  return roots;
}

void keepTreeEdges(std::vector<LayoutNode>& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    std::erase_if(nodes[i].neighbours, [&](int32_t n) {
      return n != nodes[i].parent && nodes[size_t(n)].parent != int32_t(i);
    });
  }
}

// A network's footprint with room for its rings: each line to a device of several networks
// keeps about two places of every ring free.
void planRings(Work& w) {
  w.extent.assign(w.networks.size(), 0);
  for (size_t n = 0; n < w.networks.size(); ++n) {
    const size_t members = w.ringMembers[n].size();
    w.extent[n] = w.nodes[n].footprint;
    if (members == 0) continue;
    const float r = largestRadius(w, w.ringMembers[n]);
    const int blocked = 2 * int(w.hubs[n].size());
    size_t placed = 0;
    int j = 0;
    for (;; ++j) {
      placed += size_t(std::max(1, ringCapacity(ringRadius(w, int32_t(n), r, j), r) - blocked));
      if (placed >= members) break;
    }
    w.extent[n] = ringRadius(w, int32_t(n), r, j) + r;
  }
}

// How far apart a network and its child stand: their rings kept apart, with room between
// them for the devices joining the two.
float edgeLength(const Work& w, int32_t a, int32_t b) {
  float link = 0;
  for (int32_t d : w.hubs[size_t(a)])
    if (contains(w.deviceNets[size_t(d)], b)) link = std::max(link, w.deviceRadius[size_t(d)]);
  const float rings = w.extent[size_t(a)] + w.extent[size_t(b)];
  return (link > 0 ? rings + 2 * (link + kLayoutGap) : rings + kLayoutGap) + kSlack;
}

// Whether network n at (x, z) keeps its rings clear of those of the networks placed so far.
bool clearOfPlaced(const Work& w, const std::vector<int32_t>& placed, int32_t n, double x,
                   double z) {
  for (int32_t q : placed) {
    const LayoutPoint& p = w.nodes[size_t(q)].position;
    const double dx = p.x - x, dz = p.z - z;
    const double reach = w.extent[size_t(q)] + w.extent[size_t(n)] + kLayoutGap;
    if (dx * dx + dz * dz < reach * reach) return false;
  }
  return true;
}

// The number of single-child steps from node n on.
int chainSteps(const std::vector<LayoutNode>& nodes, int32_t n) {
  int steps = 0;
  for (;;) {
    const LayoutNode& node = nodes[size_t(n)];
    int32_t only = -1, children = 0;
    for (int32_t c : node.neighbours)
      if (c != node.parent) {
        only = c;
        ++children;
      }
    if (children != 1) return steps;
    ++steps;
    n = only;
  }
}

// Puts the child c of node n along (u, v) as near as its rings allow, and notes its walk.
void placeChild(Work& w, std::vector<int32_t>& placed, int32_t n, int32_t c, double u, double v,
                const Walk& walk) {
  const LayoutPoint& from = w.nodes[size_t(n)].position;
  double length = edgeLength(w, n, c);
  const double step = std::max<double>(0.5, w.extent[size_t(c)]);
  // Further out until clear: beyond everything placed it always is.
  for (int tries = 0; tries < 100000; ++tries, length += step)
    if (clearOfPlaced(w, placed, c, from.x + length * u, from.z + length * v)) break;
  w.nodes[size_t(c)].position =
      LayoutPoint{float(from.x + length * u), kLayoutHeight, float(from.z + length * v)};
  placed.push_back(c);
  w.walks[size_t(c)] = walk;
  w.walks[size_t(c)].e = u;
  w.walks[size_t(c)].f = v;
}

// One tree, its root at the origin, breadth-first.
void placeTree(Work& w, int32_t root, std::vector<int32_t>& placed) {
  w.nodes[size_t(root)].position = LayoutPoint{0, kLayoutHeight, 0};
  placed.push_back(root);
  std::vector<int32_t> queue{root};
  for (size_t q = 0; q < queue.size(); ++q) {
    const int32_t n = queue[q];
    std::vector<int32_t> children;
    for (int32_t c : w.nodes[size_t(n)].neighbours)
      if (c != w.nodes[size_t(n)].parent) children.push_back(c);
    const size_t m = children.size();
    const Walk& at = w.walks[size_t(n)];
    for (size_t k = 0; k < m; ++k) {
      Walk next;
      double u, v;
      if (n == root) {  // all around, the first to the right
        const double a = double(k) * 2 * kPi / double(m);
        u = std::cos(a);
        v = std::sin(a);
      } else if (m > 1) {  // over 120 degrees around the way here
        const double o = -kFan / 2 + kFan * double(k) / double(m - 1);
        u = at.e * std::cos(o) - at.f * std::sin(o);
        v = at.e * std::sin(o) + at.f * std::cos(o);
      } else {  // a chain: rows that turn back
        Walk chain = at;
        if (chain.rowLength == 0)
          chain.rowLength = std::max(kShortestRow, int(std::ceil(std::sqrt(chainSteps(w.nodes, n)))));
        next = chain;
        if (chain.turning) {
          u = -chain.rowE;
          v = -chain.rowF;
          next.turning = false;
          next.run = 1;
          next.side = -chain.side;
        } else if (chain.run >= chain.rowLength) {
          u = -chain.side * chain.f;
          v = chain.side * chain.e;
          next.turning = true;
          next.rowE = chain.e;
          next.rowF = chain.f;
        } else {
          u = chain.e;
          v = chain.f;
          next.run = chain.run + 1;
        }
      }
      placeChild(w, placed, n, children[k], u, v, next);
      queue.push_back(children[k]);
    }
  }
}

// The trees side by side along +x, the first with its root at (rootX, 0).
void placeNetworks(Work& w, const std::vector<int32_t>& roots, float rootX) {
  w.walks.assign(w.networks.size(), Walk{});
  float cursor = rootX;
  for (size_t t = 0; t < roots.size(); ++t) {
    std::vector<int32_t> placed;
    placeTree(w, roots[t], placed);
    float minX = INFINITY, maxX = -INFINITY;
    for (int32_t n : placed) {
      minX = std::min(minX, w.nodes[size_t(n)].position.x - w.extent[size_t(n)]);
      maxX = std::max(maxX, w.nodes[size_t(n)].position.x + w.extent[size_t(n)]);
    }
    const float dx = t == 0 ? rootX : cursor - minX;
    for (int32_t n : placed) w.nodes[size_t(n)].position.x += dx;
    cursor = maxX + dx + 2 * kLayoutGap;
  }
}

}  // namespace

namespace layout_work {

// The first ring keeps this much more off its network: a device in front of the network shows
// its name label (above it) over the network's shape unless it stands a little further out.
constexpr float kLabelRoom = 0.3f;

bool contains(const std::vector<int32_t>& v, int32_t x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

float largestRadius(const Work& w, const std::vector<int32_t>& devices) {
  float r = 0;
  for (int32_t d : devices) r = std::max(r, w.deviceRadius[size_t(d)]);
  return r;
}

float ringRadius(const Work& w, int32_t n, float r, int j) {
  return w.nodes[size_t(n)].footprint + kLayoutGap + kLabelRoom + r + kSlack +
         float(j) * (2 * r + kLayoutGap + kSlack);
}

int ringCapacity(float radius, float r) {
  const double half = (2 * r + kLayoutGap + kSlack) / (2 * double(radius));
  if (half >= 1) return 1;
  return std::max(1, int(std::floor(kPi / std::asin(half))));
}

}  // namespace layout_work

bool layoutDiscovery(const std::vector<L3Device*>& devices,
                     const std::vector<L3Network*>& networks,
                     const std::vector<uint8_t>& drawDevice,
                     const std::vector<uint8_t>& drawNetwork, float rootX, DiscoveryLayout& out,
                     const LayoutSizes& sizes) {
  out = DiscoveryLayout{};
  if (drawDevice.size() != devices.size() || drawNetwork.size() != networks.size()) return false;
  try {
    Work w{devices, networks, drawDevice, drawNetwork, sizes, {}, {}, {}, {}, {}, {}, {}, {}};
    gather(w);
    joinNetworks(w);
    const std::vector<int32_t> roots = searchTrees(w);
    keepTreeEdges(w.nodes);
    planRings(w);
    for (LayoutNode& n : w.nodes) n.position = LayoutPoint{rootX, kLayoutHeight, 0};
    placeNetworks(w, roots, rootX);

    float largest = 0;
    for (size_t n = 0; n < networks.size(); ++n)
      if (drawNetwork[n]) largest = std::max(largest, w.nodes[n].footprint);
    for (float r : w.deviceRadius) largest = std::max(largest, r);
    LayoutSpace space(kLayoutGap, largest);
    for (size_t n = 0; n < networks.size(); ++n)
      if (drawNetwork[n])
        space.add(w.nodes[n].position.x, w.nodes[n].position.z, w.nodes[n].footprint);
    w.points.assign(devices.size(), LayoutPoint{rootX, kLayoutHeight, 0});
    placeHubs(w, space);
    placeRings(w, space);
    placeLoose(w, space, rootX);

    out.nodes.swap(w.nodes);
    out.devices.swap(w.points);
    out.deviceFootprints.swap(w.deviceRadius);
  } catch (const std::bad_alloc&) {
    out = DiscoveryLayout{};
    return false;
  }
  return true;
}
