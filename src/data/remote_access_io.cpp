/*
 * Turns remote-access definitions into fixed-width records and back. Writer and reader go through
 * the fields in the same order, so a change to one needs the same change in the other. Reading
 * goes through a fresh record or array that is handed over only once it is complete.
 */
#include "data/remote_access_io.h"

#include <new>

void writeRemoteAccessDef(ByteWriter& w, const RemoteAccessDef& d) {
  w.text(d.name, kRaTextSize);
  w.u8(d.protocol);
  w.u8(d.addressSource);
  // These bytes bring the field id to offset 260: 256 for the name, 1 + 1 for protocol and source,
  // 2 here.
  w.zeros(2);
  w.i32(d.dataFieldId);
  w.text(d.interfaceName, kRaTextSize);
  w.text(d.addressText, kRaTextSize);
  w.u16(d.port);
  w.text(d.path, kRaPathSize);
}

void writeRemoteAccessList(ByteWriter& w, const RemoteAccessList& list) {
  w.i32(list.count());
  for (const RemoteAccessDef& d : list.defs) writeRemoteAccessDef(w, d);
}

namespace {

// Reads one record into d, which holds no text yet; false on any fault.
bool readInto(ByteReader& r, RemoteAccessDef& d) {
  bool ok = r.text(d.name);
  d.protocol = r.u8();
  d.addressSource = r.u8();
  r.skip(2);
  d.dataFieldId = r.i32();
  // The read stands left of && so that it still runs after an earlier text failed.
  ok = r.text(d.interfaceName) && ok;
  ok = r.text(d.addressText) && ok;
  d.port = r.u16();
  ok = r.text(d.path) && ok;
  return ok && r.ok() && d.protocol < kRaProtocolCount && d.addressSource < kRaSourceCount;
}

}  // namespace

bool readRemoteAccessDef(ByteReader& r, RemoteAccessDef& d) {
  RemoteAccessDef out;
  if (!readInto(r, out)) {
    r.failed = true;
    return false;
  }
  d = out;
  return true;
}

bool readRemoteAccessList(ByteReader& r, RemoteAccessList& list) {
  list.defs.clear();
  const int32_t count = r.i32();
  // Dividing the bytes left bounds the count before memory is taken, with no product that could
  // overflow: 2072 bytes allow at most 2 records.
  if (!r.ok() || count < 0 ||
      static_cast<size_t>(count) > r.remaining() / kRemoteAccessRecordSize) {
    r.failed = true;
    return false;
  }
  std::vector<RemoteAccessDef> defs;
  try {
    defs.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    r.failed = true;
    return false;
  }
  // Straight into the new array: the records are large and a list can hold many.
  for (RemoteAccessDef& d : defs) {
    if (!readInto(r, d)) {
      r.failed = true;
      return false;
    }
  }
  list.defs.swap(defs);
  return true;
}
