#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/atomic_save.h"
#include "common/byte_io.h"
#include "common/fixed_text.h"

TEST(FixedText, CopiesAreCutToTheBufferLessOne) {
  struct Case {
    const char* src;
    size_t cap;
    // The capacity counts the terminator: 5 keeps four letters of "hello", 1 leaves room for the
    // terminator alone, and a null source gives an empty string.
    const char* expect;
  } cases[] = {{"hello", 6, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""}, {nullptr, 4, ""}};
  for (const Case& c : cases) {
    char buf[16];
    // Filled with non-zero bytes so that a missing terminator shows up in the comparison.
    std::memset(buf, 'x', sizeof buf);
    copyFixed(buf, c.cap, c.src);
    EXPECT_STREQ(buf, c.expect) << c.src << " into " << c.cap;
  }
}

TEST(ByteIo, ValuesRoundTripLittleEndian) {
  ByteWriter w;
  w.u8(0xAB);
  w.u16(0x1234);
  w.i32(-2);
  w.f32(90.0f);
  w.text("abc", 8);
  ASSERT_EQ(w.buf.size(), 1u + 2 + 4 + 4 + 8);
  // Offset 1 follows the single u8, so the low byte of 0x1234 comes first.
  EXPECT_EQ(w.buf[1], 0x34);
  EXPECT_EQ(w.buf[2], 0x12);

  ByteReader r(w.buf.data(), w.buf.size());
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.f32(), 90.0f);
  char t[8];
  EXPECT_TRUE(r.text(t));
  EXPECT_STREQ(t, "abc");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteIo, ShortReadsFailAndStayFailed) {
  uint8_t three[3] = {1, 2, 3};
  ByteReader r(three, 3);
  // Four bytes are asked of three, so the result is zero and the rest becomes unreadable too.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0u);  // no partial reads after a failure
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteIo, UnterminatedTextFieldIsReported) {
  char field[4] = {'a', 'b', 'c', 'd'};
  ByteReader r(field, 4);
  char out[8];
  // The terminator must lie within the 4-byte field; spare room in the output does not help.
  EXPECT_FALSE(r.text(out, sizeof out, 4));
  EXPECT_STREQ(out, "");
}

TEST(ByteIo, AtomicWriteReplacesOrLeavesTheTarget) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_bio_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "f.bin").string();
  std::vector<uint8_t> a = {1, 2, 3}, back;
  ASSERT_TRUE(writeFileAtomic(path, a));
  ASSERT_TRUE(readWholeFile(path, back));
  EXPECT_EQ(back, a);
  // A target in a directory that does not exist is a reported failure, not a silent one.
  EXPECT_FALSE(writeFileAtomic((dir / "nope" / "f.bin").string(), a));
  // One entry means f.bin alone, with no temporary file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  // Written in pieces: the target changes only with the commit.
  {
    AtomicFileWriter w(path);
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(w.write("\x04\x05", 2));
    EXPECT_TRUE(w.write("\x06", 1));
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, a);
    EXPECT_TRUE(w.commit());
    EXPECT_FALSE(w.write("\x07", 1));  // nothing goes in after the commit
  }
  ASSERT_TRUE(readWholeFile(path, back));
  EXPECT_EQ(back, (std::vector<uint8_t>{4, 5, 6}));
  // Dropped without a commit: the old file stays and the temporary file goes.
  {
    AtomicFileWriter w(path);
    EXPECT_TRUE(w.write("\x08", 1));
  }
  ASSERT_TRUE(readWholeFile(path, back));
  EXPECT_EQ(back, (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// Opening a file to read: only a regular file is read, and nothing waits for a writer or a
// device. A reader that did wait is let go by opening the FIFO for writing, so the test ends.
TEST(ByteIo, OnlyRegularFilesAreReadAndNothingWaits) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_open_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "x.m2d").string(), plain = (dir / "plain.m2d").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(writeFileAtomic(plain, std::vector<uint8_t>{7, 8, 9}));
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {{fifo, false}, {dir.string(), false}, {"/dev/null", false},
               {(dir / "missing").string(), false}, {plain, true}};
  using Open = std::function<bool(const std::string&)>;
  const Open opens[] = {
      [](const std::string& p) {
        std::vector<uint8_t> b;
        return readWholeFile(p, b) && b.size() == 3;
      },
      [](const std::string& p) {
        FileBytes f;
        if (!f.open(p)) return false;
        ByteReader r = f.reader();
        return r.u8() == 7 && r.u16() == (9 << 8 | 8) && r.remaining() == 0;
      },
  };
  for (const Open& open : opens) {
    for (const Case& c : cases) {
      std::promise<bool> result;
      std::future<bool> done = result.get_future();
      std::thread t([&] { result.set_value(open(c.path)); });
      const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      if (!returned) {
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
      }
      t.join();
      EXPECT_TRUE(returned) << c.path << " kept the reader waiting";
      EXPECT_EQ(done.get(), c.opens) << c.path;
    }
  }
  std::filesystem::remove_all(dir);
}

// A file is read through a window that moves along with the reader: reads that cross its
// edges, skips past it, a look at more bytes than it holds and reads after a skip back to its
// start all give the bytes the file holds, as a reader of the same bytes in memory gives them;
// a file that has become shorter fails the read that reaches past its new end.
TEST(ByteIo, AFileReadThroughItsWindowGivesItsBytes) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_window_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "big.bin").string();
  std::vector<uint8_t> bytes(size_t(3) << 20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 2654435761u) >> 13);
  ASSERT_TRUE(writeFileAtomic(path, bytes));

  struct Step {
    enum Kind { kNumber, kBytes, kSkip, kPeek } kind;
    size_t n;
  };
  const Step steps[] = {
      {Step::kNumber, 4},         {Step::kBytes, 1000},       {Step::kSkip, 261000},
      {Step::kNumber, 8},         {Step::kBytes, 5},          {Step::kPeek, 700000},
      {Step::kBytes, 700000},     {Step::kSkip, 900000},      {Step::kBytes, 262144},
      {Step::kNumber, 2},         {Step::kPeek, 3},           {Step::kBytes, 300000},
      {Step::kSkip, 1},           {Step::kNumber, 4},
  };
  FileBytes file;
  ASSERT_TRUE(file.open(path));
  ByteReader r = file.reader();
  ByteReader m(bytes.data(), bytes.size());
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(i);
    switch (s.kind) {
      case Step::kNumber:
        if (s.n == 2) {
          EXPECT_EQ(r.u16(), m.u16());
        } else if (s.n == 4) {
          EXPECT_EQ(r.u32(), m.u32());
        } else if (s.n == 8) {
          EXPECT_EQ(r.u64(), m.u64());
        }
        break;
      case Step::kBytes: {
        std::vector<uint8_t> a(s.n), b(s.n);
        ASSERT_TRUE(r.bytes(a.data(), s.n));
        ASSERT_TRUE(m.bytes(b.data(), s.n));
        EXPECT_EQ(a, b);
        break;
      }
      case Step::kSkip:
        ASSERT_TRUE(r.skip(s.n));
        ASSERT_TRUE(m.skip(s.n));
        break;
      case Step::kPeek: {
        const uint8_t* a = r.peek(s.n);
        const uint8_t* b = m.peek(s.n);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(std::memcmp(a, b, s.n), 0);
        break;
      }
    }
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.pos, m.pos);
  }
  EXPECT_EQ(r.remaining(), m.remaining());

  // The file shrinks under a reader: what it still holds reads, the rest fails.
  FileBytes shrinking;
  ASSERT_TRUE(shrinking.open(path));
  ByteReader s = shrinking.reader();
  EXPECT_EQ(s.u8(), bytes[0]);
  ASSERT_EQ(truncate(path.c_str(), off_t(1) << 20), 0);
  ASSERT_TRUE(s.skip((size_t(1) << 20) - 100));
  std::vector<uint8_t> tail(100);
  EXPECT_TRUE(s.bytes(tail.data(), 99));
  EXPECT_EQ(tail[0], bytes[(size_t(1) << 20) - 99]);
  EXPECT_FALSE(s.bytes(tail.data(), 2));
  EXPECT_FALSE(s.ok());
  std::filesystem::remove_all(dir);
}

// Files of a set take their places together at the commit, each as a save would (through a
// link to the file it names, keeping the mode of the file it replaces); before it, and when the
// set is dropped without one, the targets are as they were and no temporary file stays. After
// a file that could not be written, neither it nor any later one takes its place.
TEST(ByteIo, AFileSetTakesItsPlacesTogether) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv_set_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto text = [](const fs::path& p) {
    std::vector<uint8_t> b;
    return readWholeFile(p.string(), b) ? std::string(b.begin(), b.end()) : "<none>";
  };
  auto put = [](const fs::path& p, const std::string& s) {
    ASSERT_TRUE(writeFileAtomic(p.string(), s.data(), s.size()));
  };
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += isSaveTemporaryName(e.path().filename().c_str());
    return n;
  };
  put(dir / "a", "old a");
  ASSERT_EQ(chmod((dir / "a").c_str(), 0640), 0);
  put(dir / "c", "old c");
  fs::create_symlink("c", dir / "b");
  {
    AtomicFileSet set;
    ASSERT_TRUE(set.add((dir / "a").string(), "new a", 5));
    ASSERT_TRUE(set.add((dir / "b").string(), "new b", 5));
    EXPECT_EQ(text(dir / "a"), "old a");
    EXPECT_EQ(text(dir / "c"), "old c");
    EXPECT_EQ(temporaries(), 2);
    ASSERT_TRUE(set.commit());
  }
  EXPECT_EQ(text(dir / "a"), "new a");
  EXPECT_EQ(fs::status(dir / "a").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(dir / "b"));
  EXPECT_EQ(text(dir / "c"), "new b");
  EXPECT_EQ(temporaries(), 0);
  {
    AtomicFileSet set;
    ASSERT_TRUE(set.add((dir / "x").string(), "x", 1));
    EXPECT_FALSE(set.add((dir / "missing" / "y").string(), "y", 1));
    EXPECT_FALSE(set.add((dir / "z").string(), "z", 1));
    EXPECT_FALSE(set.commit());
  }
  EXPECT_EQ(text(dir / "x"), "x");
  EXPECT_FALSE(fs::exists(dir / "z"));
  {
    AtomicFileSet set;
    ASSERT_TRUE(set.add((dir / "a").string(), "dropped", 7));
  }
  EXPECT_EQ(text(dir / "a"), "new a");
  EXPECT_EQ(temporaries(), 0);
  fs::remove_all(dir);
}
