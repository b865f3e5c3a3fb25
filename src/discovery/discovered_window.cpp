#include "discovery/discovered_window.h"

#include <new>
#include <string>

#include "common/address.h"

namespace {

constexpr size_t kLineSize = 64;  // the longest address line is an IPv6 address with prefix

// Rectangles in the window's client area (700 x 450 at 150, 70).
struct Place {
  int16_t id;
  int32_t x1, y1, x2, y2;
};
constexpr Place kDevices = {kDiscoveredDevices, 10, 20, 230, 180};
constexpr Place kInterfaces = {kDiscoveredInterfaces, 240, 20, 460, 180};
constexpr Place kInterfaceAddresses = {kDiscoveredInterfaceAddresses, 470, 20, 690, 180};
constexpr Place kDeviceDraw = {kDiscoveredDeviceDraw, 240, 185, 340, 200};
constexpr Place kNetworks = {kDiscoveredNetworks, 10, 225, 230, 385};
constexpr Place kNetworkAddresses = {kDiscoveredNetworkAddresses, 240, 225, 460, 385};
constexpr Place kNetworkDraw = {kDiscoveredNetworkDraw, 240, 390, 340, 405};
constexpr Place kNeighbours = {kDiscoveredNeighbours, 470, 225, 690, 385};
constexpr Place kLayer2Draw = {kDiscoveredLayer2Draw, 470, 390, 570, 405};

void addressLines(const std::vector<L3Addr4>& v4, const std::vector<L3Addr6>& v6,
                  std::vector<uint8_t>& items, int32_t& count) {
  char line[kLineSize];
  for (const L3Addr4& a : v4) {
    formatIPv4(a.addr, a.mask, line, sizeof line);
    listAppendItem(items, 0xFF, line);
    ++count;
  }
  for (const L3Addr6& a : v6) {
    formatIPv6(a.groups, a.prefix, line, sizeof line);
    listAppendItem(items, 0xFF, line);
    ++count;
  }
}

// Replaces a list's items, the first one selected.
void setList(GuiWindow& w, int16_t id, std::vector<uint8_t>&& items, int32_t count) {
  ListBoxData* list = widgetData<ListBoxData>(w, id);
  if (!list) return;
  list->items.swap(items);
  list->count = count;
  list->selected = count > 0 ? 0 : -1;
  list->lastClicked = list->selected;
  list->firstVisible = 0;
}

int32_t selectedIn(GuiWindow& w, int16_t id, size_t size) {
  const ListBoxData* list = widgetData<ListBoxData>(w, id);
  if (!list || list->selected < 0 || size_t(list->selected) >= size) return -1;
  return list->selected;
}

void setTicked(GuiWindow& w, int16_t id, uint8_t ticked) {
  if (CheckBoxData* box = widgetData<CheckBoxData>(w, id)) box->ticked = ticked;
}

const L3Device* selectedDevice(GuiWindow& w, const DiscoveryJob& job) {
  const int32_t d = selectedIn(w, kDiscoveredDevices, job.devices.size());
  return d < 0 ? nullptr : job.devices[size_t(d)];
}

void showInterfaceAddresses(GuiWindow& w, const DiscoveryJob& job) {
  std::vector<uint8_t> items;
  int32_t count = 0;
  if (const L3Device* dev = selectedDevice(w, job)) {
    const int32_t i = selectedIn(w, kDiscoveredInterfaces, dev->interfaces.size());
    if (i >= 0) {
      const L3Interface& iface = *dev->interfaces[size_t(i)];
      addressLines(iface.ipv4, iface.ipv6, items, count);
    }
  }
  setList(w, kDiscoveredInterfaceAddresses, std::move(items), count);
}

void showDevice(GuiWindow& w, const DiscoveryJob& job, const DiscoveredData& data) {
  std::vector<uint8_t> items;
  int32_t count = 0;
  const int32_t d = selectedIn(w, kDiscoveredDevices, job.devices.size());
  if (d >= 0) {
    for (const L3Interface* iface : job.devices[size_t(d)]->interfaces) {
      listAppendItem(items, 0xFF, iface->name.c_str());
      ++count;
    }
  }
  setList(w, kDiscoveredInterfaces, std::move(items), count);
  setTicked(w, kDiscoveredDeviceDraw, d >= 0 ? data.drawDevice[size_t(d)] : 0);
  showInterfaceAddresses(w, job);
  items.clear();
  count = 0;
  discoveredNeighbourLines(job, d, items, count);
  setList(w, kDiscoveredNeighbours, std::move(items), count);
}

void showNetwork(GuiWindow& w, const DiscoveryJob& job, const DiscoveredData& data) {
  std::vector<uint8_t> items;
  int32_t count = 0;
  const int32_t n = selectedIn(w, kDiscoveredNetworks, job.networks.size());
  if (n >= 0) {
    const L3Network& net = *job.networks[size_t(n)];
    addressLines(net.ipv4, net.ipv6, items, count);
  }
  setList(w, kDiscoveredNetworkAddresses, std::move(items), count);
  setTicked(w, kDiscoveredNetworkDraw, n >= 0 ? data.drawNetwork[size_t(n)] : 0);
}

bool addList(GuiWindow& w, const Place& p) {
  return w.addListBox(p.id, p.x1, p.y1, p.x2, p.y2, 0, -1, nullptr, 0);
}

}  // namespace

void discoveredNeighbourLines(const DiscoveryJob& job, int32_t device, std::vector<uint8_t>& items,
                              int32_t& count) {
  if (device < 0) return;
  const L2Map& map = job.links;
  for (const L2Link& l : map.links) {
    if (l.a.device != device && l.b.device != device) continue;
    const L2End& near = l.a.device == device ? l.a : l.b;
    const L2End& far = l.a.device == device ? l.b : l.a;
    const std::string line =
        near.port + " -> " + l2EndName(job.devices, map, far) + " (" + far.port + ")";
    listAppendItem(items, 0xFF, line.c_str());
    ++count;
  }
}

void discoveredNetworkText(const L3Network& net, char* out, size_t cap) {
  if (cap == 0) return;
  out[0] = 0;
  if (!net.ipv4.empty())
    formatIPv4(net.ipv4[0].addr, net.ipv4[0].mask, out, cap);
  else if (!net.ipv6.empty())
    formatIPv6(net.ipv6[0].groups, net.ipv6[0].prefix, out, cap);
}

bool buildDiscoveredWindow(GuiWindow& w, const DiscoveryJob& job, DiscoveredData& data) {
  w.clear();
  try {
    data.drawDevice.assign(job.devices.size(), 1);
    data.drawNetwork.assign(job.networks.size(), 1);
    data.drawLayer2 = 1;
    bool ok = w.create("AutoDiscovered Data", kDiscoveredWindowId, 150, 70, 850, 520);
    ok = ok && w.addLabel(5, 10, 5, 230, 20, "Devices") &&
         w.addLabel(5, 240, 5, 460, 20, "Dev. Interfaces") &&
         w.addLabel(5, 470, 5, 690, 20, "If. Addresses") &&
         w.addLabel(5, 10, 210, 230, 225, "Networks") &&
         w.addLabel(5, 240, 210, 460, 225, "Net. Addresses") &&
         w.addLabel(5, 470, 210, 690, 225, "Neighbours");
    ok = ok && addList(w, kDevices) && addList(w, kInterfaces) &&
         addList(w, kInterfaceAddresses) && addList(w, kNetworks) &&
         addList(w, kNetworkAddresses) && addList(w, kNeighbours);
    ok = ok && w.addCheckBox(kDeviceDraw.id, kDeviceDraw.x1, kDeviceDraw.y1, kDeviceDraw.x2,
                             kDeviceDraw.y2, 1, "DRAW") &&
         w.addCheckBox(kNetworkDraw.id, kNetworkDraw.x1, kNetworkDraw.y1, kNetworkDraw.x2,
                       kNetworkDraw.y2, 1, "DRAW") &&
         w.addCheckBox(kLayer2Draw.id, kLayer2Draw.x1, kLayer2Draw.y1, kLayer2Draw.x2,
                       kLayer2Draw.y2, 1, "DRAW");
    ok = ok && w.addButton(kDiscoveredCreate, 250, 415, 330, 435, "", "CREATE") &&
         w.addButton(kDiscoveredCancel, 370, 415, 450, 435, "", "CANCEL");
    if (!ok) throw std::bad_alloc();

    std::vector<uint8_t> items;
    for (const L3Device* dev : job.devices) listAppendItem(items, 0xFF, dev->name.c_str());
    setList(w, kDiscoveredDevices, std::move(items), int32_t(job.devices.size()));
    items.clear();
    char line[kLineSize];
    for (const L3Network* net : job.networks) {
      discoveredNetworkText(*net, line, sizeof line);
      listAppendItem(items, 0xFF, line);
    }
    setList(w, kDiscoveredNetworks, std::move(items), int32_t(job.networks.size()));
    showDevice(w, job, data);
    showNetwork(w, job, data);
  } catch (const std::bad_alloc&) {
    w.clear();
    data.drawDevice.clear();
    data.drawNetwork.clear();
    return false;
  }
  return true;
}

DiscoveredAction discoveredWindowClick(GuiWindow& w, const DiscoveryJob& job,
                                       DiscoveredData& data, int32_t widget) {
  if (data.drawDevice.size() != job.devices.size() ||
      data.drawNetwork.size() != job.networks.size())
    return DiscoveredAction::None;  // not the window of this job
  try {
    switch (widget) {
      case kDiscoveredDevices: showDevice(w, job, data); break;
      case kDiscoveredInterfaces: showInterfaceAddresses(w, job); break;
      case kDiscoveredNetworks: showNetwork(w, job, data); break;
      case kDiscoveredDeviceDraw: {
        const int32_t d = selectedIn(w, kDiscoveredDevices, job.devices.size());
        const CheckBoxData* box = widgetData<CheckBoxData>(w, kDiscoveredDeviceDraw);
        if (d >= 0 && box) data.drawDevice[size_t(d)] = box->ticked ? 1 : 0;
        break;
      }
      case kDiscoveredNetworkDraw: {
        const int32_t n = selectedIn(w, kDiscoveredNetworks, job.networks.size());
        const CheckBoxData* box = widgetData<CheckBoxData>(w, kDiscoveredNetworkDraw);
        if (n >= 0 && box) data.drawNetwork[size_t(n)] = box->ticked ? 1 : 0;
        break;
      }
      case kDiscoveredLayer2Draw: {
        const CheckBoxData* box = widgetData<CheckBoxData>(w, kDiscoveredLayer2Draw);
        if (box) data.drawLayer2 = box->ticked ? 1 : 0;
        break;
      }
      case kDiscoveredCreate: return DiscoveredAction::Create;
      case kDiscoveredCancel: return DiscoveredAction::Cancel;
      default: break;
    }
  } catch (const std::bad_alloc&) {
    // A list that could not be rebuilt keeps its old lines; nothing else changed.
  }
  return DiscoveredAction::None;
}
