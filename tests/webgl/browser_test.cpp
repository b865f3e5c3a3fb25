// The exported page in a real browser, opened from disk as a user opens it: Debian's chromium
// headless with software WebGL, driven by page_check.js (playwright-core). The screenshots are
// read back here and checked by their pixels: the textured meshes, the connectors, the names
// and 3D texts, a drag that moves the view, the message when WebGL is switched off, and pages
// whose pictures fail.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "webgl_engine_env.h"
#include "webgl/engine_libraries.h"
#include "webgl/export.h"
#include "webgl_env.h"

using namespace irr;

namespace {

// 64 x 64, squares of 8 pixels in pure green and pure blue.
TextureRecord checker() {
  TextureRecord t;
  t.width = t.height = 64;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const bool green = ((x / 8) + (y / 8)) % 2 == 0;
      t.pixels.insert(t.pixels.end(), {uint8_t(green ? 0 : 255), uint8_t(green ? 255 : 0), 0, 255});
    }
  return t;
}

struct Shot {
  int w = 0, h = 0;
  std::vector<video::SColor> px;
  const video::SColor& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

bool loadShot(video::IVideoDriver* driver, const std::string& path, Shot& out) {
  video::IImage* im = driver->createImageFromFile(path.c_str());
  if (!im) return false;
  out.w = int(im->getDimension().Width);
  out.h = int(im->getDimension().Height);
  out.px.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.px[size_t(y) * out.w + x] = im->getPixel(x, y);
  im->drop();
  return true;
}

bool isGreen(const video::SColor& c) {
  return c.getGreen() > 150 && c.getRed() < 80 && c.getBlue() < 80;
}
bool isBlue(const video::SColor& c) {
  return c.getBlue() > 150 && c.getRed() < 80 && c.getGreen() < 80;
}
int diff(const video::SColor& a, const video::SColor& b) {
  return std::abs(int(a.getRed()) - int(b.getRed())) +
         std::abs(int(a.getGreen()) - int(b.getGreen())) +
         std::abs(int(a.getBlue()) - int(b.getBlue()));
}

// Pixels where with differs from without, counted when they pass the test.
template <typename Test>
int changedPixels(const Shot& with, const Shot& without, Test test) {
  int n = 0;
  for (int y = 0; y < with.h; ++y)
    for (int x = 0; x < with.w; ++x)
      if (diff(with.at(x, y), without.at(x, y)) > 60 && test(with.at(x, y))) ++n;
  return n;
}

struct Scene {
  bool names = true;
  bool connectors = true;
};

// Two big checkered cubes of a diagram library with names and a 3D text, a red connector
// between them, seen from the page's starting camera.
std::unique_ptr<Diagram> sceneDiagram(const RenderContext& rc, Scene what) {
  auto d = createDiagram();
  const MeshEntry& cube = rc.libraries[0]->entries[0];
  const int32_t white[3] = {255, 255, 255};
  int32_t slots[2];
  const Vec3 at[2] = {{-3, 0, 5}, {3, 0, 5}};
  for (int i = 0; i < 2; ++i) {
    slots[i] = addElement(*d, nullptr, at[i], {0, i * 20.0f, 0}, {2.5f, 2.5f, 2.5f}, white,
                          makeMeshRef(0, 0));
    Element& e = element(*d, slots[i]);
    e.boundsMin = {cube.bounds[0], cube.bounds[1], cube.bounds[2]};
    e.boundsMax = {cube.bounds[3], cube.bounds[4], cube.bounds[5]};
    e.position.y = -e.boundsMin.y * 2.5f;
  }
  if (what.names) {
    setElementName(*d, nullptr, slots[0], "Alpha Router");
    setElementName(*d, nullptr, slots[1], "Bravo Switch");
    setElementText(*d, nullptr, slots[0], "Rack 7, row 3\nRoom 2, floor 1", {0, 0.2f, -0.8f}, {});
  }
  if (what.connectors) {
    const int32_t red[3] = {255, 0, 0};
    const Vec3 points[3] = {{-3, 0.5f, 2}, {0, 0.5f, 1}, {3, 0.5f, 2}};
    // The widest of the offered widths: the line shows plainly from the page's camera.
    newConnector(*d, nullptr, kConnectorLine, -1, -1, -1, -1, points, 3, red, 2.0f);
  }
  return d;
}

// Named cubes on a wide grid around and behind the page's starting camera and past its far
// plane: many lie partly in the view, at its edges and across its far end, many wholly
// outside it.
std::unique_ptr<Diagram> edgesDiagram(const RenderContext& rc) {
  auto d = createDiagram();
  const MeshEntry& cube = rc.libraries[0]->entries[0];
  const int32_t white[3] = {255, 255, 255};
  for (int x = -64; x <= 64; x += 4)
    for (int z = -24; z <= 112; z += 4) {
      const int32_t s = addElement(*d, nullptr, {float(x), 0, float(z)}, {0, float(x + z), 0},
                                   {2.5f, 2.5f, 2.5f}, white, makeMeshRef(0, 0));
      Element& e = element(*d, s);
      e.boundsMin = {cube.bounds[0], cube.bounds[1], cube.bounds[2]};
      e.boundsMax = {cube.bounds[3], cube.bounds[4], cube.bounds[5]};
      const std::string name = "Cube " + std::to_string(x) + "/" + std::to_string(z);
      setElementName(*d, nullptr, s, name.c_str());
    }
  return d;
}

TEST(WebGlBrowser, ExportedPageOpenedFromDisk) {
  const char* src = std::getenv("QV_SOURCE_DIR");
  ASSERT_TRUE(src);
  const std::string modules = std::string(src) + "/.deps/npm/node_modules";
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/chromium")) << "scripts/deps.sh installs chromium";
  ASSERT_TRUE(std::filesystem::exists(modules + "/playwright-core"))
      << "scripts/deps.sh installs playwright-core into .deps/npm";

  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(loadBuiltInLibraries(e.rc));
  auto group = std::make_unique<MeshGroup>();
  ASSERT_EQ(addTexture(*group, checker(), "checker"), 0);
  meshWithPart(*group, PK_CUBE, 0);
  auto* lib = new MeshLibrary;
  e.rc.libraries.push_back(lib);  // destroyed with the context
  ASSERT_TRUE(buildLibraryFromGroup(e.rc, *lib, *group));

  ScratchDir dir;
  const std::string data = std::getenv("QV_DATA_DIR");
  struct Page {
    const char* name;
    Scene what;
  } pages[] = {{"full", {true, true}},          {"nonames", {false, true}},
               {"noconnectors", {true, false}}, {"broken_noscript", {false, false}},
               {"broken_baddata", {false, false}}};
  std::string args;
  for (const Page& p : pages) {
    auto d = sceneDiagram(e.rc, p.what);
    ASSERT_TRUE(exportWebGL(*d, e.rc, dir.str(p.name), data)) << p.name;
    args += std::string(" ") + p.name + "=" + dir.str(p.name);
  }
  // The same pages drawn each mesh once for all its objects, object by object, and object by
  // object with nothing left out as lying outside the view.
  ASSERT_TRUE(exportWebGL(*edgesDiagram(e.rc), e.rc, dir.str("edges"), data));
  for (const char* page : {"full", "edges"})
    for (const char* way : {"", "@objects", "@plain"})
      if (std::string(page) != "full" || *way)
        args += std::string(" ") + page + way + "=" + dir.str(page);
  // Pages whose pictures fail: without the script of data URLs (a browser then refuses the
  // pictures of a page opened from disk as textures), and with the checker's data URL damaged.
  std::filesystem::remove(dir.str("broken_noscript/images.js"));
  {
    std::string images = readFileText(dir.str("broken_baddata/images.js"));
    const std::string head = "qvImages[\"img/img_000_000.png\"] = \"data:image/png;base64,";
    const size_t at = images.find(head);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + head.size();
    images.replace(from, images.find('"', from) - from, "AAAAdamaged");
    writeFileText(dir.str("broken_baddata/images.js"), images);
  }

  std::string out;
  const int status = runCommand("env NODE_PATH=" + modules + " node " + std::string(src) +
                                    "/tests/webgl/page_check.js " + dir.str() + args + " 2>&1",
                                out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("done\n"), std::string::npos) << out;
  // The only errors: the broken pages' missing files.
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("error:", 0) != 0) continue;
    EXPECT_TRUE(line.rfind("error:broken_", 0) == 0 &&
                line.find("Failed to load resource") != std::string::npos)
        << "console error: " << line;
  }

  // QV_WEBGL_SHOTS=DIR keeps the screenshots there, for looking at them.
  if (const char* keep = std::getenv("QV_WEBGL_SHOTS")) {
    std::filesystem::create_directories(keep);
    for (const char* shot : {"full", "nonames", "noconnectors", "full_dragged", "full_nowebgl",
                             "broken_noscript", "broken_baddata", "full@objects", "full@plain",
                             "edges", "edges@objects", "edges@plain"})
      std::filesystem::copy_file(dir.str(std::string(shot) + ".png"),
                                 std::string(keep) + "/" + shot + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(dir.str("full"), std::string(keep) + "/page",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }

  Shot full, nonames, noconnectors, dragged, nowebgl;
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("full.png"), full)) << out;
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("nonames.png"), nonames));
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("noconnectors.png"), noconnectors));
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("full_dragged.png"), dragged));
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("full_nowebgl.png"), nowebgl));
  ASSERT_EQ(full.w, 800);
  ASSERT_EQ(full.h, 600);

  // Textured meshes: both colours of the checker, alternating along the rows.
  int green = 0, blue = 0, changes = 0;
  for (int y = 0; y < full.h; ++y) {
    int last = 0;
    for (int x = 0; x < full.w; ++x) {
      const int kind = isGreen(full.at(x, y)) ? 1 : isBlue(full.at(x, y)) ? 2 : 0;
      green += kind == 1;
      blue += kind == 2;
      if (kind && last && kind != last) ++changes;
      if (kind) last = kind;
    }
  }
  EXPECT_GT(green, 2000);
  EXPECT_GT(blue, 2000);
  EXPECT_GT(changes, 200) << "green and blue squares alternate on the cubes";

  // Connectors: what the connector adds is red (green and blue channels stay low).
  const int red = changedPixels(full, noconnectors, [](const video::SColor& c) {
    return c.getRed() > 60 && c.getGreen() < 40 && c.getBlue() < 40;
  });
  EXPECT_GT(red, 400);
  // Names and 3D texts: what they add is black.
  const int ink = changedPixels(full, nonames, [](const video::SColor& c) {
    return c.getRed() < 70 && c.getGreen() < 70 && c.getBlue() < 70;
  });
  EXPECT_GT(ink, 300);

  // A picture that failed is white: the page still draws, its meshes in their own colour and
  // light (white cubes here), none of them black or checkered.
  for (const char* name : {"broken_noscript", "broken_baddata"}) {
    Shot broken;
    ASSERT_TRUE(loadShot(e.rc.driver, dir.str(std::string(name) + ".png"), broken)) << name;
    int dark = 0, checker = 0, light = 0;
    for (const video::SColor& c : broken.px) {
      dark += c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60;
      checker += isGreen(c) || isBlue(c);
      light += c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
    }
    EXPECT_LT(dark, 200) << name << ": meshes drawn black";
    EXPECT_LT(checker, 50) << name;
    EXPECT_GT(light, 4000) << name;
  }

  // Each way of drawing gives the same picture: in Chromium the pages draw many objects a call,
  // and neither that nor leaving out what lies outside the view changes more than a few pixels
  // by a few levels (rounding where the order of blending or the arithmetic differs).
  for (const char* page : {"full", "edges"}) {
    EXPECT_NE(out.find(std::string("mode:") + page + ":instanced"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("mode:") + page + "@objects:objects"), std::string::npos);
    Shot many, objects, plain;
    ASSERT_TRUE(loadShot(e.rc.driver, dir.str(std::string(page) + ".png"), many));
    ASSERT_TRUE(loadShot(e.rc.driver, dir.str(std::string(page) + "@objects.png"), objects));
    ASSERT_TRUE(loadShot(e.rc.driver, dir.str(std::string(page) + "@plain.png"), plain));
    for (const Shot* other : {&objects, &plain}) {
      int differ = 0, most = 0;
      for (int y = 0; y < many.h; ++y)
        for (int x = 0; x < many.w; ++x) {
          const int d = diff(many.at(x, y), other->at(x, y));
          differ += d > 0;
          most = std::max(most, d);
        }
      EXPECT_LE(differ, 100) << page << (other == &plain ? "@plain" : "@objects");
      std::printf("%s%s: %d pixels differ, by at most %d\n", page,
                  other == &plain ? "@plain" : "@objects", differ, most);
      EXPECT_LE(most, 24) << page << (other == &plain ? "@plain" : "@objects");
    }
  }
  Shot edges;
  ASSERT_TRUE(loadShot(e.rc.driver, dir.str("edges.png"), edges));
  int checkered = 0;
  for (const video::SColor& c : edges.px) checkered += isGreen(c) || isBlue(c);
  EXPECT_GT(checkered, edges.w * edges.h / 8) << "the cubes fill much of the view";

  // A left drag moves the view.
  const int moved = changedPixels(full, dragged, [](const video::SColor&) { return true; });
  EXPECT_GT(moved, full.w * full.h / 10);

  // Without WebGL: the message box over the program's picture.
  int boxWhite = 0, boxRed = 0;
  for (int y = 225; y < 355; ++y)
    for (int x = 155; x < 645; ++x) {
      const video::SColor& c = nowebgl.at(x, y);
      boxWhite += c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
      boxRed += c.getRed() > 150 && c.getGreen() < 60 && c.getBlue() < 60;
    }
  EXPECT_GT(boxWhite, 30000);
  EXPECT_GT(boxRed, 50) << "the red \"Error.\" heading";
  const video::SColor corner = nowebgl.at(20, 20);  // the picture's sky
  EXPECT_NEAR(corner.getRed(), 0x7F, 20);
  EXPECT_NEAR(corner.getBlue(), 0xE8, 20);
}

}  // namespace
