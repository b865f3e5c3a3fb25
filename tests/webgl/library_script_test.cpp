// The library part of "meshgroups.js", the image names, and the PNG and data-URL forms of the
// textures.
#include <png.h>

#include <gtest/gtest.h>

#include "webgl/image_data.h"
#include "webgl/library_script.h"
#include "webgl/webgl_glyphs.h"

namespace {

WebGlLibrary twoMeshes() {
  WebGlLibrary lib;
  WebGlMesh a;
  a.vertices = {0, 1, 2, 0, 1, 0, 0.5f, 0.25f, -1, -2, -3, 1, 0, 0, 1, 1};
  a.indices = {0, 1, 1};
  a.textureIndex = 1;
  lib.meshes.push_back(a);
  lib.meshes.emplace_back();  // an entry without geometry
  lib.textures.resize(2);
  return lib;
}

TEST(WebGlLibraryScript, OneBlock) {
  std::string s;
  appendLibraryBlock(s, twoMeshes(), "meshV[3]", "meshI[3]");
  EXPECT_EQ(s,
            "meshV[3] = new Array();\nmeshI[3] = new Array();\n"
            "meshI[3].nMeshes = 2;\nmeshI[3].nTextures = 2;\n"
            "meshV[3][0]=[\t0.000000,1.000000,2.000000,0.000000,1.000000,0.000000,0.500000,"
            "0.250000,\t-1.000000,-2.000000,-3.000000,1.000000,0.000000,0.000000,1.000000,"
            "1.000000,];\n"
            "meshI[3][0] = [0,1,1,];\nmeshI[3][0].numIndex = 3;\nmeshI[3][0].imgid = 1;\n"
            "meshV[3][1]=[];\nmeshI[3][1] = [];\nmeshI[3][1].numIndex = 0;\n"
            "meshI[3][1].imgid = 0;\n");
}

TEST(WebGlLibraryScript, LibrariesInOrderThenTheFontTable) {
  WebGlLibraries libs;
  libs.global = twoMeshes();
  libs.diagram.resize(2);
  std::string s;
  appendLibraryArrays(s, libs);
  const size_t global = s.find("meshGlobalV = new Array();\nmeshGlobalI = new Array();\n"
                               "meshGlobalI.nMeshes = 2;");
  const size_t snmp = s.find("meshSNMPV = new Array();\nmeshSNMPI = new Array();\n"
                             "meshSNMPI.nMeshes = 0;\nmeshSNMPI.nTextures = 0;\n");
  const size_t header = s.find("var meshV = new Array();\nvar meshI = new Array();\n"
                               "meshI.numMeshgroups = 2;\n");
  const size_t second = s.find("meshV[1] = new Array();\nmeshI[1] = new Array();\n");
  const size_t font = s.find("var f=[];f[32]=[");
  ASSERT_NE(global, std::string::npos);
  ASSERT_NE(snmp, std::string::npos);
  ASSERT_NE(header, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(font, std::string::npos);
  EXPECT_LT(global, snmp);
  EXPECT_LT(snmp, header);
  EXPECT_LT(header, second);
  EXPECT_LT(second, font);
  // The table is the atlas's: one entry per code 32..255, as generated with it.
  const WebGlGlyph& g = kWebGlGlyphs['A' - 32];
  const std::string a = "f[65]=[" + std::to_string(g.x1) + "," + std::to_string(g.y1) + "," +
                        std::to_string(g.x2) + "," + std::to_string(g.y2) + "];";
  EXPECT_NE(s.find(a), std::string::npos);
  EXPECT_NE(s.find("f[255]=["), std::string::npos);
  EXPECT_EQ(s.find("f[256]"), std::string::npos);
  EXPECT_EQ(s.back(), '\n');
}

TEST(WebGlLibraryScript, ImageNames) {
  EXPECT_EQ(imageFileName(diagramImagePrefix(2), 7), "img/img_002_007.png");
  EXPECT_EQ(imageFileName("gimg", 12), "img/gimg_012.png");
  EXPECT_EQ(imageFileName("simg", 0), "img/simg_000.png");
  EXPECT_EQ(imageFileName(diagramImagePrefix(1234), 255), "img/img_1234_255.png");
}

bool decodePng(const std::vector<uint8_t>& png, uint32_t& w, uint32_t& h,
               std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  w = image.width;
  h = image.height;
  rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST(WebGlImages, TextureFormatsBecomeRgbaPngs) {
  struct Case {
    uint32_t format;
    std::vector<uint8_t> pixels;  // 2 x 1
    std::vector<uint8_t> rgba;
  } cases[] = {
      {TF_A8R8G8B8, {0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x80, 0xFF},
       {0x30, 0x20, 0x10, 0x40, 0x80, 0x00, 0xFF, 0xFF}},
      {TF_R8G8B8, {0x10, 0x20, 0x30, 0xFF, 0x00, 0x80}, {0x10, 0x20, 0x30, 255, 0xFF, 0, 0x80, 255}},
      // A1R5G5B5: 1 11111 00000 00000 (opaque red) and 0 00000 00000 11111 (clear blue).
      {TF_A1R5G5B5, {0x00, 0xFC, 0x1F, 0x00}, {255, 0, 0, 255, 0, 0, 255, 0}},
      // R5G6B5: 00000 111111 00000 (green), 11111 000000 11111 (magenta).
      {TF_R5G6B5, {0xE0, 0x07, 0x1F, 0xF8}, {0, 255, 0, 255, 255, 0, 255, 255}},
  };
  for (const Case& k : cases) {
    TextureRecord t;
    t.width = 2;
    t.height = 1;
    t.format = k.format;
    t.pixels = k.pixels;
    std::vector<uint8_t> png, rgba;
    ASSERT_TRUE(encodeTexturePng(t, png)) << k.format;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(decodePng(png, w, h, rgba));
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);
    EXPECT_EQ(rgba, k.rgba) << k.format;
  }
}

TEST(WebGlImages, RecordsThatCannotBecomePngsAreRefused) {
  TextureRecord floatTexture;
  floatTexture.width = floatTexture.height = 1;
  floatTexture.format = TF_R32F;
  floatTexture.pixels.resize(4);
  TextureRecord shortPixels;
  shortPixels.width = shortPixels.height = 2;
  shortPixels.pixels.resize(3);
  std::vector<uint8_t> png;
  EXPECT_FALSE(encodeTexturePng(floatTexture, png));
  EXPECT_FALSE(encodeTexturePng(shortPixels, png));
  EXPECT_FALSE(encodeTexturePng(TextureRecord{}, png));
}

TEST(WebGlImages, DataUrlsInBase64) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* tail;
  } cases[] = {{{}, ""},
               {{'M'}, "TQ=="},
               {{'M', 'a'}, "TWE="},
               {{'M', 'a', 'n'}, "TWFu"},
               {{0xFF, 0xFE, 0x00, 0x3E}, "//4APg=="}};
  for (const Case& k : cases)
    EXPECT_EQ(pngDataUrl(k.bytes), std::string("data:image/png;base64,") + k.tail);
}

}  // namespace
