#pragma once
// A printed page: a picture stretched over a sheet inside a margin, written as one PDF page.
#include <cstdint>
#include <string>
#include <vector>

// A picture of width x height pixels, 3 bytes (red, green, blue) each, rows from the top, no
// padding between rows.
struct RgbPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// A sheet and where a printer can print on it. Lengths in PDF points (1/72 inch).
struct PageSetup {
  double width = 0, height = 0;                     // the sheet
  double left = 0, top = 0, right = 0, bottom = 0;  // unprintable edges
  int32_t dpi = 300;                                // printer pixels per inch
  std::string media;                                // the sheet's media name, empty if unknown
};

// A4 at 300 pixels per inch, printable to the edges: the page when nothing better is known.
PageSetup defaultPageSetup();
// The sheet of a media size given in hundredths of millimetres (as print services report it).
PageSetup pageSetupFromHundredthsMm(int32_t width, int32_t length, int32_t left, int32_t right,
                                    int32_t top, int32_t bottom, int32_t dpi,
                                    const std::string& media);

// Turns a screen picture a quarter turn counter-clockwise for a portrait page: the result is
// height wide and width tall; screen pixel (x, y) lands in column y of row width - 1 - x. The
// screen's top edge runs along the page's left edge, its right edge along the top.
RgbPicture turnForPage(const RgbPicture& screen);

// The rectangle (points, from the sheet's top left) the picture is stretched over: the
// printable area less 100 printer pixels on every side. False when nothing is left of it.
bool pictureArea(const PageSetup& page, double& x, double& y, double& w, double& h);

// One PDF page of the sheet's size showing the picture stretched over pictureArea (its aspect
// ratio is not kept). Empty when the page cannot be made.
std::vector<uint8_t> pagePdf(const RgbPicture& picture, const PageSetup& page, const char* title);
