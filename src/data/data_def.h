#pragma once
// Typed, labelled data of meshes, elements and connectors.
//
// A DataDef is an ordered list of fields; each field has a kind, a label, a small id that stays
// with it for life (remote-access commands name fields by id) and a value of its kind. Values
// enter and leave through the text forms of data/address.h, so a text that does not parse is
// never stored. Every operation reports failure by false (or -1) and then leaves the DataDef as
// it was, running out of memory included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum DataFieldKind : int32_t {
  kDataInteger = 1,
  kDataText = 2,
  kDataIPv4 = 3,
  kDataIPv6 = 4,
  kDataOptions = 5,
};

constexpr size_t kDataLabelSize = 256;
constexpr size_t kDataOptionSize = 32;
constexpr int32_t kDataMaxOptions = 8;

struct DataIntegerValue {
  int32_t low = 0, high = 0, value = 0;
};

struct DataTextValue {
  // The text buffer: capacity bytes including the terminating zero; it grows to fit a longer
  // text and never shrinks, and the bytes past the zero carry no meaning.
  std::vector<char> buffer;
  uint8_t multiline = 0;  // 0 or 1
  int32_t lines = 1;      // text lines shown for a multiline field
  int32_t capacity() const { return static_cast<int32_t>(buffer.size()); }
  const char* text() const { return buffer.empty() ? "" : buffer.data(); }
};

struct DataIPv4Value {
  uint8_t addr[4] = {};  // text order
  uint8_t mask = 32;     // 0..32
};

struct DataIPv6Value {
  uint16_t groups[8] = {};  // text order, as numbers
  uint8_t prefix = 64;
};

struct DataOptionsValue {
  int32_t count = 0;     // 1..8
  int32_t selected = 0;  // 0..count-1
  char options[kDataMaxOptions][kDataOptionSize] = {};
};

// One field. Only the value member of its kind has meaning.
struct DataField {
  int32_t kind = 0;
  int32_t id = 0;  // >= 1, unique within its DataDef
  char label[kDataLabelSize] = {};
  DataIntegerValue integer;
  DataTextValue text;
  DataIPv4Value ipv4;
  DataIPv6Value ipv6;
  DataOptionsValue options;
};

struct DataDef {
  std::vector<DataField> fields;  // display order; empty holds no storage
  int32_t count() const { return static_cast<int32_t>(fields.size()); }
};

// The smallest positive id no field holds (1 for an empty DataDef; a freed id is used again).
int32_t nextFreeFieldId(const DataDef& def);

// Adds append a field with the next free id. Texts are read by parseDecimal / parseIPv4 /
// parseIPv6; any text that does not parse means no field.
bool addIntegerField(DataDef& def, const char* label, const char* valueText, const char* lowText,
                     const char* highText);
bool addTextField(DataDef& def, const char* label, const char* valueText, bool multiline,
                  const char* linesText);
bool addIPv4Field(DataDef& def, const char* label, const char* addressText);
bool addIPv6Field(DataDef& def, const char* label, const char* addressText);  // prefix 64
// options: count slots of kDataOptionSize bytes each; 1 <= count <= 8; selected 0.
bool addOptionsField(DataDef& def, const char* label, const char (*options)[kDataOptionSize],
                     int32_t count);

bool removeField(DataDef& def, int32_t pos);
bool moveFieldUp(DataDef& def, int32_t pos);    // at position 0: no change, success
bool moveFieldDown(DataDef& def, int32_t pos);  // at the last position: no change, success
// Fails when id < 1 or when any field (the one at pos included) already holds id.
bool setFieldId(DataDef& def, int32_t pos, int32_t id);
int32_t findFieldById(const DataDef& def, int32_t id);  // position or -1
int32_t fieldKind(const DataDef& def, int32_t pos);     // kind or -1

bool setIntegerValue(DataDef& def, int32_t pos, const char* text);  // only inside low..high
bool setTextValue(DataDef& def, int32_t pos, const char* text);
bool setIPv4Value(DataDef& def, int32_t pos, const char* text);
bool setIPv6Value(DataDef& def, int32_t pos, const char* text);  // prefix becomes 64
bool setOptionsValue(DataDef& def, int32_t pos, int32_t index);

// The value as the windows show it: Integer "%i", Text the text, IPv4 "a.b.c.d/m", IPv6 the
// eight groups without prefix, Options the selected option. False for a bad position.
bool fieldValueText(const DataDef& def, int32_t pos, std::string& out);
const char* fieldLabel(const DataDef& def, int32_t pos);  // null for a bad position

// Empties dst, then adds a copy of every src field in order through the text forms, keeping
// each field's id and an Options field's selection. dst is unchanged on failure.
bool copyDataDef(DataDef& dst, const DataDef& src);
