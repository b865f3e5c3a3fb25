#pragma once
// Little-endian binary reading and writing for the program's own file formats.
//
// Readers parse through a bounds-checked reader, so a damaged file can never make a parser
// read past its end, and "does the rest of the file hold this many records" is a single
// comparison. A file's size is known at once, but its bytes are read only as the reader
// reaches them (FileBytes), so a file refused at its first bytes costs no more than those.
// Every reader also carries an allowance of what its input may make the program allocate, in
// proportion to the input's size, so a small file can never ask for gigabytes.
//
// Writers collect bytes in memory; saving puts them into a temporary file next to the target
// and renames it over the target (common/atomic_save.h), so a failed save never leaves a
// half-written file in place of a good one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What an input may make a reader allocate: this much for each of its bytes, plus the fixed
// allowance (room for the slot tables of the largest diagram and a few large plain textures).
constexpr uint64_t kAllocationPerInputByte = 64;
constexpr uint64_t kAllocationAllowance = uint64_t(128) << 20;
// The largest file the readers take.
constexpr size_t kMaxInputFileBytes = size_t(1) << 31;

class FileBytes;

struct ByteReader {
  const uint8_t* data = nullptr;
  size_t size = 0;  // bytes of the input
  size_t pos = 0;
  bool failed = false;  // set by the first read that did not fit; later reads give zeros
  // What the input may still make the program allocate (see spend).
  uint64_t allowance = kAllocationAllowance;
  // The reader of a file: only the first `loaded` bytes of data are there yet; the others
  // come from source when a read reaches them.
  FileBytes* source = nullptr;
  size_t loaded = 0;

  ByteReader() = default;
  ByteReader(const void* d, size_t n);

  size_t remaining() const { return failed ? 0 : size - pos; }
  bool ok() const { return !failed; }

  bool bytes(void* out, size_t n);  // copies n bytes or fails (out zeroed on failure)
  bool skip(size_t n);
  // The next n bytes where they lie, not consumed; null (and the reader failed) when fewer
  // are left. The pointer stays good while the input does.
  const uint8_t* peek(size_t n);
  // Charges n bytes of memory the input makes the program allocate against the allowance.
  // False (and the reader failed) when the allowance does not cover them: the input asks for
  // more than its size can account for.
  bool spend(uint64_t n);
  // Whether n more bytes can be read, loading them from the source when needed; fails the
  // reader when not.
  bool reach(size_t n);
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

// A regular file opened for reading. Opening never blocks (a FIFO or a device named like a
// diagram is refused, not waited for) and takes only a regular file of at most maxBytes;
// the bytes are read from the disk only as a reader reaches them. A read interrupted by a
// signal fails: the program handles signals only where they are to stop the work (the
// command line's Ctrl+C and SIGTERM).
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool open(const std::string& path, size_t maxBytes = kMaxInputFileBytes);
  size_t size() const { return size_; }
  size_t loaded() const { return loaded_; }
  // A reader over the whole file, its allowance set by the file's size.
  ByteReader reader();
  // Reads on until at least the first `end` bytes are in memory. False on a read error, a
  // signal, or a file that has become shorter than it was.
  bool load(size_t end);

 private:
  int fd_ = -1;
  size_t size_ = 0, loaded_ = 0;
  std::unique_ptr<uint8_t[]> buf_;
};

// Whether path is a regular file that can be opened for reading, checked as FileBytes opens
// files (never waiting on a FIFO or a device). For files another library then opens by name.
bool isReadableRegularFile(const std::string& path);

// Reads a whole file, opened as FileBytes opens it. Fails (false, out empty) on any error or
// when it is no regular file or exceeds maxBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   size_t maxBytes = kMaxInputFileBytes);

// How a save creates a file that does not exist yet: with the permissions the umask leaves,
// or readable by its owner only (for files that hold secrets, such as SNMP communities). A
// file that exists keeps its own mode, and its owner and group where the process may set them.
enum class NewFileAccess { kUmask, kPrivate };

// A file written in pieces that takes the place of path only once it is complete: the pieces
// go to a temporary file in the target's folder, and commit() flushes it to the disk, renames
// it over the target and flushes the folder, so the target is always either the old file or
// the whole new one. A path that is a symbolic link saves to the file the link points to; the
// new file gets the mode of the file it replaces (see NewFileAccess). Stale temporary files
// of earlier saves into the folder are removed first (common/atomic_save.h). Every write is
// checked; after a failure nothing more is written and commit() fails. A writer dropped
// without a successful commit removes its temporary file.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path,
                            NewFileAccess access = NewFileAccess::kUmask);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return fd_ >= 0 && good_; }
  bool write(const void* data, size_t n);
  bool commit();

 private:
  std::string target_, tmp_;
  int fd_ = -1;
  bool good_ = false;
};

// Writes bytes to path through an AtomicFileWriter. Reports any failure.
bool writeFileAtomic(const std::string& path, const void* data, size_t n,
                     NewFileAccess access = NewFileAccess::kUmask);
inline bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            NewFileAccess access = NewFileAccess::kUmask) {
  return writeFileAtomic(path, bytes.data(), bytes.size(), access);
}
