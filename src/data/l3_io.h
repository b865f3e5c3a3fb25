#pragma once
// Stored forms of the layer-3 records. A "string" is s32 n (length with its zero), then n
// bytes ending in the zero; an absent text is n = 1 and one zero byte.
//   Device: name, community (strings), 4 bytes management IPv4, 8 x u16 management IPv6,
//     u16 SNMP port, u8 management family, s32 answered, s32 ARP count, then per entry s32
//     type, 16 address bytes, 6 physical bytes, 2 reserved, s32 interface index (32 bytes).
//   Interface: name (string), s32 interface index, s32 IPv4 count, count x (4 address bytes,
//     u8 mask, u8 seen), s32 IPv6 count, count x (8 x u16 groups, u8 prefix, u8 seen).
// The device's interfaces are not part of its record: each is stored with its connector.
#include "common/byte_io.h"
#include "data/l3.h"

void writeL3Device(ByteWriter& w, const L3Device& dev);
void writeL3Interface(ByteWriter& w, const L3Interface& iface);

// Reads the device's own fields (interfaces and links untouched). Fails, with name,
// community and ARP entries emptied and the reader failed, on a short read, a string whose
// length is below 1, beyond the input or without its closing zero, a management family other
// than 0 or 1, an answered value other than -1, 0 or 1, or an ARP count beyond the input.
bool readL3Device(ByteReader& r, L3Device& dev);
// Reads name, index and address lists (links untouched). Fails, with name and lists emptied,
// on the same string faults, counts beyond the input, a mask above 32 or a prefix above 128.
bool readL3Interface(ByteReader& r, L3Interface& iface);
