// What the remote-access window's buttons and lists do to the list and to the window.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/address.h"
#include "data/remote_access_window.h"
#include "data/remote_access_window_layout.h"
#include "gui/window.h"

namespace {

ElementWindowOutcome rebuilt(bool ok) { return ok ? kWindowRebuilt : kWindowFailed; }

int32_t selectedOption(GuiWindow& w, int16_t id, int32_t fallback) {
  const auto* o = widgetData<OptionListData>(w, id);
  return o ? o->selected : fallback;
}

// A protocol or address type was chosen: the frame is made again for the new choice. The
// address type stays when only the protocol changed.
ElementWindowOutcome rebuildFrame(GuiWindow& w, const DataDef* data) {
  const GuiWidget* frame = w.widget(kRaFrame);
  if (!frame) return kWindowUnchanged;
  const int32_t gy = frame->y1;
  const int32_t protocol = selectedOption(w, kRaProtocolList, kRaHTTP);
  const int32_t source = selectedOption(w, kRaSourceList, kRaFromElementName);
  for (int16_t id = kRaNew; id <= kRaName; ++id) w.removeWidget(id);
  w.removeWidget(kRaFrame);
  w.removeWidget(kRaFrameCaption);
  return rebuilt(buildRemoteAccessFrame(w, gy, protocol, source, data));
}

// The id of the data field selected in the frame's list, or -1 when none is (or the list no
// longer matches the element's fields).
int32_t selectedDataFieldId(GuiWindow& w, const DataDef* data) {
  const auto* list = widgetData<ListBoxData>(w, kRaDataFieldList);
  if (!list || !data) return -1;
  const int32_t sel = list->selected;
  if (sel < 0 || sel >= data->count()) return -1;
  const char* shown = listItemText(*list, sel);
  const DataField& f = data->fields[size_t(sel)];
  if (!shown || std::strcmp(shown, f.label) != 0) return -1;
  return f.id;
}

// The lines the preview list shows now.
std::vector<std::string> previewLines(GuiWindow& w) {
  std::vector<std::string> lines;
  const auto* list = widgetData<ListBoxData>(w, kRaPreview);
  for (int32_t i = 0; list && i < list->count; ++i)
    if (const char* t = listItemText(*list, i)) lines.emplace_back(t);
  return lines;
}

// The command of definition row now, as it will really start; false (and the preview taken
// away) when it cannot be built.
bool commandOf(GuiWindow& w, int32_t row, const RemoteAccessList& list, const RemoteTarget& target,
               const std::string& installDir, ArgVector& argv, std::string* why) {
  if (row >= list.count()) {
    if (why) *why = "The command is no longer there.";
  } else if (buildRemoteCommand(list.defs[size_t(row)], target, installDir, argv, why)) {
    resolveStartedProgram(argv);
    return true;
  }
  removeRemoteAccessPreview(w);
  return false;
}

// A definition's button: its command is shown with the row's "RUN" button.
ElementWindowOutcome preview(GuiWindow& w, int32_t row, const RemoteAccessList& list,
                             const RemoteTarget& target, const std::string& installDir,
                             std::string* why) {
  ArgVector argv;
  if (!commandOf(w, row, list, target, installDir, argv, why)) return kWindowRunFailed;
  return showRemoteAccessPreview(w, row, argv) ? kWindowRebuilt : kWindowRunFailed;
}

// "RUN": starts the command shown, if it is still the definition's command now and all of it
// has been shown; otherwise the preview shows what the definition builds now and nothing
// starts, or it stays where it was scrolled to and says what is missing.
ElementWindowOutcome run(GuiWindow& w, int32_t row, const RemoteAccessList& list,
                         const RemoteTarget& target, const std::string& installDir,
                         CommandStarter start, std::string* why) {
  const std::vector<std::string> shown = previewLines(w);
  const bool endShown = remoteAccessPreviewShowsItsEnd(w);
  const auto* before = widgetData<ListBoxData>(w, kRaPreview);
  const int32_t firstVisible = before ? before->firstVisible : 0;
  ArgVector argv;
  if (!commandOf(w, row, list, target, installDir, argv, why)) return kWindowRunFailed;
  if (!showRemoteAccessPreview(w, row, argv)) return kWindowRunFailed;
  if (previewLines(w) != shown) return kWindowRebuilt;  // the user sees the new command first
  // The same command: the list stays where the user scrolled it.
  if (auto* after = widgetData<ListBoxData>(w, kRaPreview)) after->firstVisible = firstVisible;
  if (!endShown) {
    if (why) *why = kScrollToTheEndText;
    return kWindowRunFailed;
  }
  const int32_t protocol = list.defs[size_t(row)].protocol;
  return start && start(protocol, std::move(argv), why) ? kWindowUnchanged : kWindowRunFailed;
}

ElementWindowOutcome rowButton(GuiWindow& w, uint16_t focusedId, RemoteAccessList& list,
                               const RemoteTarget& target, const std::string& installDir,
                               CommandStarter start, std::string* why) {
  int32_t row = 0, part = 0;
  if (!remoteAccessRowOf(focusedId, row, part) || part > kRaRowRun) return kWindowUnchanged;
  if (w.widgetKind(int16_t(focusedId)) != WK_BUTTON) return kWindowUnchanged;
  if (part == 0) return preview(w, row, list, target, installDir, why);
  if (part == kRaRowRun) return run(w, row, list, target, installDir, start, why);
  bool ok = false;
  if (part == 1) ok = removeRemoteAccess(list, row);
  else if (part == 2) ok = moveRemoteAccessUp(list, row);
  else ok = moveRemoteAccessDown(list, row);
  if (!ok) return kWindowFailed;
  return rebuilt(buildRemoteAccessWindow(w, list, target.data, true));
}

}  // namespace

FrameAddResult addRemoteAccessFromWindow(GuiWindow& w, RemoteAccessList& list,
                                         const DataDef* data) {
  w.clearMarks();
  if (w.widgetKind(kRaProtocolList) != WK_OPTIONLIST) return kFrameFailed;
  const int32_t protocol = selectedOption(w, kRaProtocolList, -1);
  const char* name = w.widgetText(kRaName);
  if (protocol < 0 || protocol >= kRaProtocolCount || !name) return kFrameFailed;
  auto added = [](bool ok) { return ok ? kFrameAdded : kFrameFailed; };
  auto refuse = [&w](int16_t id) {
    w.markWidget(id);
    return kFrameRefused;
  };
  if (protocol == kRaCustom) {
    const char* command = w.widgetText(kRaCommandOrDir);
    return added(command && addRemoteAccess(list, name, kRaCustom, kRaFromElementName, -1, "",
                                            command, 0, ""));
  }
  const int32_t source = selectedOption(w, kRaSourceList, -1);
  int32_t fieldId = -1;
  const char* interfaceName = "";
  const char* address = "";
  switch (source) {
    case kRaFromElementName:
      break;
    case kRaFromDataField: {
      // Nothing to choose, or nothing chosen, is the user's to mend; a list older than the
      // element's fields is not.
      const auto* fields = widgetData<ListBoxData>(w, kRaDataFieldList);
      if (!fields) {
        const bool none = w.widgetKind(kRaDataFieldList) == WK_LABEL && (!data || data->count() == 0);
        return none ? refuse(kRaDataFieldList) : kFrameFailed;
      }
      if (fields->selected < 0) return refuse(kRaDataFieldList);
      fieldId = selectedDataFieldId(w, data);
      if (fieldId < 0) return kFrameFailed;
      break;
    }
    case kRaFromInterfaceIPv4:
    case kRaFromInterfaceIPv6:
      interfaceName = w.widgetText(kRaInterfaceName);
      if (!interfaceName) return kFrameFailed;
      break;
    case kRaFromIPv4:
    case kRaFromIPv6:
    case kRaFromHostName:
      if (w.widgetKind(kRaAddress) != WK_EDITFIELD) return kFrameFailed;
      address = w.widgetText(kRaAddress);  // null unless valid for its field
      if (!address) return refuse(kRaAddress);
      break;
    default:
      return kFrameFailed;
  }
  int32_t port = 0;
  if (protocol != kRaPing) {
    if (w.widgetKind(kRaPort) != WK_EDITFIELD) return kFrameFailed;
    const char* portText = w.widgetText(kRaPort);  // null outside 1..65535
    if (!portText || !parseDecimal(portText, port) || port < 1 || port > 65535)
      return refuse(kRaPort);
  }
  const char* path = "";
  if (protocol == kRaHTTP || protocol == kRaHTTPS) {
    path = w.widgetText(kRaCommandOrDir);
    if (!path) return kFrameFailed;
  }
  return added(addRemoteAccess(list, name, uint8_t(protocol), uint8_t(source), fieldId,
                               interfaceName, address, uint16_t(port), path));
}

const char* remoteAccessRefusalText(const GuiWindow& w) {
  for (const GuiWidget& wd : w.widgets) {
    if (!wd.marked) continue;
    switch (wd.id) {
      case kRaPort: return kBadPort;
      case kRaDataFieldList: return wd.kind == WK_LISTBOX ? kNoDataFieldChosen : kNoDataFields;
      case kRaAddress: {
        const auto* e = payloadAs<EditFieldData>(&wd);
        if (e && e->valueKind == EV_IPV4) return kBadIPv4;
        if (e && e->valueKind == EV_IPV6) return kBadIPv6;
        break;
      }
    }
  }
  return nullptr;
}

ElementWindowOutcome remoteAccessWindowClick(GuiWindow& w, uint16_t focusedId,
                                             RemoteAccessList& list, const RemoteTarget& target,
                                             const std::string& installDir,
                                             CommandStarter start, std::string* why) {
  if (focusedId == kNoFocus || !w.widget(int16_t(focusedId))) return kWindowUnchanged;
  switch (int16_t(focusedId)) {
    case kRaEditMode: {
      const auto* box = widgetData<CheckBoxData>(w, kRaEditMode);
      return rebuilt(buildRemoteAccessWindow(w, list, target.data, box && box->ticked));
    }
    case kRaProtocolList:
    case kRaSourceList:
      return rebuildFrame(w, target.data);
    case kRaNew:
      switch (addRemoteAccessFromWindow(w, list, target.data)) {
        case kFrameAdded: return rebuilt(buildRemoteAccessWindow(w, list, target.data, true));
        case kFrameRefused: return kWindowRefused;  // the window keeps what was typed
        default: return kWindowFailed;
      }
  }
  return rowButton(w, focusedId, list, target, installDir, start, why);
}
