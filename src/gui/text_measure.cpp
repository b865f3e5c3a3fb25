#include "gui/text_measure.h"

#include <cstring>

#include "render/render_context.h"
#include "gui/text_lines.h"

using irr::gui::IGUIFont;

namespace {

bool badIndex(int font) { return font < 0 || font >= kFontCount; }

}  // namespace

IGUIFont* guiFont(const RenderContext& rc, int font) {
  return badIndex(font) ? nullptr : rc.fonts[font];
}

const wchar_t* widenText(RenderContext& rc, const char* text, size_t n) {
  if (rc.wideText.size() < n + 1) rc.wideText.resize(n + 1 + 1024);
  wchar_t* out = rc.wideText.data();
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < n; ++i) out[i] = wchar_t(in[i]);
  out[n] = 0;
  return out;
}

const wchar_t* widenText(RenderContext& rc, const char* text) {
  return widenText(rc, text ? text : "", text ? std::strlen(text) : 0);
}

int32_t textWidth(RenderContext& rc, int font, const char* text, int32_t n) {
  if (badIndex(font)) return -1;
  IGUIFont* f = rc.fonts[font];
  if (!f || !text || n <= 0) return 0;
  size_t len = std::strlen(text);
  if (size_t(n) < len) len = size_t(n);
  return int32_t(f->getDimension(widenText(rc, text, len)).Width);
}

int32_t fittingLength(RenderContext& rc, int font, const char* text, int32_t maxWidth) {
  if (badIndex(font) || !rc.fonts[font] || !text) return 0;
  const int32_t len = int32_t(std::strlen(text));
  if (textWidth(rc, font, text, len) <= maxWidth) return len;
  // Widths grow with the length: the longest prefix that fits, by halving.
  int32_t lo = 0, hi = len;  // lo fits, hi does not
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (textWidth(rc, font, text, mid) <= maxWidth) lo = mid;
    else hi = mid;
  }
  return lo;
}

int32_t charAtPixel(RenderContext& rc, int font, const char* text, int32_t x) {
  if (badIndex(font)) return -1;
  IGUIFont* f = rc.fonts[font];
  if (!f || !text) return 0;
  size_t len = std::strlen(text);
  int32_t i = f->getCharacterFromPos(widenText(rc, text, len), x);
  return i < 0 ? int32_t(len) : i;
}

int32_t lineHeight(RenderContext& rc, int font) {
  if (badIndex(font)) return -1;
  IGUIFont* f = rc.fonts[font];
  return f ? int32_t(f->getDimension(L"A").Height) : 0;
}

int32_t positionAt(RenderContext& rc, int font, const char* text, int32_t x, int32_t y) {
  if (badIndex(font)) return -1;
  int32_t h = lineHeight(rc, font);
  if (!text || h <= 0 || y < 0) return 0;
  int32_t line = y / h;
  // Walk to the start of the line; a text with fewer lines ends the walk at its end.
  size_t start = 0;
  for (int32_t l = 0; l < line; ++l) {
    start += lineLength(text + start);
    if (!text[start]) return int32_t(start);
    ++start;  // past the break
  }
  size_t len = lineLength(text + start);
  int32_t i = rc.fonts[font]->getCharacterFromPos(widenText(rc, text + start, len), x);
  return int32_t(start) + (i < 0 ? int32_t(len) : i);
}

bool extentAt(RenderContext& rc, int font, const char* text, int32_t pos, TextExtent& out) {
  out = TextExtent{};
  if (badIndex(font)) return false;
  IGUIFont* f = rc.fonts[font];
  if (!f || !text) return true;
  size_t len = std::strlen(text);
  size_t p = pos < 0 ? 0 : (size_t(pos) > len ? len : size_t(pos));
  int32_t linesBefore = 0;
  for (size_t i = 0; i < p; ++i)
    if (isLineBreak(text[i])) ++linesBefore;
  const size_t lineStart = size_t(lineStartOf(text, int32_t(p)));
  int32_t h = lineHeight(rc, font);
  out.width = p > lineStart ? int32_t(f->getDimension(widenText(rc, text + lineStart, p - lineStart)).Width) : 0;
  out.top = linesBefore * h;
  out.bottom = out.top + h;
  return true;
}
