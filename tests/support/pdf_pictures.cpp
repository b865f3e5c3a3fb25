/*
 * Each PDF reader runs a poppler command through runProgram; the two that want pixels let it write
 * a PPM under a fresh scratch name, load that with readPpm and delete it whether or not this
 * worked.
 */
#include "support/pdf_pictures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/cups_server.h"

namespace {

std::string scratch() {
  static int n = 0;
  return "/tmp/qv_pdfpic_" + std::to_string(getpid()) + "_" + std::to_string(n++);
}

}  // namespace

bool readPpm(const std::string& path, Raster& r) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int maxv = 0;
  if (!(f >> magic >> r.width >> r.height >> maxv) || magic != "P6" || maxv != 255) return false;
  // Exactly one whitespace byte separates the header from the pixels; skipping more could swallow
  // pixel bytes that look like blanks.
  f.get();
  r.rgb.resize(size_t(r.width) * r.height * 3);
  return bool(f.read(reinterpret_cast<char*>(r.rgb.data()), std::streamsize(r.rgb.size())));
}

bool pdfPicture(const std::string& pdf, Raster& r) {
  const std::string base = scratch();
  bool ok = runProgram({"pdfimages", "-f", "1", "-l", "1", pdf, base}) == 0 &&
            readPpm(base + "-000.ppm", r);
  std::remove((base + "-000.ppm").c_str());
  return ok;
}

bool pdfPage(const std::string& pdf, int dpi, Raster& r) {
  const std::string base = scratch();
  bool ok = runProgram({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1",
                        "-singlefile", pdf, base}) == 0 &&
            readPpm(base + ".ppm", r);
  std::remove((base + ".ppm").c_str());
  return ok;
}

bool pdfPageSize(const std::string& pdf, double& width, double& height) {
  std::string out;
  if (runProgram({"pdfinfo", pdf}, &out) != 0) return false;
  size_t at = out.find("Page size:");
  if (at == std::string::npos) return false;
  // A blank in the format matches any run of spaces, so "Page size:      595 x 842 pts" gives 595
  // and 842.
  return std::sscanf(out.c_str() + at, "Page size: %lf x %lf", &width, &height) == 2;
}
