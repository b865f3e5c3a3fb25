// The SNMP, interface list and interface windows: layout and what their buttons change.
#include "data/l3_windows.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/address.h"
#include "data/properties_window.h"
#include "gui/window.h"

namespace {

std::string ipv4Text(const L3Addr4& a) {
  char t[32];
  formatIPv4(a.addr, a.mask, t, sizeof t);
  return t;
}

// withPrefix: "/%i" after the groups.
std::string ipv6Text(const L3Addr6& a, bool withPrefix) {
  char t[64];
  formatIPv6(a.groups, withPrefix ? a.prefix : -1, t, sizeof t);
  return t;
}

std::vector<uint8_t> ipv4Items(const L3Interface& iface) {
  std::vector<uint8_t> items;
  for (const L3Addr4& a : iface.ipv4) listAppendItem(items, 0xFF, ipv4Text(a).c_str());
  return items;
}

std::vector<uint8_t> ipv6Items(const L3Interface& iface, bool withPrefix) {
  std::vector<uint8_t> items;
  for (const L3Addr6& a : iface.ipv6) listAppendItem(items, 0xFF, ipv6Text(a, withPrefix).c_str());
  return items;
}

// An address list, or in its place the label saying there is none.
bool addAddressList(GuiWindow& w, int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t count, const std::vector<uint8_t>& items, const char* none) {
  if (count == 0) return w.addLabel(id, x1, y1, x2, y1 + 15, none);
  return w.addListBox(id, x1, y1, x2, y2, count, 0, items.data(), items.size());
}

// The chosen item of a list, when the list's model still has that many entries; -1 otherwise.
int32_t chosenEntry(GuiWindow& w, int16_t id, int32_t count) {
  const auto* list = widgetData<ListBoxData>(w, id);
  if (!list || list->selected < 0 || list->selected >= count) return -1;
  return list->selected;
}

// Whether the list shows this text at pos: a window older than the interface's addresses
// removes nothing it does not show.
bool itemIs(GuiWindow& w, int16_t id, int32_t pos, const std::string& text) {
  const auto* list = widgetData<ListBoxData>(w, id);
  const char* shown = list ? listItemText(*list, pos) : nullptr;
  return shown && text == shown;
}

// ---- "Interfaces of %s" ----

bool addInterfaceAddresses(GuiWindow& w, const L3Interface& iface) {
  return addAddressList(w, kIfsIPv4, 10, 190, 390, 270, int32_t(iface.ipv4.size()),
                        ipv4Items(iface), "No IPv4 Data") &&
         addAddressList(w, kIfsIPv6, 10, 295, 390, 370, int32_t(iface.ipv6.size()),
                        ipv6Items(iface, true), "No IPv6 Data");
}

// ---- "Interface %s Data" ----

bool addIPv4Part(GuiWindow& w, const L3Interface& iface) {
  const int32_t n = int32_t(iface.ipv4.size());
  bool ok = addAddressList(w, kIfIPv4List, 10, 50, 380, 110, n, ipv4Items(iface), "No IPv4 Data");
  if (ok && n > 0) ok = w.addButton(kIfDelIPv4, 385, 50, 440, 70, "", "DEL");
  return ok;
}

bool addIPv6Part(GuiWindow& w, const L3Interface& iface) {
  const int32_t n = int32_t(iface.ipv6.size());
  bool ok =
      addAddressList(w, kIfIPv6List, 10, 155, 380, 215, n, ipv6Items(iface, false), "No IPv6 Data");
  if (ok && n > 0) ok = w.addButton(kIfDelIPv6, 385, 155, 440, 175, "", "DEL");
  return ok;
}

ElementWindowOutcome rebuildIPv4(GuiWindow& w, const L3Interface& iface) {
  w.removeWidget(kIfIPv4List);
  w.removeWidget(kIfDelIPv4);
  return addIPv4Part(w, iface) ? kWindowRebuilt : kWindowFailed;
}

ElementWindowOutcome rebuildIPv6(GuiWindow& w, const L3Interface& iface) {
  w.removeWidget(kIfIPv6List);
  w.removeWidget(kIfDelIPv6);
  return addIPv6Part(w, iface) ? kWindowRebuilt : kWindowFailed;
}

bool nameTaken(const L3Interface& iface, const std::string& name) {
  for (const L3Interface* other : iface.device->interfaces)
    if (other && other != &iface && other->name == name) return true;
  return false;
}

}  // namespace

// ---- "SNMP Config of %s" ----

bool openSnmpWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                    const L3Device& dev) {
  if (!createElementWindow(w, kElementSnmpWindow, elementIndex, elementName, kSnmpWindowRight,
                           kSnmpWindowBottom))
    return false;
  const auto version = listItems({"Version 2c"});
  char address[32];
  formatIPv4(dev.mgmtIPv4, -1, address, sizeof address);
  bool ok = w.addLabel(kCaptionId, 10, 10, 125, 25, "SNMP Version") &&
            w.addListBox(kSnmpVersion, 130, 10, 390, 27, 1, 0, version.data(), version.size()) &&
            w.addLabel(kCaptionId, 10, 35, 125, 50, "SNMP Community") &&
            w.addEditField(kSnmpCommunity, 130, 35, 390, 50, dev.community.c_str(), EV_TEXT, 0, 0);
  // The community is a password: the field shows a mark for each of its characters.
  if (auto* community = widgetData<EditFieldData>(w, kSnmpCommunity)) community->masked = 1;
  ok = ok && w.addLabel(kCaptionId, 10, 60, 125, 75, "MGMT IP") &&
       w.addEditField(kSnmpAddress, 130, 60, 390, 75, address, EV_IPV4, 0, 0);
  return ok && addPropertyButtons(w, 100);
}

ElementWindowOutcome snmpWindowClick(GuiWindow& w, uint16_t focusedId, L3Device& dev) {
  const int16_t button = propertiesWindowButton(w, focusedId);
  if (button == kPwCancel) return kWindowClose;
  if (button != kPwOk && button != kPwApply) return kWindowUnchanged;
  const char* address = w.widgetText(kSnmpAddress);  // null unless valid
  uint8_t addr[4];
  int32_t mask = 32;
  if (!address || !parseIPv4(address, addr, mask)) return kWindowUnchanged;
  const auto* community = widgetData<EditFieldData>(w, kSnmpCommunity);
  setL3DeviceCommunity(dev, community ? community->text : "");
  std::memcpy(dev.mgmtIPv4, addr, 4);
  dev.mgmtFamily = 1;
  return button == kPwOk ? kWindowClose : kWindowUnchanged;
}

// ---- "Interfaces of %s" ----

bool openInterfacesWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                          const L3Device& dev) {
  if (!createElementWindow(w, kElementInterfacesWindow, elementIndex, elementName,
                           kInterfacesWindowRight, kInterfacesWindowBottom))
    return false;
  if (dev.interfaces.empty())
    return w.addLabel(kCaptionId, 10, 10, 390, 25, "Device has no interfaces");
  std::vector<uint8_t> names;
  for (const L3Interface* i : dev.interfaces) listAppendItem(names, 0xFF, i ? i->name.c_str() : "");
  return w.addLabel(kCaptionId, 10, 10, 390, 25, "Interface List") &&
         w.addListBox(kIfsList, 10, 25, 390, 145, int32_t(dev.interfaces.size()), 0, names.data(),
                      names.size()) &&
         w.addGroupBox(kCaptionId, 5, 155, 395, 380, "Interface data") &&
         w.addLabel(kCaptionId, 10, 175, 390, 190, "Interface IPv4") &&
         w.addLabel(kCaptionId, 10, 280, 390, 295, "Interface IPv6") &&
         (!dev.interfaces[0] || addInterfaceAddresses(w, *dev.interfaces[0]));
}

ElementWindowOutcome interfacesWindowClick(GuiWindow& w, uint16_t focusedId, const L3Device& dev) {
  if (int16_t(focusedId) != kIfsList || focusedId == kNoFocus) return kWindowUnchanged;
  const int32_t pos = chosenEntry(w, kIfsList, int32_t(dev.interfaces.size()));
  if (pos < 0 || !dev.interfaces[size_t(pos)]) return kWindowUnchanged;
  w.removeWidget(kIfsIPv4);
  w.removeWidget(kIfsIPv6);
  return addInterfaceAddresses(w, *dev.interfaces[size_t(pos)]) ? kWindowRebuilt : kWindowFailed;
}

// ---- "Interface %s Data" ----

bool openInterfaceWindow(GuiWindow& w, int32_t connectorIndex, const L3Interface& iface) {
  if (!createElementWindow(w, kConnectorInterfaceWindow, connectorIndex, iface.name.c_str(),
                           kInterfaceWindowRight, kInterfaceWindowBottom))
    return false;
  return w.addLabel(kCaptionId, 10, 10, 110, 25, "Interface Name") &&
         w.addEditField(kIfName, 115, 10, 440, 25, iface.name.c_str(), EV_TEXT, 0, 0) &&
         w.addLabel(kCaptionId, 10, 35, 380, 50, "IPv4 addresses") && addIPv4Part(w, iface) &&
         w.addLabel(kCaptionId, 10, 115, 75, 130, "New IPv4") &&
         w.addEditField(kIfNewIPv4, 80, 115, 320, 130, "1.0.0.0/24", EV_IPV4, 0, 0) &&
         w.addButton(kIfAddIPv4, 325, 113, 380, 132, "", "ADD") &&
         w.addLabel(kCaptionId, 10, 140, 380, 155, "IPv6 addresses") && addIPv6Part(w, iface) &&
         w.addLabel(kCaptionId, 10, 220, 75, 235, "New IPv6") &&
         w.addEditField(kIfNewIPv6, 80, 220, 320, 235, "FC00:0:0:0:0:0:0:1", EV_IPV6, 0, 0) &&
         w.addButton(kIfAddIPv6, 325, 218, 380, 237, "", "ADD") && addPropertyButtons(w, 255);
}

ElementWindowOutcome interfaceWindowClick(GuiWindow& w, uint16_t focusedId, L3Interface& iface,
                                          WindowMessage& msg) {
  msg = WindowMessage{};
  const int16_t id = int16_t(focusedId);
  if (focusedId == kNoFocus || w.widgetKind(id) != WK_BUTTON) return kWindowUnchanged;
  if (id == kPwCancel) return kWindowClose;
  if (!iface.device || !iface.network) return kWindowUnchanged;
  switch (id) {
    case kPwOk:
    case kPwApply: {
      const auto* field = widgetData<EditFieldData>(w, kIfName);
      const std::string name = field ? field->text : iface.name;
      if (name != iface.name) {
        if (nameTaken(iface, name)) {
          msg = {kInterfaceNameTakenTitle, kInterfaceNameTaken};
          return kWindowUnchanged;
        }
        setL3InterfaceName(iface, name.c_str());
        elementWindowTitle(kConnectorInterfaceWindow, iface.name.c_str(), w.title, kTitleSize);
      }
      return id == kPwOk ? kWindowClose : kWindowUnchanged;
    }
    case kIfAddIPv4: {
      const char* text = w.widgetText(kIfNewIPv4);
      uint8_t addr[4];
      int32_t mask = 32;
      if (!text || !parseIPv4(text, addr, mask)) {
        msg = {kBadIPv4Title, kBadIPv4};
        return kWindowUnchanged;
      }
      if (addL3InterfaceIPv4(iface, addr, mask) < 0) return kWindowUnchanged;
      return rebuildIPv4(w, iface);
    }
    case kIfAddIPv6: {
      const char* text = w.widgetText(kIfNewIPv6);
      uint16_t groups[8];
      if (!text || !parseIPv6(text, groups)) {
        msg = {kBadIPv6Title, kBadIPv6};
        return kWindowUnchanged;
      }
      if (addL3InterfaceIPv6(iface, groups, 64) < 0) return kWindowUnchanged;
      return rebuildIPv6(w, iface);
    }
    case kIfDelIPv4: {
      const int32_t pos = chosenEntry(w, kIfIPv4List, int32_t(iface.ipv4.size()));
      if (pos >= 0 && itemIs(w, kIfIPv4List, pos, ipv4Text(iface.ipv4[size_t(pos)])))
        removeL3InterfaceIPv4At(iface, pos);
      return rebuildIPv4(w, iface);
    }
    case kIfDelIPv6: {
      const int32_t pos = chosenEntry(w, kIfIPv6List, int32_t(iface.ipv6.size()));
      if (pos >= 0 && itemIs(w, kIfIPv6List, pos, ipv6Text(iface.ipv6[size_t(pos)], false)))
        removeL3InterfaceIPv6At(iface, pos);
      return rebuildIPv6(w, iface);
    }
  }
  return kWindowUnchanged;
}
