#pragma once
// Little-endian binary reading and writing for the program's own file formats.
//
// Files are read whole into memory and parsed with a bounds-checked reader, so a damaged file
// can never make a parser read past its end, and "does the rest of the file hold this many
// records" is a single comparison. Writers collect bytes in memory; saving puts them into a
// temporary file next to the target and renames it over the target, so a failed save never
// leaves a half-written file in place of a good one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ByteReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool failed = false;  // set by the first read that did not fit; later reads give zeros

  ByteReader() = default;
  ByteReader(const void* d, size_t n) : data(static_cast<const uint8_t*>(d)), size(n) {}

  size_t remaining() const { return failed ? 0 : size - pos; }
  bool ok() const { return !failed; }

  bool bytes(void* out, size_t n);  // copies n bytes or fails (out zeroed on failure)
  bool skip(size_t n);
  uint8_t u8();
  uint16_t u16();
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64();
  float f32();
  double f64();
  // A fixed-size text field of n bytes into out (capacity cap >= 1). Fails when the field has
  // no terminating zero within its n bytes; out then holds an empty text.
  bool text(char* out, size_t cap, size_t n);
  template <size_t N>
  bool text(char (&out)[N]) { return text(out, N, N); }
};

struct ByteWriter {
  std::vector<uint8_t> buf;

  void bytes(const void* p, size_t n);
  void zeros(size_t n);
  void u8(uint8_t v) { buf.push_back(v); }
  void u16(uint16_t v);
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v);
  void f32(float v);
  void f64(double v);
  // A fixed-size text field: the text cut to n - 1 characters, then zeros up to n bytes.
  void text(const char* s, size_t n);
};

// Reads a whole file. Fails (false, out empty) on any error or when it exceeds maxBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   size_t maxBytes = size_t(1) << 31);

// A file written in pieces that takes the place of path only once it is complete: the pieces
// go to a temporary file in the same directory, and commit() flushes it to the disk and renames
// it over the target, so the target is always either the old file or the whole new one. Every
// write is checked; after a failure nothing more is written and commit() fails. A writer
// dropped without a successful commit removes its temporary file. The file gets the usual
// permissions of a document, or only its owner's (0600) when ownerOnly: never more, not even
// while it is written.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path, bool ownerOnly = false);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return fd_ >= 0 && good_; }
  bool write(const void* data, size_t n);
  bool commit();

 private:
  std::string path_, tmp_;
  int fd_ = -1;
  bool good_ = false;
  bool ownerOnly_ = false;
};

// Writes bytes to path through an AtomicFileWriter. Reports any failure.
bool writeFileAtomic(const std::string& path, const void* data, size_t n, bool ownerOnly = false);
inline bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            bool ownerOnly = false) {
  return writeFileAtomic(path, bytes.data(), bytes.size(), ownerOnly);
}
