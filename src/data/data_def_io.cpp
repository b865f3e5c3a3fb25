#include "data/data_def_io.h"

#include <cstring>
#include <new>

#include "common/fixed_text.h"

namespace {

// The smallest stored field: kind, id, label and an IPv4 value.
constexpr size_t kMinFieldBytes = 4 + 4 + kDataLabelSize + 5;

bool readField(ByteReader& r, DataDef& def) {
  const int32_t kind = r.i32();
  const int32_t id = r.i32();
  char label[kDataLabelSize];
  if (!r.text(label) || !r.ok()) return false;

  switch (kind) {
    case kDataInteger: {
      DataIntegerValue v;
      v.low = r.i32();
      v.high = r.i32();
      v.value = r.i32();
      if (!r.ok() || !addIntegerField(def, label, "0", "0", "0")) return false;
      def.fields.back().integer = v;
      break;
    }
    case kDataText: {
      const int32_t capacity = r.i32();
      const uint8_t multiline = r.u8();
      const int32_t lines = r.i32();
      if (!r.ok() || capacity < 1 || static_cast<size_t>(capacity) > r.remaining() ||
          multiline > 1)
        return false;
      const char* buffer = reinterpret_cast<const char*>(r.peek(static_cast<size_t>(capacity)));
      if (!buffer || !std::memchr(buffer, 0, static_cast<size_t>(capacity))) return false;
      if (!addTextField(def, label, buffer, multiline != 0, "1")) return false;
      DataTextValue& text = def.fields.back().text;
      text.lines = lines;
      // The buffer keeps its stored size (zeros past the text), so the record writes back the
      // same as it was read.
      try {
        text.buffer.resize(static_cast<size_t>(capacity), 0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      r.skip(static_cast<size_t>(capacity));
      break;
    }
    case kDataIPv4: {
      uint8_t addr[4];
      r.bytes(addr, 4);
      const uint8_t mask = r.u8();
      if (!r.ok() || mask > 32 || !addIPv4Field(def, label, "0.0.0.0/0")) return false;
      std::memcpy(def.fields.back().ipv4.addr, addr, 4);
      def.fields.back().ipv4.mask = mask;
      break;
    }
    case kDataIPv6: {
      uint16_t groups[8];
      for (uint16_t& g : groups) g = r.u16();
      const uint8_t prefix = r.u8();
      if (!r.ok() || prefix > 128 || !addIPv6Field(def, label, "0:0:0:0:0:0:0:0")) return false;
      std::memcpy(def.fields.back().ipv6.groups, groups, sizeof groups);
      def.fields.back().ipv6.prefix = prefix;  // the stored prefix survives
      break;
    }
    case kDataOptions: {
      const int32_t count = r.i32();
      const int32_t selected = r.i32();
      if (!r.ok() || count < 1 || count > kDataMaxOptions) return false;
      char options[kDataMaxOptions][kDataOptionSize] = {};
      for (int32_t i = 0; i < count; ++i)
        if (!r.text(options[i]) || !r.ok()) return false;
      if (!addOptionsField(def, label, options, count) ||
          !setOptionsValue(def, def.count() - 1, selected))
        return false;
      break;
    }
    default:
      return false;
  }
  // The new field got a free id; give it its stored one, which must be free as well.
  def.fields.back().id = 0;
  return setFieldId(def, def.count() - 1, id);
}

}  // namespace

void writeDataDef(ByteWriter& w, const DataDef& def) {
  w.i32(def.count());
  for (const DataField& f : def.fields) {
    w.i32(f.kind);
    w.i32(f.id);
    w.text(f.label, kDataLabelSize);
    switch (f.kind) {
      case kDataInteger:
        w.i32(f.integer.low);
        w.i32(f.integer.high);
        w.i32(f.integer.value);
        break;
      case kDataText:
        if (f.text.buffer.empty()) {  // never made by this module; store an empty text
          w.i32(1);
          w.u8(f.text.multiline);
          w.i32(f.text.lines);
          w.u8(0);
        } else {
          w.i32(f.text.capacity());
          w.u8(f.text.multiline);
          w.i32(f.text.lines);
          w.bytes(f.text.buffer.data(), f.text.buffer.size());
        }
        break;
      case kDataIPv4:
        w.bytes(f.ipv4.addr, 4);
        w.u8(f.ipv4.mask);
        break;
      case kDataIPv6:
        for (uint16_t g : f.ipv6.groups) w.u16(g);
        w.u8(f.ipv6.prefix);
        break;
      case kDataOptions:
        w.i32(f.options.count);
        w.i32(f.options.selected);
        for (int32_t i = 0; i < f.options.count && i < kDataMaxOptions; ++i)
          w.text(f.options.options[i], kDataOptionSize);
        break;
    }
  }
}

bool readDataDef(ByteReader& r, DataDef& def) {
  DataDef out;
  const int32_t count = r.i32();
  bool ok = r.ok() && count >= 0 && static_cast<size_t>(count) <= r.remaining() / kMinFieldBytes;
  if (ok) {
    try {
      out.fields.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  for (int32_t i = 0; ok && i < count; ++i) ok = readField(r, out);
  if (!ok) {
    r.failed = true;
    def = DataDef();
    return false;
  }
  def.fields.swap(out.fields);
  return true;
}
