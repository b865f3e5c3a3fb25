// Writes the GUI bitmaps of the installation data:  qv_bitmapgen <data dir>/bitmaps
// or a contact sheet for looking at them:           qv_bitmapgen --sheet <file.png> [scale]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "icons.h"
#include "sheet.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--sheet") {
    int scale = argc >= 4 ? std::atoi(argv[3]) : 4;
    if (scale < 1 || scale > 16) scale = 4;
    if (!bmg::writeContactSheet(argv[2], scale)) {
      std::fprintf(stderr, "qv_bitmapgen: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_bitmapgen <output dir> | --sheet <file.png> [scale]\n");
    return 2;
  }
  std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (const bmg::IconDef& d : bmg::iconTable()) {
    bmg::Image im(d.w, d.h);
    d.draw(im);
    std::string path = (out / d.file).string();
    if (!bmg::writePng(im, path.c_str())) {
      std::fprintf(stderr, "qv_bitmapgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
