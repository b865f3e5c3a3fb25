#include "app/discovery_control.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dispatch.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/view_camera.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "discovery/discovery_draw.h"
#include "discovery/discovery_form.h"

namespace {

constexpr int16_t kDeviceField = 11, kCommunitiesArea = 12, kModeOptions = 13;
constexpr int16_t kStatusLabel = 10;

void formError(Quorvandel& app, const char* text) {
  app.showMessage("SNMP DISCOVERY FORM ERROR", text, "CLOSE", false);
  app.dialogState = DS_MESSAGE;
}

void runError(Quorvandel& app, const char* text) {
  app.showMessage("SNMP DISCOVERY ERROR", text, "CLOSE", false);
  app.dialogState = DS_MESSAGE;
}

void setStatusLabel(Quorvandel& app, const char* text) {
  DiscoveryControl& d = app.discovery;
  copyFixed(d.status, text);
  if (LabelData* label = widgetData<LabelData>(app.fixedWindows[FW_DISCOVERY_STATUS], kStatusLabel))
    copyFixed(label->text, text);
  app.redraw = true;
}

// The job leaves the application: released now when its worker has ended, else once it has.
void retire(Quorvandel& app) {
  DiscoveryControl& d = app.discovery;
  if (!d.job) return;
  discoveryCancel(*d.job);
  if (!discoveryEnded(*d.job)) {
    try {
      d.stopping.push_back(std::move(d.job));
    } catch (const std::bad_alloc&) {
      // Nowhere to park it: wait for the worker here; it stops within one exchange.
    }
  }
  d.job.reset();  // joins and releases unless it was parked
}

// The communities leave the form once a run holds its own copy: nobody reads them there later.
void forgetCommunities(GuiWindow& form) {
  TextAreaData* area = widgetData<TextAreaData>(form, kCommunitiesArea);
  if (!area) return;
  std::fill(area->buffer.begin(), area->buffer.end(), char(0));
  area->cursor = area->scrollX = area->scrollY = 0;
}

void closeResults(Quorvandel& app) {
  GuiWindow& w = app.fixedWindows[FW_DISCOVERED_DATA];
  app.gui->closeWindow(&w);
  w.clear();
  app.discovery.data = DiscoveredData{};
}

// Starts a job and shows its status; the text of the failure, or null.
const char* launch(Quorvandel& app, int32_t mode, const uint8_t address[4],
                   const std::vector<std::string>& communities) {
  DiscoveryControl& d = app.discovery;
  std::unique_ptr<DiscoveryJob> job(new (std::nothrow) DiscoveryJob());
  if (!job) return "Internal ERROR starting discovery";
  try {
    job->net = d.net;
  } catch (const std::bad_alloc&) {
    return "Internal ERROR starting discovery";
  }
  switch (discoveryStart(*job, mode, address, communities)) {
    case DiscoveryStart::Started: break;
    case DiscoveryStart::Communities: return "Internal ERROR creating comm struct2";
    default: return "Internal ERROR starting discovery";
  }
  d.job = std::move(job);
  d.mode = mode;
  std::memcpy(d.initialAddress, address, 4);
  d.elementId = 0;
  d.elementGeneration = 0;
  setStatusLabel(app, "Initializing Discovery");
  app.gui->openWindow(&app.fixedWindows[FW_DISCOVERY_STATUS]);
  app.discoveryState = 1;
  return nullptr;
}

// The slot of the element a one-device scan was started for, while it is still that element.
int32_t scannedElement(const Quorvandel& app) {
  const DiscoveryControl& d = app.discovery;
  if (!app.diagram || !isElementNode(d.elementId)) return -1;
  const Element* e = liveElement(*app.diagram, nodeSlot(d.elementId));
  return e && e->id == d.elementId && e->generation == d.elementGeneration ? e->id - kElementIdBase
                                                                            : -1;
}

// Where the tree of discovered networks starts: the x of the scene point under the centre of
// the view when that point lies above the floor, else 0.
float rootX(Quorvandel& app) {
  if (!app.rc.driver) return 0;
  const irr::core::dimension2du size = app.rc.driver->getScreenSize();
  irr::core::vector3df point;
  pickAt(app.rc, int32_t(size.Width / 2), int32_t(size.Height / 2), point);
  return point.Y > 0 ? point.X : 0;
}

// "CREATE": the results go into the diagram, and the job with what it still holds goes.
void createDiscovered(Quorvandel& app) {
  DiscoveryControl& d = app.discovery;
  bool drawn = true;
  if (app.diagram) {
    // While the mesh-group editor is open its scene is shown, not the diagram's: the records
    // change without nodes.
    const bool shown = app.editor == EDITOR_DIAGRAM;
    const SceneLink* link = shown ? &app.diagramLink : nullptr;
    if (d.mode == kDiscoveryOneDevice) {
      const int32_t slot = scannedElement(app);
      if (slot >= 0) {
        // The merge deletes lines, which a selection must not go on naming.
        clearSelection(*app.diagram, app.selection, link);
        mergeDiscoveredDevice(*app.diagram, link, *d.job, d.data, slot);
      }
    } else {
      DrawnArea area;
      drawn = drawDiscovery(*app.diagram, link, *d.job, d.data, shown ? rootX(app) : 0.0f, &area);
      if (drawn && shown && area.any) frameView(app.rc, area.low, area.high);  // what was drawn
    }
  }
  closeResults(app);
  retire(app);
  app.discoveryState = 0;
  app.redraw = true;
  if (!drawn) runError(app, "Error processing discovery data");
}

}  // namespace

void discoveryFormStart(Quorvandel& app) {
  DiscoveryControl& d = app.discovery;
  if (app.discoveryState != 0 || d.job || !d.stopping.empty())
    return formError(app, "Autodiscovery already running. Please Wait.");
  GuiWindow& form = app.fixedWindows[FW_AUTODISCOVERY];
  const OptionListData* modes = widgetData<OptionListData>(form, kModeOptions);
  DiscoveryRequest request;
  const char* problem = readDiscoveryForm(form.widgetText(kDeviceField),
                                          form.widgetText(kCommunitiesArea),
                                          modes ? modes->selected : kFormModeArp, request);
  if (problem) return formError(app, problem);

  if (const char* failure = launch(app, request.mode, request.address, request.communities))
    return formError(app, failure);
  forgetCommunities(form);
  app.gui->closeWindow(&form);
}

void startDeviceScan(Quorvandel& app, int32_t elementId) {
  DiscoveryControl& d = app.discovery;
  if (app.discoveryState != 0 || d.job || !d.stopping.empty())
    return formError(app, "Autodiscovery already running. Please Wait.");
  const Element* e =
      app.diagram && isElementNode(elementId) ? liveElement(*app.diagram, nodeSlot(elementId))
                                              : nullptr;
  const L3Device* dev = e && e->l3.kind == kL3KindDevice ? e->l3.device : nullptr;
  if (!dev) return runError(app, "Object is not an L3 Device.");
  std::vector<std::string> communities;
  try {
    communities.push_back(dev->community);
  } catch (const std::bad_alloc&) {
    return runError(app, "Internal ERROR starting discovery");
  }
  if (launch(app, kDiscoveryOneDevice, dev->mgmtIPv4, communities))
    return runError(app, "Internal ERROR starting discovery");
  d.elementId = e->id;
  d.elementGeneration = e->generation;
}

void discoveryStatusCancel(Quorvandel& app) {
  if (app.discoveryState != 1 || !app.discovery.job) return;
  setStatusLabel(app, "AutoDiscovery Cancelled");
  retire(app);
  app.discoveryState = 0;
}

void discoveredDataClick(Quorvandel& app, int widget) {
  DiscoveryControl& d = app.discovery;
  if (app.discoveryState != 2 || !d.job) return;
  switch (discoveredWindowClick(app.fixedWindows[FW_DISCOVERED_DATA], *d.job, d.data, widget)) {
    case DiscoveredAction::Cancel:
      closeResults(app);
      retire(app);
      app.discoveryState = 0;
      break;
    case DiscoveredAction::Create: createDiscovered(app); break;
    default: break;
  }
}

void pollDiscovery(Quorvandel& app) {
  DiscoveryControl& d = app.discovery;
  std::erase_if(d.stopping, [](const std::unique_ptr<DiscoveryJob>& j) {
    return discoveryEnded(*j);  // ended: erasing releases it
  });
  if (app.discoveryState != 1 || !d.job) return;
  char text[kDiscoveryStatusSize];
  const bool running = discoveryPoll(*d.job, text, sizeof text);
  if (text[0] && std::strcmp(text, d.status) != 0) setStatusLabel(app, text);
  if (running || !discoveryEnded(*d.job)) return;

  app.gui->closeWindow(&app.fixedWindows[FW_DISCOVERY_STATUS]);
  app.redraw = true;
  if (!d.job->success.load()) {
    d.job.reset();
    app.discoveryState = 0;
    return runError(app, text[0] ? text : d.status);
  }
  GuiWindow& results = app.fixedWindows[FW_DISCOVERED_DATA];
  if (!buildDiscoveredWindow(results, *d.job, d.data)) {
    d.job.reset();
    app.discoveryState = 0;
    return runError(app, "Error processing discovery data");
  }
  app.discoveryState = 2;
  app.gui->openWindow(&results);
}

bool discoveryBusy(const Quorvandel& app) {
  return app.discoveryState == 1 || !app.discovery.stopping.empty();
}

void discardDiscoveryResults(Quorvandel& app) {
  app.gui->closeWindow(&app.fixedWindows[FW_DISCOVERY_STATUS]);
  closeResults(app);
  retire(app);
  app.discoveryState = 0;
}
