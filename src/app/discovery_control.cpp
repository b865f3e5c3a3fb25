#include "app/discovery_control.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dispatch.h"
#include "app/quorvandel.h"
#include "common/fixed_text.h"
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

void closeResults(Quorvandel& app) {
  GuiWindow& w = app.fixedWindows[FW_DISCOVERED_DATA];
  app.gui->closeWindow(&w);
  w.clear();
  app.discovery.data = DiscoveredData{};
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

  std::unique_ptr<DiscoveryJob> job(new (std::nothrow) DiscoveryJob());
  if (!job) return formError(app, "Internal ERROR starting discovery");
  try {
    job->net = d.net;
  } catch (const std::bad_alloc&) {
    return formError(app, "Internal ERROR starting discovery");
  }
  switch (discoveryStart(*job, request.mode, request.address, request.communities)) {
    case DiscoveryStart::Started: break;
    case DiscoveryStart::Communities: return formError(app, "Internal ERROR creating comm struct2");
    default: return formError(app, "Internal ERROR starting discovery");
  }
  d.job = std::move(job);
  d.mode = request.mode;
  std::memcpy(d.initialAddress, request.address, 4);
  app.gui->closeWindow(&form);
  setStatusLabel(app, "Initializing Discovery");
  app.gui->openWindow(&app.fixedWindows[FW_DISCOVERY_STATUS]);
  app.discoveryState = 1;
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
    case DiscoveredAction::Create:
      // Drawing the chosen devices and networks comes with the diagram's elements.
      showNotAvailable(app);
      break;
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
