// The generated bitmap fonts, loaded the way the program loads them (IGUIEnvironment::getFont),
// and their images read back to check what the engine made of the markers.

#include "fonts_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace irr;
using fonts_test::dataPath;
using fonts_test::nullDevice;

namespace {

struct FontCase {
  const char* file;
  bool monospaced;
};

constexpr FontCase kFonts[] = {
    {"/fonts/fontcourier.bmp", true},
    {"/fonts/fonthaettenschweiler.bmp", false},
    {"/fonts/fontlucida.png", true},
    {"/fonts/fontandalus.png", false},
    {"/fonts/fontsegoe.png", false},
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.file; }

constexpr int kGlyphs = 224;

bool isBlankCode(int code) { return code == 32 || code == 160; }

class GeneratedFont : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    IrrlichtDevice* device = nullDevice();
    ASSERT_NE(device, nullptr);
    path_ = dataPath(GetParam().file);
    gui::IGUIFont* font = device->getGUIEnvironment()->getFont(path_.c_str());
    ASSERT_NE(font, nullptr) << path_;
    ASSERT_EQ(font->getType(), gui::EGFT_BITMAP) << path_;
    font_ = static_cast<gui::IGUIFontBitmap*>(font);
    bank_ = font_->getSpriteBank();
    ASSERT_NE(bank_, nullptr);
  }

  int width(const wchar_t* text) const { return int(font_->getDimension(text).Width); }

  std::string path_;
  gui::IGUIFontBitmap* font_ = nullptr;
  gui::IGUISpriteBank* bank_ = nullptr;
};

TEST_P(GeneratedFont, LoadsAsBitmapFontWithOneSpritePerCode) {
  EXPECT_EQ(bank_->getSprites().size(), u32(kGlyphs));
  EXPECT_EQ(bank_->getPositions().size(), u32(kGlyphs));
  ASSERT_EQ(bank_->getTextureCount(), 1u);
  EXPECT_NE(bank_->getTexture(0), nullptr);
  for (u32 s = 0; s < bank_->getSprites().size(); ++s) {
    const gui::SGUISprite& sprite = bank_->getSprites()[s];
    ASSERT_EQ(sprite.Frames.size(), 1u);
    EXPECT_EQ(sprite.Frames[0].textureNumber, 0u);
    EXPECT_EQ(sprite.Frames[0].rectNumber, s);
  }
}

TEST_P(GeneratedFont, FitsTheFifteenPixelRows) {
  const int height = int(font_->getDimension(L"A").Height);
  EXPECT_LE(height, 15);
  EXPECT_GE(height, 12) << "too small to read";
  // One line height for the whole font: multi-line measuring relies on it.
  EXPECT_EQ(font_->getDimension(L"g\u00c5_|").Height, u32(height));
}

TEST_P(GeneratedFont, WidthsComeFromTheGlyphs) {
  EXPECT_GT(width(L"i"), 0);
  EXPECT_EQ(width(L"iW"), width(L"i") + width(L"W"));
  if (GetParam().monospaced) {
    EXPECT_EQ(width(L"W"), width(L"i"));
    EXPECT_EQ(width(L"\u00e9"), width(L"m"));
  } else {
    EXPECT_GT(width(L"W"), width(L"i"));
    EXPECT_GT(width(L"m"), width(L"l"));
  }
}

TEST_P(GeneratedFont, EveryLatin1CodeHasItsOwnGlyph) {
  for (int code = 32; code <= 255; ++code) {
    const wchar_t c = wchar_t(code);
    EXPECT_EQ(font_->getSpriteNoFromChar(&c), u32(code - 32)) << "code " << code;
  }
  // A character outside the font falls back to the space; e-acute must not.
  const wchar_t outside = L'\u0100';
  const wchar_t eAcute = L'\u00e9';
  EXPECT_EQ(font_->getSpriteNoFromChar(&outside), 0u);
  EXPECT_NE(font_->getSpriteNoFromChar(&eAcute), font_->getSpriteNoFromChar(&outside));
}

// The file read again: ink is white (so the drawing colour tints it), lies only inside the
// rectangles the engine found, every printable code has some, and the ring of pixels around each
// rectangle is empty, because the 3D text samples half a texel outside the rectangle with
// bilinear filtering (wrapping at the image edges).
TEST_P(GeneratedFont, RectanglesHoldAllTheInkWithAnEmptyRing) {
  video::IImage* image = nullDevice()->getVideoDriver()->createImageFromFile(path_.c_str());
  ASSERT_NE(image, nullptr);
  const int w = int(image->getDimension().Width), h = int(image->getDimension().Height);
  const video::SColor upperLeft = image->getPixel(0, 0), lowerRight = image->getPixel(1, 0),
                      background = image->getPixel(2, 0);
  auto isInk = [&](int x, int y) {
    const video::SColor c = image->getPixel(u32((x + w) % w), u32((y + h) % h));
    return c != upperLeft && c != lowerRight && c != background;
  };
  EXPECT_EQ(w & (w - 1), 0) << "width not a power of two";
  EXPECT_EQ(h & (h - 1), 0) << "height not a power of two";

  long inkInside = 0;
  for (int n = 0; n < kGlyphs; ++n) {
    const core::rect<s32>& r = bank_->getPositions()[n];
    ASSERT_TRUE(r.UpperLeftCorner.X >= 0 && r.UpperLeftCorner.Y >= 0 && r.LowerRightCorner.X < w &&
                r.LowerRightCorner.Y < h && r.getWidth() > 0)
        << "code " << n + 32;
    int ink = 0;
    for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
      for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
        if (isInk(x, y)) {
          ++ink;
          EXPECT_EQ(image->getPixel(u32(x), u32(y)).color & 0x00FFFFFFu, 0x00FFFFFFu);
        }
    inkInside += ink;
    if (isBlankCode(n + 32))
      EXPECT_EQ(ink, 0) << "code " << n + 32;
    else
      EXPECT_GT(ink, 0) << "code " << n + 32;
    bool ringEmpty = true;
    for (int x = r.UpperLeftCorner.X - 1; x <= r.LowerRightCorner.X; ++x)
      ringEmpty = ringEmpty && !isInk(x, r.UpperLeftCorner.Y - 1) && !isInk(x, r.LowerRightCorner.Y);
    for (int y = r.UpperLeftCorner.Y - 1; y <= r.LowerRightCorner.Y; ++y)
      ringEmpty = ringEmpty && !isInk(r.UpperLeftCorner.X - 1, y) && !isInk(r.LowerRightCorner.X, y);
    EXPECT_TRUE(ringEmpty) << "code " << n + 32;
  }
  long inkTotal = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inkTotal += isInk(x, y);
  EXPECT_EQ(inkTotal, inkInside) << "ink outside the glyph rectangles";
  image->drop();
}

INSTANTIATE_TEST_SUITE_P(Fonts, GeneratedFont, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           std::string name = info.param.file + 7;  // after "/fonts/"
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
