/*
 * Tests GuiWindow without a manager: creating and clearing, cutting long texts, scrolling a list
 * to its selection, validating input, and removing and copying widgets. Widgets are looked up by
 * id through widgetText, isValid and widgetData, while the focus is kept as an index into the
 * widget list. Several tests add widgets to a window that was not created first, which the class
 * allows.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/window.h"

TEST(GuiWindow, CreateOnlyOnceUntilCleared) {
  GuiWindow w;
  EXPECT_TRUE(w.create("A", 7, 0, 0, 10, 10));
  // The refused call must change nothing, so the title is still "A" afterwards.
  EXPECT_FALSE(w.create("B", 8, 0, 0, 10, 10));
  EXPECT_STREQ(w.title, "A");
  w.clear();
  EXPECT_TRUE(w.create("B", 8, 0, 0, 10, 10));
  EXPECT_EQ(w.id, 8);
}

TEST(GuiWindow, TextsAreCutToTheirFields) {
  GuiWindow w;
  w.create(std::string(300, 't').c_str(), 1, 0, 0, 1, 1);
  std::string longText(300, 'x');
  w.addLabel(5, 0, 0, 1, 1, longText.c_str());
  // The command field is larger than the others, so it takes 600 characters to overrun it. Each
  // field keeps one byte for the closing zero: 127 of 128, 255 of 256, 511 of 512.
  w.addButton(6, 0, 0, 1, 1, std::string(600, 'c').c_str(), longText.c_str());
  EXPECT_EQ(std::string(w.title).size(), 127u);
  EXPECT_EQ(std::string(w.widgetText(5)).size(), 255u);
  EXPECT_EQ(std::string(widgetData<ButtonData>(w, 6)->command).size(), 511u);
}

TEST(GuiWindow, ListBoxFirstVisibleItemShowsTheSelection) {
  struct Case {
    int count, selected, height, first;
  } cases[] = {
      {50, 45, 150, 40},  // the rest fits below: show the last page
      {50, 5, 150, 5},    // the rest does not fit: start at the selection
      {3, 0, 150, 0},     // never below 0
      {50, -1, 150, 0},   // nothing selected
  };
  // Rows are 15 pixels high, so 150 pixels show ten. With item 45 of 50 selected the list starts
  // at 50 - 10 = 40; with item 5 it starts at 5, since ten rows from there are still filled. Three
  // items would give 3 - 10 = -7, which is raised to 0.
  for (const Case& c : cases) {
    GuiWindow w;
    std::vector<uint8_t> items;
    for (int i = 0; i < c.count; ++i) listAppendItem(items, 0xFF, ("item" + std::to_string(i)).c_str());
    ASSERT_TRUE(w.addListBox(9, 0, 0, 100, c.height, c.count, c.selected, items.data(), items.size()));
    auto* l = widgetData<ListBoxData>(w, 9);
    EXPECT_EQ(l->firstVisible, c.first) << c.count << "/" << c.selected;
    EXPECT_EQ(l->lastClicked, c.selected);
  }
}

TEST(GuiWindow, WidgetTextByKind) {
  GuiWindow w;
  auto items = listItems({" Areas", " Decoration"});
  w.addListBox(10, 0, 0, 100, 100, 2, -1, items.data(), items.size());
  w.addEditField(11, 0, 0, 1, 1, "50", EV_INTEGER, 100, 2000);
  w.addEditField(12, 0, 0, 1, 1, "700", EV_INTEGER, 100, 2000);
  w.addEditField(13, 0, 0, 1, 1, "10.0.0.256", EV_IPV4, 0, 0);
  w.addCheckBox(14, 0, 0, 1, 1, 1, "tick");
  // widgetText returns null both for a missing selection and for an edit field whose text fails
  // validation, so callers must check before using it.
  EXPECT_EQ(w.widgetText(10), nullptr);  // nothing selected
  widgetData<ListBoxData>(w, 10)->selected = 1;
  EXPECT_STREQ(w.widgetText(10), " Decoration");
  EXPECT_EQ(w.widgetText(11), nullptr);  // out of bounds
  EXPECT_FALSE(w.isValid(11));
  EXPECT_STREQ(w.widgetText(12), "700");
  EXPECT_FALSE(w.isValid(13));
  EXPECT_EQ(w.widgetText(14), nullptr);  // check boxes have no widget text
  EXPECT_FALSE(w.isValid(99));
  // A null text does not make a widget invalid: the check box has none and still passes, whereas
  // an unknown id fails.
  EXPECT_TRUE(w.isValid(14));
}

TEST(GuiWindow, EditFieldValidationByValueKind) {
  struct Case {
    uint8_t kind;
    const char* text;
    int low, high;
    bool valid;
  } cases[] = {
      {EV_TEXT, "anything at all", 0, 0, true},
      {EV_INTEGER, "", 0, 10, true},  // empty is 0
      {EV_INTEGER, "", 100, 2000, false},
      {EV_INTEGER, "-", 100, 2000, false},
      {EV_INTEGER, "-5", -10, 10, true},
      {EV_INTEGER, "5a", 0, 10, false},
      {EV_INTEGER, "99999999999", 0, 2147483647, false},
      {EV_DECIMAL, "1.25", 100, 200, true},  // bounds are hundredths
      {EV_DECIMAL, "2.5", 100, 200, false},
      {EV_DECIMAL, "1.2.3", 0, 1000, false},
      {EV_IPV4, "127.0.0.1", 0, 0, true},
      {EV_IPV4, "127.0.0.1/33", 0, 0, false},
      {EV_IPV6, "2001:DB8::1", 0, 0, true},
      {EV_IPV6, "::", 0, 0, false},
  };
  // The bounds apply to the numeric kinds; text and addresses pass with 0 and 0. Decimals are
  // compared in hundredths, so "1.25" is 125 and "2.5" is 250, above 200. The eleven-digit integer
  // has to be caught as an overflow: wrapped to 32 bits it would be 1215752191, which lies inside
  // its bounds.
  for (const Case& c : cases)
    EXPECT_EQ(editTextValid(c.kind, c.text, c.low, c.high), c.valid)
        << int(c.kind) << " '" << c.text << "'";
}

TEST(GuiWindow, RemoveWidgetKeepsOrderAndFocus) {
  GuiWindow w;
  w.addLabel(5, 0, 0, 1, 1, "a");
  w.addLabel(6, 0, 0, 1, 1, "b");
  // Shares its id with the first label on purpose: removeWidget(5) must take out both.
  w.addLabel(5, 0, 0, 1, 1, "c");
  w.addLabel(7, 0, 0, 1, 1, "d");
  // An index, not an id: it points at the label with id 7. Once two widgets before it are gone the
  // index has to drop from 3 to 1 to stay on the same label.
  w.focused = 3;
  w.removeWidget(5);
  ASSERT_EQ(w.widgets.size(), 2u);
  EXPECT_STREQ(w.widgetText(6), "b");
  EXPECT_EQ(w.widgets[1].id, 7);
  EXPECT_EQ(w.focusedWidgetId(), 7);
  w.removeWidget(7);
  EXPECT_EQ(w.focusedWidgetId(), kNoFocus);
  EXPECT_EQ(w.widgetKindAt(5), 0);
  EXPECT_EQ(w.widgetAt(-1), nullptr);
}

TEST(GuiWindow, CopyFromAppendsIndependentCopies) {
  GuiWindow a, b;
  float v[6] = {1, 2, 3, 90, 0, 0};
  a.addTextArea("hello", 3, 0, 0, 10, 10, 1, v);
  b.addLabel(1, 0, 0, 1, 1, "x");
  // The label already in b must survive, hence two widgets afterwards.
  b.copyFrom(a);
  ASSERT_EQ(b.widgets.size(), 2u);
  auto* t = widgetData<TextAreaData>(b, 3);
  // Writing into the copy's buffer would show up in a if both shared it.
  t->buffer[0] = 'J';
  EXPECT_STREQ(a.widgetText(3), "hello");
  // The buffer has room for the text's 5 characters and 256 more to type.
  EXPECT_EQ(t->capacity, 5 + 256);
  EXPECT_EQ(t->values[3], 90.0f);
}
