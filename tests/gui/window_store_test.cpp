/*
 * Checks the stored form of a window in both directions: written and read back, read from a record
 * put together field by field, and read from damaged bytes. A record is a 128-byte title, the id,
 * four rectangle values and a widget count, followed by the widgets, each with a 20-byte header of
 * id, kind and rectangle before its own data. The damage tests compute byte offsets from that
 * layout, so a change to the format or to the first widget means changing them too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/byte_io.h"
#include "gui/window.h"
#include "gui/window_store.h"

namespace {

// A window holding one widget of every kind.
void buildEveryKind(GuiWindow& w) {
  w.create("Every Kind", 42, 10, 60, 410, 460);
  // Has to stay the first widget: the damage test works out the offset of this label's text from
  // that place.
  w.addLabel(5, 10, 5, 100, 20, "Label text");
  w.addEditField(11, 10, 25, 100, 40, "10.1.2.3/24", EV_IPV4, 0, 0);
  float v[6] = {0.5f, 1.0f, -2.0f, 90.0f, 0.0f, 45.0f};
  w.addTextArea("line one\nline two", 12, 10, 45, 200, 90, 1, v);
  w.addButton(13, 10, 95, 60, 115, "COMMAND", "Caption");
  // The index needs more than 16 bits, so storing it in a narrower field would show in the round
  // trip.
  w.addImage(14, 70, 95, 102, 127, IMG_ANY_MESH, 0x7FFF0003);
  w.addGroupBox(15, 210, 5, 390, 120, "Group");
  w.addColorPicker(16, 10, 130, 180, 190, 254, 128, 1);
  auto opts = optionTexts({"x0.25", "x0.50", "x1.00"});
  w.addOptionList(17, 200, 130, 300, 180, 3, 2, opts.data());
  auto items = listItems({" Areas", " Decoration", " Floor"}, 26);
  w.addListBox(18, 10, 200, 200, 300, 3, 1, items.data(), items.size());
  w.addCheckBox(19, 210, 200, 390, 215, 1, "Show 3D Text");
  // Not a real texture, just a non-null value, so that finding nullptr after reading proves the
  // pointer was dropped. This window must not be drawn.
  w.addTextureView(20, 210, 220, 300, 300, reinterpret_cast<void*>(0x1234));
}

// Returns the bytes writeWindow produces, so that tests can compare or damage them.
std::vector<uint8_t> stored(const GuiWindow& w) {
  ByteWriter out;
  writeWindow(out, w);
  return out.buf;
}

}  // namespace

TEST(WindowStore, EveryKindRoundTrips) {
  GuiWindow w;
  buildEveryKind(w);
  // The pressed state, the cursor and the focus are set away from their resting values here;
  // otherwise the later checks for 0, 0 and -1 would pass even if they were stored.
  widgetData<ButtonData>(w, 13)->pressed = 1;
  widgetData<TextAreaData>(w, 12)->cursor = 4;
  w.focused = 2;
  std::vector<uint8_t> bytes = stored(w);

  GuiWindow back;
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(readWindow(in, back, nullptr));
  // The reader must stop exactly at the end of the record, or whatever is stored behind a window
  // would be read from the wrong place.
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_STREQ(back.title, "Every Kind");
  EXPECT_EQ(back.id, 42);
  EXPECT_EQ(back.y2, 460);
  EXPECT_EQ(back.created, 1);
  EXPECT_EQ(back.focused, -1);
  ASSERT_EQ(back.widgets.size(), w.widgets.size());
  // The volatile state is not stored.
  EXPECT_EQ(widgetData<ButtonData>(back, 13)->pressed, 0);
  EXPECT_EQ(widgetData<TextAreaData>(back, 12)->cursor, 0);
  EXPECT_EQ(widgetData<TextureViewData>(back, 20)->texture, nullptr);
  EXPECT_EQ(widgetData<TextAreaData>(back, 12)->values[3], 90.0f);
  EXPECT_STREQ(back.widgetText(18), " Decoration");
  // Differs from a freshly added list box, where the last clicked item starts as the selection,
  // here 1.
  EXPECT_EQ(widgetData<ListBoxData>(back, 18)->lastClicked, -1);
  EXPECT_EQ(widgetData<ImageData>(back, 14)->index, 0x7FFF0003);
  EXPECT_EQ(widgetData<ColorPickerData>(back, 16)->r, 254);
  EXPECT_STREQ(widgetData<OptionListData>(back, 17)->options[2].data(), "x1.00");
  // Writing what was read gives the same bytes.
  EXPECT_EQ(stored(back), bytes);
}

// Does without writeWindow, so a layout mistake made alike in writing and reading would still be
// noticed here.
TEST(WindowStore, HandBuiltRecordReads) {
  ByteWriter b;
  b.text("Hand", 128);
  b.i32(7);
  for (int v : {1, 2, 3, 4}) b.i32(v);
  b.i32(2);
  // A widget starts with its id, then its kind: id 5 of kind 1 here, id 9 of kind 7 below.
  b.u16(5);  // Label
  b.u16(1);
  for (int v : {0, 0, 50, 15}) b.i32(v);
  b.text("Hi", 256);
  b.u16(9);  // Color picker
  b.u16(7);
  for (int v : {0, 20, 160, 65}) b.i32(v);
  b.u8(64);
  b.u8(65);
  b.u8(66);
  GuiWindow w;
  ByteReader in(b.buf.data(), b.buf.size());
  ASSERT_TRUE(readWindow(in, w, nullptr));
  EXPECT_STREQ(w.widgetText(5), "Hi");
  EXPECT_EQ(widgetData<ColorPickerData>(w, 9)->b, 66);
  EXPECT_EQ(w.x2, 3);
}

TEST(WindowStore, DamagedRecordsFailWithoutWidgets) {
  GuiWindow good;
  buildEveryKind(good);
  const std::vector<uint8_t> base = stored(good);
  // Title, id and rectangle make 148 bytes, so the widget count starts at offset 148 and the
  // label's text at 148 + 4 + 20 = 172. Integers are stored low byte first, which is why setting
  // byte 3 of the count to 0x80 makes it negative.
  const size_t header = 128 + 4 + 16;
  // Offsets inside the first widget (the label): header + 20 bytes of widget header.
  const size_t labelText = header + 4 + 20;
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  } cases[] = {
      {"truncated in the middle", [](auto& b) { b.resize(b.size() / 2); }},
      {"truncated by one byte", [](auto& b) { b.pop_back(); }},
      {"widget count beyond the input", [&](auto& b) { b[header] = 0xFF; b[header + 1] = 0xFF; }},
      {"negative widget count", [&](auto& b) { b[header + 3] = 0x80; }},
      {"title without zero", [](auto& b) { std::memset(b.data(), 'A', 128); }},
      {"label without zero", [&](auto& b) { std::memset(b.data() + labelText, 'A', 256); }},
  };
  for (const Damage& d : cases) {
    // Each case damages its own copy, so the damage does not add up.
    std::vector<uint8_t> bytes = base;
    d.apply(bytes);
    GuiWindow w;
    // The old label is there so that the check for an empty list shows that a failed read also
    // drops what the window held before.
    w.addLabel(1, 0, 0, 1, 1, "old");
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(readWindow(in, w, nullptr)) << d.what;
    EXPECT_TRUE(w.widgets.empty()) << d.what;
  }
}

TEST(WindowStore, ListBlockMustHoldItsItems) {
  GuiWindow w;
  auto items = listItems({"a", "b"});
  w.addListBox(1, 0, 0, 10, 10, 2, 0, items.data(), items.size());
  std::vector<uint8_t> bytes = stored(w);
  // Claim three items in a block that holds two.
  size_t countAt = 128 + 4 + 16 + 4 + 20;
  // The item count is the first field after the list box's widget header, and its low byte changes
  // from 2 to 3. The reader has to compare it with the block instead of walking past the block's
  // end.
  bytes[countAt] = 3;
  GuiWindow back;
  ByteReader in(bytes.data(), bytes.size());
  EXPECT_FALSE(readWindow(in, back, nullptr));
}
