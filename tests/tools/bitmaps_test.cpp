// The GUI bitmaps in the generated installation data: every file the GUI loads is there as a
// PNG with alpha at the size the GUI draws it, shows something, and is cut out where a round
// or shaped icon must let the background through.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Rgba {
  std::string error;  // empty when decoded
  bool fileHasAlpha = false;
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA rows
  int alpha(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// The generated data of this build; QV_DATA_DIR, when set, points elsewhere.
std::string dataDir() {
  const char* dir = std::getenv("QV_DATA_DIR");
  return dir && *dir ? dir : QV_BUILD_DATA_DIR;
}

std::string bitmapPath(const char* file) { return dataDir() + "/bitmaps/" + file; }

Rgba load(const char* file) {
  Rgba out;
  std::string path = bitmapPath(file);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    out.error = "cannot read " + path + ": " + img.message;
    return out;
  }
  out.fileHasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
    out.error = "cannot decode " + path + ": " + img.message;
    out.px.clear();
  }
  png_image_free(&img);
  return out;
}

struct Expected {
  const char* file;
  int w, h;
};

// GUI textures 0..45 in loading order, each at the size the GUI draws it: the drag icon in a
// 31-pixel square, toolbar icons inside 18 x 18 bevel boxes, the drop-down arrow inside its
// 6 x 18 box, check and option marks and scroll parts 15 x 15, list icons in 15 x 14 rows,
// diagram-kind pictures 64 x 64, message icons 32 x 32.
const Expected kBitmaps[] = {
    {"mouse.png", 31, 31},          {"move.png", 16, 16},
    {"copy.png", 16, 16},           {"paste.png", 16, 16},
    {"select.png", 16, 16},         {"delete.png", 16, 16},
    {"expand.png", 4, 16},          {"bend.png", 16, 16},
    {"shooks.png", 16, 16},         {"groupbackground.png", 16, 16},
    {"group1.png", 16, 16},         {"group2.png", 16, 16},
    {"group3.png", 16, 16},         {"group4.png", 16, 16},
    {"winseloption.png", 15, 15},   {"winseloption-selected.png", 15, 15},
    {"winarrowup.png", 15, 15},     {"winarrowdown.png", 15, 15},
    {"windesp.png", 15, 15},        {"wincheckbox.png", 15, 15},
    {"wincheckbox-selected.png", 15, 15}, {"meshgroup.png", 16, 16},
    {"mesh.png", 16, 16},           {"texture.png", 16, 16},
    {"window.png", 16, 16},         {"hooks.png", 16, 16},
    {"directory.png", 15, 14},      {"file.png", 15, 14},
    {"fileimage.png", 15, 14},      {"filemesheditor.png", 15, 14},
    {"filediagram.png", 15, 14},    {"meshIcon.png", 15, 14},
    {"cube.png", 15, 14},           {"sphere.png", 15, 14},
    {"cilinder.png", 15, 14},       {"torus.png", 15, 14},
    {"projectnetwork.png", 64, 64}, {"projectdc.png", 64, 64},
    {"projectoffice.png", 64, 64},  {"projectflow.png", 64, 64},
    {"error.png", 32, 32},          {"warning.png", 32, 32},
    {"conn1.png", 16, 16},          {"conn2.png", 16, 16},
    {"conn3.png", 16, 16},          {"conn4.png", 16, 16},
    {"undo.png", 16, 16},           {"redo.png", 16, 16},
    {"undo-off.png", 16, 16},       {"redo-off.png", 16, 16},
};

TEST(GuiBitmaps, EveryBitmapIsAPngWithAlphaAtItsDrawSizeWithShapeAndBackground) {
  EXPECT_EQ(std::size(kBitmaps), 50u);
  for (const Expected& e : kBitmaps) {
    SCOPED_TRACE(e.file);
    Rgba im = load(e.file);
    ASSERT_EQ(im.error, "");
    EXPECT_TRUE(im.fileHasAlpha);
    EXPECT_EQ(im.w, e.w);
    EXPECT_EQ(im.h, e.h);
    int clear = 0, solid = 0;
    for (int y = 0; y < im.h; ++y) {
      for (int x = 0; x < im.w; ++x) {
        clear += im.alpha(x, y) == 0;
        solid += im.alpha(x, y) == 255;
      }
    }
    // Something to see, and background around it for the GUI to show through.
    EXPECT_GE(solid, im.w * im.h / 20) << "too little of the icon is solid";
    EXPECT_GT(clear, 0) << "no transparent pixel";
  }
}

// Pixels that must be cut out (the corners of round icons, the torus's hole, the space beside
// a triangle) or solid (the middle of the shape).
struct Probe {
  const char* file;
  std::vector<std::pair<int, int>> clear, solid;
};

TEST(GuiBitmaps, ShapedIconsAreCutOutAroundTheShape) {
  const std::vector<std::pair<int, int>> corners15{{0, 0}, {14, 0}, {0, 14}, {14, 14}};
  const std::vector<std::pair<int, int>> corners32{{0, 0}, {31, 0}, {0, 31}, {31, 31}};
  const Probe probes[] = {
      {"winseloption.png", corners15, {{7, 7}, {7, 1}}},
      {"winseloption-selected.png", corners15, {{7, 7}}},
      {"wincheckbox.png", corners15, {{7, 7}, {1, 7}}},
      {"error.png", corners32, {{16, 16}, {16, 2}, {2, 16}}},
      {"warning.png", {{0, 0}, {31, 0}, {4, 8}, {27, 8}}, {{16, 22}, {6, 26}, {25, 26}}},
      {"sphere.png", {{0, 0}, {14, 0}, {0, 13}, {14, 13}}, {{7, 7}}},
      {"torus.png", {{0, 0}, {14, 0}, {0, 13}, {14, 13}, {7, 7}}, {{2, 7}, {12, 7}, {7, 10}}},
      {"mouse.png", {{0, 0}, {30, 0}, {0, 30}, {10, 10}}, {{16, 19}}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.file);
    Rgba im = load(p.file);
    ASSERT_EQ(im.error, "");
    for (auto [x, y] : p.clear) EXPECT_EQ(im.alpha(x, y), 0) << "at " << x << "," << y;
    for (auto [x, y] : p.solid) EXPECT_EQ(im.alpha(x, y), 255) << "at " << x << "," << y;
  }
}

int differingPixels(const Rgba& a, const Rgba& b, bool* onlyInside, int margin) {
  int n = 0;
  *onlyInside = true;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      size_t i = (static_cast<size_t>(y) * a.w + x) * 4;
      if (std::memcmp(&a.px[i], &b.px[i], 4) == 0) continue;
      ++n;
      if (x < margin || y < margin || x >= a.w - margin || y >= a.h - margin) *onlyInside = false;
    }
  }
  return n;
}

TEST(GuiBitmaps, MarkedVariantsAddTheirMarkInsideTheSameFrame) {
  // The ticked check box and the chosen option keep the frame of their plain variant and
  // show a clear mark inside it.
  const std::pair<const char*, const char*> pairs[] = {
      {"wincheckbox.png", "wincheckbox-selected.png"},
      {"winseloption.png", "winseloption-selected.png"},
  };
  for (auto [plainFile, markedFile] : pairs) {
    SCOPED_TRACE(markedFile);
    Rgba plain = load(plainFile), marked = load(markedFile);
    ASSERT_EQ(plain.error, "");
    ASSERT_EQ(marked.error, "");
    ASSERT_EQ(plain.w, marked.w);
    ASSERT_EQ(plain.h, marked.h);
    bool inside = false;
    EXPECT_GE(differingPixels(plain, marked, &inside, 2), 9);
    EXPECT_TRUE(inside) << "the mark touches the frame";
  }
}

TEST(GuiBitmaps, UndoAndRedoAreMirrorsAndTheirGreyedVariantsKeepTheShape) {
  const Rgba undo = load("undo.png"), redo = load("redo.png");
  const Rgba undoOff = load("undo-off.png"), redoOff = load("redo-off.png");
  for (const Rgba* im : {&undo, &redo, &undoOff, &redoOff}) ASSERT_EQ(im->error, "");
  int mirrored = 0, sameShape = 0, greyer = 0, ink = 0;
  for (int y = 0; y < undo.h; ++y) {
    for (int x = 0; x < undo.w; ++x) {
      // The samples of a pixel lie a little off its middle: an edge's shading may differ.
      mirrored += std::abs(undo.alpha(x, y) - redo.alpha(undo.w - 1 - x, y)) <= 24;
      sameShape += undo.alpha(x, y) == undoOff.alpha(x, y) && redo.alpha(x, y) == redoOff.alpha(x, y);
      if (undo.alpha(x, y) < 255) continue;
      ++ink;
      const size_t i = (static_cast<size_t>(y) * undo.w + x) * 4;
      const int spread = std::max({undoOff.px[i], undoOff.px[i + 1], undoOff.px[i + 2]}) -
                         std::min({undoOff.px[i], undoOff.px[i + 1], undoOff.px[i + 2]});
      greyer += spread < int(undo.px[i + 2]) - int(undo.px[i]);
    }
  }
  const int all = undo.w * undo.h;
  EXPECT_EQ(mirrored, all) << "redo is undo turned left to right";
  EXPECT_EQ(sameShape, all) << "a greyed button keeps its shape";
  EXPECT_GT(ink, 20);
  EXPECT_EQ(greyer, ink) << "greyed: less colour than the blue of the live button";
}

TEST(GuiBitmaps, LayerIconsDifferFromEachOther) {
  // Background and groups 1..4 share one drawing with a different colour and number; each
  // pair must differ in a good part of the icon so they are told apart at a glance.
  const char* files[] = {"groupbackground.png", "group1.png", "group2.png", "group3.png",
                         "group4.png"};
  std::vector<Rgba> ims;
  for (const char* f : files) {
    ims.push_back(load(f));
    ASSERT_EQ(ims.back().error, "") << f;
  }
  for (size_t i = 0; i < ims.size(); ++i) {
    for (size_t j = i + 1; j < ims.size(); ++j) {
      bool inside = false;
      EXPECT_GE(differingPixels(ims[i], ims[j], &inside, 0), 16 * 16 / 3)
          << files[i] << " vs " << files[j];
    }
  }
}

}  // namespace
