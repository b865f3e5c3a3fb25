// The export into a directory: which files, with what in them, replacing an earlier export,
// and every failure reported (a full disk included) without leaving a half-written file.
#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <random>

#include <gtest/gtest.h>

#include "webgl/export.h"
#include "webgl/image_data.h"
#include "meshgroup/texture_codec.h"
#include "webgl_env.h"

namespace fs = std::filesystem;

namespace {

// Two by two pixels of one colour, stored blue first: solid(10, 200, 30) gives the bytes 30, 200,
// 10, 255 four times, 16 in all. The format stays at the record's default.
TextureRecord solid(uint8_t r, uint8_t g, uint8_t b) {
  TextureRecord t;
  t.width = 2;
  t.height = 2;
  for (int i = 0; i < 4; ++i) t.pixels.insert(t.pixels.end(), {b, g, r, 255});
  return t;
}

// Pixels no compressor can shrink much: a PNG of about w * w * 4 bytes.
TextureRecord noise(uint32_t w) {
  TextureRecord t;
  t.width = t.height = w;
  // The fixed seed gives the same bytes on every run, so whether the image exceeds a size limit
  // does not vary.
  std::mt19937 rng(7);
  t.pixels.resize(size_t(w) * w * 4);
  for (uint8_t& p : t.pixels) p = uint8_t(rng());
  return t;
}

// One triangle, plus textures that differ in their red value, so images swapped within a library
// would show. The steps of 20 reach 240 at 13 textures; a 14th would wrap round to 4.
WebGlLibrary library(int textures) {
  WebGlLibrary lib;
  WebGlMesh m;
  // Eight floats to a vertex: position, normal, then texture coordinates.
  m.vertices = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  m.indices = {0, 1, 2};
  lib.meshes.push_back(m);
  for (int t = 0; t < textures; ++t) lib.textures.push_back(solid(uint8_t(t * 20), 0, 0));
  return lib;
}

// Global library with 13 textures, SNMP with 1, three diagram libraries, the last with 8.
WebGlLibraries someLibraries() {
  WebGlLibraries libs;
  libs.global = library(13);
  libs.snmp = library(1);
  libs.diagram.push_back(library(1));
  libs.diagram.push_back(library(2));
  libs.diagram.push_back(library(8));
  // The loop in library() would have made this red 140, the same as texture 7 of the global
  // library. A colour of its own ties the file img_002_007.png to this very texture.
  libs.diagram[2].textures[7] = solid(10, 200, 30);
  return libs;
}

WebGlPageFiles pageFiles() {
  WebGlPageFiles page;
  const char* data = std::getenv("QV_DATA_DIR");
  // The null test comes first, so an unset variable fails the expectation without reaching the
  // loader. EXPECT is used because ASSERT cannot return from a function that has a result; the
  // caller goes on with whatever was loaded.
  EXPECT_TRUE(data && loadWebGlPageFiles(data, page)) << "page files of the installation data";
  return page;
}

// Built with no scene link (nullptr), so no engine is needed. The first box takes mesh 0 of
// library 2 and carries the name; the second carries a text of two lines.
std::unique_ptr<Diagram> someDiagram(const char* name) {
  auto d = createDiagram();
  const int32_t a = addBox(*d, {1, 0, 1}, {}, {1, 1, 1}, {200, 10, 10}, makeMeshRef(2, 0));
  const int32_t b = addBox(*d, {-2, 0, 3});
  setElementName(*d, nullptr, a, name);
  setElementText(*d, nullptr, b, "two\nlines", {0, 1, 0}, {});
  const int32_t grey[3] = {90, 90, 90};
  newConnector(*d, nullptr, kConnectorArrow, a, -1, b, -1, nullptr, 0, grey, 0.5f);
  return d;
}

// Every file below dir (relative name → content).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      files[fs::relative(e.path(), dir).string()] = readFileText(e.path().string());
  return files;
}

// Collects six bits per character and emits a byte once eight are there. For "TW", 19 and 22 make
// 1238 in 12 bits; shifted right by 4 that is 77, 'M'. The first character outside the alphabet,
// such as the '=' padding, ends the decoding, and leftover bits are dropped.
std::vector<uint8_t> base64Decode(const std::string& s) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else break;
    acc = acc << 6 | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The cast keeps the low eight bits, so bytes already emitted may stay in acc and drift out
      // at the top.
      out.push_back(uint8_t(acc >> bits));
    }
  }
  return out;
}

TEST(WebGlExport, WritesThePageScriptsAndImages) {
  ScratchDir dir;
  const std::string d = dir.str("page");  // made by the export
  const WebGlPageFiles page = pageFiles();
  const WebGlLibraries libs = someLibraries();
  auto diagram = someDiagram("Router 1");
  ASSERT_TRUE(exportWebGL(*diagram, libs, d, page));

  std::map<std::string, std::string> files = snapshot(d);
  std::vector<std::string> expected = {"index.html", "glMatrix-0.9.5.min.js", "webgl.js",
                                       "meshgroups.js", "images.js", "img/fontwebgl.png",
                                       "img/quorvandel.png", "img/simg_000.png",
                                       "img/img_000_000.png", "img/img_001_000.png",
                                       "img/img_001_001.png"};
  for (int t = 0; t < 13; ++t) expected.push_back(imageFileName("gimg", t));
  for (int t = 0; t < 8; ++t) expected.push_back(imageFileName(diagramImagePrefix(2), t));
  for (const std::string& name : expected) EXPECT_EQ(files.count(name), 1u) << name;
  // With 11 fixed names, 13 global images and 8 of library 2, this is 32. It has to come before
  // the files[...] lookups below, since operator[] adds an empty entry for a name that is absent.
  EXPECT_EQ(files.size(), expected.size()) << "no temporary or other files are left";

  EXPECT_EQ(files["index.html"], page.indexHtml);
  EXPECT_EQ(files["glMatrix-0.9.5.min.js"], page.glMatrix);
  EXPECT_EQ(files["webgl.js"], webglScript(*diagram, libs, page));
  EXPECT_EQ(files["meshgroups.js"], meshGroupsScript(libs, page));
  EXPECT_EQ(files["img/fontwebgl.png"], std::string(page.fontAtlas.begin(), page.fontAtlas.end()));
  EXPECT_EQ(files["img/quorvandel.png"],
            std::string(page.fallbackImage.begin(), page.fallbackImage.end()));
  std::vector<uint8_t> png;
  ASSERT_TRUE(encodeTexturePng(libs.diagram[2].textures[7], png));
  EXPECT_EQ(files["img/img_002_007.png"], std::string(png.begin(), png.end()));
  // The page loads the image script before the libraries and the diagram.
  const std::string& html = files["index.html"];
  const size_t gm = html.find("src=\"glMatrix-0.9.5.min.js\""), im = html.find("src=\"images.js\""),
               mg = html.find("src=\"meshgroups.js\""), wg = html.find("src=\"webgl.js\"");
  // Checking the last position is enough: npos is the largest size_t, so if any of the others were
  // not found, the strict ordering below would fail.
  ASSERT_NE(wg, std::string::npos);
  EXPECT_TRUE(gm < im && im < mg && mg < wg);
  EXPECT_NE(html.find("<title>Quorvandel Diagram</title>"), std::string::npos);
  EXPECT_NE(html.find("onload=\"webGLStart()\""), std::string::npos);
}

// A texture's PNG is made once and kept while its library stays loaded: exporting the same
// libraries again writes the same pictures (the very PNG kept from the first time), while a
// library loaded anew with other pixels in the same place, and a record whose pixels were
// changed (its stream let go), get their new pictures, each texture its own.
TEST(WebGlExport, KeptPicturesFollowTheirLibraries) {
  const WebGlPageFiles page = pageFiles();
  auto diagram = someDiagram("x");
  auto packed = [](TextureRecord t) {
    EXPECT_TRUE(packTextureRecord(t));
    return t;
  };
  WebGlLibraries libs = someLibraries();
  libs.diagram[0].textures[0] = packed(solid(250, 0, 0));
  libs.diagram[1].textures[0] = packed(solid(250, 0, 0));  // same pixels, another library
  libs.diagram[1].textures[1] = packed(solid(0, 250, 0));
  auto png = [](const TextureRecord& t) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encodeTexturePng(t, bytes));
    return std::string(bytes.begin(), bytes.end());
  };
  ScratchDir dir;
  ASSERT_TRUE(exportWebGL(*diagram, libs, dir.str(), page));
  const std::string red = png(solid(250, 0, 0));
  EXPECT_EQ(readFileText(dir.str("img/img_000_000.png")), red);
  EXPECT_EQ(readFileText(dir.str("img/img_001_001.png")), png(solid(0, 250, 0)));
  const auto kept = texturePng(libs.diagram[0].textures[0]);
  ASSERT_TRUE(kept);
  EXPECT_EQ(texturePng(WebGlLibraries(libs).diagram[0].textures[0]), kept) << "made again";
  EXPECT_EQ(std::string(kept->begin(), kept->end()), red);

  // Library 0 loaded anew, blue where it was red; library 1's second texture changed in place.
  libs.diagram[0].textures[0] = packed(solid(0, 0, 250));
  libs.diagram[1].textures[1].pixels[0] = 77;
  libs.diagram[1].textures[1].packed.reset();
  ASSERT_TRUE(exportWebGL(*diagram, libs, dir.str(), page));
  EXPECT_EQ(readFileText(dir.str("img/img_000_000.png")), png(solid(0, 0, 250)));
  EXPECT_EQ(readFileText(dir.str("img/img_001_000.png")), red);
  EXPECT_EQ(readFileText(dir.str("img/img_001_001.png")), png(libs.diagram[1].textures[1]));
  EXPECT_NE(readFileText(dir.str("img/img_001_001.png")), png(solid(0, 250, 0)));
}

TEST(WebGlExport, ImageScriptHoldsEveryImageAsItsFile) {
  ScratchDir dir;
  const WebGlPageFiles page = pageFiles();
  auto diagram = someDiagram("x");
  ASSERT_TRUE(exportWebGL(*diagram, someLibraries(), dir.str(), page));
  const std::string images = readFileText(dir.str("images.js"));
  const std::string head = "qvImages[\"", mid = "\"] = \"data:image/png;base64,";
  // Counted because the loop alone would also pass on a script with no images in it.
  size_t count = 0;
  for (size_t at = images.find(head); at != std::string::npos; at = images.find(head, at + 1)) {
    const size_t nameEnd = images.find(mid, at);
    ASSERT_NE(nameEnd, std::string::npos);
    const std::string name = images.substr(at + head.size(), nameEnd - at - head.size());
    const size_t dataAt = nameEnd + mid.size();
    const std::vector<uint8_t> bytes =
        base64Decode(images.substr(dataAt, images.find('"', dataAt) - dataAt));
    // The key in the script is the path relative to the page, so it also names the file to compare
    // with.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readFileText(dir.str(name))) << name;
    ++count;
  }
  // Global, SNMP, the three diagram libraries, then the font atlas and the fallback image: 27.
  EXPECT_EQ(count, 13u + 1 + 1 + 2 + 8 + 2);
}

TEST(WebGlExport, EveryScriptParses) {
  ScratchDir dir;
  auto diagram = someDiagram("Name \"with\" </script> 'quotes'");
  ASSERT_TRUE(exportWebGL(*diagram, someLibraries(), dir.str("page"), pageFiles()));
  std::string out;
  EXPECT_TRUE(scriptsParse({dir.str("page/glMatrix-0.9.5.min.js"), dir.str("page/images.js"),
                            dir.str("page/meshgroups.js"), dir.str("page/webgl.js")},
                           out, dir.str()))
      << out;
}

TEST(WebGlExport, ReplacesTheFilesOfAnEarlierExport) {
  ScratchDir dir;
  fs::create_directories(dir.path / "img");
  for (const char* name : {"index.html", "webgl.js", "meshgroups.js", "img/gimg_000.png"})
    writeFileText(dir.str(name), "old");
  writeFileText(dir.str("notes.txt"), "the user's own file");
  const WebGlPageFiles page = pageFiles();
  auto diagram = someDiagram("new");
  const WebGlLibraries libs = someLibraries();
  ASSERT_TRUE(exportWebGL(*diagram, libs, dir.str(), page));
  EXPECT_EQ(readFileText(dir.str("index.html")), page.indexHtml);
  EXPECT_EQ(readFileText(dir.str("webgl.js")), webglScript(*diagram, libs, page));
  EXPECT_NE(readFileText(dir.str("img/gimg_000.png")), "old");
  EXPECT_EQ(readFileText(dir.str("notes.txt")), "the user's own file");
}

TEST(WebGlExport, RefusesWhatCannotBeWritten) {
  const WebGlPageFiles page = pageFiles();
  auto diagram = someDiagram("x");
  {
    ScratchDir dir;
    writeFileText(dir.str("file"), "a file, not a directory");
    EXPECT_FALSE(exportWebGL(*diagram, someLibraries(), dir.str("file"), page));
    EXPECT_FALSE(exportWebGL(*diagram, someLibraries(), dir.str("missing/parent"), page));
    EXPECT_FALSE(exportWebGL(*diagram, someLibraries(), "", page));
  }
  {
    ScratchDir dir;  // "img" taken by a file: what was written before it stays, but no page
    writeFileText(dir.str("img"), "x");
    EXPECT_FALSE(exportWebGL(*diagram, someLibraries(), dir.str(), page));
    EXPECT_EQ(readFileText(dir.str("webgl.js")), webglScript(*diagram, someLibraries(), page));
    EXPECT_FALSE(fs::exists(dir.path / "index.html")) << "a failed export looks like a page";
  }
  {
    ScratchDir dir;  // a texture that has no PNG form
    WebGlLibraries libs = someLibraries();
    libs.diagram[1].textures[1].format = TF_R32F;
    EXPECT_FALSE(exportWebGL(*diagram, libs, dir.str("page"), page));
    EXPECT_TRUE(fs::is_directory(dir.path / "page"));
    EXPECT_FALSE(fs::exists(dir.path / "page" / "index.html"))
        << "a failed export looks like a page";
  }
  {
    ScratchDir dir;  // a file of the export taken by a directory
    fs::create_directories(dir.path / "webgl.js");
    EXPECT_FALSE(exportWebGL(*diagram, someLibraries(), dir.str(), page));
  }
  WebGlPageFiles missing;
  EXPECT_FALSE(loadWebGlPageFiles("/nonexistent/quorvandel", missing));
}

// The process may write files of at most `bytes` while it lives; writing past that fails as on
// a full disk (EFBIG instead of ENOSPC, the same short write).
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, so this
    // must be in place before the limit is lowered.
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    // Only the soft limit goes down. An unprivileged process could not raise a lowered hard limit
    // again, and the destructor has to restore it.
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    // The limit goes back up first; with the old handler restored earlier, a write in between
    // could still raise the signal.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
};

TEST(WebGlExport, AFullDiskIsAnErrorAndLeavesEveryFileWhole) {
  const WebGlPageFiles page = pageFiles();
  // Limits that stop the export at the page (1 KiB), at the matrix library (8 KiB), at the
  // big texture (64 KiB); the whole export is far larger.
  for (rlim_t limit : {rlim_t(1024), rlim_t(8192), rlim_t(65536)}) {
    ScratchDir dir;
    auto before = someDiagram("before");
    WebGlLibraries libs = someLibraries();
    ASSERT_TRUE(exportWebGL(*before, libs, dir.str(), page));
    const auto earlier = snapshot(dir.path);

    auto after = someDiagram("after");
    // 256 * 256 * 4 is 262144 bytes of noise, well above even the largest limit. The number of
    // textures is unchanged, so both exports use the same file names.
    libs.snmp.textures[0] = noise(256);
    bool ok;
    {
      // The limit holds for the whole process, so its scope covers the export alone; reading back
      // and reporting happen after it is lifted.
      FileSizeLimit full(limit);
      ok = exportWebGL(*after, libs, dir.str(), page);
    }
    EXPECT_FALSE(ok) << limit;
    // Each file is the earlier one or the whole new one; nothing else is left behind.
    const auto now = snapshot(dir.path);
    // Equal counts, with each present name also found in the earlier set, mean that no file was
    // lost and no temporary one added.
    EXPECT_EQ(now.size(), earlier.size()) << limit;
    for (const auto& [name, content] : now) {
      ASSERT_EQ(earlier.count(name), 1u) << name;
      if (content != earlier.at(name)) {
        // The changed element name makes this script differ from the earlier one, so if it was
        // replaced it must be the complete new text, not a cut-off part.
        if (name == "webgl.js") EXPECT_EQ(content, webglScript(*after, libs, page));
        else EXPECT_NE(name, "img/simg_000.png") << "the big texture cannot have been written";
      }
    }
  }
}

}  // namespace
