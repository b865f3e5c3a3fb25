#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "gui/text_measure.h"
#include "null_engine.h"

namespace {

// Multi-line sample: "\n" and "\r" each end a line, so "\r\n" leaves an empty line between.
const char kLines[] = "ab\ncdef\rgh\r\nij";  // lines: "ab", "cdef", "gh", "", "ij"

class TextMeasure : public ::testing::Test {
 protected:
  NullEngine e;
  RenderContext& rc = e.rc;
  irr::gui::IGUIFont* font = nullptr;

  void SetUp() override {
    ASSERT_NE(rc.device, nullptr);
    font = rc.fonts[FONT_BUILTIN];
    ASSERT_NE(font, nullptr);
  }
  int32_t width(const char* s) {  // the engine's own width of a whole one-line text
    std::wstring w;
    for (const char* p = s; *p; ++p) w += wchar_t(static_cast<unsigned char>(*p));
    return int32_t(font->getDimension(w.c_str()).Width);
  }
};

TEST_F(TextMeasure, WidthOfTheFirstCharacters) {
  const char* text = "Hello, World";
  EXPECT_EQ(textWidth(rc, FONT_BUILTIN, text, 0), 0);
  EXPECT_EQ(textWidth(rc, FONT_BUILTIN, text, 5), width("Hello"));
  EXPECT_EQ(textWidth(rc, FONT_BUILTIN, text, 12), width(text));
  EXPECT_EQ(textWidth(rc, FONT_BUILTIN, text, 400), width(text));  // clamped to the text
  EXPECT_GT(width("Hello"), 0);
}

TEST_F(TextMeasure, BadFontIndexGivesMinusOneAndAMissingFontMeasuresNothing) {
  TextExtent ex;
  for (int bad : {-1, 6, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(textWidth(rc, bad, "abc", 3), -1);
    EXPECT_EQ(charAtPixel(rc, bad, "abc", 3), -1);
    EXPECT_EQ(positionAt(rc, bad, "abc", 3, 0), -1);
    EXPECT_EQ(lineHeight(rc, bad), -1);
    EXPECT_FALSE(extentAt(rc, bad, "abc", 1, ex));
  }
  ASSERT_EQ(rc.fonts[FONT_COURIER], nullptr);
  EXPECT_EQ(textWidth(rc, FONT_COURIER, "abc", 3), 0);
  EXPECT_EQ(positionAt(rc, FONT_COURIER, "a\nb", 50, 50), 0);
  EXPECT_TRUE(extentAt(rc, FONT_COURIER, "a\nb", 3, ex));
  EXPECT_EQ(ex.bottom, 0);
}

TEST_F(TextMeasure, CharacterAtPixelOffset) {
  const char* text = "Hello, World";
  for (int32_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    int32_t before = textWidth(rc, FONT_BUILTIN, text, k);
    // One pixel into character k finds it; its last pixel column still belongs to it.
    EXPECT_EQ(charAtPixel(rc, FONT_BUILTIN, text, before + 1), k);
    EXPECT_EQ(charAtPixel(rc, FONT_BUILTIN, text, textWidth(rc, FONT_BUILTIN, text, k + 1)), k);
  }
  EXPECT_EQ(charAtPixel(rc, FONT_BUILTIN, text, width(text) + 1), 12);  // past the end
  EXPECT_EQ(charAtPixel(rc, FONT_BUILTIN, "", 10), 0);
}

TEST_F(TextMeasure, PositionInAMultiLineText) {
  int32_t h = lineHeight(rc, FONT_BUILTIN);
  ASSERT_GT(h, 0);
  EXPECT_EQ(h, int32_t(font->getDimension(L"A").Height));
  struct Case {
    const char* what;
    int32_t x, y, pos;
  } cases[] = {
      {"above the text", 5, -1, 0},
      {"far above the text", 500, -3 * h, 0},
      {"start of line 0", 0, 0, 0},
      {"past the end of line 0", 1000, h - 1, 2},
      {"third character of line 1", width("cd") + 1, h, 5},
      {"past the end of line 1", 1000, h + 1, 7},
      {"start of line 2", 0, 2 * h, 8},
      {"the empty line after \\r\\n", 1000, 3 * h, 11},
      {"line 4", width("i") + 1, 4 * h + h / 2, 13},
      {"below the last line", 0, 9 * h, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(positionAt(rc, FONT_BUILTIN, kLines, c.x, c.y), c.pos);
  }
}

TEST_F(TextMeasure, ExtentUpToAPosition) {
  int32_t h = lineHeight(rc, FONT_BUILTIN);
  struct Case {
    int32_t pos;
    const char* before;  // the part of the cursor's line before pos
    int32_t line;
  } cases[] = {
      {0, "", 0},   {2, "ab", 0}, {3, "", 1},  {5, "cd", 1}, {7, "cdef", 1},
      {10, "gh", 2}, {11, "", 3}, {12, "", 4}, {14, "ij", 4}, {99, "ij", 4},  // clamped
      {-5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    TextExtent ex;
    ASSERT_TRUE(extentAt(rc, FONT_BUILTIN, kLines, c.pos, ex));
    EXPECT_EQ(ex.width, width(c.before));
    EXPECT_EQ(ex.top, c.line * h);
    EXPECT_EQ(ex.bottom, (c.line + 1) * h);
  }
}

TEST_F(TextMeasure, Latin1BytesWidenToTheSameCodePoints) {
  const wchar_t* w = widenText(rc, "A\xE9\xFF\x80z");
  EXPECT_EQ(w[0], L'A');
  EXPECT_EQ(w[1], wchar_t(0xE9));  // not sign-extended
  EXPECT_EQ(w[2], wchar_t(0xFF));
  EXPECT_EQ(w[3], wchar_t(0x80));
  EXPECT_EQ(w[4], L'z');
  EXPECT_EQ(w[5], 0);
}

TEST_F(TextMeasure, TheConversionBufferGrowsForALongLine) {
  rc.wideText.assign(1024, 0);
  std::string line(3000, 'x');
  std::string text = "short\n" + line + "\nend";
  TextExtent ex;
  ASSERT_TRUE(extentAt(rc, FONT_BUILTIN, text.c_str(), 6 + 3000, ex));
  EXPECT_EQ(ex.width, width(line.c_str()));
  EXPECT_EQ(rc.wideText.size(), 3000u + 1 + 1024);  // grown by the needed length + 1024
  EXPECT_EQ(positionAt(rc, FONT_BUILTIN, text.c_str(), ex.width + 5, lineHeight(rc, FONT_BUILTIN)),
            6 + 3000);
}

// For every position of a text, the point where its cursor stands (one pixel into the next
// character) leads back to the same position: drawing and clicking agree on every font.
void expectRoundTrip(RenderContext& rc, int font, const char* text) {
  int32_t len = int32_t(std::strlen(text));
  for (int32_t p = 0; p <= len; ++p) {
    SCOPED_TRACE(p);
    TextExtent ex;
    ASSERT_TRUE(extentAt(rc, font, text, p, ex));
    EXPECT_EQ(positionAt(rc, font, text, ex.width + 1, ex.top), p);
    EXPECT_EQ(positionAt(rc, font, text, ex.width + 1, ex.bottom - 1), p);
  }
}

const char kSample[] = "Router 10.0.0.1\nSwitch caf\xE9 \xC5rhus\r\r[x] {y} 100%\nend";

TEST_F(TextMeasure, CursorPointsLeadBackToTheirPositionsWithTheBuiltInFont) {
  expectRoundTrip(rc, FONT_BUILTIN, kSample);
}

// The generated bitmap fonts, when this build has produced them.
TEST_F(TextMeasure, GeneratedFontsLoadAndMeasureConsistently) {
  std::string dir = dataDir();
  struct stat st;
  if (dir.empty() || stat((dir + kFontFiles[FONT_SEGOE]).c_str(), &st) != 0)
    GTEST_SKIP() << "generated fonts not found under QV_DATA_DIR";
  loadGuiResources(rc, dir.c_str());
  for (int f = 1; f < kFontCount; ++f) {
    SCOPED_TRACE(kFontFiles[f]);
    if (stat((dir + kFontFiles[f]).c_str(), &st) != 0) continue;
    ASSERT_NE(rc.fonts[f], nullptr);
    int32_t h = lineHeight(rc, f);
    EXPECT_GT(h, 0);
    EXPECT_GT(textWidth(rc, f, "W", 1), 0);
    expectRoundTrip(rc, f, kSample);
  }
  // Texts of the GUI's 15-pixel rows fit them.
  EXPECT_LE(lineHeight(rc, FONT_SEGOE), 16);
  EXPECT_LE(lineHeight(rc, FONT_COURIER), 16);
}

}  // namespace
