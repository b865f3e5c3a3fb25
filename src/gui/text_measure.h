#pragma once
// Text conversion and measuring for the GUI's bitmap fonts. Texts are 8-bit Latin-1; they are
// widened into the render context's conversion buffer just before the engine sees them.
// Multi-line texts break at every "\n" and every "\r" (each counts as one line break).
#include <cstddef>
#include <cstdint>

struct RenderContext;
namespace irr::gui {
class IGUIFont;
}

// The font of a table index, or null when the index is outside 0..5 or the font is missing.
irr::gui::IGUIFont* guiFont(const RenderContext& rc, int font);

// Widens the first n bytes of text into rc.wideText (Latin-1: each byte is the code point of the
// same value), zero-terminated. The buffer grows to n + 1 + 1024 characters when too small.
const wchar_t* widenText(RenderContext& rc, const char* text, size_t n);
const wchar_t* widenText(RenderContext& rc, const char* text);

// Pixel width of the first n characters of a one-line text (n is clamped to the text length).
// -1 for a font index outside 0..5; 0 when the font is missing.
int32_t textWidth(RenderContext& rc, int font, const char* text, int32_t n);

// How many leading characters of a one-line text fit into maxWidth pixels (the whole length
// when it all fits; 0 for a bad font index or a missing font).
int32_t fittingLength(RenderContext& rc, int font, const char* text, int32_t maxWidth);

// Index of the character at pixel offset x in a one-line text; the text length when the offset
// is past the end. -1 for a bad font index; 0 when the font is missing.
int32_t charAtPixel(RenderContext& rc, int font, const char* text, int32_t x);

// Height of one text line: the height of the font's "A". -1 for a bad font index; 0 when the
// font is missing.
int32_t lineHeight(RenderContext& rc, int font);

// Position in a multi-line text at (x, y), measured from the text's top left: 0 above the text;
// the end of the text below its last line; else the character at x within line y / line height,
// or the end of that line when x is past it. -1 for a bad font index.
int32_t positionAt(RenderContext& rc, int font, const char* text, int32_t x, int32_t y);

// Where the cursor at position pos of a multi-line text stands: the width of its line before
// the position and the top and bottom of that line ((lines before) x line height and one line
// height more). pos is clamped to the text length.
struct TextExtent {
  int32_t width = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};
// False (and the extent left zero) for a bad font index.
bool extentAt(RenderContext& rc, int font, const char* text, int32_t pos, TextExtent& out);
