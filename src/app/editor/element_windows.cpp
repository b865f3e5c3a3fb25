#include "app/editor/element_windows.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/quorvandel.h"
#include "data/data_window.h"
#include "data/l3_windows.h"
#include "data/properties_window.h"
#include "data/remote_access_window.h"
#include "data/remote_launch.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"
#include "diagram/properties.h"
#include "gui/draw_primitives.h"
#include "gui/window_view.h"

namespace {

constexpr const char* kBadEndsTitle = "Error creating L3 Interface";
constexpr const char* kBadEnds = "Both ends have to be L3 device and L3 Network";

void showError(Quorvandel& app, const char* title, const char* text) {
  app.showMessage(title, text, kElementWindowErrorButton, true);
  app.dialogState = DS_MESSAGE;
}

// A new, not yet created window for the tag, in place of any window with that tag.
GuiWindow& freshWindow(Quorvandel& app, int32_t tag) {
  app.deleteExtraWindow(tag);
  app.extraWindows.push_back(std::make_unique<GuiWindow>());
  return *app.extraWindows.back();
}

// Builds the window of the kind for the object in slot; false when the object is missing or
// not of the kind's sort.
bool build(Quorvandel& app, GuiWindow& w, int32_t kind, int32_t slot) {
  Diagram& d = *app.diagram;
  if (isConnectorWindowKind(kind)) {
    Connector* c = liveConnector(d, slot);
    if (!c) return false;
    switch (kind) {
      case kConnectorPropertiesWindow:
        return openConnectorPropertiesWindow(w, slot, c->l3Interface != nullptr);
      case kConnectorDataWindow:
        return openDataWindow(w, slot, nullptr, c->data);
      case kConnectorInterfaceWindow:
        return c->l3Interface && openInterfaceWindow(w, slot, *c->l3Interface);
    }
    return false;
  }
  Element* e = liveElement(d, slot);
  if (!e) return false;
  switch (kind) {
    case kElementPropertiesWindow:
      if (!openElementPropertiesWindow(w, slot, elementPropertiesOf(*e))) return false;
      w.boundElement = e;  // its close box names the element after the "Name" field
      return true;
    case kElementDataWindow:
      return openDataWindow(w, slot, e->name, e->data);
    case kElementRemoteAccessWindow:
      return openRemoteAccessWindow(w, slot, e->name, e->remoteAccess, &e->data);
    case kElementSnmpWindow:
      return elementL3Device(d, slot) && openSnmpWindow(w, slot, e->name, *e->l3.device);
    case kElementInterfacesWindow:
      return elementL3Device(d, slot) && openInterfacesWindow(w, slot, e->name, *e->l3.device);
  }
  return false;
}

// An input of the window was refused: it is marked and has the focus. The window stays with
// what was typed, scrolled so the input shows, and the message says why.
void refused(Quorvandel& app, GuiWindow& w) {
  const bool remote = elementWindowKind(w.id) == kElementRemoteAccessWindow;
  const char* why = remote ? remoteAccessRefusalText(w) : dataWindowRefusalText(w);
  if (GuiWidget* input = w.widgetAt(w.focused)) scrollIntoView(w, viewportHeight(app.rc), *input);
  showError(app, kElementWindowErrorTitle, why ? why : elementWindowErrorText(w.id));
}

// What a click's outcome asks of the program.
void follow(Quorvandel& app, int32_t tag, ElementWindowOutcome outcome) {
  switch (outcome) {
    case kWindowClose:
      app.deleteExtraWindow(tag);
      break;
    case kWindowFailed:
      app.deleteExtraWindow(tag);
      if (const char* text = elementWindowErrorText(tag))
        showError(app, kElementWindowErrorTitle, text);
      break;
    case kWindowRunFailed:
      showError(app, kElementWindowErrorTitle, kRunCommandErrorText);
      break;
    case kWindowRefused:
      if (GuiWindow* w = app.extraWindow(tag)) refused(app, *w);
      break;
    default:
      break;
  }
}

void elementPropertiesClick(Quorvandel& app, GuiWindow& w, int32_t slot, int widget) {
  const int16_t button = propertiesWindowButton(w, uint16_t(widget));
  if (button != kPwOk && button != kPwApply) return;
  applyElementProperties(*app.diagram, &app.diagramLink, slot, readElementPropertiesWindow(w));
  if (button == kPwOk) {
    app.deleteExtraWindow(w.id);
  } else if (const Element* e = liveElement(*app.diagram, slot)) {
    elementWindowTitle(kElementPropertiesWindow, e->name, w.title, kTitleSize);
  }
}

void connectorPropertiesClick(Quorvandel& app, GuiWindow& w, int32_t slot, int widget) {
  const int16_t button = propertiesWindowButton(w, uint16_t(widget));
  if (button != kPwOk && button != kPwApply) return;
  const ConnectorPropertiesResult r =
      applyConnectorProperties(*app.diagram, slot, readConnectorPropertiesWindow(w));
  if (r == kConnectorPropertiesBadEnds) {
    showError(app, kBadEndsTitle, kBadEnds);
    return;
  }
  if (r == kConnectorPropertiesApplied && button == kPwOk) app.deleteExtraWindow(w.id);
}

ElementWindowOutcome elementClick(Quorvandel& app, GuiWindow& w, int32_t kind, Element& e,
                                  int32_t slot, int widget) {
  Diagram& d = *app.diagram;
  const uint16_t focused = uint16_t(widget);
  switch (kind) {
    case kElementPropertiesWindow:
      elementPropertiesClick(app, w, slot, widget);
      return kWindowUnchanged;
    case kElementDataWindow:
      return dataWindowClick(w, focused, e.data);
    case kElementRemoteAccessWindow: {
      RemoteTarget target;
      target.name = e.name;
      target.data = &e.data;
      target.device = elementL3Device(d, slot);
      std::string why;
      const ElementWindowOutcome o = remoteAccessWindowClick(
          w, focused, e.remoteAccess, target, app.installDir, startRemoteCommand, &why);
      if (o != kWindowRunFailed) return o;
      showError(app, kElementWindowErrorTitle, runErrorMessage(why).c_str());
      return kWindowUnchanged;  // the window stays
    }
    case kElementSnmpWindow:
      if (L3Device* dev = elementL3Device(d, slot)) return snmpWindowClick(w, focused, *dev);
      return kWindowClose;  // no longer a device
    case kElementInterfacesWindow:
      if (L3Device* dev = elementL3Device(d, slot)) return interfacesWindowClick(w, focused, *dev);
      return kWindowClose;
  }
  return kWindowUnchanged;
}

ElementWindowOutcome connectorClick(Quorvandel& app, GuiWindow& w, int32_t kind, Connector& c,
                                    int32_t slot, int widget) {
  switch (kind) {
    case kConnectorPropertiesWindow:
      connectorPropertiesClick(app, w, slot, widget);
      return kWindowUnchanged;
    case kConnectorDataWindow: {
      const ElementWindowOutcome o = dataWindowClick(w, uint16_t(widget), c.data);
      // Its "A end" and "B end" fields are the port names it shows.
      rebuildConnector(*app.diagram, &app.diagramLink, slot);
      return o;
    }
    case kConnectorInterfaceWindow: {
      if (!c.l3Interface) return kWindowClose;  // the connector dropped its interface
      WindowMessage msg;
      const ElementWindowOutcome o = interfaceWindowClick(w, uint16_t(widget), *c.l3Interface, msg);
      if (msg.title) showError(app, msg.title, msg.text);
      return o;
    }
  }
  return kWindowUnchanged;
}

}  // namespace

bool openElementWindow(Quorvandel& app, int32_t kind, int32_t slot) {
  const char* openError = elementWindowOpenErrorText(kind);
  if (!openError || !app.diagram) return false;
  const int32_t tag = elementWindowTag(kind, slot);
  GuiWindow& w = freshWindow(app, tag);
  bool ok = build(app, w, kind, slot);
  if (ok) {
    app.gui->openWindow(&w);
    ok = app.gui->isOnStack(&w);  // refused when every place on the screen is taken
  }
  if (!ok) {
    app.deleteExtraWindow(tag);
    showError(app, kElementWindowErrorTitle, openError);
  }
  app.redraw = true;
  return ok;
}

void elementWindowClick(Quorvandel& app, int32_t tag, int widget) {
  GuiWindow* w = app.extraWindow(tag);
  if (!w || !isElementWindowTag(tag) || !app.diagram) return;
  const int32_t kind = elementWindowKind(tag), slot = elementWindowIndex(tag);
  if (widget == kPwCancel) {
    app.deleteExtraWindow(tag);
    return;
  }
  ElementWindowOutcome outcome = kWindowClose;  // the window's object is gone
  // The windows write into the records themselves: what a click changes is kept for undo.
  if (isConnectorWindowKind(kind)) {
    if (Connector* c = liveConnector(*app.diagram, slot)) {
      noteConnector(*app.diagram, slot);
      outcome = connectorClick(app, *w, kind, *c, slot, widget);
    }
  } else if (Element* e = liveElement(*app.diagram, slot)) {
    noteElement(*app.diagram, slot);
    outcome = elementClick(app, *w, kind, *e, slot, widget);
  }
  follow(app, tag, outcome);
}

void elementWindowClosed(Quorvandel& app, int32_t tag) {
  if (isElementWindowTag(tag)) app.deleteExtraWindow(tag);
}

bool renameBoundElement(Quorvandel& app, GuiWindow& w, const char* name) {
  if (!app.diagram || !isElementWindowTag(w.id) ||
      elementWindowKind(w.id) != kElementPropertiesWindow)
    return false;
  const int32_t slot = elementWindowIndex(w.id);
  // The window may be older than the element in its slot: only the element it was opened for.
  const Element* e = elementSlot(*app.diagram, slot);
  if (!e || e != w.boundElement || !e->inUse) return false;
  return setElementName(*app.diagram, &app.diagramLink, slot, name);
}

void deleteElementWindows(Quorvandel& app) {
  std::vector<int32_t> tags;
  for (const auto& w : app.extraWindows)
    if (isElementWindowTag(w->id)) tags.push_back(w->id);
  for (int32_t tag : tags) app.deleteExtraWindow(tag);
}

void deleteWindowsOf(Quorvandel& app, bool connector, int32_t slot) {
  for (int32_t kind = kFirstElementWindowKind; kind <= kLastElementWindowKind; ++kind)
    if (isConnectorWindowKind(kind) == connector)
      app.deleteExtraWindow(elementWindowTag(kind, slot));
}

void deleteWindowsOfDeletedObjects(Quorvandel& app) {
  if (!app.diagram) return;
  std::vector<int32_t> tags;
  for (const auto& w : app.extraWindows) {
    if (!isElementWindowTag(w->id)) continue;
    const int32_t slot = elementWindowIndex(w->id);
    const bool live = isConnectorWindowKind(elementWindowKind(w->id))
                          ? liveConnector(*app.diagram, slot) != nullptr
                          : liveElement(*app.diagram, slot) != nullptr;
    if (!live) tags.push_back(w->id);
  }
  for (int32_t tag : tags) app.deleteExtraWindow(tag);
}
