// The data window: its content for every field kind, and what APPLY, OK, CANCEL, the row
// buttons, "Edit Window" and "NEW" do to the DataDef and to the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/data_window.h"
#include "data/window_input.h"
#include "gui/window.h"

namespace {

std::vector<int32_t> ids(const DataDef& d) {
  std::vector<int32_t> out;
  for (const DataField& f : d.fields) out.push_back(f.id);
  return out;
}

std::string value(const DataDef& d, int32_t pos) {
  std::string s;
  EXPECT_TRUE(fieldValueText(d, pos, s));
  return s;
}

const char kOptions[3][kDataOptionSize] = {"red", "green", "blue"};

// One field of every kind and form, in this order.
DataDef everyKind() {
  DataDef d;
  EXPECT_TRUE(addIntegerField(d, "Slots", "7", "0", "256"));                 // 1
  EXPECT_TRUE(addTextField(d, "Serial Number", "SN-1", false, "1"));        // 2
  EXPECT_TRUE(addTextField(d, "Description", "two\rlines", true, "4"));     // 3
  EXPECT_TRUE(addIPv4Field(d, "MGMT IPv4", "10.1.2.3/24"));                 // 4
  EXPECT_TRUE(addIPv6Field(d, "MGMT IPv6", "2001:db8::1"));                 // 5
  EXPECT_TRUE(addOptionsField(d, "Colour", kOptions, 3));                   // 6
  EXPECT_TRUE(setOptionsValue(d, 5, 2));
  return d;
}

struct DataWindowTest : ::testing::Test {
  GuiWindow w;
  DataDef def = everyKind();
  void SetUp() override { ASSERT_TRUE(openDataWindow(w, 12, "core-1", def)); }
  void editMode() {
    tick(w, kDwEditMode, true);
    ASSERT_EQ(dataWindowClick(w, kDwEditMode, def), kWindowRebuilt);
  }
};

}  // namespace

TEST(DataWindowTitle, ElementAndConnectorWindowsAreNamedAndTagged) {
  DataDef d;
  GuiWindow element, connector, longName;
  ASSERT_TRUE(openDataWindow(element, 7, "100% core", d));
  EXPECT_STREQ(element.title, "100% core Data");
  EXPECT_EQ(elementWindowKind(element.id), kElementDataWindow);
  EXPECT_EQ(elementWindowIndex(element.id), 7);
  EXPECT_EQ(element.x1, 300);
  EXPECT_EQ(element.y1, 100);
  ASSERT_TRUE(openDataWindow(connector, 0x1234, nullptr, d));
  EXPECT_STREQ(connector.title, "Conn. Data");
  EXPECT_EQ(connector.id, 7 * 0x1000000 + 0x1234);
  EXPECT_STREQ(elementWindowErrorText(connector.id),
               "There was an error processing the connector data window.");
  EXPECT_STREQ(elementWindowErrorText(element.id),
               "There was an error processing the device data window.");
  // A name of the longest kind is cut with the window title, never overruns it.
  const std::string name(127, 'n');
  ASSERT_TRUE(openDataWindow(longName, 1, name.c_str(), d));
  EXPECT_EQ(std::strlen(longName.title), size_t(kTitleSize - 1));
  EXPECT_FALSE(openDataWindow(element, 7, "again", d)) << "a created window is not created twice";
}

TEST_F(DataWindowTest, HeightFollowsTheRowsOfEveryKind) {
  // 10 + 45 (Integer) + 45 (Text) + 6 x 15 (4 lines) + 45 + 45 + 5 x 15 (3 options) + 15
  const int32_t content = 10 + 45 + 45 + 90 + 45 + 45 + 75 + 15;
  EXPECT_EQ(dataWindowContentHeight(def), content);
  EXPECT_EQ(w.x2 - w.x1, 400);
  EXPECT_EQ(w.y2 - w.y1, content + 55);
  editMode();
  EXPECT_EQ(w.y2 - w.y1, content + 185);
  DataDef empty;
  EXPECT_EQ(dataWindowContentHeight(empty), 35);
  // Every widget lies inside the client area (the window less its 15-pixel title bar).
  for (const GuiWidget& wd : w.widgets) {
    EXPECT_GE(wd.x1, 0);
    EXPECT_LE(wd.x2, w.x2 - w.x1) << wd.id;
    EXPECT_GE(wd.y1, 0);
    EXPECT_LE(wd.y2, w.y2 - w.y1 - 15) << wd.id;
  }
}

TEST_F(DataWindowTest, EveryKindHasItsRowAndValueWidget) {
  struct Row {
    const char* caption;
    int16_t kind;
    int8_t valueKind;  // for an EditField
    int32_t low, high, height;
    const char* shown;
  };
  const Row rows[] = {
      {"Slots (1)", WK_EDITFIELD, EV_INTEGER, 0, 256, 15, "7"},
      {"Serial Number (2)", WK_EDITFIELD, EV_TEXT, 0, 0, 15, "SN-1"},
      {"Description (3)", WK_TEXTAREA, -1, 0, 0, 60, "two\rlines"},
      {"MGMT IPv4 (4)", WK_EDITFIELD, EV_IPV4, 0, 0, 15, "10.1.2.3/24"},
      {"MGMT IPv6 (5)", WK_EDITFIELD, EV_IPV6, 0, 0, 15, "2001:DB8:0:0:0:0:0:1"},
      {"Colour (6)", WK_OPTIONLIST, -1, 0, 0, 45, "blue"},
  };
  int32_t y = -1;
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(rows[i].caption);
    const GuiWidget* caption = w.widget(int16_t(50 + 10 * i));
    const GuiWidget* v = w.widget(int16_t(51 + 10 * i));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(caption->kind, WK_LABEL);
    EXPECT_EQ(shownText(w, int16_t(50 + 10 * i)), rows[i].caption);
    EXPECT_EQ(v->kind, rows[i].kind);
    EXPECT_EQ(v->y1, caption->y1 + 15) << "the value stands 15 below its caption";
    EXPECT_EQ(v->y2 - v->y1, rows[i].height);
    EXPECT_GT(caption->y1, y) << "rows go top-down";
    y = caption->y1;
    EXPECT_EQ(shownText(w, int16_t(51 + 10 * i)), rows[i].shown);
    if (const auto* e = payloadAs<EditFieldData>(v)) {
      EXPECT_EQ(e->valueKind, rows[i].valueKind);
      EXPECT_EQ(e->low, rows[i].low);
      EXPECT_EQ(e->high, rows[i].high);
      EXPECT_TRUE(e->valid);
    }
    // No row buttons outside edit mode.
    for (int part = 2; part <= 4; ++part) EXPECT_EQ(w.widget(int16_t(50 + 10 * i + part)), nullptr);
  }
  EXPECT_EQ(w.widgetKind(kDwEditMode), WK_CHECKBOX);
  EXPECT_EQ(shownText(w, kDwEditMode), "Edit Window");
  EXPECT_EQ(widgetData<CheckBoxData>(w, kDwEditMode)->ticked, 0);
  EXPECT_EQ(w.widget(kDwFrame), nullptr);
  EXPECT_EQ(shownText(w, kDwApply), "APPLY");
  EXPECT_EQ(shownText(w, kDwOk), "OK");
  EXPECT_EQ(shownText(w, kDwCancel), "CANCEL");
  for (const GuiWidget& wd : w.widgets)
    if (const auto* b = payloadAs<ButtonData>(&wd)) {
      EXPECT_STREQ(b->command, "") << wd.id;
    }
}

TEST_F(DataWindowTest, EditModeAddsRowButtonsAndTheNewEntryFrame) {
  editMode();
  EXPECT_EQ(widgetData<CheckBoxData>(w, kDwEditMode)->ticked, 1);
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shownText(w, dataWindowRowId(i, 2)), "DEL");
    EXPECT_EQ(shownText(w, dataWindowRowId(i, 3)), i == 0 ? "<missing>" : "^");
    EXPECT_EQ(shownText(w, dataWindowRowId(i, 4)), i == 5 ? "<missing>" : "v");
  }
  EXPECT_EQ(shownText(w, kDwFrame), "New Data Entry");
  const GuiWidget* frame = w.widget(kDwFrame);
  EXPECT_EQ(frame->y2 - frame->y1, 135);
  const auto* kinds = widgetData<OptionListData>(w, kDwKindList);
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->count(), 5);
  const char* names[] = {"Text Field", "Integer Field", "IPv4 Field", "IPv6 Field",
                         "Options Field"};
  for (int k = 0; k < 5; ++k) EXPECT_STREQ(kinds->options[size_t(k)].data(), names[k]);
  EXPECT_EQ(kinds->selected, 0);
  EXPECT_EQ(shownText(w, kDwLabel), "");
  EXPECT_EQ(shownText(w, kDwNumLines), "1");
  EXPECT_EQ(widgetData<EditFieldData>(w, kDwNumLines)->high, 5);
  EXPECT_EQ(widgetData<CheckBoxData>(w, kDwMultiline)->ticked, 0);
  EXPECT_EQ(shownText(w, kDwNew), "NEW");
  // Leaving edit mode takes it all away again.
  tick(w, kDwEditMode, false);
  EXPECT_EQ(dataWindowClick(w, kDwEditMode, def), kWindowRebuilt);
  EXPECT_EQ(w.widget(kDwFrame), nullptr);
  EXPECT_EQ(w.widget(dataWindowRowId(0, 2)), nullptr);
}

TEST_F(DataWindowTest, NoWidgetHidesAnotherInAnyLayout) {
  EXPECT_EQ(overlappingWidgets(w), "");
  editMode();
  for (int32_t kind = 0; kind < 5; ++kind) {
    choose(w, kDwKindList, kind);
    ASSERT_EQ(dataWindowClick(w, kDwKindList, def), kWindowRebuilt);
    EXPECT_EQ(overlappingWidgets(w), "") << "kind " << kind;
  }
  DataDef empty;
  GuiWindow ew;
  ASSERT_TRUE(openDataWindow(ew, 1, "e", empty));
  EXPECT_EQ(overlappingWidgets(ew), "");
}

TEST_F(DataWindowTest, ChoosingAKindRebuildsTheFrameInputs) {
  editMode();
  typeText(w, kDwLabel, "typed");
  struct Case {
    int32_t kind;
    std::vector<int16_t> present, absent;
  };
  const Case cases[] = {
      {1, {kDwIntegerLow, kDwIntegerHigh}, {kDwNumLines, kDwMultiline, kDwOptionList}},
      {4, {kDwOptionList}, {kDwIntegerLow, kDwIntegerHigh, kDwNumLines, kDwMultiline}},
      {2, {}, {kDwIntegerLow, kDwNumLines, kDwOptionList}},
      {0, {kDwNumLines, kDwMultiline}, {kDwIntegerLow, kDwOptionList}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    choose(w, kDwKindList, c.kind);
    EXPECT_EQ(dataWindowClick(w, kDwKindList, def), kWindowRebuilt);
    EXPECT_EQ(widgetData<OptionListData>(w, kDwKindList)->selected, c.kind);
    EXPECT_EQ(shownText(w, kDwLabel), "") << "the label is emptied";
    for (int16_t id : c.present) EXPECT_NE(w.widget(id), nullptr) << id;
    for (int16_t id : c.absent) EXPECT_EQ(w.widget(id), nullptr) << id;
    EXPECT_EQ(w.widgetKind(kDwNew), WK_BUTTON);
  }
  choose(w, kDwKindList, 1);
  dataWindowClick(w, kDwKindList, def);
  for (int16_t id : {kDwIntegerLow, kDwIntegerHigh}) {
    const auto* e = widgetData<EditFieldData>(w, id);
    EXPECT_STREQ(e->text, "0");
    EXPECT_EQ(e->low, -32000);
    EXPECT_EQ(e->high, 32000);
  }
  choose(w, kDwKindList, 4);
  dataWindowClick(w, kDwKindList, def);
  EXPECT_EQ(shownText(w, kDwOptionList), "Options one per line");
  EXPECT_EQ(def.count(), 6) << "choosing a kind adds nothing";
}

TEST_F(DataWindowTest, ApplyStoresValidValuesAndKeepsTheOthers) {
  struct Case {
    const char* what;
    int32_t row;
    const char* typed;
    const char* stored;  // value text afterwards
  };
  const Case cases[] = {
      {"integer in range", 0, "256", "256"},
      {"integer above the range", 0, "300", "7"},
      {"integer below the range", 0, "-5", "7"},
      {"integer with letters", 0, "12a", "7"},
      {"single-line text", 1, "SN-2 \"quoted\"; $(x)", "SN-2 \"quoted\"; $(x)"},
      {"multiline text", 2, "one\rtwo\rthree", "one\rtwo\rthree"},
      {"IPv4 with mask", 3, "192.168.0.1/16", "192.168.0.1/16"},
      {"IPv4 without mask", 3, "192.168.0.1", "192.168.0.1/32"},
      {"IPv4 out of range", 3, "10.0.0.256", "10.1.2.3/24"},
      {"IPv4 with a blank", 3, "10.0.0.1 ", "10.1.2.3/24"},
      {"IPv6 lower case", 4, "fc00::abcd", "FC00:0:0:0:0:0:0:ABCD"},
      {"IPv6 with prefix", 4, "fc00::1/64", "2001:DB8:0:0:0:0:0:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    def = everyKind();
    w.widgets.clear();
    ASSERT_TRUE(buildDataWindow(w, def, false));
    typeText(w, dataWindowRowId(c.row, 1), c.typed);
    EXPECT_EQ(dataWindowClick(w, kDwApply, def), kWindowUnchanged);
    EXPECT_EQ(value(def, c.row), c.stored);
    // The other fields are untouched.
    const DataDef before = everyKind();
    for (int32_t i = 0; i < def.count(); ++i)
      if (i != c.row) {
        EXPECT_EQ(value(def, i), value(before, i)) << i;
      }
  }
}

TEST_F(DataWindowTest, OkStoresAndClosesCancelClosesWithoutStoring) {
  choose(w, dataWindowRowId(5, 1), 0);
  typeText(w, dataWindowRowId(1, 1), "changed");
  EXPECT_EQ(dataWindowClick(w, kDwCancel, def), kWindowClose);
  EXPECT_EQ(value(def, 5), "blue");
  EXPECT_EQ(value(def, 1), "SN-1");
  EXPECT_EQ(dataWindowClick(w, kDwOk, def), kWindowClose);
  EXPECT_EQ(value(def, 5), "red");
  EXPECT_EQ(value(def, 1), "changed");
  EXPECT_EQ(def.fields[2].text.multiline, 1) << "a Text field keeps its form";
}

TEST_F(DataWindowTest, ShownValuesApplyAgainUnchanged) {
  const DataDef before = everyKind();
  EXPECT_EQ(dataWindowClick(w, kDwApply, def), kWindowUnchanged);
  for (int32_t i = 0; i < def.count(); ++i) EXPECT_EQ(value(def, i), value(before, i)) << i;
  // A field whose stored value lies outside its range shows it, and apply leaves it alone.
  DataDef odd;
  ASSERT_TRUE(addIntegerField(odd, "n", "500", "0", "10"));
  GuiWindow ow;
  ASSERT_TRUE(openDataWindow(ow, 1, "x", odd));
  EXPECT_FALSE(ow.isValid(dataWindowRowId(0, 1)));
  EXPECT_EQ(dataWindowClick(ow, kDwApply, odd), kWindowUnchanged);
  EXPECT_EQ(odd.fields[0].integer.value, 500);
}

TEST(DataWindow, LongSingleLineTextIsShownAndStoredCutTo255) {
  DataDef d;
  const std::string longText(300, 'x');
  ASSERT_TRUE(addTextField(d, "t", longText.c_str(), false, "1"));
  GuiWindow w;
  ASSERT_TRUE(openDataWindow(w, 1, "e", d));
  EXPECT_EQ(shownText(w, dataWindowRowId(0, 1)), std::string(255, 'x'));
  EXPECT_EQ(dataWindowClick(w, kDwApply, d), kWindowUnchanged);
  EXPECT_EQ(value(d, 0), std::string(255, 'x'));
  // A multiline one is shown whole.
  DataDef m;
  ASSERT_TRUE(addTextField(m, "t", longText.c_str(), true, "2"));
  GuiWindow mw;
  ASSERT_TRUE(openDataWindow(mw, 1, "e", m));
  EXPECT_EQ(shownText(mw, dataWindowRowId(0, 1)), longText);
}

TEST_F(DataWindowTest, RowButtonsDeleteAndReorderKeepingIds) {
  editMode();
  typeText(w, dataWindowRowId(1, 1), "typed but not applied");
  // "v" on the first row, "^" on the last, "DEL" in the middle.
  EXPECT_EQ(dataWindowClick(w, dataWindowRowId(0, 4), def), kWindowRebuilt);
  EXPECT_EQ(ids(def), (std::vector<int32_t>{2, 1, 3, 4, 5, 6}));
  EXPECT_EQ(value(def, 0), "SN-1") << "values typed but not applied are lost";
  EXPECT_EQ(shownText(w, dataWindowRowId(0, 0)), "Serial Number (2)");
  EXPECT_EQ(shownText(w, dataWindowRowId(1, 0)), "Slots (1)");
  EXPECT_EQ(widgetData<CheckBoxData>(w, kDwEditMode)->ticked, 1) << "rebuilt in edit mode";
  EXPECT_EQ(dataWindowClick(w, dataWindowRowId(5, 3), def), kWindowRebuilt);
  EXPECT_EQ(ids(def), (std::vector<int32_t>{2, 1, 3, 4, 6, 5}));
  EXPECT_EQ(dataWindowClick(w, dataWindowRowId(2, 2), def), kWindowRebuilt);
  EXPECT_EQ(ids(def), (std::vector<int32_t>{2, 1, 4, 6, 5}));
  EXPECT_EQ(shownText(w, dataWindowRowId(2, 0)), "MGMT IPv4 (4)");
  EXPECT_EQ(w.widget(dataWindowRowId(5, 0)), nullptr);
  EXPECT_EQ(w.widget(dataWindowRowId(4, 4)), nullptr) << "the new last row has no \"v\"";
  // The freed id is the next one given.
  typeText(w, kDwLabel, "Rack");
  EXPECT_EQ(dataWindowClick(w, kDwNew, def), kWindowRebuilt);
  EXPECT_EQ(ids(def), (std::vector<int32_t>{2, 1, 4, 6, 5, 3}));
  EXPECT_EQ(shownText(w, dataWindowRowId(5, 0)), "Rack (3)");
}

TEST_F(DataWindowTest, ARowButtonOfAnOlderWindowFailsWithoutChange) {
  editMode();
  DataDef shorter;
  ASSERT_TRUE(addTextField(shorter, "only", "", false, "1"));
  EXPECT_EQ(dataWindowClick(w, dataWindowRowId(4, 2), shorter), kWindowFailed);
  EXPECT_EQ(shorter.count(), 1);
  // Ids that are no button of the window do nothing.
  EXPECT_EQ(dataWindowClick(w, dataWindowRowId(1, 1), def), kWindowUnchanged);
  EXPECT_EQ(dataWindowClick(w, kNoFocus, def), kWindowUnchanged);
  EXPECT_EQ(dataWindowClick(w, 49, def), kWindowUnchanged);
  EXPECT_EQ(def.count(), 6);
}

TEST_F(DataWindowTest, ApplyOnAnOlderWindowWritesNoFieldOfAnotherKind) {
  // The window shows Integer, Text, ...; the DataDef lost its first field since.
  typeText(w, dataWindowRowId(0, 1), "9");
  typeText(w, dataWindowRowId(1, 1), "new serial");
  ASSERT_TRUE(removeField(def, 0));
  EXPECT_EQ(dataWindowClick(w, kDwApply, def), kWindowUnchanged);
  EXPECT_EQ(value(def, 0), "SN-1") << "row 0 shows an Integer, field 0 is Text now";
  EXPECT_EQ(value(def, 1), "two\rlines");
}

TEST_F(DataWindowTest, NewAddsTheFieldTheFrameDescribes) {
  struct Case {
    const char* what;
    int32_t kindIndex;
    const char* label;
    std::vector<std::pair<int16_t, const char*>> typed;
    bool multiline;
    ElementWindowOutcome outcome;
    int32_t kind;         // of the added field; 0 when none is added
    const char* value;    // its value text
    std::vector<int16_t> marked;  // a refusal: the inputs marked, the first focused
    const char* why;              // and what the message says
  };
  const char* kLines = "The number of lines must be from 1 to 5.";
  const char* kRange = "The range must be whole numbers from -32000 to 32000.";
  const Case cases[] = {
      {"single-line text", 0, "Vendor", {{kDwNumLines, "3"}}, false, kWindowRebuilt, kDataText, "",
       {}, nullptr},
      {"multiline text", 0, "Notes", {{kDwNumLines, "3"}}, true, kWindowRebuilt, kDataText, "",
       {}, nullptr},
      {"text, lines 7", 0, "Notes", {{kDwNumLines, "7"}}, true, kWindowRefused, 0, nullptr,
       {kDwNumLines}, kLines},
      {"text, lines 7, single-line: the count is not used", 0, "Notes", {{kDwNumLines, "7"}},
       false, kWindowRebuilt, kDataText, "", {}, nullptr},
      {"integer", 1, "Blades", {{kDwIntegerLow, "-10"}, {kDwIntegerHigh, "20"}}, false,
       kWindowRebuilt, kDataInteger, "0", {}, nullptr},
      {"integer, letters", 1, "Blades", {{kDwIntegerLow, "ten"}}, false, kWindowRefused, 0,
       nullptr, {kDwIntegerLow}, kRange},
      {"integer, out of bounds", 1, "Blades", {{kDwIntegerHigh, "40000"}}, false, kWindowRefused,
       0, nullptr, {kDwIntegerHigh}, kRange},
      {"integer, both bounds bad", 1, "Blades", {{kDwIntegerLow, "one"}, {kDwIntegerHigh, "1e3"}},
       false, kWindowRefused, 0, nullptr, {kDwIntegerLow, kDwIntegerHigh}, kRange},
      {"IPv4", 2, "Loopback", {}, false, kWindowRebuilt, kDataIPv4, "10.0.0.1/24", {}, nullptr},
      {"IPv6", 3, "Loopback6", {}, false, kWindowRebuilt, kDataIPv6, "FC00:0:0:0:0:0:0:1", {},
       nullptr},
      {"options", 4, "Speed", {{kDwOptionList, "\r\n10M\r\n\r100M\n1G"}}, false, kWindowRebuilt,
       kDataOptions, "10M", {}, nullptr},
      {"options, blank lines only", 4, "Speed", {{kDwOptionList, "\r\n\n"}}, false,
       kWindowRefused, 0, nullptr, {kDwOptionList}, "Type at least one option, one per line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    def = everyKind();
    w.widgets.clear();
    ASSERT_TRUE(buildDataWindow(w, def, true));
    choose(w, kDwKindList, c.kindIndex);
    ASSERT_EQ(dataWindowClick(w, kDwKindList, def), kWindowRebuilt);
    typeText(w, kDwLabel, c.label);
    for (const auto& [id, text] : c.typed) typeText(w, id, text);
    if (c.kindIndex == 0) tick(w, kDwMultiline, c.multiline);
    EXPECT_EQ(dataWindowClick(w, kDwNew, def), c.outcome);
    if (!c.kind) {
      EXPECT_EQ(def.count(), 6) << "nothing added";
      // The window keeps what was typed, marks what it refused and focuses the first of it.
      EXPECT_EQ(shownText(w, kDwLabel), c.label);
      for (const auto& [id, text] : c.typed) EXPECT_EQ(shownText(w, id), text);
      std::vector<int16_t> marked;
      for (const GuiWidget& wd : w.widgets)
        if (wd.marked) marked.push_back(wd.id);
      EXPECT_EQ(marked, c.marked);
      EXPECT_EQ(w.focusedWidgetId(), uint16_t(c.marked.at(0)));
      EXPECT_STREQ(dataWindowRefusalText(w), c.why);
      continue;
    }
    EXPECT_EQ(dataWindowRefusalText(w), nullptr);
    ASSERT_EQ(def.count(), 7);
    const DataField& f = def.fields[6];
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.id, 7);
    EXPECT_STREQ(f.label, c.label);
    EXPECT_EQ(value(def, 6), c.value);
    EXPECT_EQ(shownText(w, dataWindowRowId(6, 0)), std::string(c.label) + " (7)");
    EXPECT_EQ(widgetData<CheckBoxData>(w, kDwEditMode)->ticked, 1) << "rebuilt in edit mode";
  }
}

TEST_F(DataWindowTest, EachNewMarksOnlyWhatItRefusesNow) {
  editMode();
  choose(w, kDwKindList, 1);
  ASSERT_EQ(dataWindowClick(w, kDwKindList, def), kWindowRebuilt);
  typeText(w, kDwIntegerLow, "low");
  ASSERT_EQ(dataWindowClick(w, kDwNew, def), kWindowRefused);
  typeText(w, kDwIntegerLow, "1");
  typeText(w, kDwIntegerHigh, "high");
  ASSERT_EQ(dataWindowClick(w, kDwNew, def), kWindowRefused);
  EXPECT_FALSE(w.widget(kDwIntegerLow)->marked) << "mended";
  EXPECT_TRUE(w.widget(kDwIntegerHigh)->marked);
  EXPECT_EQ(w.focusedWidgetId(), uint16_t(kDwIntegerHigh));
}

TEST_F(DataWindowTest, NewTextAndIntegerFieldsTakeTheirForms) {
  editMode();
  typeText(w, kDwLabel, "Notes");
  typeText(w, kDwNumLines, "3");
  tick(w, kDwMultiline, true);
  ASSERT_EQ(dataWindowClick(w, kDwNew, def), kWindowRebuilt);
  EXPECT_EQ(def.fields[6].text.multiline, 1);
  EXPECT_EQ(def.fields[6].text.lines, 3);
  EXPECT_EQ(w.widgetKind(dataWindowRowId(6, 1)), WK_TEXTAREA);
  EXPECT_EQ(w.widget(dataWindowRowId(6, 1))->y2 - w.widget(dataWindowRowId(6, 1))->y1, 45);

  typeText(w, kDwLabel, "Vendor");
  typeText(w, kDwNumLines, "3");  // only a multiline field takes the count
  ASSERT_EQ(dataWindowClick(w, kDwNew, def), kWindowRebuilt);
  EXPECT_EQ(def.fields[7].text.multiline, 0);
  EXPECT_EQ(def.fields[7].text.lines, 1);

  choose(w, kDwKindList, 1);
  dataWindowClick(w, kDwKindList, def);
  typeText(w, kDwLabel, "Blades");
  typeText(w, kDwIntegerLow, "-10");
  typeText(w, kDwIntegerHigh, "20");
  ASSERT_EQ(dataWindowClick(w, kDwNew, def), kWindowRebuilt);
  EXPECT_EQ(def.fields[8].integer.low, -10);
  EXPECT_EQ(def.fields[8].integer.high, 20);
  const auto* e = widgetData<EditFieldData>(w, dataWindowRowId(8, 1));
  EXPECT_EQ(e->low, -10);
  EXPECT_EQ(e->high, 20);
}

TEST(DataWindow, OptionLinesKeepTheFirstEightCutTo31) {
  char out[kDataMaxOptions][kDataOptionSize];
  std::string text;
  for (int i = 0; i < 10; ++i) text += "option " + std::to_string(i) + "\n";
  EXPECT_EQ(splitOptionLines(text.c_str(), out), 8);
  EXPECT_STREQ(out[7], "option 7");
  const std::string forty(40, 'y');
  EXPECT_EQ(splitOptionLines(("\r\r" + forty + "\r\nz").c_str(), out), 2);
  EXPECT_EQ(std::string(out[0]), std::string(31, 'y'));
  EXPECT_STREQ(out[1], "z");
  EXPECT_EQ(splitOptionLines("", out), 0);
  EXPECT_EQ(splitOptionLines(nullptr, out), 0);
}

TEST(DataWindow, RecordsFromFilesCannotBreakTheLayout) {
  // A stored line count is outside input: the row shows a bounded number of lines.
  DataDef d;
  ASSERT_TRUE(addTextField(d, "huge", "", true, "2000000000"));
  ASSERT_TRUE(addTextField(d, "negative", "", true, "-5"));
  EXPECT_EQ(dataWindowRowHeight(d.fields[0]), (kDataWindowMaxLines + 2) * 15);
  EXPECT_EQ(dataWindowRowHeight(d.fields[1]), 45);
  GuiWindow w;
  ASSERT_TRUE(openDataWindow(w, 1, "e", d));
  EXPECT_GT(w.y2, w.y1);
  for (const GuiWidget& wd : w.widgets) EXPECT_LE(wd.y1, wd.y2) << wd.id;

  // More fields than widget ids can route: the rows that fit are shown, no id wraps around
  // onto the window's buttons.
  DataDef many;
  for (int32_t i = 0; i < kDataWindowMaxRows + 5; ++i)
    ASSERT_TRUE(addIPv4Field(many, "a", "10.0.0.1"));
  GuiWindow mw;
  ASSERT_TRUE(openDataWindow(mw, 1, "e", many));
  ASSERT_TRUE(buildDataWindow(mw, many, true));
  for (const GuiWidget& wd : mw.widgets)
    if (wd.kind == WK_BUTTON && wd.id >= kDwFirstRow) {
      int32_t row = 0, part = 0;
      ASSERT_TRUE(dataWindowRowOf(uint16_t(wd.id), row, part));
      ASSERT_LT(row, kDataWindowMaxRows);
    }
  EXPECT_NE(mw.widget(dataWindowRowId(kDataWindowMaxRows - 1, 1)), nullptr);
  EXPECT_EQ(dataWindowClick(mw, dataWindowRowId(kDataWindowMaxRows - 1, 2), many), kWindowRebuilt);
  EXPECT_EQ(many.count(), kDataWindowMaxRows + 4);
}
