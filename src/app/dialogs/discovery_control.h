#pragma once
// The application's side of autodiscovery: the start form, the status window, the main loop's
// polling of a running job and the window of its results.
//
// A job is released only after its worker has ended. A run that is cancelled, or whose results
// are discarded while its worker still runs, waits among the stopping jobs until the main loop
// sees its worker end; no new run starts before that.
#include <memory>
#include <vector>

#include "discovery/discovered_window.h"
#include "discovery/discovery_job.h"

class Quorvandel;

struct DiscoveryControl {
  std::unique_ptr<DiscoveryJob> job;  // running (discovery state 1) or shown (state 2)
  std::vector<std::unique_ptr<DiscoveryJob>> stopping;
  DiscoveredData data;  // the draw flags of the results shown
  int32_t mode = 0;     // how the shown or running job was started
  uint8_t initialAddress[4] = {};
  // The element a one-device scan was started for: its id and the generation of its slot, so
  // that an element deleted meanwhile (and its slot taken by another) is never merged into.
  int32_t elementId = 0;
  uint32_t elementGeneration = 0;
  char status[kDiscoveryStatusSize] = "";  // the text last put into the status window
  DiscoveryNet net = realDiscoveryNet();   // the network runs use (tests put recorded answers)

  DiscoveryControl() = default;
  DiscoveryControl(const DiscoveryControl&) = delete;
  DiscoveryControl& operator=(const DiscoveryControl&) = delete;
};

// "START" of the "AutoDiscovery" form.
void discoveryFormStart(Quorvandel& app);
// "SNMP Scan Device" on an element (any node id of it): scans the element's L3 Device again
// (its management IPv4 address, its own community); "CREATE" of the results then merges what
// was found into the element.
void startDeviceScan(Quorvandel& app, int32_t elementId);
// "CANCEL" of the "Discovery Status" window.
void discoveryStatusCancel(Quorvandel& app);
// A click on (or a key for) a widget of the "AutoDiscovered Data" window. "CREATE" draws the
// chosen devices and networks into the diagram (or merges a one-device scan into its element),
// "CANCEL" drops them; either way the job is released.
void discoveredDataClick(Quorvandel& app, int widget);
// The main loop's step: the status text of a running job, and its end.
void pollDiscovery(Quorvandel& app);
// True while a worker may still run: the main loop then keeps polling.
bool discoveryBusy(const Quorvandel& app);
// Drops the results (and stops a run) when the diagram is replaced or the program ends.
void discardDiscoveryResults(Quorvandel& app);
