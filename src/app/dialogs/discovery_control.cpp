#include "app/dialogs/discovery_control.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dispatch.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/view_camera.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "discovery/discovery_draw.h"
#include "discovery/discovery_form.h"
#include "discovery/snmp_profiles.h"
#include "discovery/snmpv3_client.h"

namespace {

constexpr int16_t kDeviceField = 11, kCommunitiesArea = 12, kModeOptions = 13, kProfilesField = 15;
constexpr int16_t kHopsField = 16;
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

// The profiles the credentials name, read from the user's profiles file (none read when no
// credential names one). False with the message to show when the file cannot be used or a
// profile is not in it.
bool profilesFor(const std::vector<std::string>& credentials,
                 std::unique_ptr<SnmpProfiles>& out, std::string& message) {
  bool any = false;
  for (const std::string& c : credentials) any = any || snmpV3ProfileOf(c.c_str());
  if (!any) return true;
  out.reset(new (std::nothrow) SnmpProfiles());
  if (!out) {
    message = "Internal ERROR starting discovery";
    return false;
  }
  if (!readSnmpProfiles(snmpProfilesPath(), *out, message)) return false;
  for (const std::string& c : credentials) {
    const char* name = snmpV3ProfileOf(c.c_str());
    if (name && findSnmpProfile(*out, name) < 0) {
      message = std::string("There is no SNMPv3 profile named ") + name + ".";
      wipeSnmpProfiles(*out);
      return false;
    }
  }
  return true;
}

// The form's profile names (separated by commas or blanks) as "v3:NAME" lines, each once.
std::string profileLines(const char* names) {
  std::string lines;
  std::vector<std::string> seen;
  const char* p = names ? names : "";
  while (*p) {
    while (*p == ',' || *p == ' ' || *p == '\t') ++p;
    const char* end = p;
    while (*end && *end != ',' && *end != ' ' && *end != '\t') ++end;
    if (end > p) {
      std::string name(p, end);
      if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
        lines += kSnmpV3CredentialPrefix + name + "\n";
        seen.push_back(std::move(name));
      }
    }
    p = end;
  }
  return lines;
}

// Starts a job and shows its status; the text of the failure, or null.
const char* launch(Quorvandel& app, int32_t mode, const uint8_t address[4],
                   const std::vector<std::string>& communities,
                   const SnmpProfiles* profiles = nullptr, int32_t lldpHops = 0) {
  DiscoveryControl& d = app.discovery;
  std::unique_ptr<DiscoveryJob> job(new (std::nothrow) DiscoveryJob());
  if (!job) return "Internal ERROR starting discovery";
  try {
    job->net = d.net;
  } catch (const std::bad_alloc&) {
    return "Internal ERROR starting discovery";
  }
  job->layer2Hops = lldpHops;
  switch (discoveryStart(*job, mode, address, communities, profiles)) {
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
  // The profiles first: a device that speaks SNMPv3 is never sent a community in clear.
  std::string credentials = profileLines(form.widgetText(kProfilesField));
  const char* communities = form.widgetText(kCommunitiesArea);
  credentials += communities ? communities : "";
  const char* problem = readDiscoveryForm(form.widgetText(kDeviceField), credentials.c_str(),
                                          modes ? modes->selected : kFormModeArp, request);
  std::fill(credentials.begin(), credentials.end(), char(0));
  if (problem) return formError(app, problem);
  int32_t hops = kL2DefaultHops;
  if (const char* bad = readLldpHopsField(form.widgetText(kHopsField), hops))
    return formError(app, bad);
  std::unique_ptr<SnmpProfiles> profiles;
  std::string message;
  if (!profilesFor(request.communities, profiles, message)) return formError(app, message.c_str());

  const char* failure =
      launch(app, request.mode, request.address, request.communities, profiles.get(), hops);
  if (profiles) wipeSnmpProfiles(*profiles);
  if (failure) return formError(app, failure);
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
  // A device found with an SNMPv3 profile keeps its name: the profile is looked up now.
  std::unique_ptr<SnmpProfiles> profiles;
  std::string message;
  if (!profilesFor(communities, profiles, message)) return runError(app, message.c_str());
  const char* failure = launch(app, kDiscoveryOneDevice, dev->mgmtIPv4, communities, profiles.get());
  if (profiles) wipeSnmpProfiles(*profiles);
  if (failure) return runError(app, "Internal ERROR starting discovery");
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
