// The layer-2 row readers fed arbitrary rows: the first byte picks the reader (lldpLocPortTable,
// lldpRemTable, lldpRemManAddrTable, cdpCacheTable), then come the index (a count byte and
// four bytes per arc) and, per column, a byte of presence and type, two length bytes and the
// value. Whatever the row, a reader keeps only bounded, printable texts and known address
// families, and the texts made from what it kept stay bounded too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "discovery/layer2_scan.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size, pos = 0;
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  uint32_t u32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | byte();
    return v;
  }
};

const uint8_t kTypes[] = {kSnmpInteger, kSnmpOctetString, kSnmpNull, kSnmpObjectId,
                          kSnmpIpAddress, kSnmpGauge32};

void fillRow(Input& in, SnmpTableRow& row, int columns) {
  row.index.clear();
  const int arcs = in.byte() % 40;
  for (int k = 0; k < arcs; ++k) {
    // Mostly small arcs, as real indexes have; now and then any 32-bit value.
    const uint8_t kind = in.byte();
    row.index.push_back(kind & 0x80 ? in.u32() : uint32_t(kind & 0x7F) + (kind & 0x40 ? 250 : 0));
  }
  for (int c = 0; c < columns; ++c) {
    const uint8_t flags = in.byte();
    row.has[c] = flags & 1;
    VarBind& vb = row.cells[c];
    vb.valueType = kTypes[(flags >> 1) % sizeof kTypes];
    size_t n = size_t(in.byte()) << 8 | in.byte();
    n = std::min<size_t>(n % (kVarBindValueMax + 1), in.size - std::min(in.pos, in.size));
    std::memcpy(vb.value, in.data + in.pos, n);
    in.pos += n;
    vb.value[n] = 0;
    vb.valueLength = vb.valueType == kSnmpOctetString || vb.valueType == kSnmpObjectId ? int32_t(n) : 4;
    if (vb.valueType == kSnmpNull) vb.valueLength = 0;
  }
}

bool printable(const std::string& s) {
  for (char ch : s) {
    const uint8_t c = uint8_t(ch);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  }
  return s.size() <= kL2TextMax;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void checkNeighbour(const L2Neighbour& n) {
  check(n.chassisId.size() <= kL2TextMax && printable(n.systemName) && printable(n.description));
  check(n.portName.size() <= 3 * kL2TextMax && n.addresses.size() <= 1);
  for (const L2Address& a : n.addresses) check(a.family == 4 || a.family == 6);
  check(l2NeighbourName(n).size() <= 3 * kL2TextMax);
  check(!n.chassisId.empty() || !n.systemName.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  SnmpTableRow row;
  switch (in.byte() % 4) {
    case 0: {
      fillRow(in, row, kLocPortColumns);
      int32_t port = 0;
      std::string name;
      if (readLldpLocPortRow(row, port, name)) check(port > 0 && name.size() <= 3 * kL2TextMax);
      break;
    }
    case 1: {
      fillRow(in, row, kRemColumns);
      L2Neighbour n;
      if (readLldpRemRow(row, n)) {
        checkNeighbour(n);
        check(n.localPort > 0 && n.remoteIndex >= 0 && n.addresses.empty());
      }
      break;
    }
    case 2: {
      fillRow(in, row, 1);
      int32_t port = 0, remote = 0;
      L2Address a;
      if (readLldpManAddrRow(row, port, remote, a))
        check((a.family == 4 || a.family == 6) && port >= 0 && remote >= 0);
      break;
    }
    default: {
      fillRow(in, row, kCdpColumns);
      L2Neighbour n;
      if (readCdpRow(row, n)) {
        checkNeighbour(n);
        check(n.localPort > 0 && n.source == L2Source::Cdp && !n.systemName.empty());
      }
      break;
    }
  }
  return 0;
}
