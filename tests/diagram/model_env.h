#pragma once
// A scene link for the model tests: a small table of meshes, a camera turned by `yaw`, and a
// record of what the model asked the scene to show.
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/scene_link.h"

struct ModelScene {
  std::map<MeshRef, MeshFacts> meshes;
  float yaw = 0;
  int32_t libraries = 3;  // loaded libraries the link can remove
  std::vector<int32_t> removedLibraries;
  // What the link hands out as the stored image of each loaded library and takes back; made up
  // as {index} when first asked for, so each library has an image of its own.
  std::vector<std::vector<uint8_t>> libraryImages;
  struct Event {
    int32_t id;
    uint32_t change;
  };
  std::vector<Event> events;

  SceneLink link() {
    SceneLink l;
    l.context = this;
    l.meshFacts = [](void* c, MeshRef r, MeshFacts& out) {
      auto& m = static_cast<ModelScene*>(c)->meshes;
      auto it = m.find(r);
      if (it == m.end()) return false;
      out = it->second;
      return true;
    };
    l.cameraYaw = [](void* c) { return static_cast<ModelScene*>(c)->yaw; };
    l.elementChanged = [](void* c, const Diagram&, const Element& e, uint32_t what) {
      static_cast<ModelScene*>(c)->events.push_back({e.id, what});
    };
    l.connectorChanged = [](void* c, const Diagram&, const Connector& k, uint32_t what) {
      static_cast<ModelScene*>(c)->events.push_back({k.id, what});
    };
    l.removeLibrary = [](void* c, int32_t index) {
      auto* s = static_cast<ModelScene*>(c);
      if (index < 0 || index >= s->libraries) return false;
      s->images();
      s->libraryImages.erase(s->libraryImages.begin() + index);
      --s->libraries;
      s->removedLibraries.push_back(index);
      return true;
    };
    l.libraryImage = [](void* c, int32_t index, std::vector<uint8_t>& out) {
      auto* s = static_cast<ModelScene*>(c);
      if (index < 0 || index >= s->libraries) return false;
      out = s->images()[size_t(index)];
      return true;
    };
    l.insertLibrary = [](void* c, int32_t index, const std::vector<uint8_t>& image) {
      auto* s = static_cast<ModelScene*>(c);
      if (index < 0 || index > s->libraries) return false;
      s->images().insert(s->libraryImages.begin() + index, image);
      ++s->libraries;
      return true;
    };
    return l;
  }

  // The loaded libraries' images, made up for those that have none yet.
  std::vector<std::vector<uint8_t>>& images() {
    while (int32_t(libraryImages.size()) < libraries)
      libraryImages.push_back({uint8_t(libraryImages.size())});
    return libraryImages;
  }

  // How often the item was told about this change since the last clear.
  int count(int32_t id, uint32_t change) const {
    int n = 0;
    for (const Event& e : events) n += e.id == id && (e.change & change);
    return n;
  }

  // A mesh: bounds, default size and hooks.
  MeshFacts& add(MeshRef r, Vec3 lo, Vec3 hi, Vec3 size, std::vector<Vec3> hooks = {}) {
    MeshFacts& f = meshes[r];
    f.boundsMin = lo;
    f.boundsMax = hi;
    f.size = size;
    f.hookCount = int32_t(hooks.size());
    for (size_t i = 0; i < hooks.size(); ++i) f.hooks[i] = hooks[i];
    return f;
  }
};

inline bool near3(Vec3 a, Vec3 b, float tol = 1e-4f) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// gtest prints Vec3 through this.
inline void PrintTo(const Vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// How many elements and connectors are live.
inline int32_t liveElementCount(const Diagram& d) {
  int32_t n = 0;
  for (int32_t s = 0; s < d.elementCapacity(); ++s) n += liveElement(d, s) != nullptr;
  return n;
}
inline int32_t liveConnectorCount(const Diagram& d) {
  int32_t n = 0;
  for (int32_t s = 0; s < d.connectorCapacity(); ++s) n += liveConnector(d, s) != nullptr;
  return n;
}

constexpr int32_t kGrey[3] = {128, 128, 128};

// The meshes most tests use: a unit box standing on the floor with hooks right, left and on
// top; a wide slab of library 1 centred on its origin; an SNMP shape.
constexpr MeshRef kBox = makeMeshRef(0, 0);
constexpr MeshRef kSlab = makeMeshRef(1, 2);
constexpr MeshRef kSnmpShape = makeMeshRef(kSnmpMeshLibrary, 0);

inline void addStandardMeshes(ModelScene& s) {
  s.add(kBox, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1},
        {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 1, 0}});
  s.add(kSlab, {-1, -0.5f, -1}, {1, 0.5f, 1}, {2, 1, 2}, {{1, 0, 0}});
  s.add(kSnmpShape, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1}, {{0, 1, 0}});
}
