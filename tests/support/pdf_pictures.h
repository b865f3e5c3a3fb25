#pragma once
// Reading printed pages back: the pictures inside a PDF (poppler's pdfimages) and the page as
// rendered (pdftoppm), both through binary PPM files.
#include <cstdint>
#include <string>
#include <vector>

struct Raster {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool readPpm(const std::string& path, Raster& r);
// The first picture embedded in a PDF file, at its own size.
bool pdfPicture(const std::string& pdf, Raster& r);
// The first page rendered at dpi pixels per inch.
bool pdfPage(const std::string& pdf, int dpi, Raster& r);
// The page size in points as pdfinfo reports it.
bool pdfPageSize(const std::string& pdf, double& width, double& height);
