// Widgets under the mouse and the keyboard: cursors, text editing with the value kinds and their
// limits, Tab, lists with scroll bar and wrap-around, options, colours and check boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/input.h"
#include "gui/input_env.h"

namespace {

const GuiInputEnv kEnv = fixedWidthEnv();

// Types a text into the focused widget of the top window.
void type(GuiManager& gm, const std::string& s) {
  for (char c : s) keyTest(gm, kEnv, 0x41, uint8_t(c), false);
}
void key(GuiManager& gm, int k, bool shift = false) { keyTest(gm, kEnv, k, 0, shift); }

struct OneWindow {
  GuiManager gm;
  GuiWindow w;
  OneWindow() {
    w.create("w", 200, 100, 100, 500, 500);
    gm.openWindow(&w);
  }
  // Clicks at window-client coordinates (x, y from the client origin).
  ClickResult click(int x, int y) { return clickTest(gm, kEnv, 100 + x, 115 + y); }
  EditFieldData& field(int16_t id) { return *widgetData<EditFieldData>(w, id); }
};

}  // namespace

TEST(EditFieldInput, ClickPutsTheCursorUnderThePointer) {
  OneWindow o;
  o.w.addEditField(10, 10, 10, 110, 25, "abcdef", EV_TEXT, 0, 0);
  o.click(10 + 5 + 8 * 3 + 1, 12);
  EXPECT_EQ(o.w.focusedWidgetId(), 10);
  EXPECT_EQ(o.field(10).cursor, 3);
  o.click(109, 12);
  EXPECT_EQ(o.field(10).cursor, 6) << "past the text: its end";
  o.click(10, 12);
  EXPECT_EQ(o.field(10).cursor, 0);

  // 30 characters (240 pixels) in a 100-pixel box: while the cursor is at the end the text is
  // shown moved left by 240 - 50 + 5 pixels, and clicks land in the moved text.
  std::string longText(30, 'x');
  o.w.addEditField(11, 10, 40, 110, 55, longText.c_str(), EV_TEXT, 0, 0);
  o.click(20, 42);  // focuses field 11, cursor at character 0 (not shifted before)
  o.field(11).cursor = 30;
  o.click(10 + 5, 42);
  EXPECT_EQ(o.field(11).cursor, 195 / 8);
}

TEST(EditFieldInput, AMaskedFieldIsMeasuredAsItsMarksAndEditedAsItsText) {
  OneWindow o;
  o.w.addEditField(10, 10, 10, 110, 25, "pw", EV_TEXT, 0, 0);
  o.field(10).masked = 1;
  // The measuring sees only marks, never the secret.
  std::vector<std::string> measured;
  GuiInputEnv env = kEnv;
  env.charAtPixel = [&](const char* t, int32_t x) {
    measured.emplace_back(t);
    return kEnv.charAtPixel(t, x);
  };
  clickTest(o.gm, env, 100 + 10 + 5 + 8 * 1 + 1, 115 + 12);
  EXPECT_EQ(o.field(10).cursor, 1);
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), "**");
  type(o.gm, "x");
  EXPECT_STREQ(o.field(10).text, "pxw") << "typing edits the text itself";
  char shown[kTextSize];
  EXPECT_STREQ(editFieldShownText(o.field(10), shown), "***");
  EXPECT_STREQ(o.w.widgetText(10), "pxw") << "its owner reads the text";
  o.field(10).masked = 0;
  EXPECT_STREQ(editFieldShownText(o.field(10), shown), "pxw");
}

TEST(EditFieldInput, EditingKeysAndTheLengthLimit) {
  OneWindow o;
  o.w.addEditField(10, 10, 10, 110, 25, "", EV_TEXT, 0, 0);
  o.click(20, 12);
  type(o.gm, "abcd");
  key(o.gm, GKEY_LEFT);
  key(o.gm, GKEY_BACK);  // removes "c"
  EXPECT_STREQ(o.field(10).text, "abd");
  key(o.gm, GKEY_HOME);
  key(o.gm, GKEY_DELETE);  // removes "a"
  key(o.gm, GKEY_LEFT);    // stays at 0
  key(o.gm, GKEY_BACK);    // nothing before the cursor
  type(o.gm, "X");
  key(o.gm, GKEY_END);
  key(o.gm, GKEY_RIGHT);  // stays at the end
  key(o.gm, GKEY_DELETE);  // nothing after the cursor
  type(o.gm, "Y");
  EXPECT_STREQ(o.field(10).text, "XbdY");
  EXPECT_EQ(o.field(10).cursor, 4);
  // Return, Up and Down are taken but change nothing; control characters are not text.
  EXPECT_TRUE(keyTest(o.gm, kEnv, GKEY_RETURN, '\r', false));
  EXPECT_TRUE(keyTest(o.gm, kEnv, 0x43, 0x03, false));  // Control+C
  EXPECT_TRUE(keyTest(o.gm, kEnv, 0x1B, 0x1B, false));  // Escape
  EXPECT_TRUE(keyTest(o.gm, kEnv, 0x70, 0, false));     // F1 goes to the field too
  EXPECT_STREQ(o.field(10).text, "XbdY");

  // 254 characters at most; 253 take one more.
  std::string full(253, 'a');
  o.w.addEditField(11, 10, 40, 110, 55, full.c_str(), EV_TEXT, 0, 0);
  o.click(20, 42);
  key(o.gm, GKEY_END);
  type(o.gm, "bc");
  EXPECT_EQ(std::string(o.field(11).text), full + "b");
  key(o.gm, GKEY_HOME);
  type(o.gm, "z");
  EXPECT_EQ(o.field(11).text[0], 'a') << "not even at the start";
}

TEST(EditFieldInput, ValueKindsDecideValidity) {
  struct Case {
    uint8_t kind;
    int low, high;
    const char* typed;
    bool valid;
  } cases[] = {
      {EV_INTEGER, 100, 2000, "50", false},     {EV_INTEGER, 100, 2000, "700", true},
      {EV_INTEGER, 100, 2000, "-", false},      {EV_INTEGER, 100, 2000, "", false},
      {EV_INTEGER, -5, 5, "", true},            {EV_INTEGER, -5, 5, "-5", true},
      {EV_INTEGER, 0, 2000, "7a", false},       {EV_DECIMAL, 0, 1000, "9.75", true},
      {EV_DECIMAL, 0, 1000, "10.01", false},    {EV_DECIMAL, -100, 0, "-0.5", true},
      {EV_IPV4, 0, 0, "10.0.0.1", true},        {EV_IPV4, 0, 0, "10.0.0.256", false},
      {EV_IPV4, 0, 0, "10.0.0", false},         {EV_IPV6, 0, 0, "10.0.0.1", false},
      {EV_TEXT, 0, 0, "anything", true},
  };
  for (const Case& c : cases) {
    OneWindow o;
    o.w.addEditField(10, 10, 10, 110, 25, "", c.kind, c.low, c.high);
    o.click(20, 12);
    type(o.gm, c.typed);
    key(o.gm, GKEY_END);  // validation follows every key, not just typed characters
    EXPECT_EQ(o.field(10).valid, c.valid ? 1 : 0) << int(c.kind) << " \"" << c.typed << "\"";
    EXPECT_EQ(o.w.widgetText(10) != nullptr, c.valid);
  }
}

TEST(FocusInput, TabMovesBetweenEditFieldsOnly) {
  OneWindow o;
  o.w.addEditField(1, 10, 10, 110, 25, "first", EV_TEXT, 0, 0);
  o.w.addLabel(5, 10, 30, 110, 45, "label");
  o.w.addEditField(2, 10, 50, 110, 65, "second", EV_TEXT, 0, 0);
  o.w.addButton(3, 10, 70, 110, 90, "GO", "GO");
  o.w.addTextArea("area", 4, 10, 100, 110, 150, 0, nullptr);
  o.w.addEditField(6, 10, 160, 110, 175, "third", EV_TEXT, 0, 0);

  EXPECT_FALSE(keyTest(o.gm, kEnv, GKEY_TAB, '\t', false)) << "no focused widget";
  o.click(12, 12);
  EXPECT_EQ(o.field(1).cursor, 0);
  key(o.gm, GKEY_TAB);
  EXPECT_EQ(o.w.focusedWidgetId(), 2);
  EXPECT_EQ(o.field(2).cursor, 6) << "the new field's cursor goes to its end";
  key(o.gm, GKEY_TAB);
  EXPECT_EQ(o.w.focusedWidgetId(), 6) << "the text area is skipped";
  key(o.gm, GKEY_TAB);
  EXPECT_EQ(o.w.focusedWidgetId(), 1) << "wraps around";
  key(o.gm, GKEY_TAB, true);
  EXPECT_EQ(o.w.focusedWidgetId(), 6) << "Shift+Tab goes back";
  o.click(20, 80);  // the button
  EXPECT_EQ(o.w.focusedWidgetId(), 3);
  EXPECT_FALSE(keyTest(o.gm, kEnv, 0x41, 'a', false)) << "buttons take no keys";
  key(o.gm, GKEY_TAB);
  EXPECT_EQ(o.w.focusedWidgetId(), 6);

  OneWindow single;
  single.w.addEditField(1, 10, 10, 110, 25, "only", EV_TEXT, 0, 0);
  single.click(12, 12);
  key(single.gm, GKEY_TAB);
  EXPECT_EQ(single.w.focusedWidgetId(), 1);
  EXPECT_EQ(single.field(1).cursor, 4);
}

TEST(FocusInput, KeysGoToTheModalWindowFirst) {
  OneWindow o;
  o.w.addEditField(1, 10, 10, 110, 25, "", EV_TEXT, 0, 0);
  o.click(12, 12);
  GuiWindow modal;
  modal.create("m", 300, 300, 300, 500, 400);
  modal.addEditField(1, 10, 10, 110, 25, "", EV_TEXT, 0, 0);
  o.gm.setModal(&modal);
  EXPECT_FALSE(keyTest(o.gm, kEnv, 0x41, 'a', false)) << "the modal window has no focus yet";
  clickTest(o.gm, kEnv, 320, 330);
  type(o.gm, "ab");
  EXPECT_STREQ(widgetData<EditFieldData>(modal, 1)->text, "ab");
  EXPECT_STREQ(o.field(1).text, "");
}

TEST(TextAreaInput, LinesColumnsAndGrowth) {
  OneWindow o;
  o.w.addTextArea("", 4, 10, 10, 210, 110, 0, nullptr);
  auto& d = *widgetData<TextAreaData>(o.w, 4);
  EXPECT_EQ(d.capacity, 256);
  o.click(20, 20);
  type(o.gm, "public");
  key(o.gm, GKEY_RETURN);
  type(o.gm, "ab");
  key(o.gm, GKEY_RETURN);
  type(o.gm, "private");
  EXPECT_STREQ(d.text(), "public\rab\rprivate");
  key(o.gm, GKEY_UP);
  EXPECT_EQ(d.cursor, 9) << "a shorter line: its end";
  key(o.gm, GKEY_UP);
  EXPECT_EQ(d.cursor, 2);
  key(o.gm, GKEY_UP);
  EXPECT_EQ(d.cursor, 2) << "nothing above the first line";
  key(o.gm, GKEY_END);
  EXPECT_EQ(d.cursor, 6);
  key(o.gm, GKEY_DOWN);
  EXPECT_EQ(d.cursor, 9);
  key(o.gm, GKEY_HOME);
  EXPECT_EQ(d.cursor, 7);
  key(o.gm, GKEY_DOWN);
  key(o.gm, GKEY_DOWN);
  EXPECT_EQ(d.cursor, 10) << "nothing below the last line";
  key(o.gm, GKEY_BACK);
  EXPECT_STREQ(d.text(), "public\rabprivate");

  // A click goes to the line and column under the pointer (10-pixel lines, 8-pixel characters).
  o.click(10 + 5 + 8 * 4 + 2, 10 + 0 + 3);
  EXPECT_EQ(d.cursor, 4);
  o.click(200, 10 + 12);
  EXPECT_EQ(d.cursor, 16) << "past the end of the second line";

  // The buffer always keeps room: when the text reaches capacity - 1 it grows by 256.
  OneWindow g;
  g.w.addTextArea("", 4, 10, 10, 210, 110, 0, nullptr);
  auto& t = *widgetData<TextAreaData>(g.w, 4);
  g.click(20, 20);
  type(g.gm, std::string(254, 'x'));
  EXPECT_EQ(t.capacity, 256);
  type(g.gm, "y");
  EXPECT_EQ(t.capacity, 255 + 256);
  type(g.gm, std::string(300, 'z'));
  EXPECT_EQ(std::strlen(t.text()), 555u);
  EXPECT_GE(t.capacity, 556);
  EXPECT_EQ(t.buffer.size(), size_t(t.capacity));
}

TEST(TextAreaInput, AFullBufferFromAFileStillTakesCharacters) {
  OneWindow o;
  o.w.addTextArea("abc", 4, 10, 10, 210, 110, 0, nullptr);
  auto& d = *widgetData<TextAreaData>(o.w, 4);
  d.buffer.assign({'a', 'b', 'c', 0});
  d.capacity = 4;
  d.cursor = 99;  // cursors are not stored; a stray value must not reach the buffer
  o.click(20, 20);
  d.cursor = 99;
  type(o.gm, "d");
  EXPECT_STREQ(d.text(), "abcd");
  EXPECT_EQ(d.buffer.size(), size_t(d.capacity));
}

TEST(TextAreaInput, AMaskedAreaIsMeasuredAsItsMarksAndEditedAsItsText) {
  OneWindow o;
  o.w.addTextArea("qvlab\rpw", 4, 10, 10, 210, 110, 0, nullptr);
  auto& d = *widgetData<TextAreaData>(o.w, 4);
  d.masked = 1;
  std::vector<std::string> measured;
  GuiInputEnv env = kEnv;
  env.positionAt = [&](const char* t, int32_t x, int32_t y) {
    measured.emplace_back(t);
    return kEnv.positionAt(t, x, y);
  };
  clickTest(o.gm, env, 100 + 10 + 5 + 8 * 1 + 1, 115 + 10 + 10 + 3);  // second line, column 1
  EXPECT_EQ(d.cursor, 7);
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), "*****\r**") << "the lines stay, the characters are marks";
  type(o.gm, "x");
  EXPECT_STREQ(d.text(), "qvlab\rpxw") << "typing edits the text itself";
  std::vector<char> shown;
  EXPECT_STREQ(textAreaShownText(d, shown), "*****\r***");
  EXPECT_STREQ(o.w.widgetText(4), "qvlab\rpxw") << "its owner reads the text";
  d.masked = 0;
  EXPECT_STREQ(textAreaShownText(d, shown), "qvlab\rpxw");
}

TEST(ListBoxInput, UpAndDownWrapAroundAndScroll) {
  struct Case {
    int count, selected, first, height;
    int key;
    int wantSelected, wantFirst;
    const char* what;
  } cases[] = {
      {3, 2, 0, 150, GKEY_DOWN, 0, 0, "down from the last wraps to the top"},
      {50, 49, 40, 150, GKEY_DOWN, 0, 0, "a long list shows the top again"},
      {50, 0, 0, 150, GKEY_UP, 49, 40, "up from the first shows the end"},
      {3, 0, 0, 150, GKEY_UP, 2, 0, "a short list does not scroll"},
      {50, 9, 0, 150, GKEY_DOWN, 10, 1, "down from the last visible row scrolls by one"},
      {50, 5, 0, 150, GKEY_DOWN, 6, 0, "down inside the view"},
      {50, 20, 20, 150, GKEY_UP, 19, 19, "up above the first visible row"},
      {50, -1, 0, 150, GKEY_DOWN, 0, 0, "nothing selected: down takes the first"},
      {50, 5, 0, 150, GKEY_LEFT, 5, 0, "other keys change nothing"},
  };
  for (const Case& c : cases) {
    OneWindow o;
    std::vector<uint8_t> items;
    for (int i = 0; i < c.count; ++i) listAppendItem(items, 0xFF, ("item" + std::to_string(i)).c_str());
    o.w.addListBox(9, 10, 10, 110, 10 + c.height, c.count, 0, items.data(), items.size());
    auto& d = *widgetData<ListBoxData>(o.w, 9);
    o.w.focused = 0;
    d.selected = c.selected;
    d.firstVisible = c.first;
    EXPECT_TRUE(keyTest(o.gm, kEnv, c.key, 0, false)) << c.what;
    EXPECT_EQ(d.selected, c.wantSelected) << c.what;
    EXPECT_EQ(d.firstVisible, c.wantFirst) << c.what;
    if (c.key != GKEY_LEFT) {
      EXPECT_EQ(d.lastClicked, c.wantSelected) << c.what;
    }
  }
}

TEST(ListBoxInput, ClicksOnItemsAndTheScrollBar) {
  // 50 items in a 150-pixel box: ten rows, a scroll bar in x 95..110 (client).
  OneWindow o;
  std::vector<uint8_t> items;
  for (int i = 0; i < 50; ++i) listAppendItem(items, 0xFF, "x");
  o.w.addListBox(9, 10, 10, 110, 160, 50, 0, items.data(), items.size());
  auto& d = *widgetData<ListBoxData>(o.w, 9);
  // Window-relative y of the widget: 25..175. Item i at 26 + 15 (i - f) .. 40 + 15 (i - f).
  auto at = [&](int x, int yRel) { clickTest(o.gm, kEnv, 100 + x, 100 + yRel); };
  at(20, 26 + 15 * 3);
  EXPECT_EQ(d.selected, 3);
  EXPECT_EQ(d.lastClicked, 3);
  struct Case {
    int yRel;
    int first, wantFirst;
    const char* what;
  } bar[] = {
      {25, 3, 2, "up arrow"},
      {40, 0, 0, "up arrow at the top"},
      {160, 3, 4, "down arrow"},
      {175, 40, 40, "down arrow at the end"},
      {170, 39, 40, "down arrow, bottom pixel"},
      // thumb top = 10 + 32 + 118 * f / 50; height = 150 * 118 / 750 = 23
      {130, 0, 10, "below the thumb: a page down"},
      {150, 35, 40, "a page down stops at the end"},
      {60, 30, 20, "above the thumb: a page up"},
      {45, 5, 0, "a page up stops at the top"},
      {42 + 118 * 20 / 50 + 10, 20, 20, "on the thumb"},
  };
  for (const Case& c : bar) {
    d.firstVisible = c.first;
    d.lastClicked = 7;
    at(96, c.yRel);
    EXPECT_EQ(d.firstVisible, c.wantFirst) << c.what;
    EXPECT_EQ(d.lastClicked, -1) << c.what << ": no item was clicked";
    EXPECT_EQ(d.selected, 3) << c.what;
  }
  d.firstVisible = 10;
  at(94, 26 + 15 * 2 + 14);
  EXPECT_EQ(d.selected, 12) << "left of the bar: the item in view";

  // Without a scroll bar the right edge is an item too.
  OneWindow s;
  auto few = listItems({"a", "b"});
  s.w.addListBox(9, 10, 10, 110, 160, 2, -1, few.data(), few.size());
  clickTest(s.gm, kEnv, 100 + 108, 100 + 26 + 15);
  EXPECT_EQ(widgetData<ListBoxData>(s.w, 9)->selected, 1);
}

TEST(ChoiceInput, OptionListsColourPickersAndCheckBoxes) {
  OneWindow o;
  auto opts = optionTexts({"a", "b", "c"});
  o.w.addOptionList(13, 10, 10, 110, 100, 3, 0, opts.data());  // rows at client y 10, 25, 40
  o.w.addColorPicker(11, 200, 10, 370, 70, 1, 2, 3);
  o.w.addCheckBox(12, 10, 120, 110, 140, 0, "tick");
  auto& ol = *widgetData<OptionListData>(o.w, 13);
  o.click(20, 10 + 15 * 2 + 3);
  EXPECT_EQ(ol.selected, 2);
  o.click(20, 10 + 15 * 3 + 1);
  EXPECT_EQ(ol.selected, 2) << "below the options";

  auto& cp = *widgetData<ColorPickerData>(o.w, 11);
  // Bars below the window top: red rows y1 + 20..35, green 35..45, blue 50..60, i.e. client
  // y 15..30, 30..40, 45..55 for y1 = 10.
  o.click(200 + 100, 15);
  EXPECT_EQ(cp.r, 200);
  o.click(200 + 10, 36);
  EXPECT_EQ(cp.g, 20);
  o.click(200 + 127, 55);
  EXPECT_EQ(cp.b, 254);
  o.click(200 + 128, 20);
  EXPECT_EQ(cp.r, 200) << "the swatch is not a bar";
  o.click(200 + 50, 42);
  EXPECT_EQ(cp.g, 20) << "between the green and blue bars";
  EXPECT_EQ(o.w.focusedWidgetId(), 11);

  auto& cb = *widgetData<CheckBoxData>(o.w, 12);
  o.click(25, 122);
  EXPECT_EQ(cb.ticked, 1);
  o.click(80, 122);
  EXPECT_EQ(cb.ticked, 1) << "the text does not tick";
  o.click(12, 136);
  EXPECT_EQ(cb.ticked, 1) << "only the box ticks (y <= y1 + 30)";
  o.click(12, 120);
  EXPECT_EQ(cb.ticked, 0);
}

TEST(MarkedInput, AMarkGoesWhenTheUserChangesTheValue) {
  // A window's action refused these values and marked them; the focus is on the field.
  OneWindow o;
  o.w.addEditField(2, 10, 10, 200, 25, "80800", EV_INTEGER, 1, 65535);
  auto items = listItems({"a", "b", "c"});
  o.w.addListBox(3, 10, 40, 200, 100, 3, -1, items.data(), items.size());
  o.w.addOptionList(4, 10, 110, 200, 140, 2, 0, optionTexts({"x", "y"}).data());
  o.w.markWidget(3);
  o.w.markWidget(4);
  o.w.markWidget(2);
  ASSERT_EQ(o.w.focusedWidgetId(), 2);
  EXPECT_EQ(o.field(2).cursor, 5) << "focused at the end of its text";
  auto marked = [&](int16_t id) { return o.w.widget(id)->marked != 0; };
  for (int k : {GKEY_LEFT, GKEY_HOME, GKEY_END}) key(o.gm, k);
  o.click(50, 12);  // a click only moves the cursor
  EXPECT_TRUE(marked(2)) << "moving the cursor changes nothing";
  key(o.gm, GKEY_BACK);
  EXPECT_FALSE(marked(2)) << "editing mends";
  EXPECT_TRUE(marked(3));
  o.click(50, 40 + 16);  // an item of the list
  EXPECT_FALSE(marked(3));
  EXPECT_TRUE(marked(4));
  o.click(5 + 10, 110 + 16);  // an option
  EXPECT_FALSE(marked(4));
  o.w.markWidget(3);  // focused again
  key(o.gm, GKEY_DOWN);
  EXPECT_FALSE(marked(3)) << "a key that moves the selection";
  o.w.markWidget(2);
  o.w.clearMarks();
  EXPECT_FALSE(marked(2));
}
