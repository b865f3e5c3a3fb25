#pragma once
// The widgets of the program's own GUI: one plain record per control, owned by its window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

enum WidgetKind : int16_t {
  WK_NONE = 0,
  WK_LABEL = 1,
  WK_EDITFIELD = 2,
  WK_TEXTAREA = 3,
  WK_BUTTON = 4,
  WK_IMAGE = 5,
  WK_GROUPBOX = 6,
  WK_COLORPICKER = 7,
  WK_OPTIONLIST = 8,
  WK_LISTBOX = 9,
  WK_CHECKBOX = 10,
  WK_TEXTUREVIEW = 11,
};

// Value kinds of an EditField; they decide when its text is valid.
enum EditValueKind : uint8_t {
  EV_TEXT = 0,
  EV_INTEGER = 1,
  EV_DECIMAL = 2,
  EV_IPV4 = 3,
  EV_IPV6 = 4,
};

// Image sources of Image widgets, toolbar alternatives, popup items and the drag icon.
enum ImageSource : int32_t {
  IMG_GUI = 0,          // GUI texture by index
  IMG_GLOBAL_MESH = 1,  // thumbnail of a mesh of the global library
  IMG_ANY_MESH = 2,     // thumbnail: library index * 65536 + mesh index (0x7FFF = SNMP library)
};

constexpr int kTextSize = 256;
constexpr int kCommandSize = 512;
constexpr int kOptionTextSize = 32;

struct LabelData {
  char text[kTextSize] = {};
};

struct EditFieldData {
  int32_t cursor = 0;
  uint8_t valueKind = EV_TEXT;
  int32_t low = 0;
  int32_t high = 0;
  uint8_t valid = 1;
  char text[kTextSize] = {};
  // A secret (a password): drawn and measured as one mark per character, never as itself.
  // Set by the window's builder; not part of the stored form.
  uint8_t masked = 0;
};

struct TextAreaData {
  int32_t cursor = 0;
  int32_t capacity = 0;  // size of buffer in bytes, terminating zero included
  int32_t scrollX = 0;   // pixels
  int32_t scrollY = 0;
  uint8_t is3DText = 0;
  float values[6] = {};  // 3D text offset x, y, z and rotation x, y, z (degrees)
  std::vector<char> buffer;  // capacity bytes, always zero-terminated
  // Secrets, one per line: drawn and measured as one mark per character, the line breaks
  // kept. Set by the window's builder; not part of the stored form.
  uint8_t masked = 0;
  const char* text() const { return buffer.empty() ? "" : buffer.data(); }
};

struct ButtonData {
  uint8_t pressed = 0;
  char command[kCommandSize] = {};  // kept and stored, never interpreted
  char caption[kTextSize] = {};
};

struct ImageData {
  int32_t source = IMG_GUI;
  int32_t index = 0;
};

struct GroupBoxData {
  char caption[kTextSize] = {};
};

struct ColorPickerData {
  uint8_t r = 0, g = 0, b = 0;
};

using OptionText = std::array<char, kOptionTextSize>;

struct OptionListData {
  int32_t selected = 0;
  std::vector<OptionText> options;  // the option count is options.size()
  int32_t count() const { return int32_t(options.size()); }
};

struct ListBoxData {
  int32_t count = 0;
  int32_t selected = -1;
  int32_t firstVisible = 0;
  int32_t lastClicked = -1;
  // For each item: one icon byte (GUI texture index, 0xFF none), then its text and a zero byte.
  std::vector<uint8_t> items;
};

struct CheckBoxData {
  uint8_t ticked = 0;
  char text[kTextSize] = {};
};

struct TextureViewData {
  void* texture = nullptr;  // an engine texture; never stored in files
};

using WidgetPayload =
    std::variant<LabelData, EditFieldData, TextAreaData, ButtonData, ImageData, GroupBoxData,
                 ColorPickerData, OptionListData, ListBoxData, CheckBoxData, TextureViewData>;

struct GuiWidget {
  int16_t id = 0;
  int16_t kind = WK_NONE;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // relative to the window's client origin
  WidgetPayload data;
  // Drawn with a red frame: the window's action refused this widget's value. Not stored.
  uint8_t marked = 0;
};

// The payload of a widget as its kind's record, or null for another kind.
template <class T>
T* payloadAs(GuiWidget* w) {
  return w ? std::get_if<T>(&w->data) : nullptr;
}
template <class T>
const T* payloadAs(const GuiWidget* w) {
  return w ? std::get_if<T>(&w->data) : nullptr;
}

// ListBox items packed as icon byte + text + zero. Appends one item.
void listAppendItem(std::vector<uint8_t>& items, uint8_t icon, const char* text);
// Text and icon of item i, or null when i is out of range.
const char* listItemText(const ListBoxData& list, int32_t i, uint8_t* icon = nullptr);
// Number of complete items in a packed block, or -1 when the block is malformed.
int32_t listCountItems(const uint8_t* items, size_t size);

// The text an EditField shows: its own, or for a masked field one '*' per character (written
// into buffer).
const char* editFieldShownText(const EditFieldData& d, char (&buffer)[kTextSize]);

// The text a TextArea shows: its own, or for a masked area one '*' per character with the line
// breaks where they are (written into buffer), so that positions in both are the same.
const char* textAreaShownText(const TextAreaData& d, std::vector<char>& buffer);

// Whether an EditField text is valid for its value kind and bounds.
bool editTextValid(uint8_t valueKind, const char* text, int32_t low, int32_t high);
