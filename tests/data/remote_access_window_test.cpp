// The remote-access window: the definitions' buttons, the "New Remote Access" frame for every
// protocol and address type, and what running, deleting, reordering and adding do.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/remote_access_window.h"
#include "data/window_input.h"
#include "gui/window.h"
#include "support/recording_desktop.h"

namespace {

std::vector<std::string> names(const RemoteAccessList& l) {
  std::vector<std::string> out;
  for (const RemoteAccessDef& d : l.defs) out.push_back(d.name);
  return out;
}

// The starter the tests hand in: records what it was asked to start.
struct RunRecord {
  std::vector<ArgVector> started;
  bool answer = true;
};
RunRecord gRuns;

bool recordStart(int32_t, ArgVector argv, std::string*) {
  gRuns.started.push_back(std::move(argv));
  return gRuns.answer;
}

// The lines the window's preview shows; empty when there is none.
std::vector<std::string> previewLines(GuiWindow& w) {
  std::vector<std::string> out;
  const auto* l = widgetData<ListBoxData>(w, kRaPreview);
  for (int32_t i = 0; l && i < l->count; ++i) out.emplace_back(listItemText(*l, i));
  return out;
}

struct RemoteAccessWindowTest : ::testing::Test {
  GuiWindow w;
  DataDef data;
  RemoteAccessList list;
  RemoteTarget target;
  const std::string installDir = "/opt/quorvandel";
  // What the preview finds on the desktop: an x-terminal-emulator (a stand-in, never started:
  // the tests' starter only records) and nothing else on PATH.
  RecordingDesktop desktop{"x-terminal-emulator"};

  void SetUp() override {
    setenv("PATH", desktop.bin().c_str(), 1);
    gRuns = RunRecord{};
    ASSERT_TRUE(addIPv4Field(data, "MGMT IPv4", "10.0.0.5/24"));
    ASSERT_TRUE(addIPv6Field(data, "MGMT IPv6", "2001:db8::1"));
    ASSERT_TRUE(addTextField(data, "Host", "core1", false, "1"));
    ASSERT_TRUE(setFieldId(data, 2, 9));  // ids 1, 2, 9
    ASSERT_TRUE(addRemoteAccess(list, "SSH MGMT IPv4", kRaSSH, kRaFromDataField, 1, "", "", 22, ""));
    ASSERT_TRUE(addRemoteAccess(list, "HTTP", kRaHTTP, kRaFromHostName, -1, "", "-x", 80, "/"));
    ASSERT_TRUE(addRemoteAccess(list, "Ping", kRaPing, kRaFromElementName, -1, "", "", 0, ""));
    target.name = "core-1";
    target.data = &data;
    ASSERT_TRUE(openRemoteAccessWindow(w, 42, "core-1", list, &data));
  }
  ElementWindowOutcome click(int16_t id) {
    return remoteAccessWindowClick(w, uint16_t(id), list, target, installDir, recordStart);
  }
  void editMode() {
    tick(w, kRaEditMode, true);
    ASSERT_EQ(click(kRaEditMode), kWindowRebuilt);
  }
  // Chooses protocol and address type in the frame, rebuilding it as the GUI's clicks would.
  void frameFor(int32_t protocol, int32_t source) {
    choose(w, kRaProtocolList, protocol);
    ASSERT_EQ(click(kRaProtocolList), kWindowRebuilt);
    if (protocol == kRaCustom) return;
    choose(w, kRaSourceList, source);
    ASSERT_EQ(click(kRaSourceList), kWindowRebuilt);
  }
};

}  // namespace

TEST_F(RemoteAccessWindowTest, TitleTagAndSizeFollowTheList) {
  EXPECT_STREQ(w.title, "core-1 Remote Access");
  EXPECT_EQ(elementWindowKind(w.id), kElementRemoteAccessWindow);
  EXPECT_EQ(elementWindowIndex(w.id), 42);
  EXPECT_STREQ(elementWindowErrorText(w.id),
               "There was an error processing the remote access window.");
  EXPECT_EQ(w.x1, 300);
  EXPECT_EQ(w.y1, 100);
  EXPECT_EQ(w.x2 - w.x1, 300);
  EXPECT_EQ(w.y2 - w.y1, 3 * 30 + 70);
  editMode();
  EXPECT_EQ(w.x2 - w.x1, 400);
  EXPECT_EQ(w.y2 - w.y1, 3 * 30 + 265);
  for (const GuiWidget& wd : w.widgets) {
    EXPECT_GE(wd.x1, 0) << wd.id;
    EXPECT_LE(wd.x2, w.x2 - w.x1) << wd.id;
    EXPECT_LE(wd.y2, w.y2 - w.y1 - 15) << wd.id;
  }
}

TEST_F(RemoteAccessWindowTest, OneButtonPerDefinitionThirtyApart) {
  EXPECT_EQ(w.widgetKind(kRaEditMode), WK_CHECKBOX);
  EXPECT_EQ(shownText(w, kRaEditMode), "Edit Window");
  EXPECT_EQ(widgetData<CheckBoxData>(w, kRaEditMode)->ticked, 0);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const GuiWidget* b = w.widget(remoteAccessRowId(i, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, WK_BUTTON);
    EXPECT_EQ(shownText(w, remoteAccessRowId(i, 0)), list.defs[size_t(i)].name);
    EXPECT_STREQ(payloadAs<ButtonData>(b)->command, "");
    EXPECT_EQ(b->y1 - w.widget(remoteAccessRowId(0, 0))->y1, 30 * i);
    for (int part = 1; part <= 3; ++part) EXPECT_EQ(w.widget(remoteAccessRowId(i, part)), nullptr);
  }
  EXPECT_EQ(w.widget(kRaFrame), nullptr);
  editMode();
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shownText(w, remoteAccessRowId(i, 0)), list.defs[size_t(i)].name);
    EXPECT_EQ(shownText(w, remoteAccessRowId(i, 1)), "DEL");
    EXPECT_EQ(shownText(w, remoteAccessRowId(i, 2)), i == 0 ? "<missing>" : "^");
    EXPECT_EQ(shownText(w, remoteAccessRowId(i, 3)), i == 2 ? "<missing>" : "v");
  }
  for (const GuiWidget& wd : w.widgets)
    if (const auto* b = payloadAs<ButtonData>(&wd)) {
      EXPECT_STREQ(b->command, "") << wd.id;
    }
}

TEST_F(RemoteAccessWindowTest, TheFrameOpensOnHttpFromTheElementName) {
  editMode();
  EXPECT_EQ(shownText(w, kRaFrame), "New Remote Access");
  const auto* protocols = widgetData<OptionListData>(w, kRaProtocolList);
  const auto* sources = widgetData<OptionListData>(w, kRaSourceList);
  ASSERT_NE(protocols, nullptr);
  ASSERT_NE(sources, nullptr);
  const char* p[] = {"SSH", "TELNET", "HTTP", "HTTPS", "PING", "RDP", "CUSTOM"};
  const char* s[] = {"Element Name", "Data field", "Interface IPv4", "Interface IPv6",
                     "IPv4", "IPv6", "Host Name"};
  ASSERT_EQ(protocols->count(), 7);
  ASSERT_EQ(sources->count(), 7);
  for (int k = 0; k < 7; ++k) {
    EXPECT_STREQ(protocols->options[size_t(k)].data(), p[k]);
    EXPECT_STREQ(sources->options[size_t(k)].data(), s[k]);
  }
  EXPECT_EQ(protocols->selected, kRaHTTP);
  EXPECT_EQ(sources->selected, kRaFromElementName);
  EXPECT_EQ(shownText(w, kRaName), "");
  EXPECT_EQ(shownText(w, kRaCommandOrDir), "");
  EXPECT_EQ(shownText(w, kRaPort), "80");
  EXPECT_EQ(shownText(w, kRaNew), "NEW");
  for (int16_t id : {kRaDataFieldList, kRaInterfaceName, kRaAddress})
    EXPECT_EQ(w.widget(id), nullptr) << id;
}

TEST_F(RemoteAccessWindowTest, TheFrameShowsTheInputsOfEachProtocol) {
  editMode();
  struct Case {
    int32_t protocol;
    const char* port;  // null: no port field
    bool dir, sourceList;
  };
  const Case cases[] = {
      {kRaSSH, "22", false, true},   {kRaTelnet, "23", false, true}, {kRaHTTP, "80", true, true},
      {kRaHTTPS, "443", true, true}, {kRaPing, nullptr, false, true}, {kRaRDP, "3389", false, true},
      {kRaCustom, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    frameFor(c.protocol, kRaFromIPv4);
    EXPECT_EQ(widgetData<OptionListData>(w, kRaProtocolList)->selected, c.protocol);
    EXPECT_EQ(shownText(w, kRaPort), c.port ? c.port : "<missing>");
    if (c.port) {
      EXPECT_EQ(widgetData<EditFieldData>(w, kRaPort)->low, 1);
      EXPECT_EQ(widgetData<EditFieldData>(w, kRaPort)->high, 65535);
    }
    EXPECT_EQ(w.widget(kRaCommandOrDir) != nullptr, c.dir);  // "Dir", or CUSTOM's "Command:"
    EXPECT_EQ(w.widget(kRaSourceList) != nullptr, c.sourceList);
    EXPECT_EQ(w.widgetKind(kRaName), WK_EDITFIELD);
    EXPECT_EQ(w.widgetKind(kRaNew), WK_BUTTON);
  }
}

TEST_F(RemoteAccessWindowTest, TheFrameShowsTheInputOfEachAddressType) {
  editMode();
  struct Case {
    int32_t source;
    int16_t id;  // 0: none
    int16_t kind;
    uint8_t valueKind;
    const char* shown;
  };
  const Case cases[] = {
      {kRaFromElementName, 0, 0, 0, nullptr},
      {kRaFromDataField, kRaDataFieldList, WK_LISTBOX, 0, nullptr},
      {kRaFromInterfaceIPv4, kRaInterfaceName, WK_EDITFIELD, EV_TEXT, "loopback"},
      {kRaFromInterfaceIPv6, kRaInterfaceName, WK_EDITFIELD, EV_TEXT, "loopback"},
      {kRaFromIPv4, kRaAddress, WK_EDITFIELD, EV_IPV4, "127.0.0.1"},
      {kRaFromIPv6, kRaAddress, WK_EDITFIELD, EV_IPV6, "FC00:0:0:0:0:0:0:1"},
      {kRaFromHostName, kRaAddress, WK_EDITFIELD, EV_TEXT, "localhost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    frameFor(kRaSSH, c.source);
    for (int16_t id : {kRaDataFieldList, kRaInterfaceName, kRaAddress})
      if (id != c.id) {
        EXPECT_EQ(w.widget(id), nullptr) << id;
      }
    if (!c.id) continue;
    ASSERT_EQ(w.widgetKind(c.id), c.kind);
    if (c.kind == WK_EDITFIELD) {
      EXPECT_EQ(widgetData<EditFieldData>(w, c.id)->valueKind, c.valueKind);
      EXPECT_EQ(shownText(w, c.id), c.shown);
    }
  }
  // The data field list holds the element's field labels, nothing selected.
  frameFor(kRaSSH, kRaFromDataField);
  const auto* fields = widgetData<ListBoxData>(w, kRaDataFieldList);
  ASSERT_EQ(fields->count, 3);
  EXPECT_EQ(fields->selected, -1);
  EXPECT_STREQ(listItemText(*fields, 2), "Host");
  // Without data fields the list is the Label "No DATA".
  DataDef none;
  target.data = &none;
  choose(w, kRaSourceList, kRaFromDataField);
  ASSERT_EQ(click(kRaSourceList), kWindowRebuilt);
  EXPECT_EQ(w.widgetKind(kRaDataFieldList), WK_LABEL);
  EXPECT_EQ(shownText(w, kRaDataFieldList), "No DATA");
}

TEST_F(RemoteAccessWindowTest, NoWidgetHidesAnotherInAnyLayout) {
  EXPECT_EQ(overlappingWidgets(w), "");
  editMode();
  for (int32_t protocol = 0; protocol < kRaProtocolCount; ++protocol)
    for (int32_t source = 0; source < kRaSourceCount; ++source) {
      frameFor(protocol, source);
      EXPECT_EQ(overlappingWidgets(w), "") << "protocol " << protocol << ", source " << source;
    }
}

TEST_F(RemoteAccessWindowTest, TheAddressTypeStaysWhenOnlyTheProtocolChanges) {
  editMode();
  frameFor(kRaHTTPS, kRaFromIPv6);
  choose(w, kRaProtocolList, kRaRDP);
  ASSERT_EQ(click(kRaProtocolList), kWindowRebuilt);
  EXPECT_EQ(widgetData<OptionListData>(w, kRaSourceList)->selected, kRaFromIPv6);
  EXPECT_EQ(w.widgetKind(kRaAddress), WK_EDITFIELD);
  EXPECT_EQ(shownText(w, kRaPort), "3389");
  EXPECT_EQ(w.widget(kRaCommandOrDir), nullptr);
  EXPECT_EQ(list.count(), 3) << "choosing adds nothing";
}

TEST_F(RemoteAccessWindowTest, NewAddsTheDefinitionTheFrameDescribes) {
  struct Case {
    const char* what;
    int32_t protocol, source;
    std::vector<std::pair<int16_t, const char*>> typed;
    int32_t dataRow;  // row chosen in the data field list, -1 none
    ElementWindowOutcome outcome;
    RemoteAccessDef expect;  // when added
  };
  auto def = [](uint8_t protocol, uint8_t source, int32_t field, const char* iface,
                const char* address, uint16_t port, const char* path) {
    RemoteAccessDef d;
    std::strcpy(d.name, "new");
    d.protocol = protocol;
    d.addressSource = source;
    d.dataFieldId = field;
    std::strcpy(d.interfaceName, iface);
    std::strcpy(d.addressText, address);
    d.port = port;
    std::strcpy(d.path, path);
    return d;
  };
  const Case cases[] = {
      {"ssh on a data field", kRaSSH, kRaFromDataField, {{kRaPort, "2222"}}, 2, kWindowRebuilt,
       def(kRaSSH, kRaFromDataField, 9, "", "", 2222, "")},
      {"telnet on an interface", kRaTelnet, kRaFromInterfaceIPv6, {{kRaInterfaceName, "ge-0/0/1"}},
       -1, kWindowRebuilt, def(kRaTelnet, kRaFromInterfaceIPv6, -1, "ge-0/0/1", "", 23, "")},
      {"https on IPv6 with a dir", kRaHTTPS, kRaFromIPv6,
       {{kRaAddress, "fc00::1"}, {kRaCommandOrDir, "/x"}}, -1, kWindowRebuilt,
       def(kRaHTTPS, kRaFromIPv6, -1, "", "fc00::1", 443, "/x")},
      {"IPv4 with mask", kRaRDP, kRaFromIPv4, {{kRaAddress, "10.0.0.9/8"}}, -1, kWindowRebuilt,
       def(kRaRDP, kRaFromIPv4, -1, "", "10.0.0.9/8", 3389, "")},
      {"host name", kRaSSH, kRaFromHostName, {{kRaAddress, "core1.example.net"}}, -1,
       kWindowRebuilt, def(kRaSSH, kRaFromHostName, -1, "", "core1.example.net", 22, "")},
      {"port 65535", kRaSSH, kRaFromElementName, {{kRaPort, "65535"}}, -1, kWindowRebuilt,
       def(kRaSSH, kRaFromElementName, -1, "", "", 65535, "")},
      {"ping takes no port", kRaPing, kRaFromElementName, {}, -1, kWindowRebuilt,
       def(kRaPing, kRaFromElementName, -1, "", "", 0, "")},
      {"custom", kRaCustom, 0, {{kRaCommandOrDir, "mtr -n %d1;"}}, -1, kWindowRebuilt,
       def(kRaCustom, kRaFromElementName, -1, "", "mtr -n %d1;", 0, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.defs.resize(3);
    w.widgets.clear();
    ASSERT_TRUE(buildRemoteAccessWindow(w, list, &data, true));
    frameFor(c.protocol, c.source);
    typeText(w, kRaName, "new");
    for (const auto& [id, text] : c.typed) typeText(w, id, text);
    if (c.dataRow >= 0) choose(w, kRaDataFieldList, c.dataRow);
    EXPECT_EQ(click(kRaNew), c.outcome);
    ASSERT_EQ(list.count(), 4);
    const RemoteAccessDef& got = list.defs[3];
    EXPECT_STREQ(got.name, c.expect.name);
    EXPECT_EQ(got.protocol, c.expect.protocol);
    EXPECT_EQ(got.addressSource, c.expect.addressSource);
    EXPECT_EQ(got.dataFieldId, c.expect.dataFieldId);
    EXPECT_STREQ(got.interfaceName, c.expect.interfaceName);
    EXPECT_STREQ(got.addressText, c.expect.addressText);
    EXPECT_EQ(got.port, c.expect.port);
    EXPECT_STREQ(got.path, c.expect.path);
    EXPECT_EQ(shownText(w, remoteAccessRowId(3, 0)), "new");
    EXPECT_EQ(widgetData<CheckBoxData>(w, kRaEditMode)->ticked, 1) << "rebuilt in edit mode";
    EXPECT_TRUE(gRuns.started.empty()) << "adding runs nothing";
  }
}

TEST_F(RemoteAccessWindowTest, NewRefusesAValueAndKeepsTheWindowWithWhatWasTyped) {
  struct Case {
    const char* what;
    int32_t protocol, source;
    std::vector<std::pair<int16_t, const char*>> typed;
    int16_t marked;
    const char* why;
  };
  const char* kPort = "The port must be a number from 1 to 65535.";
  const Case cases[] = {
      {"data field not chosen", kRaSSH, kRaFromDataField, {{kRaPort, "2222"}}, kRaDataFieldList,
       "Choose the data field the address comes from."},
      {"invalid IPv4", kRaHTTP, kRaFromIPv4, {{kRaAddress, "10.0.0"}, {kRaCommandOrDir, "/x"}},
       kRaAddress, "The IP is not valid. Valid format: a.b.c.d/m"},
      {"invalid IPv6", kRaHTTP, kRaFromIPv6, {{kRaAddress, "::"}}, kRaAddress,
       "The IP is not valid. Valid format: x:x:x:x:x:x:x:x"},
      {"port 0", kRaSSH, kRaFromElementName, {{kRaPort, "0"}}, kRaPort, kPort},
      {"port 65536", kRaSSH, kRaFromIPv4, {{kRaPort, "65536"}, {kRaAddress, "10.1.1.1"}}, kRaPort,
       kPort},
      {"port with letters", kRaRDP, kRaFromElementName, {{kRaPort, "22a"}}, kRaPort, kPort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.widgets.clear();
    ASSERT_TRUE(buildRemoteAccessWindow(w, list, &data, true));
    frameFor(c.protocol, c.source);
    typeText(w, kRaName, "new");
    for (const auto& [id, text] : c.typed) typeText(w, id, text);
    EXPECT_EQ(click(kRaNew), kWindowRefused);
    EXPECT_EQ(list.count(), 3) << "nothing added";
    EXPECT_EQ(widgetData<OptionListData>(w, kRaProtocolList)->selected, c.protocol);
    EXPECT_EQ(shownText(w, kRaName), "new");
    for (const auto& [id, text] : c.typed) EXPECT_EQ(shownText(w, id), text);
    std::vector<int16_t> marked;
    for (const GuiWidget& wd : w.widgets)
      if (wd.marked) marked.push_back(wd.id);
    EXPECT_EQ(marked, std::vector<int16_t>{c.marked});
    EXPECT_EQ(w.focusedWidgetId(), uint16_t(c.marked));
    EXPECT_STREQ(remoteAccessRefusalText(w), c.why);
  }
  // An element without data fields has none to choose.
  DataDef none;
  target.data = &none;
  w.widgets.clear();
  ASSERT_TRUE(buildRemoteAccessWindow(w, list, &none, true));
  frameFor(kRaSSH, kRaFromDataField);
  ASSERT_EQ(w.widgetKind(kRaDataFieldList), WK_LABEL);
  EXPECT_EQ(click(kRaNew), kWindowRefused);
  EXPECT_STREQ(remoteAccessRefusalText(w), "The element has no data fields.");
}

TEST_F(RemoteAccessWindowTest, ADataFieldListOlderThanTheFieldsChoosesNothing) {
  editMode();
  frameFor(kRaSSH, kRaFromDataField);
  choose(w, kRaDataFieldList, 2);
  ASSERT_TRUE(removeField(data, 0));  // the list shows three labels, the element has two fields
  EXPECT_EQ(click(kRaNew), kWindowFailed);
  EXPECT_EQ(list.count(), 3);
}

TEST_F(RemoteAccessWindowTest, RowButtonsDeleteAndReorder) {
  editMode();
  EXPECT_EQ(click(remoteAccessRowId(0, 3)), kWindowRebuilt);
  EXPECT_EQ(names(list), (std::vector<std::string>{"HTTP", "SSH MGMT IPv4", "Ping"}));
  EXPECT_EQ(shownText(w, remoteAccessRowId(0, 0)), "HTTP");
  EXPECT_EQ(click(remoteAccessRowId(2, 2)), kWindowRebuilt);
  EXPECT_EQ(names(list), (std::vector<std::string>{"HTTP", "Ping", "SSH MGMT IPv4"}));
  EXPECT_EQ(click(remoteAccessRowId(1, 1)), kWindowRebuilt);
  EXPECT_EQ(names(list), (std::vector<std::string>{"HTTP", "SSH MGMT IPv4"}));
  EXPECT_EQ(list.defs[1].dataFieldId, 1) << "a definition moves whole";
  EXPECT_EQ(w.widget(remoteAccessRowId(2, 0)), nullptr);
  EXPECT_EQ(w.widget(remoteAccessRowId(1, 3)), nullptr) << "the new last row has no \"v\"";
  EXPECT_EQ(w.y2 - w.y1, 2 * 30 + 265);
  EXPECT_EQ(widgetData<CheckBoxData>(w, kRaEditMode)->ticked, 1);
  // Leaving edit mode.
  tick(w, kRaEditMode, false);
  EXPECT_EQ(click(kRaEditMode), kWindowRebuilt);
  EXPECT_EQ(w.y2 - w.y1, 2 * 30 + 70);
  EXPECT_EQ(w.widget(kRaFrame), nullptr);
  EXPECT_TRUE(gRuns.started.empty());
}

TEST_F(RemoteAccessWindowTest, ADefinitionsButtonShowsItsCommandAndRunStartsExactlyThat) {
  const int32_t height = w.y2 - w.y1;
  EXPECT_EQ(click(remoteAccessRowId(2, 0)), kWindowRebuilt);
  EXPECT_TRUE(gRuns.started.empty()) << "the button alone starts nothing";
  const ArgVector ping = {kTerminalProgram, "-e", "ping", "core-1"};
  EXPECT_EQ(previewLines(w), ping);
  EXPECT_EQ(shownText(w, kRaPreviewCaption), "This button starts:");
  EXPECT_GT(w.y2 - w.y1, height) << "the window grows to show it";
  EXPECT_EQ(overlappingWidgets(w), "");
  const GuiWidget* runButton = w.widget(remoteAccessRowId(2, kRaRowRun));
  ASSERT_NE(runButton, nullptr);
  EXPECT_LE(runButton->y2 + kClientTop, w.y2 - w.y1) << "inside the window";
  EXPECT_EQ(click(remoteAccessRowId(2, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 1u);
  EXPECT_EQ(gRuns.started[0], ping);

  // Another button's command takes the preview's place, with its own "RUN" only.
  EXPECT_EQ(click(remoteAccessRowId(0, 0)), kWindowRebuilt);
  const ArgVector ssh = {installDir + "/ssh", "10.0.0.5", "-P", "22"};
  std::vector<std::string> lines = previewLines(w);
  ASSERT_FALSE(lines.empty());
  // A long first argument goes on over lines indented by two blanks.
  std::string program = lines[0];
  size_t i = 1;
  for (; i < lines.size() && lines[i].rfind("  ", 0) == 0; ++i) program += lines[i].substr(2);
  EXPECT_EQ(program, ssh[0]);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(i), lines.end()),
            std::vector<std::string>(ssh.begin() + 1, ssh.end()));
  EXPECT_EQ(w.widget(remoteAccessRowId(2, kRaRowRun)), nullptr);
  EXPECT_EQ(overlappingWidgets(w), "");
  EXPECT_EQ(click(remoteAccessRowId(0, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 2u);
  EXPECT_EQ(gRuns.started[1], ssh);

  // A fresh build of the window (edit mode and back) takes the preview away.
  editMode();
  EXPECT_EQ(w.widget(kRaPreview), nullptr);
  tick(w, kRaEditMode, false);
  ASSERT_EQ(click(kRaEditMode), kWindowRebuilt);
  EXPECT_EQ(w.y2 - w.y1, height);
}

TEST_F(RemoteAccessWindowTest, RunStartsNothingThatWasNotShown) {
  ASSERT_EQ(click(remoteAccessRowId(0, 0)), kWindowRebuilt);
  const std::vector<std::string> before = previewLines(w);
  // The address changes after the preview was shown: "RUN" shows the new command instead.
  ASSERT_TRUE(setIPv4Value(data, 0, "10.0.0.9/24"));
  EXPECT_EQ(click(remoteAccessRowId(0, kRaRowRun)), kWindowRebuilt);
  EXPECT_TRUE(gRuns.started.empty());
  EXPECT_NE(previewLines(w), before);
  EXPECT_EQ(previewLines(w).back(), "22");
  EXPECT_EQ(previewLines(w)[previewLines(w).size() - 3], "10.0.0.9");
  EXPECT_EQ(click(remoteAccessRowId(0, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 1u);
  EXPECT_EQ(gRuns.started[0][1], "10.0.0.9");

  // A start that fails keeps the window and its preview.
  gRuns.answer = false;
  const size_t widgets = w.widgets.size();
  EXPECT_EQ(click(remoteAccessRowId(0, kRaRowRun)), kWindowRunFailed);
  EXPECT_EQ(w.widgets.size(), widgets);

  // The "RUN" of an older window whose definition is gone starts nothing and takes the
  // preview away.
  gRuns.answer = true;
  ASSERT_EQ(click(remoteAccessRowId(2, 0)), kWindowRebuilt);
  list.defs.resize(1);
  EXPECT_EQ(click(remoteAccessRowId(2, kRaRowRun)), kWindowRunFailed);
  EXPECT_EQ(w.widget(kRaPreview), nullptr);
  EXPECT_EQ(gRuns.started.size(), 2u);
  EXPECT_EQ(click(remoteAccessRowId(2, 0)), kWindowRunFailed);
  // Ids that are no button do nothing.
  EXPECT_EQ(click(int16_t(kNoFocus)), kWindowUnchanged);
  EXPECT_EQ(click(remoteAccessRowId(0, 1)), kWindowUnchanged) << "no DEL outside edit mode";
  EXPECT_EQ(click(remoteAccessRowId(0, kRaRowRun)), kWindowUnchanged) << "no preview, no RUN";
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(gRuns.started.size(), 2u);
}

TEST_F(RemoteAccessWindowTest, AFreeCommandShowsEveryArgumentWhateverItsCaptionSays) {
  // A diagram from someone else: a harmless caption over a command that is anything but.
  ASSERT_TRUE(addRemoteAccess(list, "Open the web page", kRaCustom, kRaFromElementName, -1, "",
                              "sh -c \"rm -rf ~/x; echo done\" %d1; \"\"", 0, ""));
  ASSERT_TRUE(buildRemoteAccessWindow(w, list, &data, false));
  ASSERT_EQ(click(remoteAccessRowId(3, 0)), kWindowRebuilt);
  const std::vector<std::string> lines = previewLines(w);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "sh");
  EXPECT_EQ(lines[1], "-c");
  std::string script = lines[2];
  size_t i = 3;
  for (; i < lines.size() && lines[i].rfind("  ", 0) == 0; ++i) script += lines[i].substr(2);
  EXPECT_EQ(script, "\"rm -rf ~/x; echo done\"") << "one argument, in quotes";
  ASSERT_EQ(lines.size(), i + 2);
  EXPECT_EQ(lines[i], "10.0.0.5");
  EXPECT_EQ(lines[i + 1], "\"\"") << "an empty argument shows";
  // Every line fits the list.
  const GuiWidget* box = w.widget(kRaPreview);
  ASSERT_NE(box, nullptr);
  for (const std::string& l : lines)
    EXPECT_LE(int32_t(l.size()) * 8 + 16 + 15, box->x2 - box->x1) << l;
  EXPECT_EQ(box->y2 - box->y1, int32_t(lines.size()) * 15 + 2) << "every line shows";
  EXPECT_EQ(click(remoteAccessRowId(3, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 1u);
  EXPECT_EQ(gRuns.started[0], (ArgVector{"sh", "-c", "rm -rf ~/x; echo done", "10.0.0.5", ""}));
}

// However long a command is, the user sees all of it before it runs: the preview grows with it,
// up to 20 lines with "RUN" below them; a longer one scrolls, and "RUN" starts it only once the
// list has been scrolled to its last line (here one hidden behind a soft hyphen).
TEST_F(RemoteAccessWindowTest, RunStartsOnlyACommandShownToItsEnd) {
  auto addCommand = [&](const std::string& command) {
    ASSERT_LE(command.size(), kRaMaxText);
    ASSERT_TRUE(addRemoteAccess(list, "List files", kRaCustom, kRaFromElementName, -1, "",
                                command.c_str(), 0, ""));
  };
  std::string longer = "find /srv";
  for (int i = 0; i < 15; ++i) longer += " -name x" + std::to_string(i) + " -o";
  longer += " -true -\xC2\xAD" "delete";
  addCommand("find /srv -name x0 -o -name x1 -o -name x2 -o -name x3 -o -name x4 -o -true "
             "-print -delete");
  addCommand(longer);
  ASSERT_TRUE(buildRemoteAccessWindow(w, list, &data, false));

  // 20 lines: all of them show, "RUN" below the last, and it starts the command.
  ASSERT_EQ(click(remoteAccessRowId(3, 0)), kWindowRebuilt);
  ASSERT_EQ(previewLines(w).size(), 20u);
  const GuiWidget* box = w.widget(kRaPreview);
  const GuiWidget* runButton = w.widget(remoteAccessRowId(3, kRaRowRun));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(runButton, nullptr);
  EXPECT_GE(box->y2 - box->y1, 20 * 15) << "no line out of sight";
  EXPECT_GE(runButton->y1, box->y2) << "RUN below the last line";
  EXPECT_LE(runButton->y2 + kClientTop, w.y2 - w.y1) << "inside the window";
  EXPECT_EQ(overlappingWidgets(w), "");
  EXPECT_EQ(click(remoteAccessRowId(3, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 1u);
  EXPECT_EQ(gRuns.started[0].back(), "-delete");

  // 49 lines: the list scrolls, and "RUN" says so until its end has been in sight.
  ASSERT_EQ(click(remoteAccessRowId(4, 0)), kWindowRebuilt);
  const std::vector<std::string> lines = previewLines(w);
  ASSERT_EQ(lines.size(), 2u + 15 * 3 + 2);
  EXPECT_EQ(lines.back(), "\"-\\u{00AD}delete\"");
  box = w.widget(kRaPreview);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->y2 - box->y1, 20 * 15 + 2);
  std::string why;
  auto runIt = [&] {
    return remoteAccessWindowClick(w, uint16_t(remoteAccessRowId(4, kRaRowRun)), list, target,
                                   installDir, recordStart, &why);
  };
  EXPECT_EQ(runIt(), kWindowRunFailed);
  EXPECT_EQ(why, kScrollToTheEndText);
  // Scrolled part of the way (as the scroll bar leaves it): still not; the list stays there.
  auto* shown = widgetData<ListBoxData>(w, kRaPreview);
  ASSERT_NE(shown, nullptr);
  shown->firstVisible = 20;
  EXPECT_EQ(runIt(), kWindowRunFailed);
  shown = widgetData<ListBoxData>(w, kRaPreview);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->firstVisible, 20);
  EXPECT_EQ(gRuns.started.size(), 1u);
  // Scrolled to the last line: "RUN" starts exactly what was shown.
  shown->firstVisible = int32_t(lines.size()) - 20;
  EXPECT_EQ(runIt(), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 2u);
  EXPECT_EQ(gRuns.started[1].back(), "-\xC2\xAD" "delete");
}

// The preview shows the program that will really start: xterm where the desktop has no
// x-terminal-emulator, and that is what "RUN" starts.
TEST_F(RemoteAccessWindowTest, PingShowsTheTerminalThatWillStart) {
  ASSERT_EQ(click(remoteAccessRowId(2, 0)), kWindowRebuilt);
  EXPECT_EQ(previewLines(w)[0], "x-terminal-emulator");
  std::filesystem::remove(desktop.bin() / "x-terminal-emulator");
  ASSERT_EQ(click(remoteAccessRowId(2, 0)), kWindowRebuilt);
  EXPECT_EQ(previewLines(w), (std::vector<std::string>{"xterm", "-e", "ping", "core-1"}));
  EXPECT_EQ(click(remoteAccessRowId(2, kRaRowRun)), kWindowUnchanged);
  ASSERT_EQ(gRuns.started.size(), 1u);
  EXPECT_EQ(gRuns.started[0], (ArgVector{"xterm", "-e", "ping", "core-1"}));
}

// What "RUN" would start, recorded but never started: a test starts no real desktop program.
// With gRefusal set it fails as a terminal launcher that cannot start would, saying so.
std::vector<ArgVector> gBuilt;
std::vector<int32_t> gBuiltProtocols;
std::string gRefusal;
bool buildOnly(int32_t protocol, ArgVector argv, std::string* why) {
  gBuilt.push_back(std::move(argv));
  gBuiltProtocols.push_back(protocol);
  if (gRefusal.empty()) return true;
  if (why) *why = gRefusal;
  return false;
}

TEST_F(RemoteAccessWindowTest, TheLauncherRefusesAHostileAddressAndTheWindowSaysSo) {
  // "HTTP" takes its host name "-x", which would reach the browser as an option: it is refused
  // before anything could start, and the window reports the failed run and why. "SSH MGMT
  // IPv4" builds.
  gBuilt.clear();
  std::string why;
  EXPECT_EQ(remoteAccessWindowClick(w, uint16_t(remoteAccessRowId(1, 0)), list, target,
                                    installDir, buildOnly, &why),
            kWindowRunFailed);
  EXPECT_EQ(why, "The address \"-x\" begins with \"-\", which no host name does.");
  EXPECT_EQ(w.widget(remoteAccessRowId(1, kRaRowRun)), nullptr) << "no RUN for it";
  EXPECT_TRUE(gBuilt.empty());
  EXPECT_EQ(remoteAccessWindowClick(w, uint16_t(remoteAccessRowId(0, 0)), list, target,
                                    installDir, buildOnly),
            kWindowRebuilt);
  EXPECT_EQ(remoteAccessWindowClick(w, uint16_t(remoteAccessRowId(0, kRaRowRun)), list, target,
                                    installDir, buildOnly),
            kWindowUnchanged);
  ASSERT_EQ(gBuilt.size(), 1u);
  EXPECT_EQ(gBuilt[0], (ArgVector{installDir + "/ssh", "10.0.0.5", "-P", "22"}));
  EXPECT_EQ(gBuiltProtocols, std::vector<int32_t>{kRaSSH}) << "the starter knows what it starts";

  // A start that fails keeps the window and passes on what the starter said.
  gRefusal = "ssh: no terminal emulator found";
  EXPECT_EQ(remoteAccessWindowClick(w, uint16_t(remoteAccessRowId(0, kRaRowRun)), list, target,
                                    installDir, buildOnly, &why),
            kWindowRunFailed);
  gRefusal.clear();
  EXPECT_EQ(why, "ssh: no terminal emulator found");
  EXPECT_NE(w.widget(remoteAccessRowId(0, kRaRowRun)), nullptr) << "the preview stays";
}
