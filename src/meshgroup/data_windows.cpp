#include "meshgroup/data_windows.h"

#include "gui/window.h"
#include "meshgroup/mesh_group.h"

namespace {

constexpr int16_t kGroupId = 0;

struct Rows {
  GuiWindow& w;
  bool ok = true;
  // Labels 10, 11, 12 at x 10..60 and edits 20, 21, 22 at x 60..200 on rows y 50, 70, 90.
  void row(int32_t k, const char* label, const char* text, uint8_t kind, int32_t low = 0,
           int32_t high = 0, int32_t labelRight = 60) {
    int32_t y = 50 + 20 * k;
    ok = ok && w.addLabel(int16_t(10 + k), 10, y, labelRight, y + 15, label);
    ok = ok && w.addEditField(int16_t(20 + k), labelRight, y, 200, y + 15, text, kind, low, high);
  }
  void description(int32_t y) {
    ok = ok && w.addLabel(13, 10, y, 200, y + 15, "Description");
    ok = ok && w.addTextArea("", 23, 10, y + 15, 200, 175, 0, nullptr);
  }
  // Group "IPv4" or "IPv6" with up to four buttons 25..28.
  void buttons(bool v6, const char* const captions[4], const char* const commands[4]) {
    int32_t gy = v6 ? 175 : 115;
    int32_t by = v6 ? 200 : 140;
    ok = ok && w.addGroupBox(kGroupId, 5, gy, 245, gy + 55, v6 ? "IPv6" : "IPv4");
    for (int k = 0; k < 4 && captions[k]; ++k) {
      int32_t x = 10 + 60 * k;
      ok = ok && w.addButton(int16_t(25 + k), x, by, x + 50, by + 20, commands[k], captions[k]);
    }
  }
  void addressRows() {
    row(0, "IPv4:", "127.0.0.1", EV_IPV4);
    row(1, "IPv6:", "::1", EV_IPV6);
  }
  void vendorBlock() {
    row(0, "Vendor:", "", EV_TEXT);
    row(1, "Model:", "", EV_TEXT);
    row(2, "S/N", "", EV_TEXT);
    description(110);
  }
};

bool interfaceA(GuiWindow& c) {
  if (!c.create("Connector Window", 0, 700, 400, 950, 500)) return false;
  bool ok = c.addLabel(10, 10, 20, 60, 35, "IfName:");
  ok = ok && c.addEditField(20, 60, 20, 200, 35, "ge-0/0/0", EV_TEXT, 0, 0);
  ok = ok && c.addLabel(11, 10, 40, 60, 55, "IPv4:");
  ok = ok && c.addEditField(21, 60, 40, 200, 55, "127.0.0.1", EV_IPV4, 0, 0);
  ok = ok && c.addLabel(12, 10, 60, 60, 75, "IPv6:");
  ok = ok && c.addEditField(22, 60, 60, 200, 75, "::1", EV_IPV6, 0, 0);
  return ok;
}

bool interfaceB(GuiWindow& c) {
  if (!c.create("Connector Window", 0, 700, 400, 950, 520)) return false;
  bool ok = c.addLabel(10, 10, 20, 60, 35, "IfName:");
  ok = ok && c.addEditField(20, 60, 20, 200, 35, "ge-0/0/0", EV_TEXT, 0, 0);
  ok = ok && c.addLabel(11, 10, 40, 200, 55, "VLAN list");
  ok = ok && c.addTextArea("", 21, 10, 55, 200, 100, 0, nullptr);
  return ok;
}

bool textBoard(GuiWindow& o, uint8_t is3D, float rotationY) {
  if (!o.create("Object Window", 0, 700, 100, 950, 300)) return false;
  float values[6] = {0, 0, 0, 0, 0, 0};
  values[3] = rotationY;
  bool ok = o.addLabel(13, 10, 50, 200, 65, "Description");
  ok = ok && o.addTextArea("", 23, 10, 65, 200, 175, is3D, values);
  return ok;
}

}  // namespace

bool buildMeshDataWindows(int32_t type, GuiWindow& o, GuiWindow& c) {
  o.clear();
  c.clear();
  Rows r{o};
  switch (type) {
    case MT_L3_DEVICE: {
      if (!o.create("Object Window", 0, 700, 100, 950, 350)) return false;
      r.addressRows();
      r.row(2, "User:", "admin", EV_TEXT);
      static const char* const cap[4] = {"ssh", "telnet", "https", "http"};
      static const char* const v4[4] = {"ssh %(22) %(20)", "telnet %(22) %(20)", "https %(20)",
                                        "http %(20)"};
      static const char* const v6[4] = {"ssh %(22) %(21)", "telnet %(22) %(21)",
                                        "https [%(21)]", "http [%(21)]"};
      r.buttons(false, cap, v4);
      r.buttons(true, cap, v6);
      r.ok = r.ok && interfaceA(c);
      break;
    }
    case MT_GENERIC_SERVER: {
      if (!o.create("Object Window", 0, 700, 100, 950, 350)) return false;
      r.addressRows();
      r.row(2, "User:", "admin", EV_TEXT);
      static const char* const cap[4] = {"ssh", "rdp", nullptr, nullptr};
      static const char* const v4[4] = {"ssh %(22) %(20)", "mstsc %(22) %(20)", nullptr, nullptr};
      static const char* const v6[4] = {"ssh %(22) %(21)", "mstsc %(22) %(21)", nullptr, nullptr};
      r.buttons(false, cap, v4);
      r.buttons(true, cap, v6);
      r.ok = r.ok && interfaceA(c);
      break;
    }
    case MT_WEB_SERVER: {
      if (!o.create("Object Window", 0, 700, 100, 950, 350)) return false;
      r.addressRows();
      r.row(2, "Path:", "/", EV_TEXT);
      static const char* const cap[4] = {"ssh", "rdp", "https", "http"};
      static const char* const v4[4] = {"ssh %(22) %(20)", "mstsc %(22) %(20)",
                                        "https %(20)/%(22)", "http %(20)/%(22)"};
      static const char* const v6[4] = {"ssh %(22) %(21)", "mstsc %(22) %(21)",
                                        "https [%(21)]/%22", "http [%(21)]/%22"};
      r.buttons(false, cap, v4);
      r.buttons(true, cap, v6);
      r.ok = r.ok && interfaceA(c);
      break;
    }
    case MT_LAN:
      if (!o.create("Object Window", 0, 700, 100, 950, 350)) return false;
      r.addressRows();
      r.row(2, "VLAN:", "0", EV_INTEGER, 0, 1000000);
      r.description(110);
      break;
    case MT_PHYSICAL_DEVICE:
    case MT_BLADE_CENTER:
    case MT_BLADE:
    case MT_CHASSIS:
    case MT_CHASSIS_PIC:
      if (!o.create("Object Window", 0, 700, 100, 950, 300)) return false;
      r.vendorBlock();
      r.ok = r.ok && interfaceB(c);
      break;
    case MT_POWER_SUPPLY:
      if (!o.create("Object Window", 0, 700, 100, 950, 300)) return false;
      r.vendorBlock();
      break;
    case MT_HDD:
      if (!o.create("Object Window", 0, 700, 100, 950, 300)) return false;
      r.row(0, "Size (MB):", "", EV_INTEGER, 0, 100000000, 90);
      r.row(1, "Speed (rpm):", "", EV_TEXT);
      r.row(2, "S/N", "", EV_TEXT);
      r.description(110);
      break;
    case MT_RACK: r.ok = textBoard(o, 0, 0); break;
    case MT_TEXT_V: r.ok = textBoard(o, 1, 0); break;
    case MT_TEXT_H: r.ok = textBoard(o, 1, 90.0f); break;
    default:
      if (!o.create("Object Window", 0, 700, 100, 920, 180)) return false;
      break;
  }
  if (!r.ok) {
    o.clear();
    c.clear();
  }
  return r.ok;
}
