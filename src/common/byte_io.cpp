#include "common/byte_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_save.h"
#include "common/fixed_text.h"

namespace {

// A file's bytes come in pieces of at least this size.
constexpr size_t kLoadPiece = size_t(1) << 20;

uint64_t allowanceFor(size_t bytes) {
  const uint64_t most = (UINT64_MAX - kAllocationAllowance) / kAllocationPerInputByte;
  return kAllocationAllowance + std::min<uint64_t>(bytes, most) * kAllocationPerInputByte;
}

// Opens path for reading without waiting for a writer or a device, and only when it is a
// regular file of at most maxBytes. The descriptor (or -1) and the file's size.
int openRegular(const std::string& path, size_t maxBytes, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      uint64_t(st.st_size) > maxBytes) {
    ::close(fd);
    return -1;
  }
  size = size_t(st.st_size);
  return fd;
}

// Reads exactly n bytes. A signal stops it (see FileBytes), as do an error and the end of the
// file.
bool readFully(int fd, uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, out, n);
    if (got <= 0) return false;
    out += got;
    n -= size_t(got);
  }
  return true;
}

}  // namespace

ByteReader::ByteReader(const void* d, size_t n)
    : data(static_cast<const uint8_t*>(d)), size(n), allowance(allowanceFor(n)), loaded(n) {}

bool ByteReader::reach(size_t n) {
  if (failed || n > size - pos) {
    failed = true;
    return false;
  }
  if (pos + n > loaded) {  // a skip may have gone past what is loaded
    if (!source || !source->load(pos + n)) {
      failed = true;
      return false;
    }
    loaded = source->loaded();
  }
  return true;
}

bool ByteReader::bytes(void* out, size_t n) {
  if (!reach(n)) {
    if (n) std::memset(out, 0, n);
    return false;
  }
  if (n) std::memcpy(out, data + pos, n);
  pos += n;
  return true;
}

const uint8_t* ByteReader::peek(size_t n) {
  if (!reach(n)) return nullptr;
  return data + pos;
}

bool ByteReader::spend(uint64_t n) {
  if (failed || n > allowance) {
    failed = true;
    return false;
  }
  allowance -= n;
  return true;
}

bool ByteReader::skip(size_t n) {
  if (failed || n > size - pos) {
    failed = true;
    return false;
  }
  pos += n;
  return true;
}

uint8_t ByteReader::u8() {
  uint8_t b = 0;
  bytes(&b, 1);
  return b;
}

uint16_t ByteReader::u16() {
  uint8_t b[2];
  bytes(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ByteReader::u32() {
  uint8_t b[4];
  bytes(b, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint64_t ByteReader::u64() {
  uint64_t lo = u32();
  uint64_t hi = u32();
  return lo | (hi << 32);
}

float ByteReader::f32() {
  uint32_t v = u32();
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

double ByteReader::f64() {
  uint64_t v = u64();
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

bool ByteReader::text(char* out, size_t cap, size_t n) {
  out[0] = 0;
  if (!reach(n)) return false;
  const char* field = reinterpret_cast<const char*>(data + pos);
  size_t len = fixedLength(field, n);
  pos += n;
  if (len == n) return false;  // unterminated: the caller decides whether that is fatal
  copyFixedN(out, cap, field, len);
  return true;
}

void ByteWriter::bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  buf.insert(buf.end(), b, b + n);
}

void ByteWriter::zeros(size_t n) { buf.insert(buf.end(), n, 0); }

void ByteWriter::u16(uint16_t v) {
  buf.push_back(uint8_t(v));
  buf.push_back(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) buf.push_back(uint8_t(v >> (8 * i)));
}

void ByteWriter::u64(uint64_t v) {
  u32(uint32_t(v));
  u32(uint32_t(v >> 32));
}

void ByteWriter::f32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u32(u);
}

void ByteWriter::f64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  u64(u);
}

void ByteWriter::text(const char* s, size_t n) {
  if (n == 0) return;
  size_t len = s ? fixedLength(s, n - 1) : 0;
  bytes(s, len);
  zeros(n - len);
}

FileBytes::~FileBytes() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileBytes::open(const std::string& path, size_t maxBytes) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.reset();
  size_ = loaded_ = 0;
  size_t size = 0;
  const int fd = openRegular(path, maxBytes, size);
  if (fd < 0) return false;
  // Room for the whole file, not filled: the memory comes into use only as the bytes are read.
  std::unique_ptr<uint8_t[]> buf(size ? new (std::nothrow) uint8_t[size] : nullptr);
  if (size && !buf) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = size;
  buf_ = std::move(buf);
  return true;
}

ByteReader FileBytes::reader() {
  ByteReader r(buf_.get(), size_);
  r.source = this;
  r.loaded = loaded_;
  return r;
}

bool FileBytes::load(size_t end) {
  if (end <= loaded_) return true;
  if (fd_ < 0 || end > size_) return false;
  const size_t upTo = std::max(end, std::min(size_, loaded_ + kLoadPiece));
  if (!readFully(fd_, buf_.get() + loaded_, upTo - loaded_)) return false;
  loaded_ = upTo;
  if (loaded_ == size_) {  // everything is in memory: the file is not needed any more
    ::close(fd_);
    fd_ = -1;
  }
  return true;
}

bool isReadableRegularFile(const std::string& path) {
  size_t size = 0;
  const int fd = openRegular(path, kMaxInputFileBytes, size);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  size_t size = 0;
  const int fd = openRegular(path, maxBytes, size);
  if (fd < 0) return false;
  bool good = false;
  try {
    out.resize(size);
    good = readFully(fd, out.data(), size);
  } catch (const std::bad_alloc&) {
    good = false;
  }
  ::close(fd);
  if (!good) out.clear();
  return good;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, NewFileAccess access) {
  if (!saveTarget(path, target_)) return;
  removeStaleSaveTemporaries(folderOf(target_));
  fd_ = createSaveTemporary(target_, tmp_);
  good_ = fd_ >= 0;
  if (good_) giveSavedFileMode(fd_, target_, access == NewFileAccess::kPrivate);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ < 0) return;
  ::close(fd_);
  std::remove(tmp_.c_str());
}

bool AtomicFileWriter::write(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (good_ && n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      good_ = false;
      break;
    }
    p += w;
    n -= size_t(w);
  }
  return good_;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) return false;
  bool good = good_ && fsync(fd_) == 0;
  if (::close(fd_) != 0) good = false;
  fd_ = -1;
  if (good && std::rename(tmp_.c_str(), target_.c_str()) != 0) good = false;
  if (!good) std::remove(tmp_.c_str());
  // The rename itself reaches the disk only with the folder.
  if (good && !syncFolder(folderOf(target_))) good = false;
  good_ = false;  // committed or failed: nothing more goes in
  return good;
}

bool writeFileAtomic(const std::string& path, const void* data, size_t n, NewFileAccess access) {
  AtomicFileWriter f(path, access);
  return f.write(data, n) && f.commit();
}
