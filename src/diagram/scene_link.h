#pragma once
// What the diagram model needs from around it, and what it tells the scene.
//
// The model changes records; whenever a change must show, it reports it through the link, and
// the scene side (diagram/diagram_scene.h) makes or updates the engine nodes. The link also
// answers the model's questions about the loaded meshes and the camera. Every operation of the
// model takes a `const SceneLink*`: null (or an empty member) means no scene, no meshes known,
// camera turned 0 degrees; the records still change. Tests use a link of their own.
#include <cstdint>
#include <vector>

#include "diagram/records.h"

// What the model reads of a mesh of the loaded libraries.
struct MeshFacts {
  Vec3 boundsMin, boundsMax;  // mesh units, before the global size
  Vec3 size{1, 1, 1};         // the mesh's default (global) size
  int32_t hookCount = 0;
  Vec3 hooks[kMaxElementHooks];
  const DataDef* defaultData = nullptr;              // copied into new elements
  const RemoteAccessList* defaultRemote = nullptr;   // likewise
};

// What changed about an element (bits).
enum ElementChange : uint32_t {
  kElementBuilt = 1u << 0,        // make all its nodes afresh (creation, name, text, mesh)
  kElementRemoved = 1u << 1,      // remove its nodes
  kElementPlaced = 1u << 2,       // position, rotation or scale (children follow the scale)
  kElementRecoloured = 1u << 3,
  kElementStateShown = 1u << 4,   // selected, editable or hooksShown: highlight and visibility
  kElementLabelPlaced = 1u << 5,  // name position
  kElementPickableOn = 1u << 6,   // picking finds it again
  kElementPickableOff = 1u << 7,  // picking passes through it
  kElementNamed = 1u << 8,        // the name changed: its label is made again
};

// What changed about a connector (bits).
enum ConnectorChange : uint32_t {
  kConnectorBuilt = 1u << 0,       // clear its nodes and build them again from the record
  kConnectorRemoved = 1u << 1,     // clear its nodes
  kConnectorStateShown = 1u << 2,  // selected flags of it or of its points: highlights
};

struct SceneLink {
  void* context = nullptr;
  // The facts of mesh ref; false when its library or entry is not loaded.
  bool (*meshFacts)(void* context, MeshRef ref, MeshFacts& out) = nullptr;
  // The y rotation of the active camera in degrees: drags follow the view.
  float (*cameraYaw)(void* context) = nullptr;
  void (*elementChanged)(void* context, const Diagram& d, const Element& e,
                         uint32_t change) = nullptr;
  void (*connectorChanged)(void* context, const Diagram& d, const Connector& c,
                           uint32_t change) = nullptr;
  // Unloads loaded library index (the later ones move down); false when there is none.
  bool (*removeLibrary)(void* context, int32_t index) = nullptr;
  // The stored image of loaded library index, for taking its removal back; false when there is
  // none. And loading such an image as library index (the later ones move up).
  bool (*libraryImage)(void* context, int32_t index, std::vector<uint8_t>& out) = nullptr;
  bool (*insertLibrary)(void* context, int32_t index, const std::vector<uint8_t>& image) = nullptr;
};

// Helpers the model uses to talk through a possibly empty link.
inline bool linkMeshFacts(const SceneLink* link, MeshRef ref, MeshFacts& out) {
  return link && link->meshFacts && link->meshFacts(link->context, ref, out);
}
inline float linkCameraYaw(const SceneLink* link) {
  return link && link->cameraYaw ? link->cameraYaw(link->context) : 0.0f;
}
inline bool linkLibraryImage(const SceneLink* link, int32_t index, std::vector<uint8_t>& out) {
  return link && link->libraryImage && link->libraryImage(link->context, index, out);
}
inline void linkElement(const SceneLink* link, const Diagram& d, const Element& e,
                        uint32_t change) {
  if (link && link->elementChanged) link->elementChanged(link->context, d, e, change);
}
inline void linkConnector(const SceneLink* link, const Diagram& d, const Connector& c,
                          uint32_t change) {
  if (link && link->connectorChanged) link->connectorChanged(link->context, d, c, change);
}
// The element's position, rotation or scale changed: its nodes follow and its attached
// connectors are rebuilt.
inline void linkElementPlaced(const SceneLink* link, const Diagram& d, const Element& e) {
  if (!link) return;
  linkElement(link, d, e, kElementPlaced);
  for (int32_t c : e.connectors)
    if (c >= 0 && size_t(c) < d.connectors.size() && d.connectors[size_t(c)]->inUse)
      linkConnector(link, d, *d.connectors[size_t(c)], kConnectorBuilt);
}
