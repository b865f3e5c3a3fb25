// Layout of the remote-access window: the definitions' buttons and the "New Remote Access" frame.
#include "data/remote_access_window.h"

#include <algorithm>
#include <new>

#include "data/command_preview.h"
#include "data/remote_access_window_layout.h"
#include "gui/window.h"

namespace {

constexpr int32_t kRowsTop = 35;  // below the "Edit Window" check box at 10..25
constexpr int32_t kRowPitch = 30;
// The preview: its lines in font 1 (about 7 pixels a character; 8 leaves room), up to this
// many rows tall, so the window stays on the screen; a longer command scrolls, and "RUN" waits
// until its end has been shown.
constexpr int32_t kPreviewCharWidth = 8;
constexpr int32_t kPreviewRows = 20;

int32_t shownRows(const RemoteAccessList& list) {
  return std::min(list.count(), kRemoteAccessWindowMaxRows);
}

// Null also tells the frame to make no "Port" field.
const char* defaultPort(int32_t protocol) {
  switch (protocol) {
    case kRaSSH:
      return "22";
    case kRaTelnet:
      return "23";
    case kRaHTTP:
      return "80";
    case kRaHTTPS:
      return "443";
    case kRaRDP:
      return "3389";
  }
  return nullptr;  // PING and CUSTOM have no port
}

// The input that names where the address comes from, at the frame's bottom band.
bool addSourceInput(GuiWindow& w, int32_t y, int32_t source, const DataDef* data) {
  auto caption = [&](const char* text) {
    return w.addLabel(kRaFrameCaption, 15, y, 120, y + 15, text);
  };
  switch (source) {
    case kRaFromDataField: {
      bool ok = caption("Data Field");
      if (!data || data->count() == 0)
        return ok && w.addLabel(kRaDataFieldList, 125, y, 385, y + 15, "No DATA");
      std::vector<uint8_t> items;
      // Items follow the order of the fields, because the selected index is later used to look up
      // the field. The list starts with nothing selected (-1), so "NEW" fails until the user picks
      // one.
      for (const DataField& f : data->fields) listAppendItem(items, 0xFF, f.label);
      return ok && w.addListBox(kRaDataFieldList, 125, y, 385, y + 45, data->count(), -1,
                                items.data(), items.size());
    }
    case kRaFromInterfaceIPv4:
    case kRaFromInterfaceIPv6:
      return caption("Interface Name") &&
             w.addEditField(kRaInterfaceName, 125, y, 385, y + 15, "loopback", EV_TEXT, 0, 0);
    case kRaFromIPv4:
      // The three address types share one widget id; the field's kind (EV_IPV4, EV_IPV6, EV_TEXT)
      // is what differs.
      return caption("IPv4") &&
             w.addEditField(kRaAddress, 125, y, 385, y + 15, "127.0.0.1", EV_IPV4, 0, 0);
    case kRaFromIPv6:
      return caption("IPv6") && w.addEditField(kRaAddress, 125, y, 385, y + 15,
                                               "FC00:0:0:0:0:0:0:1", EV_IPV6, 0, 0);
    case kRaFromHostName:
      return caption("Hostname") &&
             w.addEditField(kRaAddress, 125, y, 385, y + 15, "localhost", EV_TEXT, 0, 0);
  }
  return true;  // Element Name needs nothing more
}

}  // namespace

// Three definitions give 3 * 30 + 70 = 160, or 355 in edit mode. The clamp is the same limit as
// for the rows built, so definitions without a row add no height.
int32_t remoteAccessWindowHeight(int32_t count, bool editMode) {
  return kRowPitch * std::clamp(count, int32_t(0), kRemoteAccessWindowMaxRows) +
         (editMode ? 265 : 70);
}

// Ten ids are set aside for each row: row 2, part 4 gives 50 + 20 + 4 = 74.
int16_t remoteAccessRowId(int32_t row, int32_t part) {
  return int16_t(kRaFirstRow + 10 * row + part);
}

// Undoes remoteAccessRowId: 74 gives row 2, part 4. Row and part are written only on success. The
// row is not compared with any list and the part can be 5 to 9, so callers check both.
bool remoteAccessRowOf(uint16_t focusedId, int32_t& row, int32_t& part) {
  // Ids above 32767 turn negative here and fail the next test; 65535 becomes -1.
  const int32_t id = int16_t(focusedId);
  if (id < kRaFirstRow) return false;
  row = (id - kRaFirstRow) / 10;
  part = (id - kRaFirstRow) % 10;
  return true;
}

bool buildRemoteAccessFrame(GuiWindow& w, int32_t gy, int32_t protocol, int32_t source,
                            const DataDef* data) {
  // The selections read back from the old frame come in here when it is rebuilt; one below the
  // range falls back to the first option.
  protocol = std::clamp(protocol, int32_t(0), int32_t(kRaProtocolCount - 1));
  source = std::clamp(source, int32_t(0), int32_t(kRaSourceCount - 1));
  // The order of these texts must match RemoteProtocol, and that of the sources
  // RemoteAddressSource, because the index of the chosen option is stored as the value.
  static const auto protocols =
      optionTexts({"SSH", "TELNET", "HTTP", "HTTPS", "PING", "RDP", "CUSTOM"});
  static const auto sources = optionTexts({"Element Name", "Data field", "Interface IPv4",
                                           "Interface IPv6", "IPv4", "IPv6", "Host Name"});
  bool ok = w.addGroupBox(kRaFrame, 5, gy, 395, gy + 205, "New Remote Access");
  ok = ok && w.addLabel(kRaFrameCaption, 15, gy + 20, 110, gy + 35, "Protocol:");
  ok = ok && w.addOptionList(kRaProtocolList, 15, gy + 35, 110, gy + 35 + 7 * 15, 7, protocol,
                             protocols.data());
  // CUSTOM has no address type list, so switching to it and back to another protocol starts again
  // at "Element Name".
  if (protocol == kRaCustom) {
    ok = ok && w.addLabel(kRaFrameCaption, 125, gy + 20, 385, gy + 35, "Name");
    ok = ok && w.addEditField(kRaName, 125, gy + 35, 385, gy + 50, "", EV_TEXT, 0, 0);
    ok = ok && w.addLabel(kRaFrameCaption, 125, gy + 55, 385, gy + 70, "Command:");
    ok = ok && w.addEditField(kRaCommandOrDir, 125, gy + 70, 385, gy + 85, "", EV_TEXT, 0, 0);
  } else {
    ok = ok && w.addLabel(kRaFrameCaption, 125, gy + 20, 250, gy + 35, "Address Type:");
    ok = ok && w.addOptionList(kRaSourceList, 125, gy + 35, 250, gy + 35 + 7 * 15, 7, source,
                               sources.data());
    ok = ok && w.addLabel(kRaFrameCaption, 260, gy + 20, 385, gy + 35, "Name");
    ok = ok && w.addEditField(kRaName, 260, gy + 35, 385, gy + 50, "", EV_TEXT, 0, 0);
    if (protocol == kRaHTTP || protocol == kRaHTTPS) {
      ok = ok && w.addLabel(kRaFrameCaption, 260, gy + 55, 385, gy + 70, "Dir");
      // This id is also the "Command:" field of CUSTOM; whoever reads it has to look at the
      // protocol first.
      ok = ok && w.addEditField(kRaCommandOrDir, 260, gy + 70, 385, gy + 85, "", EV_TEXT, 0, 0);
    }
    if (const char* port = defaultPort(protocol)) {
      ok = ok && w.addLabel(kRaFrameCaption, 260, gy + 90, 385, gy + 105, "Port");
      ok = ok && w.addEditField(kRaPort, 260, gy + 105, 385, gy + 120, port, EV_INTEGER, 1, 65535);
    }
    // The option lists end at gy + 35 + 105 = gy + 140, so this band starts 5 pixels below them.
    // The tallest input, the data field list, ends at gy + 190 but starts at x 125, clear of
    // "NEW", which ends at 75.
    ok = ok && addSourceInput(w, gy + 145, source, data);
  }
  ok = ok && w.addButton(kRaNew, 15, gy + 180, 75, gy + 200, "", "NEW");
  return ok;
}

bool buildRemoteAccessWindow(GuiWindow& w, const RemoteAccessList& list, const DataDef* data,
                             bool editMode) {
  // Everything goes, including a preview and what was typed into the frame, so callers must have
  // copied what they need from the widgets first. The focus is reset because its widget is gone.
  w.widgets.clear();
  w.focused = -1;
  const int32_t n = shownRows(list);
  // Room for every widget at once: the window would otherwise grow ten widgets at a time.
  try {
    // An edit row adds at most four buttons; the 30 covers the check box, the frame and a preview.
    w.widgets.reserve(size_t(n) * 4 + 30);
  } catch (const std::bad_alloc&) {
    return false;
  }
  w.x2 = w.x1 + (editMode ? kRemoteAccessWindowEditWidth : kRemoteAccessWindowWidth);
  w.y2 = w.y1 + remoteAccessWindowHeight(n, editMode);

  bool ok = w.addCheckBox(kRaEditMode, 10, 10, 200, 25, editMode ? 1 : 0, "Edit Window");
  for (int32_t i = 0; ok && i < n; ++i) {
    const int32_t y = kRowsTop + kRowPitch * i;
    const char* name = list.defs[size_t(i)].name;
    if (!editMode) {
      ok = w.addButton(remoteAccessRowId(i, 0), 10, y, 290, y + 20, "", name);
      continue;
    }
    ok = w.addButton(remoteAccessRowId(i, 0), 55, y, 315, y + 20, "", name);
    ok = ok && w.addButton(remoteAccessRowId(i, 1), 325, y, 390, y + 20, "", "DEL");
    // The first row gets no "^" and the last shown row no "v", so a single definition has neither.
    if (i > 0) ok = ok && w.addButton(remoteAccessRowId(i, 2), 5, y, 25, y + 20, "", "^");
    if (i + 1 < n) ok = ok && w.addButton(remoteAccessRowId(i, 3), 30, y, 50, y + 20, "", "v");
  }
  // The frame starts right below the last row and ends at 35 + 30n + 205, which is 25 short of the
  // height set above for n rows.
  if (ok && editMode)
    ok = buildRemoteAccessFrame(w, kRowsTop + kRowPitch * n, kRaHTTP, kRaFromElementName, data);
  return ok;
}

bool openRemoteAccessWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                            const RemoteAccessList& list, const DataDef* data) {
  char title[kTitleSize];
  remoteAccessWindowTitle(elementName, title, kTitleSize);
  if (!w.create(title, elementWindowTag(kElementRemoteAccessWindow, elementIndex),
                kElementWindowLeft, kElementWindowTop, kRemoteAccessWindowRight,
                kRemoteAccessWindowBottom))
    return false;
  return buildRemoteAccessWindow(w, list, data, false);
}

void removeRemoteAccessPreview(GuiWindow& w) {
  // The caption marks that a preview exists, and its top edge tells where the window ended before.
  const GuiWidget* caption = w.widget(kRaPreviewCaption);
  if (!caption) return;
  // Taken before the removal, after which the caption pointer must not be used.
  const int32_t top = caption->y1;
  w.removeWidget(kRaPreviewCaption);
  w.removeWidget(kRaPreview);
  // The preview's row is not kept anywhere, so the "RUN" button is found by its part number. Ids
  // are collected first because removing widgets inside the loop would disturb the vector being
  // walked.
  std::vector<int16_t> runButtons;
  for (const GuiWidget& wd : w.widgets) {
    int32_t row = 0, part = 0;
    if (remoteAccessRowOf(uint16_t(wd.id), row, part) && part == kRaRowRun)
      runButtons.push_back(wd.id);
  }
  for (int16_t id : runButtons) w.removeWidget(id);
  w.focused = -1;
  // Undoes the growth: the preview was placed at top = height - kClientTop - 5, so kClientTop +
  // top + 5 is the old height again.
  w.y2 = w.y1 + kClientTop + top + 5;
}

bool remoteAccessPreviewShowsItsEnd(GuiWindow& w) {
  const GuiWidget* box = w.widget(kRaPreview);
  const auto* list = widgetData<ListBoxData>(w, kRaPreview);
  if (!box || !list) return false;
  const int64_t rows = (int64_t(box->y2) - box->y1 - 2) / 15;
  return int64_t(list->firstVisible) + rows >= list->count;
}

bool showRemoteAccessPreview(GuiWindow& w, int32_t row, const ArgVector& argv) {
  // The old preview has to go before the height is measured, or the new one would be placed below
  // it.
  removeRemoteAccessPreview(w);
  // The width decides the characters per line: 300 gives (300 - 51) / 8 = 31, and 400 gives 43.
  const int32_t width = w.x2 - w.x1;
  const int32_t top = w.y2 - w.y1 - kClientTop - 5;
  // The text starts 16 pixels into the list; a scroll bar may take 15 at its right.
  const int32_t chars = std::max(int32_t(3), (width - 20 - 16 - 15) / kPreviewCharWidth);
  std::vector<uint8_t> items;
  int32_t count = 0;
  try {
    // "RUN" builds these lines again and starts the command only if they equal the ones shown, so
    // the same arguments at the same width must always split alike.
    for (const std::string& line : commandLineLines(argv, size_t(chars))) {
      listAppendItem(items, 0xFF, line.c_str());
      ++count;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Three lines end the list at top + 15 + 45 + 2 = top + 62; ten lines are held to six rows, top
  // + 107. An empty list still gets one row.
  const int32_t listBottom = top + 15 + 15 * std::clamp(count, int32_t(1), kPreviewRows) + 2;
  bool ok = w.addLabel(kRaPreviewCaption, 10, top, width - 10, top + 15, "This button starts:") &&
            w.addListBox(kRaPreview, 10, top + 15, width - 10, listBottom, count, -1, items.data(),
                         items.size()) &&
            w.addButton(remoteAccessRowId(row, kRaRowRun), 10, listBottom + 5, 70,
                        listBottom + 25, "", "RUN");
  // The "RUN" button ends at listBottom + 25, which leaves 10 pixels below it.
  w.y2 = w.y1 + kClientTop + listBottom + 35;
  if (!ok) removeRemoteAccessPreview(w);
  return ok;
}
