#include "data/data_def_io.h"

#include <cstring>
#include <new>

#include "common/fixed_text.h"

namespace {

// The smallest stored field: kind, id, label and an IPv4 value.
constexpr size_t kMinFieldBytes = 4 + 4 + kDataLabelSize + 5;

// Reads one field and appends it to def, or returns false (def may then hold a partial last
// field; the caller drops it). The field is built in place with what the add operations of its
// kind would give it (the label cut and zero-filled, a text buffer of the stored size holding
// the text up to its first zero and zeros after it) and then the stored values, which are
// checked as those operations and the setters check them.
bool readField(ByteReader& r, DataDef& def) {
  const int32_t kind = r.i32();
  const int32_t id = r.i32();
  const char* label = reinterpret_cast<const char*>(r.peek(kDataLabelSize));
  const size_t labelLength = label ? fixedLength(label, kDataLabelSize) : kDataLabelSize;
  if (labelLength == kDataLabelSize) return false;
  // Ids are unique within a definition.
  if (id < 1) return false;
  for (const DataField& f : def.fields)
    if (f.id == id) return false;
  switch (kind) {
    case kDataInteger:
    case kDataText:
    case kDataIPv4:
    case kDataIPv6:
    case kDataOptions:
      break;
    default:
      return false;
  }
  DataField& f = def.fields.emplace_back();
  f.kind = kind;
  f.id = id;
  std::memcpy(f.label, label, labelLength);
  r.skip(kDataLabelSize);

  switch (kind) {
    case kDataInteger:
      f.integer.low = r.i32();
      f.integer.high = r.i32();
      f.integer.value = r.i32();
      return r.ok();
    case kDataText: {
      const int32_t capacity = r.i32();
      const uint8_t multiline = r.u8();
      const int32_t lines = r.i32();
      if (!r.ok() || capacity < 1 || static_cast<size_t>(capacity) > r.remaining() ||
          multiline > 1)
        return false;
      const char* buffer = reinterpret_cast<const char*>(r.peek(static_cast<size_t>(capacity)));
      const size_t size = static_cast<size_t>(capacity);
      const size_t length = buffer ? fixedLength(buffer, size) : size;
      if (length == size) return false;
      f.text.multiline = multiline;
      f.text.lines = lines;
      // The buffer keeps its stored size, so the record writes back the same as it was read.
      f.text.buffer.assign(buffer, buffer + size);
      std::memset(f.text.buffer.data() + length, 0, size - length);
      r.skip(static_cast<size_t>(capacity));
      return true;
    }
    case kDataIPv4: {
      r.bytes(f.ipv4.addr, 4);
      f.ipv4.mask = r.u8();
      return r.ok() && f.ipv4.mask <= 32;
    }
    case kDataIPv6: {
      for (uint16_t& g : f.ipv6.groups) g = r.u16();
      f.ipv6.prefix = r.u8();  // the stored prefix survives
      return r.ok() && f.ipv6.prefix <= 128;
    }
    default: {  // kDataOptions
      const int32_t count = r.i32();
      const int32_t selected = r.i32();
      if (!r.ok() || count < 1 || count > kDataMaxOptions) return false;
      for (int32_t i = 0; i < count; ++i)
        if (!r.text(f.options.options[i]) || !r.ok()) return false;
      f.options.count = count;
      return setOptionsValue(def, def.count() - 1, selected);
    }
  }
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
  try {
    for (int32_t i = 0; ok && i < count; ++i) ok = readField(r, out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    r.failed = true;
    def = DataDef();
    return false;
  }
  def.fields.swap(out.fields);
  return true;
}
