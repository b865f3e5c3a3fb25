// The character set of the program's 8-bit texts as the fonts draw it.
#pragma once

#include <cstdint>

namespace fontgen {

// Codes the fonts hold: 32..255, one glyph each, glyph n for code 32 + n.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
constexpr int kGlyphCount = kLastCode - kFirstCode + 1;

// The Unicode character drawn for an 8-bit code. Bytes map to the code point of the same value
// (Latin-1), except that the C1 control range 0x80..0x9F, which has nothing printable, shows
// the Windows-1252 characters (euro sign, typographic quotes, dashes ...) that diagrams written
// on Windows store there. Returns 0 for codes with no character at all (0x7F and the five
// holes of Windows-1252): the face's missing-glyph box is drawn for them.
uint32_t codePointForByte(int code);

}  // namespace fontgen
