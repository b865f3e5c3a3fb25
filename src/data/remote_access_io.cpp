#include "data/remote_access_io.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "common/fixed_text.h"

namespace {

// A definition's fields lie in memory at the offsets the file stores them at (numbers as the
// little-endian machines the formats assume keep them, common/byte_io.h), the two reserved
// bytes being the padding before the field id; so a record is read and written as a cleared
// block of 1036 bytes into which only what the fields hold is copied.
static_assert(std::is_trivially_copyable_v<RemoteAccessDef>);
static_assert(sizeof(RemoteAccessDef) == kRemoteAccessRecordSize);
static_assert(offsetof(RemoteAccessDef, protocol) == 256);
static_assert(offsetof(RemoteAccessDef, addressSource) == 257);
static_assert(offsetof(RemoteAccessDef, dataFieldId) == 260);
static_assert(offsetof(RemoteAccessDef, interfaceName) == 264);
static_assert(offsetof(RemoteAccessDef, addressText) == 520);
static_assert(offsetof(RemoteAccessDef, port) == 776);
static_assert(offsetof(RemoteAccessDef, path) == 778);

struct TextField {
  size_t at, size;
};
constexpr TextField kTexts[] = {{offsetof(RemoteAccessDef, name), kRaTextSize},
                                {offsetof(RemoteAccessDef, interfaceName), kRaTextSize},
                                {offsetof(RemoteAccessDef, addressText), kRaTextSize},
                                {offsetof(RemoteAccessDef, path), kRaPathSize}};

// The stored form of d into record, which is zeros: every text as a text field is written
// (cut to its size less one, zeros after it), the numbers, and the reserved bytes left zero.
void storeRecord(uint8_t* record, const RemoteAccessDef& d) {
  const auto* in = reinterpret_cast<const uint8_t*>(&d);
  for (const TextField& t : kTexts)
    std::memcpy(record + t.at, in + t.at,
                fixedLength(reinterpret_cast<const char*>(in + t.at), t.size - 1));
  record[offsetof(RemoteAccessDef, protocol)] = d.protocol;
  record[offsetof(RemoteAccessDef, addressSource)] = d.addressSource;
  std::memcpy(record + offsetof(RemoteAccessDef, dataFieldId), &d.dataFieldId, 4);
  std::memcpy(record + offsetof(RemoteAccessDef, port), &d.port, 2);
}

// The fields of the stored record at record into d, which is cleared: every text must end
// within its field, the protocol and the address source must be known values.
bool readFields(const uint8_t* record, RemoteAccessDef& d) {
  auto* out = reinterpret_cast<uint8_t*>(&d);
  for (const TextField& t : kTexts) {
    const char* text = reinterpret_cast<const char*>(record + t.at);
    const size_t length = fixedLength(text, t.size);
    if (length == t.size) return false;
    std::memcpy(out + t.at, text, length);
  }
  d.protocol = record[offsetof(RemoteAccessDef, protocol)];
  d.addressSource = record[offsetof(RemoteAccessDef, addressSource)];
  std::memcpy(&d.dataFieldId, record + offsetof(RemoteAccessDef, dataFieldId), 4);
  std::memcpy(&d.port, record + offsetof(RemoteAccessDef, port), 2);
  return d.protocol < kRaProtocolCount && d.addressSource < kRaSourceCount;
}

}  // namespace

void writeRemoteAccessDef(ByteWriter& w, const RemoteAccessDef& d) {
  storeRecord(w.grow(kRemoteAccessRecordSize), d);
}

void writeRemoteAccessList(ByteWriter& w, const RemoteAccessList& list) {
  w.i32(list.count());
  uint8_t* records = w.grow(list.defs.size() * kRemoteAccessRecordSize);
  for (const RemoteAccessDef& d : list.defs) {
    storeRecord(records, d);
    records += kRemoteAccessRecordSize;
  }
}

bool readRemoteAccessDef(ByteReader& r, RemoteAccessDef& d) {
  const uint8_t* record = r.peek(kRemoteAccessRecordSize);
  RemoteAccessDef out;
  if (!record || !readFields(record, out)) {
    r.failed = true;
    return false;
  }
  r.skip(kRemoteAccessRecordSize);
  d = out;
  return true;
}

bool readRemoteAccessList(ByteReader& r, RemoteAccessList& list) {
  list.defs.clear();
  const int32_t count = r.i32();
  if (!r.ok() || count < 0 ||
      static_cast<size_t>(count) > r.remaining() / kRemoteAccessRecordSize) {
    r.failed = true;
    return false;
  }
  const uint8_t* records = r.peek(static_cast<size_t>(count) * kRemoteAccessRecordSize);
  if (!records) return false;
  std::vector<RemoteAccessDef> defs;
  try {
    defs.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    r.failed = true;
    return false;
  }
  // The records are large and a list can hold many: each new record is cleared in one sweep,
  // and only the bytes that mean something (the texts up to their zero, the numbers) are
  // copied into it.
  for (int32_t i = 0; i < count; ++i, records += kRemoteAccessRecordSize) {
    if (!readFields(records, defs[size_t(i)])) {
      r.failed = true;
      return false;
    }
  }
  r.skip(static_cast<size_t>(count) * kRemoteAccessRecordSize);
  list.defs.swap(defs);
  return true;
}
