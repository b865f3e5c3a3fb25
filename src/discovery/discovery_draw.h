#pragma once
// What a finished discovery puts into the diagram when the user presses "CREATE": its networks
// and devices as elements of the built-in SNMP library, joined by black lines that carry the
// devices' interfaces; or, after the scan of one device already drawn, that device's new
// layer-3 data merged into its element.
//
// Records move from the job to the diagram: an element takes its device (with every interface
// it was found with) or network, a connector the interface it carries. Both calls leave
// everything else with the job, which the caller releases right afterwards (discoveryRelease):
// that frees the devices and networks not drawn, so each record has one owner.
// Call only after the job's worker has ended.
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"
#include "discovery/discovered_window.h"
#include "discovery/discovery_job.h"

constexpr MeshRef kDiscoveredNetworkMesh = makeMeshRef(kSnmpMeshLibrary, 0);
constexpr MeshRef kDiscoveredDeviceMesh = makeMeshRef(kSnmpMeshLibrary, 1);
constexpr float kDiscoveredLineWidth = 0.5f;
// A network made beside a merged device stands this far from it, and this much higher.
constexpr float kMergedNetworkDistance = 3.0f;
constexpr float kMergedNetworkLift = 0.2f;

// An element of the mesh at (x, z) whose lowest point stands just above height y, of the
// mesh's own size, white, unturned. -1 when it cannot be made.
int32_t standingDiscoveryElement(Diagram& d, const SceneLink* link, MeshRef mesh, float x,
                                 float y, float z);

// The floor area a drawing covers (x and z; y is 0), footprints included.
struct DrawnArea {
  bool any = false;
  Vec3 low, high;
};

// Draws the networks and devices whose draw flags are set, where discovery/discovery_layout.h
// puts them (the tree of networks from the first one at (rootX, 0.1, 0), each device among
// its drawn networks), every element standing on the floor; networks named after their first
// IPv4 entry, devices after the device, with the device's management addresses in their
// "MGMT IPv4" and "MGMT IPv6" data fields; a line from each drawn device to each drawn network
// of its interfaces; and, when data.drawLayer2 is set, the layer-2 links with the unmanaged
// devices on them (discovery/layer2_draw.h). An element or connector that cannot be made is
// skipped with what would hang on it. The area drawn goes to *drawn when given. False, and nothing drawn, when the
// layout cannot be made (no memory).
bool drawDiscovery(Diagram& d, const SceneLink* link, DiscoveryJob& job,
                   const DiscoveredData& data, float rootX, DrawnArea* drawn = nullptr);

// After the scan of one device: the job's one device replaces the layer-3 data of the element
// in slot (which must hold an L3 Device); the lines carrying the old interfaces go, the element
// takes the device's name (and its management addresses, as drawDiscovery gives them), and
// each interface is joined to the first network element holding
// its network (local networks never match), or else, when its network is to be drawn, to a new
// network element 3 units around the device; and, when data.drawLayer2 is set, its layer-2
// links (mergeDiscoveredLayer2). False, and nothing changed, when the element is not an L3
// Device or the job does not hold exactly one device.
bool mergeDiscoveredDevice(Diagram& d, const SceneLink* link, DiscoveryJob& job,
                           const DiscoveredData& data, int32_t slot);
