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

#include "common/byte_io.h"
#include "common/fixed_text.h"

TEST(FixedText, CopiesAreCutToTheBufferLessOne) {
  struct Case {
    const char* src;
    size_t cap;
    const char* expect;
  } cases[] = {{"hello", 6, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""}, {nullptr, 4, ""}};
  for (const Case& c : cases) {
    char buf[16];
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
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0u);  // no partial reads after a failure
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteIo, UnterminatedTextFieldIsReported) {
  char field[4] = {'a', 'b', 'c', 'd'};
  ByteReader r(field, 4);
  char out[8];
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
