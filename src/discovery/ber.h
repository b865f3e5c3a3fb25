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

// Reads a non-negative INTEGER of at most 31 bits (msgID, boots, time and their like): 1..4
// content bytes, or 5 with a leading zero. False for a negative or longer one.
bool berUint31(const uint8_t* data, const BerItem& item, uint32_t& out);

// Builds a message back to front into a buffer, so that each length is known before its header
// goes in. The bytes in use run from pos to the end of the buffer; the first write that does
// not fit clears ok, and nothing is written after it.
struct BerBackWriter {
  uint8_t* buf;
  size_t pos;  // first byte in use: the buffer's size when nothing is written yet
  bool ok = true;

  BerBackWriter(uint8_t* b, size_t cap) : buf(b), pos(cap) {}
  void put(const void* p, size_t n);
  void byte(uint8_t b) { put(&b, 1); }
  // Puts the tag and length of an item whose content runs from pos to contentEnd.
  void header(uint8_t tag, size_t contentEnd);
  // A whole item: tag, length and content.
  void item(uint8_t tag, const void* content, size_t n);
  // An INTEGER with its minimal content.
  void integer(uint32_t v);
};
