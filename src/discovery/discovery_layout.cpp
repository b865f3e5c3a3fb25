#include "discovery/discovery_layout.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <unordered_map>

namespace {

bool contains(const std::vector<int32_t>& v, int32_t x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Networks are joined when one device has interfaces on both.
void joinNetworks(const std::vector<L3Network*>& networks,
                  const std::unordered_map<const L3Network*, int32_t>& index,
                  std::vector<LayoutNode>& nodes) {
  for (size_t a = 0; a < networks.size(); ++a) {
    for (const L3Interface* iface : networks[a]->interfaces) {
      if (!iface->device) continue;
      for (const L3Interface* other : iface->device->interfaces) {
        auto it = index.find(other->network);
        if (it == index.end()) continue;
        const int32_t b = it->second;
        if (b == int32_t(a) || contains(nodes[a].neighbours, b)) continue;
        nodes[a].neighbours.push_back(b);
        nodes[size_t(b)].neighbours.push_back(int32_t(a));
      }
    }
  }
}

// Shortest hop counts from node 0; the node taken next is the nearest one not done, the
// lowest index on ties.
void searchFromRoot(std::vector<LayoutNode>& nodes) {
  if (nodes.empty()) return;
  nodes[0].distance = 0;
  int32_t current = 0;
  while (current >= 0) {
    LayoutNode& c = nodes[size_t(current)];
    for (int32_t n : c.neighbours) {
      LayoutNode& nb = nodes[size_t(n)];
      if (!nb.done && nb.distance > c.distance + 1) {
        nb.distance = c.distance + 1;
        nb.parent = current;
      }
    }
    c.done = 1;
    current = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const LayoutNode& n = nodes[i];
      if (n.done || n.distance >= kLayoutNoPath) continue;
      if (current < 0 || n.distance < nodes[size_t(current)].distance) current = int32_t(i);
    }
  }
}

void keepTreeEdges(std::vector<LayoutNode>& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    std::erase_if(nodes[i].neighbours, [&](int32_t n) {
      return n != nodes[i].parent && nodes[size_t(n)].parent != int32_t(i);
    });
  }
}

struct Heading {
  int32_t node;
  float e, f;  // the unit direction (x, z) that led to the node
};

void place(std::vector<LayoutNode>& nodes, float rootX) {
  if (nodes.empty()) return;
  const double pi = std::numbers::pi;
  nodes[0].position = LayoutPoint{rootX, kLayoutHeight, 0};
  std::vector<Heading> queue;
  const LayoutNode& root = nodes[0];
  const size_t n = root.neighbours.size();
  for (size_t k = 0; k < n; ++k) {
    const double a = double(k) * 2 * pi / double(n) + pi / 2;
    const float e = float(std::cos(a)), f = float(std::sin(a));
    const int32_t child = root.neighbours[k];
    nodes[size_t(child)].position =
        LayoutPoint{root.position.x + kLayoutStep * e, kLayoutHeight, root.position.z + kLayoutStep * f};
    queue.push_back(Heading{child, e, f});
  }
  for (size_t q = 0; q < queue.size(); ++q) {
    const Heading h = queue[q];
    const LayoutNode& node = nodes[size_t(h.node)];
    const size_t count = node.neighbours.size();
    for (size_t k = 0; k < count; ++k) {
      const int32_t child = node.neighbours[k];
      if (child == node.parent) continue;
      const double o = double(k) * (2 * pi / 3) / double(count) - pi / 3;
      const float u = float(h.e * std::cos(o) - h.f * std::sin(o));
      const float v = float(h.e * std::sin(o) + h.f * std::cos(o));
      nodes[size_t(child)].position = LayoutPoint{node.position.x + kLayoutStep * u, kLayoutHeight,
                                                  node.position.z + kLayoutStep * v};
      queue.push_back(Heading{child, u, v});
    }
  }
}

}  // namespace

bool layoutDiscovery(const std::vector<L3Device*>& devices,
                     const std::vector<L3Network*>& networks, float rootX,
                     DiscoveryLayout& out) {
  out.nodes.clear();
  out.devices.clear();
  try {
    std::unordered_map<const L3Network*, int32_t> index;
    for (size_t i = 0; i < networks.size(); ++i) index.emplace(networks[i], int32_t(i));
    std::vector<LayoutNode> nodes(networks.size());
    joinNetworks(networks, index, nodes);
    searchFromRoot(nodes);
    keepTreeEdges(nodes);
    place(nodes, rootX);

    std::vector<LayoutPoint> points(devices.size());
    for (size_t d = 0; d < devices.size(); ++d) {
      float x = 0, z = 0;
      int32_t count = 0;
      for (const L3Interface* iface : devices[d]->interfaces) {
        auto it = index.find(iface->network);
        if (it == index.end()) continue;
        x += nodes[size_t(it->second)].position.x;
        z += nodes[size_t(it->second)].position.z;
        ++count;
      }
      if (count > 0) points[d] = LayoutPoint{x / float(count), kLayoutHeight, z / float(count)};
    }
    out.nodes.swap(nodes);
    out.devices.swap(points);
  } catch (const std::bad_alloc&) {
    out.nodes.clear();
    out.devices.clear();
    return false;
  }
  return true;
}
