#include "data/data_def.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "common/fixed_text.h"
#include "common/address.h"

namespace {

bool validPos(const DataDef& def, int32_t pos) { return pos >= 0 && pos < def.count(); }

// Appends a prepared field with the next free id; false (def unchanged) when memory runs out.
bool appendField(DataDef& def, DataField&& f, const char* label) {
  f.id = nextFreeFieldId(def);
  copyFixed(f.label, label);
  try {
    def.fields.push_back(std::move(f));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool assignText(DataTextValue& v, const char* text, bool allowShrink) {
  if (!text) text = "";
  const size_t need = std::strlen(text) + 1;
  if (need > static_cast<size_t>(INT32_MAX)) return false;
  try {
    if (allowShrink || v.buffer.size() < need) {
      std::vector<char> b(need);
      v.buffer.swap(b);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(v.buffer.data(), text, need);
  // The buffer is stored whole; a shorter text must not leave the old one readable behind it.
  std::memset(v.buffer.data() + need, 0, v.buffer.size() - need);
  return true;
}

}  // namespace

int32_t nextFreeFieldId(const DataDef& def) {
  // Among n fields one of the ids 1..n+1 is always free.
  const size_t n = def.fields.size();
  std::vector<bool> used(n + 2, false);
  for (const DataField& f : def.fields)
    if (f.id >= 1 && static_cast<size_t>(f.id) <= n + 1) used[static_cast<size_t>(f.id)] = true;
  for (size_t id = 1; id <= n + 1; ++id)
    if (!used[id]) return static_cast<int32_t>(id);
  return static_cast<int32_t>(n + 1);  // not reached
}

bool addIntegerField(DataDef& def, const char* label, const char* valueText, const char* lowText,
                     const char* highText) {
  DataField f;
  f.kind = kDataInteger;
  if (!parseDecimal(valueText, f.integer.value) || !parseDecimal(lowText, f.integer.low) ||
      !parseDecimal(highText, f.integer.high))
    return false;
  return appendField(def, std::move(f), label);
}

bool addTextField(DataDef& def, const char* label, const char* valueText, bool multiline,
                  const char* linesText) {
  DataField f;
  f.kind = kDataText;
  if (!parseDecimal(linesText, f.text.lines)) return false;
  f.text.multiline = multiline ? 1 : 0;
  if (!assignText(f.text, valueText, true)) return false;
  return appendField(def, std::move(f), label);
}

bool addIPv4Field(DataDef& def, const char* label, const char* addressText) {
  DataField f;
  f.kind = kDataIPv4;
  int32_t mask = 0;
  if (!parseIPv4(addressText, f.ipv4.addr, mask)) return false;
  f.ipv4.mask = static_cast<uint8_t>(mask);
  return appendField(def, std::move(f), label);
}

bool addIPv6Field(DataDef& def, const char* label, const char* addressText) {
  DataField f;
  f.kind = kDataIPv6;
  if (!parseIPv6(addressText, f.ipv6.groups)) return false;
  f.ipv6.prefix = 64;
  return appendField(def, std::move(f), label);
}

bool addOptionsField(DataDef& def, const char* label, const char (*options)[kDataOptionSize],
                     int32_t count) {
  if (!options || count < 1 || count > kDataMaxOptions) return false;
  DataField f;
  f.kind = kDataOptions;
  f.options.count = count;
  f.options.selected = 0;
  for (int32_t i = 0; i < count; ++i) copyFixed(f.options.options[i], options[i]);
  return appendField(def, std::move(f), label);
}

bool removeField(DataDef& def, int32_t pos) {
  if (!validPos(def, pos)) return false;
  def.fields.erase(def.fields.begin() + pos);
  if (def.fields.empty()) std::vector<DataField>().swap(def.fields);
  return true;
}

bool moveFieldUp(DataDef& def, int32_t pos) {
  if (!validPos(def, pos)) return false;
  if (pos > 0) std::swap(def.fields[pos], def.fields[pos - 1]);
  return true;
}

bool moveFieldDown(DataDef& def, int32_t pos) {
  if (!validPos(def, pos)) return false;
  if (pos + 1 < def.count()) std::swap(def.fields[pos], def.fields[pos + 1]);
  return true;
}

bool setFieldId(DataDef& def, int32_t pos, int32_t id) {
  if (!validPos(def, pos) || id < 1) return false;
  if (findFieldById(def, id) >= 0) return false;
  def.fields[pos].id = id;
  return true;
}

int32_t findFieldById(const DataDef& def, int32_t id) {
  for (int32_t i = 0; i < def.count(); ++i)
    if (def.fields[i].id == id) return i;
  return -1;
}

int32_t fieldKind(const DataDef& def, int32_t pos) {
  return validPos(def, pos) ? def.fields[pos].kind : -1;
}

bool setIntegerValue(DataDef& def, int32_t pos, const char* text) {
  if (fieldKind(def, pos) != kDataInteger) return false;
  DataIntegerValue& v = def.fields[pos].integer;
  int32_t x = 0;
  if (!parseDecimal(text, x) || x < v.low || x > v.high) return false;
  v.value = x;
  return true;
}

bool setTextValue(DataDef& def, int32_t pos, const char* text) {
  if (fieldKind(def, pos) != kDataText) return false;
  return assignText(def.fields[pos].text, text, false);
}

bool setIPv4Value(DataDef& def, int32_t pos, const char* text) {
  if (fieldKind(def, pos) != kDataIPv4) return false;
  DataIPv4Value& v = def.fields[pos].ipv4;
  int32_t mask = 0;
  if (!parseIPv4(text, v.addr, mask)) return false;
  v.mask = static_cast<uint8_t>(mask);
  return true;
}

bool setIPv6Value(DataDef& def, int32_t pos, const char* text) {
  if (fieldKind(def, pos) != kDataIPv6) return false;
  DataIPv6Value& v = def.fields[pos].ipv6;
  if (!parseIPv6(text, v.groups)) return false;
  v.prefix = 64;
  return true;
}

bool setOptionsValue(DataDef& def, int32_t pos, int32_t index) {
  if (fieldKind(def, pos) != kDataOptions) return false;
  DataOptionsValue& v = def.fields[pos].options;
  if (index < 0 || index >= v.count) return false;
  v.selected = index;
  return true;
}

bool fieldValueText(const DataDef& def, int32_t pos, std::string& out) {
  if (!validPos(def, pos)) return false;
  const DataField& f = def.fields[pos];
  char buf[64];
  try {
    switch (f.kind) {
      case kDataInteger:
        std::snprintf(buf, sizeof buf, "%i", f.integer.value);
        out = buf;
        return true;
      case kDataText:
        out = f.text.text();
        return true;
      case kDataIPv4:
        formatIPv4(f.ipv4.addr, f.ipv4.mask, buf, sizeof buf);
        out = buf;
        return true;
      case kDataIPv6:
        formatIPv6(f.ipv6.groups, -1, buf, sizeof buf);
        out = buf;
        return true;
      case kDataOptions:
        if (f.options.selected < 0 || f.options.selected >= f.options.count) return false;
        out.assign(f.options.options[f.options.selected],
                   fixedLength(f.options.options[f.options.selected], kDataOptionSize));
        return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}

const char* fieldLabel(const DataDef& def, int32_t pos) {
  return validPos(def, pos) ? def.fields[pos].label : nullptr;
}

bool copyDataDef(DataDef& dst, const DataDef& src) {
  DataDef out;
  char buf[3][64];
  for (const DataField& f : src.fields) {
    bool ok = false;
    switch (f.kind) {
      case kDataInteger:
        std::snprintf(buf[0], sizeof buf[0], "%i", f.integer.value);
        std::snprintf(buf[1], sizeof buf[1], "%i", f.integer.low);
        std::snprintf(buf[2], sizeof buf[2], "%i", f.integer.high);
        ok = addIntegerField(out, f.label, buf[0], buf[1], buf[2]);
        break;
      case kDataText:
        std::snprintf(buf[0], sizeof buf[0], "%i", f.text.lines);
        ok = addTextField(out, f.label, f.text.text(), f.text.multiline != 0, buf[0]);
        break;
      case kDataIPv4:
        formatIPv4(f.ipv4.addr, f.ipv4.mask, buf[0], sizeof buf[0]);
        ok = addIPv4Field(out, f.label, buf[0]);
        break;
      case kDataIPv6:
        formatIPv6(f.ipv6.groups, -1, buf[0], sizeof buf[0]);
        ok = addIPv6Field(out, f.label, buf[0]);
        break;
      case kDataOptions:
        ok = addOptionsField(out, f.label, f.options.options, f.options.count) &&
             setOptionsValue(out, out.count() - 1, f.options.selected);
        break;
    }
    if (!ok) return false;
    // The copy keeps its source's id; a fresh id was given only to make the add succeed.
    DataField& last = out.fields.back();
    if (last.id != f.id) {
      last.id = 0;
      if (!setFieldId(out, out.count() - 1, f.id)) return false;
    }
  }
  dst.fields.swap(out.fields);
  return true;
}
