// The library block of diagram files without the engine: a round trip of two libraries, the
// old entry form with its two skipped windows, a table of damaged blocks that must all be
// refused with nothing left behind, pictures and counts bounded by what the program writes,
// and packed textures bounded by the size of the block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_def_io.h"
#include "data/mesh_defaults.h"
#include "gui/window.h"
#include "gui/window_store.h"
#include "meshgroup/library_block.h"
#include "meshgroup/picture_record.h"
#include "meshgroup/texture_codec.h"

namespace {

TextureRecord picture(uint32_t w, uint32_t h, uint8_t seed) { return patternPicture(w, h, seed); }

StoredEntry entry(const char* name, int32_t meshType, int32_t vertices) {
  StoredEntry e;
  std::strcpy(e.name, name);
  StoredBuffer b;
  for (int32_t i = 0; i < vertices; ++i) {
    Vertex v;
    v.px = float(i);
    v.py = -0.5f * float(i);
    v.pz = 0.25f;
    v.nx = 1;
    v.color = 0xFF102030u + uint32_t(i);
    v.u = 0.5f;
    v.v = float(i) / 10;
    b.vertices.push_back(v);
  }
  for (int32_t i = 0; i + 2 < vertices; i += 3)
    b.indices.insert(b.indices.end(), {uint16_t(i), uint16_t(i + 2), uint16_t(i + 1)});
  e.buffers.push_back(b);
  e.textureIndex = 1;
  e.preview = picture(kPreviewSize, kPreviewSize, 9);
  const float bounds[6] = {-0.5f, 0, -0.25f, 0.5f, 1, 0.25f};
  std::memcpy(e.bounds, bounds, sizeof bounds);
  e.size[0] = 2;
  e.light = 0;
  e.hookCount = 2;
  e.hooks[1] = Hook{0.5f, 0.25f, -1};
  applyMeshTypeDefaults(meshType, e.defaultData, e.defaultRemote);
  return e;
}

std::vector<StoredLibrary> sample() {
  std::vector<StoredLibrary> libs(2);
  std::strcpy(libs[0].name, "Network");
  libs[0].entries.push_back(entry("Router", MT_L3_DEVICE, 6));
  libs[0].entries.push_back(entry("Desk", MT_FURNITURE, 3));
  libs[0].textures = {picture(2, 1, 1), picture(8, 2, 50)};
  std::strcpy(libs[1].name, "Racks");
  libs[1].entries.push_back(entry("Rack", MT_RACK, 9));
  libs[1].textures = {picture(1, 1, 3), picture(2, 2, 4)};
  return libs;
}

std::vector<uint8_t> write(const std::vector<StoredLibrary>& libs) {
  ByteWriter w;
  EXPECT_TRUE(writeLibraryBlock(w, libs));
  return w.buf;
}

bool read(const std::vector<uint8_t>& bytes, int32_t version, std::vector<StoredLibrary>& libs) {
  ByteReader r(bytes.data(), bytes.size());
  return readLibraryBlock(r, version, libs);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST(LibraryBlock, RoundTripKeepsEveryField) {
  std::vector<StoredLibrary> libs = sample();
  std::vector<uint8_t> bytes = write(libs);
  std::vector<StoredLibrary> back;
  ASSERT_TRUE(read(bytes, 205, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(back[0].name, "Network");
  ASSERT_EQ(back[0].entries.size(), 2u);
  const StoredEntry& r = back[0].entries[0];
  EXPECT_STREQ(r.name, "Router");
  ASSERT_EQ(r.buffers.size(), 1u);
  ASSERT_EQ(r.buffers[0].vertices.size(), 6u);
  EXPECT_EQ(r.buffers[0].vertices[5].color, 0xFF102035u);
  EXPECT_FLOAT_EQ(r.buffers[0].vertices[5].py, -2.5f);
  EXPECT_EQ(r.buffers[0].indices, libs[0].entries[0].buffers[0].indices);
  EXPECT_EQ(r.textureIndex, 1);
  EXPECT_EQ(r.preview.pixels, libs[0].entries[0].preview.pixels);
  EXPECT_FLOAT_EQ(r.bounds[2], -0.25f);
  EXPECT_FLOAT_EQ(r.size[0], 2);
  EXPECT_EQ(r.light, 0);
  EXPECT_EQ(r.hookCount, 2);
  EXPECT_FLOAT_EQ(r.hooks[1].z, -1);
  EXPECT_EQ(r.defaultData.count(), libs[0].entries[0].defaultData.count());
  EXPECT_GT(r.defaultRemote.count(), 0);
  EXPECT_EQ(back[1].textures[1].pixels, libs[1].textures[1].pixels);
  // Written again, byte for byte the same.
  EXPECT_EQ(write(back), bytes);

  // An empty list is just its count.
  EXPECT_EQ(write({}), std::vector<uint8_t>(4, 0));
  ASSERT_TRUE(read(std::vector<uint8_t>(4, 0), 205, back));
  EXPECT_TRUE(back.empty());
}

TEST(LibraryBlock, OldFilesSkipTwoWindowsPerEntryAndGetEmptyDefaults) {
  // Version 204: after the hooks, a flag and a window (present), then a flag 0 (absent).
  std::vector<StoredLibrary> libs = sample();
  libs.resize(1);
  libs[0].entries.resize(1);
  StoredEntry& e = libs[0].entries[0];
  GuiWindow w;
  w.create("Object Window", 1, 0, 0, 300, 200);
  w.addLabel(5, 10, 10, 100, 25, "Name");
  ByteWriter out;
  out.u32(1);
  out.text(libs[0].name, 128);
  out.i32(1);
  out.text(e.name, 128);
  out.u32(1);
  out.u32(uint32_t(e.buffers[0].vertices.size()));
  out.u32(uint32_t(e.buffers[0].indices.size()));
  for (const Vertex& v : e.buffers[0].vertices) out.bytes(&v, sizeof v);
  for (uint16_t i : e.buffers[0].indices) out.u16(i);
  out.i32(e.textureIndex);
  ASSERT_TRUE(writeTextureRecord(out, e.preview));
  for (float f : e.bounds) out.f32(f);
  for (float f : e.size) out.f32(f);
  out.u8(e.light);
  out.i32(e.hookCount);
  for (int32_t h = 0; h < e.hookCount; ++h) {
    out.f32(e.hooks[h].x);
    out.f32(e.hooks[h].y);
    out.f32(e.hooks[h].z);
  }
  out.u8(1);
  writeWindow(out, w);
  out.u8(0);
  out.i32(int32_t(libs[0].textures.size()));
  for (const TextureRecord& t : libs[0].textures) writeTextureRecord(out, t);

  std::vector<StoredLibrary> back;
  ASSERT_TRUE(read(out.buf, 204, back));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].entries.size(), 1u);
  EXPECT_EQ(back[0].entries[0].defaultData.count(), 0);
  EXPECT_EQ(back[0].entries[0].defaultRemote.count(), 0);
  EXPECT_EQ(back[0].entries[0].hookCount, 2);
  EXPECT_EQ(back[0].textures.size(), 2u);
  // The same bytes are not a version 205 block.
  EXPECT_FALSE(read(out.buf, 205, back));
  EXPECT_TRUE(back.empty());
  // Nor does the current form read as an old one.
  EXPECT_FALSE(read(write(sample()), 201, back));
}

TEST(LibraryBlock, DamagedBlocksAreRefusedAndLeaveNothing) {
  const std::vector<uint8_t> good = write(sample());
  // Places in the first entry of the first library.
  const size_t libCount = 0, entryCount = 132, entryName = 136, bufferCount = 264,
               vertexCount = 268, indexCount = 272, firstIndex = 276 + 6 * 36,
               textureIndex = firstIndex + 6 * 2, preview = textureIndex + 4;
  ByteWriter pw;
  writeTextureRecord(pw, sample()[0].entries[0].preview);
  const size_t hookCount = preview + pw.buf.size() + 24 + 12 + 1;
  auto at32 = [&good](size_t at) {
    return uint32_t(good[at]) | uint32_t(good[at + 1]) << 8 | uint32_t(good[at + 2]) << 16 |
           uint32_t(good[at + 3]) << 24;
  };
  // The places hold what the sample put there.
  ASSERT_EQ(at32(libCount), 2u);
  ASSERT_EQ(at32(entryCount), 2u);
  ASSERT_EQ(at32(bufferCount), 1u);
  ASSERT_EQ(at32(vertexCount), 6u);
  ASSERT_EQ(at32(indexCount), 6u);
  ASSERT_EQ(good[firstIndex + 2], 2);  // indices 0, 2, 1
  ASSERT_EQ(at32(textureIndex), 1u);
  ASSERT_EQ(at32(preview), uint32_t(kPreviewSize));
  ASSERT_EQ(at32(hookCount), 2u);

  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"library count beyond the input", libCount, 0xFFFFFFFFu},
      {"library count one too many", libCount, 3},
      {"negative entry count", entryCount, 0xFFFFFFFFu},
      {"entry count beyond the input", entryCount, 0x7FFFFFFFu},
      {"buffer count beyond the input", bufferCount, 0x40000000u},
      {"more vertices than 16-bit indices reach", vertexCount, 65537},
      {"vertex count beyond the input", vertexCount, 60000},
      {"index count not a multiple of three", indexCount, 5},
      {"index count beyond the input", indexCount, 0x7FFFFFF8u},
      {"index past its buffer's vertices", firstIndex, 6},
      {"texture index past the library's textures", textureIndex, 2},
      {"negative texture index", textureIndex, 0xFFFFFFFFu},
      {"preview of width 0", preview, 0},
      {"65 hooks", hookCount, 65},
      {"negative hook count", hookCount, 0xFFFFFFFFu},
  };
  std::vector<StoredLibrary> libs;
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.at == firstIndex) {
      bad[c.at] = uint8_t(c.value);  // a 16-bit field
      bad[c.at + 1] = 0;
    } else {
      put32(bad, c.at, c.value);
    }
    libs = sample();
    EXPECT_FALSE(read(bad, 205, libs)) << c.what;
    EXPECT_TRUE(libs.empty()) << c.what;
  }
  // A name without its terminating zero.
  std::vector<uint8_t> bad = good;
  std::memset(bad.data() + entryName, 'A', 128);
  EXPECT_FALSE(read(bad, 205, libs));
  // A damaged default data definition: its field count made huge.
  std::vector<StoredLibrary> one = sample();
  one.resize(1);
  one[0].entries.resize(1);
  one[0].entries[0].defaultRemote.defs.clear();
  bad = write(one);
  ByteWriter dataOnly;
  writeDataDef(dataOnly, one[0].entries[0].defaultData);
  ByteWriter texOnly;
  for (const TextureRecord& t : one[0].textures) writeTextureRecord(texOnly, t);
  // ... data definition, remote count (4), texture count (4), texture records.
  size_t dataAt = bad.size() - texOnly.buf.size() - 4 - 4 - dataOnly.buf.size();
  put32(bad, dataAt, 0x10000000u);
  EXPECT_FALSE(read(bad, 205, libs));
  EXPECT_TRUE(libs.empty());
  // Every truncation of a good block fails.
  for (size_t n = 0; n < good.size(); n += (n < 600 ? 1 : 97)) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_FALSE(read(cut, 205, libs)) << "cut at " << n;
    EXPECT_TRUE(libs.empty());
  }
}

TEST(LibraryBlock, WriterRefusesWhatItsReaderWould) {
  std::vector<StoredLibrary> libs = sample();
  libs[1].textures[0].pixels.pop_back();
  ByteWriter w;
  EXPECT_FALSE(writeLibraryBlock(w, libs));
  EXPECT_TRUE(w.buf.empty());
  libs = sample();
  libs[0].entries[1].hookCount = 65;
  EXPECT_FALSE(writeLibraryBlock(w, libs));
  EXPECT_TRUE(w.buf.empty());
}

// The fuzz seeds stay valid blocks (first byte: odd for the current form, even for the old).
TEST(LibraryBlock, FuzzSeedsAreValidBlocks) {
  const char* src = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  for (const char* name : {"current", "old"}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(std::string(src) + "/tests/meshgroup/library_block_corpus/" + name, bytes));
    ASSERT_FALSE(bytes.empty());
    std::vector<uint8_t> block(bytes.begin() + 1, bytes.end());
    std::vector<StoredLibrary> libs;
    EXPECT_TRUE(read(block, (bytes[0] & 1) ? 205 : 204, libs)) << name;
    ASSERT_EQ(libs.size(), 1u);
    EXPECT_EQ(libs[0].entries.size(), 1u);
  }
}

namespace {

// A raw texture record of w x h A8R8G8B8 pixels, written by hand: the writer takes no
// picture it would not read back.
std::vector<uint8_t> rawRecord(uint32_t w, uint32_t h) {
  ByteWriter out;
  out.u32(w);
  out.u32(h);
  out.u32(TF_A8R8G8B8);
  out.u32(w * h * 4);
  out.zeros(size_t(w) * h * 4);
  return out.buf;
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

void splice(std::vector<uint8_t>& b, size_t at, size_t length, const std::vector<uint8_t>& with) {
  b.erase(b.begin() + long(at), b.begin() + long(at + length));
  b.insert(b.begin() + long(at), with.begin(), with.end());
}

// One library "L" of `entries` entries without geometry and `textures` 1 x 1 textures. Its
// entry count lies at 132 and its entries from 136; without entries, the texture count lies
// at 136 and the textures from 140.
std::vector<StoredLibrary> plainLibrary(int entries, int textures) {
  std::vector<StoredLibrary> libs(1);
  std::strcpy(libs[0].name, "L");
  StoredEntry e;
  std::strcpy(e.name, "E");
  e.preview = picture(kPreviewSize, kPreviewSize, 1);
  libs[0].entries.assign(size_t(entries), e);
  libs[0].textures.assign(size_t(textures), picture(1, 1, 2));
  return libs;
}

// The block with one more copy of the `length` bytes at `at` inserted there and the count at
// countAt raised by one: a block one item over what its writer takes.
std::vector<uint8_t> oneMore(std::vector<uint8_t> b, size_t at, size_t length, size_t countAt) {
  std::vector<uint8_t> item(b.begin() + long(at), b.begin() + long(at + length));
  b.insert(b.begin() + long(at), item.begin(), item.end());
  put32(b, countAt, get32(b, countAt) + 1);
  return b;
}

}  // namespace

TEST(LibraryBlock, SizesAndCountsStayWithinWhatTheProgramWrites) {
  // Pictures: textures at most 4096 on a side, previews exactly the program's size. The
  // preview of the only entry starts after the count, the library's name and entry count, the
  // entry's name, its buffer count and texture index; the only texture ends the block.
  const std::vector<StoredLibrary> one = plainLibrary(1, 1);
  const std::vector<uint8_t> good = write(one);
  ByteWriter previewBytes, textureBytes;
  writeTextureRecord(previewBytes, one[0].entries[0].preview);
  writeTextureRecord(textureBytes, one[0].textures[0]);
  const size_t preview = 4 + 128 + 4 + 128 + 4 + 4;
  const size_t texture = good.size() - textureBytes.buf.size();
  ASSERT_EQ(get32(good, preview), uint32_t(kPreviewSize));
  struct Picture {
    const char* what;
    uint32_t previewW, previewH, textureW, textureH;
    bool reads;
  } pictures[] = {
      {"a texture 4096 wide", 64, 64, 4096, 1, true},
      {"a texture 4096 tall", 64, 64, 1, 4096, true},
      {"a texture 4097 wide", 64, 64, 4097, 1, false},
      {"a texture 4097 tall", 64, 64, 1, 4097, false},
      {"a texture 8192 x 8", 64, 64, 8192, 8, false},
      {"a preview 65 x 64", 65, 64, 1, 1, false},
      {"a preview 64 x 63", 64, 63, 1, 1, false},
      {"a preview 8192 x 8", 8192, 8, 1, 1, false},
  };
  for (const Picture& c : pictures) {
    std::vector<uint8_t> b = good;
    splice(b, texture, textureBytes.buf.size(), rawRecord(c.textureW, c.textureH));
    splice(b, preview, previewBytes.buf.size(), rawRecord(c.previewW, c.previewH));
    std::vector<StoredLibrary> libs;
    EXPECT_EQ(read(b, 205, libs), c.reads) << c.what;
    EXPECT_EQ(libs.empty(), !c.reads) << c.what;
  }

  // Counts: at most 256 libraries, and 256 entries and 256 textures in each. The writer takes
  // 256; one more is spliced in as a copy of the last.
  const std::vector<uint8_t> libraries = write(std::vector<StoredLibrary>(256));
  const std::vector<uint8_t> entries = write(plainLibrary(256, 1));
  const std::vector<uint8_t> textures = write(plainLibrary(0, 256));
  const size_t entryBytes = (entries.size() - 136 - 4 - textureBytes.buf.size()) / 256;
  struct Count {
    const char* what;
    std::vector<uint8_t> block;
    bool reads;
  } counts[] = {
      {"256 libraries", libraries, true},
      {"257 libraries", oneMore(libraries, libraries.size() - 136, 136, 0), false},
      {"256 entries", entries, true},
      {"257 entries", oneMore(entries, 136, entryBytes, 132), false},
      {"256 textures", textures, true},
      {"257 textures",
       oneMore(textures, textures.size() - textureBytes.buf.size(), textureBytes.buf.size(), 136),
       false},
  };
  for (const Count& c : counts) {
    std::vector<StoredLibrary> libs;
    EXPECT_EQ(read(c.block, 205, libs), c.reads) << c.what;
  }
  // And the writer refuses what its reader would.
  ByteWriter w;
  EXPECT_FALSE(writeLibraryBlock(w, std::vector<StoredLibrary>(257)));
  EXPECT_FALSE(writeLibraryBlock(w, plainLibrary(257, 1)));
  EXPECT_FALSE(writeLibraryBlock(w, plainLibrary(0, 257)));
  std::vector<StoredLibrary> odd = plainLibrary(1, 1);
  odd[0].entries[0].preview = picture(32, 32, 5);
  EXPECT_FALSE(writeLibraryBlock(w, odd));
  EXPECT_TRUE(w.buf.empty());
}

// Packed textures of one colour shrink about a thousand times; the block may make the reader
// unpack no more than 64 bytes for each of its own plus a fixed allowance of 128 MiB. Three
// textures of 4096 x 4096 (64 MiB each) in a block of some 200 KB ask for more than that.
TEST(LibraryBlock, TexturesMayNotUnpackToMoreThanTheBlockAccountsFor) {
  TextureRecord plain;
  plain.width = plain.height = kMaxTextureSide;
  plain.pixels.assign(size_t(kMaxTextureSide) * kMaxTextureSide * 4, 0);
  std::vector<StoredLibrary> libs = plainLibrary(0, 1);
  libs[0].textures[0] = std::move(plain);
  const std::vector<uint8_t> single = write(libs);
  libs.clear();
  const size_t record = single.size() - 140;
  ASSERT_LT(record, size_t(1) << 20);
  std::vector<StoredLibrary> back;
  ASSERT_TRUE(read(single, 205, back)) << "one such texture is a picture like any other";
  ASSERT_EQ(back[0].textures[0].pixels.size(), size_t(64) << 20);
  back.clear();
  const std::vector<uint8_t> three = oneMore(oneMore(single, 140, record, 136), 140, record, 136);
  ASSERT_EQ(three.size(), 140 + 3 * record);
  EXPECT_FALSE(read(three, 205, back));
  EXPECT_TRUE(back.empty());
}
