#pragma once
// Object identifiers: the dotted text form (".1.3.6.1.2.1.1.5.0") and the BER content bytes
// that go on the wire (without tag and length).
//
// Encoded OIDs handled here are always well formed: every sub-identifier is minimal (no
// leading 0x80 byte), ends within the OID and fits in 32 bits. That makes byte order equal to
// arc order for OIDs that share a prefix, and lets the comparisons below work on bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kOidMaxBytes = 1024;  // largest OID content a request or reply may carry

// Encodes OID text into out (capacity cap). The text is "." followed by at least two decimal
// arcs separated by "."; the first arc is 0..2, the second 0..39, the others 0..4294967295.
// Returns the number of bytes, or -1 for an invalid text or one that does not fit.
int oidFromText(const char* text, uint8_t* out, int cap);

// Writes the dotted text of an encoded OID into out (capacity cap, always terminated).
// False (out empty) when the bytes are not a well-formed OID or the text does not fit.
bool oidToText(const uint8_t* oid, int len, char* out, size_t cap);

// True when len > 0 and every sub-identifier is minimal, complete and at most 32 bits.
bool oidWellFormed(const uint8_t* oid, int len);

// The arc at a position: 0 and 1 are the two arcs that share the first sub-identifier, higher
// positions the following sub-identifiers in order. -1 when the OID has no such arc.
int64_t oidArcAt(const uint8_t* oid, int len, int position);

// The sub-identifiers of bytes (the first one as it is, not split into two arcs), in order:
// a table row's index from what follows its column. False (out empty) when the bytes are not
// well formed.
bool oidSubIdentifiers(const uint8_t* bytes, int len, std::vector<uint32_t>& out);

// Appends one arc; false (OID unchanged) when the result would exceed cap bytes.
bool oidAppendArc(uint8_t* oid, int& len, int cap, uint32_t arc);

// How an OID relates to a table column: 1 equal, 2 the column is a proper prefix of the OID
// (the OID is a row of the column), 3 the OID is a proper prefix of the column, 0 otherwise.
int oidCompareColumn(const uint8_t* column, int columnLen, const uint8_t* oid, int len);

// Lexicographic arc order of two well-formed OIDs: negative, 0 or positive.
int oidOrder(const uint8_t* a, int aLen, const uint8_t* b, int bLen);
