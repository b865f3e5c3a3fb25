// The printed page: the screen picture turned for a portrait sheet, and the PDF page that
// stretches it inside the margin, checked by rendering the PDF with poppler's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/print_page.h"
#include "support/cups_server.h"
#include "support/pdf_pictures.h"

namespace {

// Every pixel tells where it came from.
RgbPicture coded(int32_t w, int32_t h) {
  RgbPicture p;
  p.width = w;
  p.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      p.rgb.push_back(uint8_t(x));
      p.rgb.push_back(uint8_t(y));
      p.rgb.push_back(uint8_t((x >> 8) | (y >> 8) << 4));
    }
  return p;
}

const uint8_t* at(const RgbPicture& p, int32_t x, int32_t y) {
  return &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
}

struct Rgb3 {
  int r, g, b;
};

// A picture of four coloured quarters: red, green / blue, yellow.
RgbPicture quarters(int32_t w, int32_t h) {
  RgbPicture p;
  p.width = w;
  p.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      bool right = x >= w / 2, low = y >= h / 2;
      Rgb3 c = !low ? (right ? Rgb3{0, 255, 0} : Rgb3{255, 0, 0})
                    : (right ? Rgb3{255, 255, 0} : Rgb3{0, 0, 255});
      p.rgb.push_back(uint8_t(c.r));
      p.rgb.push_back(uint8_t(c.g));
      p.rgb.push_back(uint8_t(c.b));
    }
  return p;
}

Rgb3 colour(const Raster& r, int x, int y) {
  const uint8_t* p = r.at(x, y);
  return {p[0], p[1], p[2]};
}

bool near(Rgb3 a, Rgb3 b, int tol = 40) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string show(Rgb3 c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

}  // namespace

TEST(PrintPage, TheScreenTurnsAQuarterTurnCounterClockwise) {
  // Heights that are and are not multiples of 4: nothing may shift from row to row.
  const int32_t sizes[][2] = {{1024, 700}, {1022, 699}, {3, 5}, {5, 3}, {1, 1}, {300, 257}};
  for (const auto& s : sizes) {
    const int32_t w = s[0], h = s[1];
    RgbPicture screen = coded(w, h);
    RgbPicture page = turnForPage(screen);
    ASSERT_EQ(page.width, h) << w << "x" << h;
    ASSERT_EQ(page.height, w);
    ASSERT_EQ(page.rgb.size(), screen.rgb.size());
    int wrong = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        wrong += std::memcmp(at(page, y, w - 1 - x), at(screen, x, y), 3) != 0;
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }
  // On paper: the screen's top left corner is at the bottom left, its top right at the top left.
  RgbPicture screen = coded(1024, 700), page = turnForPage(screen);
  EXPECT_EQ(0, std::memcmp(at(page, 0, 1023), at(screen, 0, 0), 3));
  EXPECT_EQ(0, std::memcmp(at(page, 0, 0), at(screen, 1023, 0), 3));
  EXPECT_EQ(0, std::memcmp(at(page, 699, 0), at(screen, 1023, 699), 3));

  RgbPicture broken = coded(4, 4);
  broken.rgb.pop_back();
  EXPECT_EQ(turnForPage(broken).width, 0) << "a picture whose bytes do not fit its size";
}

TEST(PrintPage, ThePictureFillsThePrintableAreaLessTheMargin) {
  double x, y, w, h;
  PageSetup a4 = defaultPageSetup();
  ASSERT_TRUE(pictureArea(a4, x, y, w, h));
  EXPECT_NEAR(a4.width, 595.28, 0.01);
  EXPECT_NEAR(a4.height, 841.89, 0.01);
  EXPECT_NEAR(x, 24.0, 1e-9) << "100 pixels at 300 per inch";
  EXPECT_NEAR(w, a4.width - 48.0, 1e-9);
  // Unprintable edges of 1/2 inch left, 1/4 inch top, at 600 pixels per inch.
  PageSetup letter = pageSetupFromHundredthsMm(21590, 27940, 1270, 635, 635, 1270, 600, "x");
  ASSERT_TRUE(pictureArea(letter, x, y, w, h));
  EXPECT_NEAR(x, 36 + 12, 1e-6);
  EXPECT_NEAR(y, 18 + 12, 1e-6);
  EXPECT_NEAR(w, 612 - 36 - 18 - 24, 1e-6);
  EXPECT_NEAR(h, 792 - 18 - 36 - 24, 1e-6);
  // A sheet smaller than the margins holds no picture.
  PageSetup stamp = pageSetupFromHundredthsMm(1500, 1500, 0, 0, 0, 0, 300, "");
  EXPECT_FALSE(pictureArea(stamp, x, y, w, h));
  EXPECT_TRUE(pagePdf(quarters(4, 4), stamp, "t").empty());
  EXPECT_TRUE(pagePdf(RgbPicture{}, a4, "t").empty());
}

TEST(PrintPage, ThePdfPageShowsThePictureStretchedInsideTheMargin) {
  // A 4 x 5 inch sheet at 100 pixels per inch: the margin is one inch; rendered at 100 per inch
  // the page is 400 x 500 pixels and the picture covers 100..300 x 100..400.
  struct Case {
    int32_t left, top;  // unprintable edges, hundredths of a millimetre
    int x0, y0;         // where the picture starts in the rendering
  } cases[] = {{0, 0, 100, 100}, {1270, 635, 150, 125}};
  for (const Case& c : cases) {
    const std::string file = "/tmp/qv_page_" + std::to_string(getpid()) + ".pdf";
    PageSetup page = pageSetupFromHundredthsMm(10160, 12700, c.left, 0, c.top, 0, 100, "");
    std::vector<uint8_t> pdf = pagePdf(quarters(60, 80), page, "Quorvandel");
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    Raster r;
    ASSERT_TRUE(pdfPage(file, 100, r));
    ASSERT_EQ(r.width, 400);
    ASSERT_EQ(r.height, 500);
    const int x1 = 400 - 100, y1 = 500 - 100;  // no unprintable edges right and bottom
    const int xm = (c.x0 + x1) / 2, ym = (c.y0 + y1) / 2;
    struct Probe {
      int x, y;
      Rgb3 want;
      const char* what;
    } probes[] = {
        {c.x0 - 3, ym, {255, 255, 255}, "margin left"},
        {xm, c.y0 - 3, {255, 255, 255}, "margin top"},
        {x1 + 3, ym, {255, 255, 255}, "margin right"},
        {xm, y1 + 3, {255, 255, 255}, "margin bottom"},
        {c.x0 + 3, c.y0 + 3, {255, 0, 0}, "top left corner"},
        {x1 - 3, c.y0 + 3, {0, 255, 0}, "top right corner"},
        {c.x0 + 3, y1 - 3, {0, 0, 255}, "bottom left corner"},
        {x1 - 3, y1 - 3, {255, 255, 0}, "bottom right corner"},
        {xm - 5, ym - 5, {255, 0, 0}, "quarters meet in the middle"},
        {xm + 5, ym + 5, {255, 255, 0}, "quarters meet in the middle"},
    };
    for (const Probe& p : probes)
      EXPECT_TRUE(near(colour(r, p.x, p.y), p.want))
          << p.what << " at " << p.x << ", " << p.y << " is " << show(colour(r, p.x, p.y));
    // The picture is embedded whole, at its own size, and the document has its title.
    Raster embedded;
    ASSERT_TRUE(pdfPicture(file, embedded));
    RgbPicture want = quarters(60, 80);
    EXPECT_EQ(embedded.width, 60);
    EXPECT_EQ(embedded.height, 80);
    EXPECT_EQ(embedded.rgb, want.rgb);
    std::string out;
    ASSERT_EQ(runProgram({"pdfinfo", file}, &out), 0);
    EXPECT_NE(out.find("Title:           Quorvandel"), std::string::npos) << out;
    std::remove(file.c_str());
  }
}
