// Fuzz target: the readers of stored data definitions, remote-access lists and layer-3 records.
// The first byte picks the reader, the rest is its input. Whatever is refused leaves its target
// empty; whatever is read writes back to bytes that read again to the same bytes; a data
// definition or remote-access list that was read lays out its window and applies it again
// without faults.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/byte_io.h"
#include "data/data_def_io.h"
#include "data/data_window.h"
#include "data/l3_io.h"
#include "data/remote_access_io.h"
#include "data/remote_access_window.h"
#include "gui/window.h"

namespace {

template <class Record, class Read, class Write>
void roundTrip(Read read, Write write, const Record& first) {
  ByteWriter w1;
  write(w1, first);
  Record again;
  ByteReader r2(w1.buf.data(), w1.buf.size());
  if (!read(r2, again) || r2.remaining() != 0) std::abort();  // what was read must read back
  ByteWriter w2;
  write(w2, again);
  if (w2.buf != w1.buf) std::abort();
}

void dataDef(const uint8_t* data, size_t size) {
  DataDef def;
  ByteReader r(data, size);
  if (!readDataDef(r, def)) {
    if (def.count() != 0 || r.ok()) std::abort();
    return;
  }
  roundTrip(readDataDef, writeDataDef, def);
  GuiWindow w;
  if (!openDataWindow(w, 1, "fuzz", def)) std::abort();
  if (!buildDataWindow(w, def, true)) std::abort();
  applyDataWindow(w, def);
}

void remoteAccess(const uint8_t* data, size_t size) {
  RemoteAccessList list;
  ByteReader r(data, size);
  if (!readRemoteAccessList(r, list)) {
    if (list.count() != 0 || r.ok()) std::abort();
    return;
  }
  roundTrip(readRemoteAccessList, writeRemoteAccessList, list);
  GuiWindow w;
  if (!openRemoteAccessWindow(w, 1, "fuzz", list, nullptr)) std::abort();
  if (!buildRemoteAccessWindow(w, list, nullptr, true)) std::abort();
}

void device(const uint8_t* data, size_t size) {
  L3Device dev;
  ByteReader r(data, size);
  if (!readL3Device(r, dev)) {
    if (!dev.name.empty() || !dev.community.empty() || !dev.arp.empty() || r.ok()) std::abort();
    return;
  }
  roundTrip(readL3Device, writeL3Device, dev);
}

void interface(const uint8_t* data, size_t size) {
  L3Interface iface;
  ByteReader r(data, size);
  if (!readL3Interface(r, iface)) {
    if (!iface.name.empty() || !iface.ipv4.empty() || !iface.ipv6.empty() || r.ok()) std::abort();
    return;
  }
  roundTrip(readL3Interface, writeL3Interface, iface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 4) {
    case 0:
      dataDef(data + 1, size - 1);
      break;
    case 1:
      remoteAccess(data + 1, size - 1);
      break;
    case 2:
      device(data + 1, size - 1);
      break;
    case 3:
      interface(data + 1, size - 1);
      break;
  }
  return 0;
}
