#pragma once
// The "AutoDiscovered Data" window (fixed window 122): what a finished discovery found, with a
// "DRAW" choice per device and per network, and one for the layer-2 links as a whole, before
// anything goes into the diagram.
//
// The window's lists hold copies of the texts; the draw flags and the list positions refer to
// the job's records by index, so the window must be closed whenever the job is released.
#include <cstdint>
#include <vector>

#include "discovery/discovery_job.h"
#include "gui/window.h"

constexpr int32_t kDiscoveredWindowId = 122;

// Widget ids of the window.
enum : int16_t {
  kDiscoveredDevices = 10,
  kDiscoveredDeviceDraw = 11,
  kDiscoveredNetworks = 12,
  kDiscoveredNetworkDraw = 13,
  kDiscoveredInterfaces = 14,
  kDiscoveredInterfaceAddresses = 15,
  kDiscoveredNetworkAddresses = 16,
  kDiscoveredCreate = 17,
  kDiscoveredCancel = 18,
  kDiscoveredNeighbours = 19,
  kDiscoveredLayer2Draw = 20,
};

// One byte per job device and per job network: 1 when it is to be drawn; and whether the
// layer-2 links (with the unmanaged devices on them) are.
struct DiscoveredData {
  std::vector<uint8_t> drawDevice;
  std::vector<uint8_t> drawNetwork;
  uint8_t drawLayer2 = 1;
};

// Builds the window for a job whose worker has ended; every draw flag starts at 1. False (the
// window and data left empty) when memory runs out.
bool buildDiscoveredWindow(GuiWindow& w, const DiscoveryJob& job, DiscoveredData& data);

enum class DiscoveredAction : uint8_t { None, Create, Cancel };

// After a click on the widget (or a key that moved its selection): the dependent lists follow
// the selected device, interface or network, and a "DRAW" box sets its flag. The two buttons
// are only reported.
DiscoveredAction discoveredWindowClick(GuiWindow& w, const DiscoveryJob& job,
                                       DiscoveredData& data, int32_t widget);

// The selected device's neighbours, one line per link it is an end of: "local port ->
// neighbour (its port)". count receives the number of lines.
void discoveredNeighbourLines(const DiscoveryJob& job, int32_t device, std::vector<uint8_t>& items,
                              int32_t& count);

// The text of a network's line: its first IPv4 entry, else its first IPv6 entry ("" when it
// has neither).
void discoveredNetworkText(const L3Network& net, char* out, size_t cap);
