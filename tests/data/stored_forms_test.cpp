/*
 * Writes small data definitions, remote-access lists and layer-3 records to bytes and reads them
 * back whole, cut short or damaged. The round-trip tests compare the values and then the bytes of
 * a second write, so a member the spot checks pass over still counts if it is stored. The damage
 * tests start from a good sample and spoil one place by its hand-counted offset, so a change of
 * the stored layout must be followed in those offsets too. A refused read must return false, mark
 * the reader as failed and leave its target empty; many targets are filled beforehand to show the
 * clearing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/data_def_io.h"
#include "data/l3_io.h"
#include "data/remote_access_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes in place, lowest byte first: 9 becomes 09 00 00 00 and -1 becomes FF FF FF
// FF. The buffer never grows; at() throws for an offset outside it, so a miscounted offset stops
// the test instead of writing elsewhere.
void put32(Bytes& b, size_t off, int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
}

// Holds one field of each kind, so a round trip passes through every branch of writer and reader.
// The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a function
// returning DataDef does not allow.
DataDef sampleDef() {
  DataDef d;
  EXPECT_TRUE(addIntegerField(d, "Ports", "48", "0", "256"));
  EXPECT_TRUE(addTextField(d, "Description", "rack 4\nrow B", true, "4"));
  EXPECT_TRUE(addIPv4Field(d, "MGMT IPv4", "10.20.30.40/27"));
  EXPECT_TRUE(addIPv6Field(d, "MGMT IPv6", "2001:db8::abcd"));
  const char opts[3][kDataOptionSize] = {"gold", "silver", "bronze"};
  EXPECT_TRUE(addOptionsField(d, "Support", opts, 3));
  EXPECT_TRUE(setOptionsValue(d, 4, 2));
  d.fields[3].ipv6.prefix = 56;  // a stored prefix other than 64 must survive
  d.fields[0].integer.value = 999;  // stored values are taken as they are, range or not
  // With five fields, 12 can be neither a position nor a running number, so a reader that
  // renumbered the fields would be noticed.
  EXPECT_TRUE(setFieldId(d, 2, 12));
  return d;
}

Bytes bytesOf(const DataDef& d) {
  ByteWriter w;
  writeDataDef(w, d);
  return w.buf;
}

// One stored field of the given kind, for damaging.
Bytes oneField(int32_t kind) {
  // Each kind gives a definition with exactly one field, so the fixed offsets below fit all of
  // them. A kind without a case here would yield only the four-byte count, and put32 would throw
  // at the first field offset.
  DataDef d;
  // Two options make 2 the first selection out of range, which is the value one of the damage
  // cases writes.
  const char opts[2][kDataOptionSize] = {"a", "b"};
  switch (kind) {
    case kDataInteger: addIntegerField(d, "n", "1", "0", "9"); break;
    // "abc" and its zero fill a buffer of four bytes at the very end of the record. Hence a stored
    // capacity of 5 reaches one byte past the input, and changing the last byte removes the only
    // zero.
    case kDataText: addTextField(d, "t", "abc", false, "1"); break;
    case kDataIPv4: addIPv4Field(d, "v4", "1.2.3.4/8"); break;
    case kDataIPv6: addIPv6Field(d, "v6", "::1"); break;
    case kDataOptions: addOptionsField(d, "o", opts, 2); break;
  }
  return bytesOf(d);
}

// Offsets inside oneField(): count 0, kind 4, id 8, label 12, value 268.
constexpr size_t kKind = 4, kId = 8, kLabel = 12, kValue = 268;

// Checks on success and on failure alike that the return value and the reader's own state agree,
// then hands the result back, so the caller decides which of the two it expected.
bool readsDataDef(const Bytes& b, DataDef& out) {
  ByteReader r(b.data(), b.size());
  const bool ok = readDataDef(r, out);
  EXPECT_EQ(ok, r.ok());
  if (ok) {
    EXPECT_EQ(r.pos, b.size());  // the record is read exactly
  }
  return ok;
}

}  // namespace

TEST(StoredDataDef, RoundTripKeepsEverything) {
  const DataDef d = sampleDef();
  const Bytes b = bytesOf(d);
  DataDef back;
  // A field left from before shows whether reading replaces or appends: if it stayed, the count
  // below would be 6 instead of 5.
  ASSERT_TRUE(addTextField(back, "stale", "x", false, "1"));
  ASSERT_TRUE(readsDataDef(b, back));
  ASSERT_EQ(back.count(), d.count());
  // Only the members common to all kinds are compared in the loop. Which value member counts
  // depends on the kind, so the values follow one by one.
  for (int32_t i = 0; i < d.count(); ++i) {
    const DataField &a = d.fields[i], &c = back.fields[i];
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.id, c.id);
    EXPECT_STREQ(a.label, c.label);
  }
  EXPECT_EQ(back.fields[0].integer.value, 999);
  EXPECT_EQ(back.fields[0].integer.high, 256);
  EXPECT_STREQ(back.fields[1].text.text(), "rack 4\nrow B");
  EXPECT_EQ(back.fields[1].text.multiline, 1);
  EXPECT_EQ(back.fields[1].text.lines, 4);
  EXPECT_EQ(back.fields[2].ipv4.mask, 27);
  EXPECT_EQ(back.fields[2].ipv4.addr[3], 40);
  EXPECT_EQ(back.fields[3].ipv6.prefix, 56);
  // The groups are numbers, not stored byte pairs, and "::" is already expanded: in 2001:db8::abcd
  // the last group sits at index 7.
  EXPECT_EQ(back.fields[3].ipv6.groups[7], 0xABCD);
  EXPECT_EQ(back.fields[4].options.selected, 2);
  EXPECT_STREQ(back.fields[4].options.options[1], "silver");
  EXPECT_EQ(bytesOf(back), b);  // and writes the same bytes again

  // An empty definition is just its count of zero. It must read successfully, unlike a refused
  // record, and still clear the five fields that back holds from the step before.
  DataDef empty;
  const Bytes e = bytesOf(empty);
  EXPECT_EQ(e.size(), 4u);
  EXPECT_TRUE(readsDataDef(e, back));
  EXPECT_EQ(back.count(), 0);
}

// The order of the two calls matters: the long text of 18 letters and its zero set the capacity to
// 19, and the shorter text keeps that buffer. Only then is there room behind "ok" where old
// letters could be left.
TEST(StoredDataDef, TextBufferIsStoredWholeWithoutStaleBytes) {
  DataDef d;
  ASSERT_TRUE(addTextField(d, "t", "a long secret text", false, "1"));
  ASSERT_TRUE(setTextValue(d, 0, "ok"));
  const Bytes b = bytesOf(d);
  // capacity 19 stored, the buffer follows in full, nothing of the old text in it.
  EXPECT_EQ(b.size(), kValue + 4 + 1 + 4 + 19);
  // Built from iterators, the string keeps its zeros, so all 19 bytes are compared. A C string
  // would end at the zero after "ok" and hide anything behind it.
  const std::string stored(b.end() - 19, b.end());
  EXPECT_EQ(stored, std::string("ok") + std::string(17, '\0'));
  // Bytes after the text's zero carry no meaning when read.
  Bytes junk = b;
  // This is index 14 of the buffer, well behind the zero at index 2 that ends the text.
  junk[junk.size() - 5] = 'Z';
  DataDef back;
  ASSERT_TRUE(readsDataDef(junk, back));
  EXPECT_STREQ(back.fields[0].text.text(), "ok");
  // The buffer keeps its size, without the junk: written again it is the record as stored.
  EXPECT_EQ(back.fields[0].text.capacity(), 19);
  EXPECT_EQ(bytesOf(back), b);
}

TEST(StoredDataDef, DamagedRecordsAreRefusedAndLeaveNothing) {
  struct Case {
    const char* what;
    int32_t kind;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"negative count", kDataInteger, [](Bytes& b) { put32(b, 0, -1); }},
      {"count beyond the input", kDataInteger, [](Bytes& b) { put32(b, 0, 0x7FFFFFFF); }},
      {"two fields announced, one stored", kDataInteger, [](Bytes& b) { put32(b, 0, 2); }},
      {"kind 0", kDataInteger, [](Bytes& b) { put32(b, kKind, 0); }},
      {"kind 6", kDataInteger, [](Bytes& b) { put32(b, kKind, 6); }},
      {"id 0", kDataInteger, [](Bytes& b) { put32(b, kId, 0); }},
      {"negative id", kDataInteger, [](Bytes& b) { put32(b, kId, -3); }},
      {"unterminated label", kDataInteger,
       [](Bytes& b) { std::memset(&b[kLabel], 'L', kDataLabelSize); }},
      {"text capacity 0", kDataText, [](Bytes& b) { put32(b, kValue, 0); }},
      {"text capacity negative", kDataText, [](Bytes& b) { put32(b, kValue, -4); }},
      {"text capacity beyond the input", kDataText, [](Bytes& b) { put32(b, kValue, 5); }},
      {"text capacity huge", kDataText, [](Bytes& b) { put32(b, kValue, 0x7FFFFFF0); }},
      {"text without its zero", kDataText, [](Bytes& b) { b.back() = 'x'; }},
      {"multiline 2", kDataText, [](Bytes& b) { b[kValue + 4] = 2; }},
      {"mask 33", kDataIPv4, [](Bytes& b) { b[kValue + 4] = 33; }},
      {"prefix 129", kDataIPv6, [](Bytes& b) { b[kValue + 16] = 129; }},
      {"no options", kDataOptions, [](Bytes& b) { put32(b, kValue, 0); }},
      {"nine options", kDataOptions, [](Bytes& b) { put32(b, kValue, 9); }},
      {"selection past the options", kDataOptions, [](Bytes& b) { put32(b, kValue + 4, 2); }},
      {"negative selection", kDataOptions, [](Bytes& b) { put32(b, kValue + 4, -1); }},
      {"unterminated option", kDataOptions,
       [](Bytes& b) { std::memset(&b[kValue + 8], 'o', kDataOptionSize); }},
  };
  // Every case builds its record anew, since the damage is done in place and would otherwise add
  // up from case to case.
  for (const Case& c : cases) {
    Bytes b = oneField(c.kind);
    {
      // Without this step a case could pass because oneField() itself made an unreadable record,
      // and not because of its damage.
      DataDef ok;
      ASSERT_TRUE(readsDataDef(b, ok)) << c.what;  // undamaged it reads
    }
    c.damage(b);
    // The target starts with five fields, so a count of 0 afterwards means that the refusing
    // reader emptied it.
    DataDef d = sampleDef();
    EXPECT_FALSE(readsDataDef(b, d)) << c.what;
    EXPECT_EQ(d.count(), 0) << c.what;
  }

  // Two fields with one id.
  DataDef two;
  ASSERT_TRUE(addIntegerField(two, "a", "1", "0", "9"));
  ASSERT_TRUE(addIntegerField(two, "b", "1", "0", "9"));
  // The id is set on the member itself, so the repeated id gets into the stored bytes and it is
  // the reader that has to notice it.
  two.fields[1].id = 1;
  DataDef d;
  EXPECT_FALSE(readsDataDef(bytesOf(two), d));

  // Every shortened form of a full record fails without reading past its end.
  const Bytes full = bytesOf(sampleDef());
  // Lengths 0 to 3 cut into the count itself, later ones into the fields. The full length is left
  // out because it reads.
  for (size_t n = 0; n < full.size(); ++n) {
    // A copy of exactly n bytes puts the end of the input at the end of the vector's contents,
    // where a memory checker can notice a read beyond it.
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    DataDef t = sampleDef();
    ASSERT_FALSE(readsDataDef(cut, t)) << n;
    ASSERT_EQ(t.count(), 0) << n;
  }
}

namespace {

// The three records take their address from different sources. The middle one fills interface,
// address, port and path, which is why the layout checks below look at that one.
RemoteAccessList sampleList() {
  RemoteAccessList l;
  EXPECT_TRUE(addRemoteAccess(l, "SSH MGMT IPv4", kRaSSH, kRaFromDataField, 1, "", "", 22, ""));
  EXPECT_TRUE(addRemoteAccess(l, "web", kRaHTTPS, kRaFromIPv6, -1, "eth0", "FC00::1", 443,
                              "/status?x=1"));
  EXPECT_TRUE(addRemoteAccess(l, "cmd", kRaCustom, kRaFromElementName, -1, "",
                              "xterm -e ping %d3;", 0, ""));
  return l;
}

Bytes bytesOf(const RemoteAccessList& l) {
  ByteWriter w;
  writeRemoteAccessList(w, l);
  return w.buf;
}

bool readsList(const Bytes& b, RemoteAccessList& out) {
  ByteReader r(b.data(), b.size());
  const bool ok = readRemoteAccessList(r, out);
  EXPECT_EQ(ok, r.ok());
  if (ok) {
    EXPECT_EQ(r.pos, b.size());
  }
  return ok;
}

}  // namespace

TEST(StoredRemoteAccess, FixedRecordsRoundTrip) {
  const RemoteAccessList l = sampleList();
  const Bytes b = bytesOf(l);
  // The size depends on the number of records alone: short and empty texts take up their full
  // width.
  ASSERT_EQ(b.size(), 4 + 3 * kRemoteAccessRecordSize);
  // The layout: protocol at 256, source at 257, reserved zeros, id at 260, port at 776.
  const uint8_t* rec = &b[4 + kRemoteAccessRecordSize];
  EXPECT_EQ(rec[256], kRaHTTPS);
  EXPECT_EQ(rec[257], kRaFromIPv6);
  EXPECT_EQ(rec[258] | rec[259], 0);
  EXPECT_EQ(rec[260], 0xFF);  // -1
  EXPECT_STREQ(reinterpret_cast<const char*>(rec + 264), "eth0");
  EXPECT_STREQ(reinterpret_cast<const char*>(rec + 520), "FC00::1");
  // 443 is 0x01BB, stored as BB at 776 and 01 at 777.
  EXPECT_EQ(rec[776] | (rec[777] << 8), 443);
  EXPECT_STREQ(reinterpret_cast<const char*>(rec + 778), "/status?x=1");

  RemoteAccessList back;
  // The pointer is a mere marker and must not be followed, as no Element lives there. It shows
  // that reading leaves the owner alone; the owner is not stored either, since both lists write
  // the same bytes with different owners.
  Element* owner = reinterpret_cast<Element*>(&back);
  back.element = owner;
  ASSERT_TRUE(addRemoteAccess(back, "stale", kRaPing, 0, -1, "", "", 0, ""));
  Bytes reserved = b;
  reserved[4 + 258] = 0x55;  // reserved bytes are ignored when read
  ASSERT_TRUE(readsList(reserved, back));
  EXPECT_EQ(back.element, owner);
  ASSERT_EQ(back.count(), 3);
  // Compared with b and not with reserved: the 0x55 is dropped on reading and zeros are written in
  // its place.
  EXPECT_EQ(bytesOf(back), b);
}

// Offsets are 4 for the count plus the place within the first record. The text cases fill the
// whole width, because a single zero left anywhere would end the text properly. A count of 4 is
// one more than the records present.
TEST(StoredRemoteAccess, DamagedRecordsAreRefusedAndLeaveAnEmptyList) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"negative count", [](Bytes& b) { put32(b, 0, -1); }},
      {"count beyond the input", [](Bytes& b) { put32(b, 0, 4); }},
      {"huge count", [](Bytes& b) { put32(b, 0, 0x7FFFFFFF); }},
      {"protocol 7", [](Bytes& b) { b[4 + 256] = 7; }},
      {"address source 7", [](Bytes& b) { b[4 + 257] = 7; }},
      {"unterminated name", [](Bytes& b) { std::memset(&b[4], 'n', 256); }},
      {"unterminated interface name", [](Bytes& b) { std::memset(&b[4 + 264], 'i', 256); }},
      {"unterminated address", [](Bytes& b) { std::memset(&b[4 + 520], 'a', 256); }},
      {"unterminated path", [](Bytes& b) { std::memset(&b[4 + 778], 'p', 258); }},
  };
  for (const Case& c : cases) {
    Bytes b = bytesOf(sampleList());
    c.damage(b);
    RemoteAccessList l = sampleList();
    EXPECT_FALSE(readsList(b, l)) << c.what;
    EXPECT_EQ(l.count(), 0) << c.what;
  }
  const Bytes full = bytesOf(sampleList());
  // Steps of 7 sample the cuts; going through each of the more than two thousand lengths would
  // build a list every time.
  for (size_t n = 0; n < full.size(); n += 7) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    RemoteAccessList l = sampleList();
    ASSERT_FALSE(readsList(cut, l)) << n;
    ASSERT_EQ(l.count(), 0);
  }
}

namespace {

void fillDevice(L3Device& d) {
  setL3DeviceName(d, "core-sw1");
  // Even an empty community takes a length and one zero byte, which gives the damage at offset 17
  // something to hit.
  setL3DeviceCommunity(d, "");
  const uint8_t v4[4] = {192, 0, 2, 1};
  std::memcpy(d.mgmtIPv4, v4, 4);
  d.mgmtIPv6[0] = 0x2001;
  d.mgmtIPv6[7] = 9;
  d.snmpPort = 1161;
  d.mgmtFamily = 0;
  d.answered = -1;
  // Only four address bytes are given; the language sets the other twelve to zero, so the stored
  // bytes are the same on every run.
  const uint8_t ip[16] = {192, 0, 2, 77}, mac[6] = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1};
  addL3ArpEntry(d, 3, ip, mac, 4);
  addL3ArpEntry(d, 3, ip, mac, -2);
}

// The name has 18 letters and its zero, which puts the index at 4 + 19 = 23. Two IPv4 entries of 6
// bytes from 31 on put the IPv6 count at 43. A change here moves the offsets used by the damage
// cases.
void fillInterface(L3Interface& i) {
  setL3InterfaceName(i, "GigabitEthernet0/1");
  i.ifIndex = 10101;
  const uint8_t a[4] = {10, 0, 0, 1}, b[4] = {10, 0, 1, 1};
  addL3InterfaceIPv4(i, a, 24);
  addL3InterfaceIPv4(i, b, 31);
  i.ipv4[1].seen = 0;
  const uint16_t g[8] = {0xFE80, 0, 0, 0, 1, 2, 3, 4};
  addL3InterfaceIPv6(i, g, 64);
}

template <typename T>
Bytes bytesOfL3(const T& x) {
  ByteWriter w;
  // The branch not taken is dropped at compile time, so neither type needs to fit the other's
  // writer. Any type but L3Device goes to the interface writer.
  if constexpr (std::is_same_v<T, L3Device>)
    writeL3Device(w, x);
  else
    writeL3Interface(w, x);
  return w.buf;
}

}  // namespace

TEST(StoredL3, DeviceAndInterfaceRoundTrip) {
  L3Device d;
  fillDevice(d);
  const Bytes b = bytesOfL3(d);
  // name: 4 + 9, community absent: 4 + 1, then 4 + 16 + 2 + 1 + 4 + 4 + 2 x 32.
  EXPECT_EQ(b.size(), 13u + 5u + 31u + 64u);
  L3Device back;
  ByteReader r(b.data(), b.size());
  ASSERT_TRUE(readL3Device(r, back));
  EXPECT_EQ(r.pos, b.size());
  EXPECT_EQ(back.name, "core-sw1");
  EXPECT_EQ(back.community, "");
  EXPECT_EQ(back.snmpPort, 1161);
  EXPECT_EQ(back.mgmtFamily, 0);
  EXPECT_EQ(back.answered, -1);
  ASSERT_EQ(back.arp.size(), 2u);
  EXPECT_EQ(back.arp[1].ifIndex, -2);
  EXPECT_EQ(back.arp[0].physical[0], 0xDE);
  EXPECT_EQ(bytesOfL3(back), b);

  L3Interface i;
  fillInterface(i);
  const Bytes ib = bytesOfL3(i);
  L3Interface iback;
  ByteReader ir(ib.data(), ib.size());
  ASSERT_TRUE(readL3Interface(ir, iback));
  EXPECT_EQ(ir.pos, ib.size());
  EXPECT_EQ(iback.name, "GigabitEthernet0/1");
  EXPECT_EQ(iback.ifIndex, 10101);
  ASSERT_EQ(iback.ipv4.size(), 2u);
  EXPECT_EQ(iback.ipv4[1].mask, 31);
  EXPECT_EQ(iback.ipv4[1].seen, 0);
  ASSERT_EQ(iback.ipv6.size(), 1u);
  EXPECT_EQ(iback.ipv6[0].groups[0], 0xFE80);
  EXPECT_EQ(bytesOfL3(iback), ib);
}

TEST(StoredL3, DamagedRecordsAreRefused) {
  // Device offsets: name n at 0, text at 4 (9 bytes), community n at 13, zero at 17,
  // IPv4 at 18, IPv6 at 22, port at 38, family at 40, answered at 41, ARP count at 45.
  struct Case {
    const char* what;
    bool device;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"name length 0", true, [](Bytes& b) { put32(b, 0, 0); }},
      {"name length negative", true, [](Bytes& b) { put32(b, 0, -9); }},
      {"name length beyond the input", true, [](Bytes& b) { put32(b, 0, 100000); }},
      {"name without its zero", true, [](Bytes& b) { b[12] = 'x'; }},
      {"community without its zero", true, [](Bytes& b) { b[17] = 'x'; }},
      {"management family 2", true, [](Bytes& b) { b[40] = 2; }},
      {"answered 5", true, [](Bytes& b) { put32(b, 41, 5); }},
      {"ARP count negative", true, [](Bytes& b) { put32(b, 45, -1); }},
      {"ARP count beyond the input", true, [](Bytes& b) { put32(b, 45, 3); }},
      // Interface: name n at 0, text at 4 (19 bytes), index at 23, IPv4 count at 27,
      // entries at 31 (mask at +4), IPv6 count at 43, entries at 47 (prefix at +16).
      {"interface name without its zero", false, [](Bytes& b) { b[22] = 'x'; }},
      {"interface name length 0", false, [](Bytes& b) { put32(b, 0, 0); }},
      {"IPv4 count beyond the input", false, [](Bytes& b) { put32(b, 27, 1000); }},
      {"IPv4 count negative", false, [](Bytes& b) { put32(b, 27, -2); }},
      {"mask 33", false, [](Bytes& b) { b[31 + 4] = 33; }},
      {"IPv6 count beyond the input", false, [](Bytes& b) { put32(b, 43, 2); }},
      {"prefix 200", false, [](Bytes& b) { b[47 + 16] = 200; }},
  };
  for (const Case& c : cases) {
    L3Device d;
    fillDevice(d);
    L3Interface i;
    fillInterface(i);
    // Both samples are built each time, but just the one chosen by the case is written and
    // damaged. The read then goes into that same filled object, so finding it empty means the
    // reader cleared it.
    Bytes b = c.device ? bytesOfL3(d) : bytesOfL3(i);
    c.damage(b);
    ByteReader r(b.data(), b.size());
    if (c.device) {
      EXPECT_FALSE(readL3Device(r, d)) << c.what;
      EXPECT_TRUE(d.name.empty() && d.arp.empty()) << c.what;
    } else {
      EXPECT_FALSE(readL3Interface(r, i)) << c.what;
      EXPECT_TRUE(i.name.empty() && i.ipv4.empty() && i.ipv6.empty()) << c.what;
    }
    EXPECT_FALSE(r.ok()) << c.what;
  }
  // Every shortened record fails.
  L3Device d;
  fillDevice(d);
  const Bytes dev = bytesOfL3(d);
  for (size_t n = 0; n < dev.size(); ++n) {
    // Here only the length is cut and the rest of the record still lies behind it. A reader that
    // ignored the length would succeed and so fail the test.
    ByteReader r(dev.data(), n);
    L3Device t;
    ASSERT_FALSE(readL3Device(r, t)) << n;
  }
  L3Interface i;
  fillInterface(i);
  const Bytes ifc = bytesOfL3(i);
  for (size_t n = 0; n < ifc.size(); ++n) {
    ByteReader r(ifc.data(), n);
    L3Interface t;
    ASSERT_FALSE(readL3Interface(r, t)) << n;
  }
}
