// A person makes a mesh library in the real program's mesh-group editor, through real X input:
// a new mesh group, named; a texture from a PNG picture the test made; a mesh of a cube and a
// cylinder, framed with "Fit View"; a parameter changed and the view following it; a hook put
// on the cube; the group saved through the program's "Save File" dialog. The saved file reads
// back byte for byte.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/person.h"
#include "meshgroup/m2m_file.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const Rgb kTeal{0, 160, 160};  // the picture's colour
const Rgb kTitleInactive{224, 224, 255};

// A PNG picture of w x h pixels of one colour: signature, IHDR, one IDAT, IEND.
void writePng(const fs::path& path, int w, int h, Rgb c) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s.push_back(char((v >> (8 * k)) & 0xFF));
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    u32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    u32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  std::string header;
  u32(header, uint32_t(w));
  u32(header, uint32_t(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, plain
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter on the row
    for (int x = 0; x < w; ++x) raw += {char(c.r), char(c.g), char(c.b)};
  }
  uLongf n = compressBound(uLong(raw.size()));
  std::string packed(n, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  packed.resize(n);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
}

bool tealish(const uint8_t* p) { return p[0] < 80 && p[1] > 60 && p[2] > 60; }
bool redOrYellow(const uint8_t* p) { return p[0] > 150 && p[2] < 110; }

// How many pixels of the window's picture within (x0, y0)-(x1, y1) pass the test.
int count(ProgramUnderTest& p, int x0, int y0, int x1, int y1, bool (*test)(const uint8_t*)) {
  int w = 0, h = 0, n = 0;
  std::vector<uint8_t> rgb;
  if (!p.picture(w, h, rgb)) return -1;
  for (int y = y0; y < y1 && y < h; ++y)
    for (int x = x0; x < x1 && x < w; ++x) n += test(&rgb[(size_t(y) * w + x) * 3]) ? 1 : 0;
  return n;
}

// Polls until the count in a region passes a bound.
int waitForCount(ProgramUnderTest& p, int x0, int y0, int x1, int y1,
                 bool (*test)(const uint8_t*), int atLeast) {
  int n = 0;
  for (int t = 0; t < kWaitMs; t += 100) {
    if ((n = count(p, x0, y0, x1, y1, test)) >= atLeast) return n;
    pause(100);
  }
  return n;
}

bool waitForFile(const fs::path& f) {
  for (int t = 0; t < kWaitMs; t += 50) {
    if (fs::exists(f) && fs::file_size(f) > 0) return true;
    pause(50);
  }
  return false;
}

}  // namespace

TEST(MeshGroupJourney, AMeshLibraryIsMadeAndSaved) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();
  const fs::path docs = fs::path(p.home) / "Documents";
  writePng(docs / "teal.png", 16, 16, kTeal);

  // "New Mesh Group": the "Mesh Group Properties" window (50, 60)-(950, 690).
  person.menu(0, 3);
  EXPECT_PIXEL(p, 100, 67, kTitleActive, "Mesh Group Properties");
  person.click(150, 112);  // the name field
  person.type("Lab Kit");

  // "Add Texture", the picture in "Load File" (200, 150), "Load".
  person.click(130, 227);
  EXPECT_PIXEL(p, 210, 156, kTitleActive, "Load File");
  person.click(300, 150 + 15 + 50 + 8 + 15);  // the second entry, after ".."
  person.click(400, 150 + 15 + 385);
  EXPECT_PIXEL(p, 137, 212, kTeal, "the picture in the texture grid");

  // "Mesh": a new mesh with the texture, a cube and a cylinder.
  person.click(24 * 1 + 17, 33);
  person.click(200, 130);                // ADD
  person.click(60, 170 + 15 + 45 + 8);   // the texture list's entry
  person.click(205, 422);                // + CUBE
  person.click(205, 462);                // + CYLINDER
  // The camera starts far enough off for the largest mesh; "Fit View" (F8) brings it to this one.
  ASSERT_GT(waitForCount(p, 300, 250, 700, 500, tealish, 1000), 1000)
      << "the cube and the cylinder in the view";
  const int small = count(p, 300, 250, 700, 500, tealish);
  person.key("F8");
  ASSERT_GT(waitForCount(p, 300, 250, 700, 500, tealish, 2 * small), 2 * small)
      << "framed by Fit View";
  const int above = count(p, 300, 60, 715, 230, tealish);

  // The cylinder's parameter window; its height position raised to 0.5, "Apply Changes".
  // It opens behind the mesh window, which keeps the keys for the part list.
  person.click(40, 170 + 15 + 230 + 8 + 15);
  EXPECT_PIXEL(p, 760, 67, kTitleInactive, "the cylinder's Element window");
  person.click(870, 102);
  person.key("End");
  person.key("BackSpace");
  person.type("0.5");
  person.click(870, 612);
  const int raised = waitForCount(p, 300, 60, 715, 230, tealish, above + 3000);
  EXPECT_GT(raised, above + 3000) << "the cylinder rises above the cube";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_meshgroup_parts.png");

  // "Hooks": a press on the cube's front face puts a hook marker there.
  person.click(24 * 3 + 17, 33);
  pause(300);
  const int before = count(p, 460, 410, 481, 431, redOrYellow);
  person.click(470, 420);
  EXPECT_GT(waitForCount(p, 460, 410, 481, 431, redOrYellow, before + 10), before + 10)
      << "the hook marker";
  person.click(470, 420);  // the marker itself: its hook window
  EXPECT_PIXEL(p, 760, 67, kTitleActive, "the Hook 0 window");
  if (HasFailure()) p.savePng("/tmp/qv_e2e_meshgroup_hook.png");

  // "Save": never saved, so "Save File" (200, 140) asks for the name.
  person.menu(0, 5);
  EXPECT_PIXEL(p, 210, 146, kTitleActive, "Save File");
  person.click(400, 537);
  person.type("labkit");
  person.click(400, 140 + 15 + 410);
  const fs::path saved = docs / "labkit.m2m";
  ASSERT_TRUE(waitForFile(saved)) << p.log();
  pause(300);  // written through a temporary file and renamed: whole once it is there

  std::ifstream f(saved, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}}, again;
  MeshGroup g;
  ASSERT_TRUE(readMeshGroup(bytes.data(), bytes.size(), g));
  ASSERT_TRUE(writeMeshGroup(g, again));
  EXPECT_EQ(again, bytes) << "read back byte for byte";
  EXPECT_STREQ(g.name, "Lab Kit");
  ASSERT_EQ(g.textureCount, 1);
  EXPECT_STREQ(g.textureNames[0], "TEXTURE");
  EXPECT_EQ(g.textures[0].width, 16u);
  EXPECT_EQ(g.textures[0].pixels[1], 160);  // B, G, R, A of the first pixel
  ASSERT_EQ(g.meshCount, 1);
  const Mesh& m = *g.meshes[0];
  EXPECT_EQ(m.textureIndex, 0);
  ASSERT_EQ(m.partCount, 2);
  EXPECT_EQ(m.parts[0]->kind, PK_CUBE);
  EXPECT_EQ(m.parts[1]->kind, PK_CYLINDER);
  EXPECT_STREQ(payloadAs<EditFieldData>(m.parts[1]->params.widget(11))->text, "0.5");
  ASSERT_EQ(m.hookCount, 1);
  EXPECT_NEAR(m.hooks[0].z, -0.25f, 0.01f) << "on the cube's front face";

  // "Quit", "OK": the program ends normally.
  person.menu(0, 7);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window");
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(5000), 0) << p.log();
}
