#pragma once
// The layer-2 part of what "CREATE" draws: each link as a blue line between the two device
// elements, its port names in the line's "A end" and "B end" Text fields (the local port at
// the line's first end), and the unmanaged devices as elements of the built-in SNMP library
// around the device they hang off.
#include <cstdint>
#include <vector>

#include "diagram/records.h"
#include "diagram/scene_link.h"
#include "discovery/discovery_job.h"
#include "discovery/layout_space.h"

constexpr MeshRef kDiscoveredSwitchMesh = makeMeshRef(kSnmpMeshLibrary, 2);
constexpr MeshRef kDiscoveredUnmanagedMesh = makeMeshRef(kSnmpMeshLibrary, 3);
constexpr int32_t kLayer2LineColour[3] = {0, 96, 192};
// An unmanaged device stands about this far beyond the device it hangs off.
constexpr float kUnmanagedDistance = 1.4f;

// Draws the job's links whose two ends have elements: deviceSlots[i] is the element of job
// device i (-1 when it was not drawn); an unmanaged device is drawn (a switch shape when it
// says it switches, else the unmanaged shape; named after it; its management IPv4 address in
// "MGMT IPv4" and its system description in "Description") when one of its links ends at a drawn device, at the first free place of
// `space` around that device, and `space` takes its footprint. `place`, when given, widens
// with each element made (x, z and radius). Returns the lines drawn.
int32_t drawDiscoveredLayer2(Diagram& d, const SceneLink* link, const DiscoveryJob& job,
                             const std::vector<int32_t>& deviceSlots, LayoutSpace& space,
                             void (*place)(void* context, float x, float z, float r) = nullptr,
                             void* context = nullptr);

// After the scan of one device drawn in element `slot`: its links go to the elements that
// already stand for their other ends (a device element holding the neighbour's management
// address or named after it, or an element of the SNMP library's switch or unmanaged shape
// named after it), else to new unmanaged elements around it; a line the diagram already has
// between the same two elements with the same port names is not drawn again. Returns the
// lines drawn.
int32_t mergeDiscoveredLayer2(Diagram& d, const SceneLink* link, const DiscoveryJob& job,
                              int32_t slot);
