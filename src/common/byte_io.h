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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// What an input may make a reader allocate: this much for each of its bytes, plus the fixed
// allowance (room for the slot tables of the largest diagram and a few large plain textures).
constexpr uint64_t kAllocationPerInputByte = 64;
constexpr uint64_t kAllocationAllowance = uint64_t(128) << 20;
// The largest file the readers take.
constexpr size_t kMaxInputFileBytes = size_t(1) << 31;

// The formats are little-endian, and so is every machine the program is built for: numbers
// are read and written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "a little-endian machine is assumed");

class FileBytes;

struct ByteReader {
  const uint8_t* data = nullptr;  // the input's bytes from offset base on
  size_t size = 0;  // bytes of the input
  size_t pos = 0;   // offset in the input
  bool failed = false;  // set by the first read that did not fit; later reads give zeros
  // What the input may still make the program allocate (see spend).
  uint64_t allowance = kAllocationAllowance;
  // The reader of a file: data holds the bytes from base up to loaded only; the others come
  // from source when a read reaches them.
  FileBytes* source = nullptr;
  size_t base = 0;
  size_t loaded = 0;

  ByteReader() = default;
  ByteReader(const void* d, size_t n);

  size_t remaining() const { return failed ? 0 : size - pos; }
  bool ok() const { return !failed; }

  bool bytes(void* out, size_t n);  // copies n bytes or fails (out zeroed on failure)
  bool skip(size_t n);
  // The next n bytes where they lie, not consumed; null (and the reader failed) when fewer
  // are left. The pointer stays good until the next read of the reader.
  const uint8_t* peek(size_t n);
  // Charges n bytes of memory the input makes the program allocate against the allowance.
  // False (and the reader failed) when the allowance does not cover them: the input asks for
  // more than its size can account for.
  bool spend(uint64_t n);
  // Whether n more bytes can be read, loading them from the source when needed; fails the
  // reader when not.
  bool reach(size_t n);
  // Numbers: the next bytes as they lie, or 0 (and the reader failed) when too few are left.
  uint8_t u8() { return number<uint8_t>(); }
  uint16_t u16() { return number<uint16_t>(); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() { return number<uint32_t>(); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() { return number<uint64_t>(); }
  float f32() { return number<float>(); }
  double f64() { return number<double>(); }
  // A fixed-size text field of n bytes into out (capacity cap >= 1). Fails when the field has
  // no terminating zero within its n bytes; out then holds an empty text.
  bool text(char* out, size_t cap, size_t n);
  template <size_t N>
  bool text(char (&out)[N]) { return text(out, N, N); }

 private:
  // Most reads find their bytes loaded: those are copied here, the others go through bytes().
  template <typename T>
  T number() {
    T v{};
    if (!failed && sizeof v <= size - pos && pos + sizeof v <= loaded) {
      std::memcpy(&v, data + (pos - base), sizeof v);
      pos += sizeof v;
    } else {
      bytes(&v, sizeof v);
    }
    return v;
  }
};

struct ByteWriter {
  std::vector<uint8_t> buf;

  // n more bytes at the end, zeros until written; where they begin (valid until the next
  // write).
  uint8_t* grow(size_t n) {
    const size_t at = buf.size();
    buf.resize(at + n);
    return buf.data() + at;
  }
  void bytes(const void* p, size_t n) {
    if (n) std::memcpy(grow(n), p, n);
  }
  void zeros(size_t n) { grow(n); }
  void u8(uint8_t v) { buf.push_back(v); }
  void u16(uint16_t v) { number(v); }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v) { number(v); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v) { number(v); }
  void f32(float v) { number(v); }
  void f64(double v) { number(v); }
  // A fixed-size text field: the text cut to n - 1 characters, then zeros up to n bytes.
  void text(const char* s, size_t n);

 private:
  template <typename T>
  void number(T v) {
    std::memcpy(grow(sizeof v), &v, sizeof v);
  }
};

// A regular file opened for reading. Opening never blocks (a FIFO or a device named like a
// diagram is refused, not waited for) and takes only a regular file of at most maxBytes;
// the bytes are read from the disk only as a reader reaches them, into a window of the file
// that moves along: it holds the bytes from where the reader is on, as many as fit (and more
// when one read needs more at once). A read interrupted by a signal fails: the program handles
// signals only where they are to stop the work (the command line's Ctrl+C and SIGTERM).
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool open(const std::string& path, size_t maxBytes = kMaxInputFileBytes);
  size_t size() const { return size_; }
  // A reader over the whole file, its allowance set by the file's size.
  ByteReader reader();
  // Moves the window so that it holds the bytes from `from` to at least `end` (from <= end <=
  // size). False on a read error, a signal, a file that has become shorter than it was, or
  // when the memory for the window cannot be had.
  bool load(size_t from, size_t end);
  // The window: the bytes of the file from windowStart() to windowEnd().
  const uint8_t* window() const { return buf_.get(); }
  size_t windowStart() const { return start_; }
  size_t windowEnd() const { return end_; }

 private:
  int fd_ = -1;
  size_t size_ = 0;
  std::unique_ptr<uint8_t[]> buf_;
  size_t capacity_ = 0;          // of buf_
  size_t start_ = 0, end_ = 0;   // the bytes of the file buf_ holds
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

// Several files that take their places together, with one flush to the disk for all of them
// (where a file each would cost a flush each): add() writes a file to its temporary file
// beside its target at once, as AtomicFileWriter does (symbolic links followed, modes kept,
// stale temporary files of the folder removed); commit() flushes the file system they are on
// once, renames each over its target in the order they were added, and flushes their
// folders. A file that could not be added is not renamed, nor is any added after it; a set
// dropped without a commit removes its temporary files.
class AtomicFileSet {
 public:
  AtomicFileSet() = default;
  ~AtomicFileSet();
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;

  // False when the file could not be written whole (nothing of it will take its place).
  bool add(const std::string& path, const void* data, size_t n,
           NewFileAccess access = NewFileAccess::kUmask);
  // True when every file added took its place.
  bool commit();

 private:
  struct Pending {
    std::string target, tmp;
  };
  std::vector<Pending> pending_;
  std::vector<std::string> folders_;  // of the targets, each once
  bool good_ = true;
  void discard();
  bool flushEveryFile() const;
};

// Writes bytes to path through an AtomicFileWriter. Reports any failure.
bool writeFileAtomic(const std::string& path, const void* data, size_t n,
                     NewFileAccess access = NewFileAccess::kUmask);
inline bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            NewFileAccess access = NewFileAccess::kUmask) {
  return writeFileAtomic(path, bytes.data(), bytes.size(), access);
}
