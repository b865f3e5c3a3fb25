#pragma once
// The few Basic Encoding Rules (X.690) pieces SNMP needs: lengths and tag-length-value items.
#include <cstddef>
#include <cstdint>

// Writes a length the way our requests carry it: below 128 one byte; 128..254 as 0x81 and one
// byte; 255 and above as 0x82 and two bytes, most significant first. Returns the bytes written
// (1..3), 0 when len > 65535 or out has less than the room needed.
size_t berPutLength(uint8_t* out, size_t cap, size_t len);
size_t berLengthSize(size_t len);

// One item read from a buffer: its tag and where its content lies.
struct BerItem {
  uint8_t tag = 0;
  size_t start = 0;  // offset of the first content byte
  size_t length = 0;
  size_t end() const { return start + length; }
};

// Reads the item that starts at pos and must end at or before `limit` (the end of its parent).
// Single-byte tags only; definite lengths of up to four length bytes. On success pos moves
// past the item. False (pos unchanged) when anything does not fit.
bool berRead(const uint8_t* data, size_t limit, size_t& pos, BerItem& item);

// Folds the content of an INTEGER into a signed 32-bit number: 1..4 bytes, sign-extended.
bool berInt32(const uint8_t* data, const BerItem& item, int32_t& out);
