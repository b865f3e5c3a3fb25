#include "common/byte_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fixed_text.h"

bool ByteReader::bytes(void* out, size_t n) {
  if (failed || n > size - pos) {
    failed = true;
    if (n) std::memset(out, 0, n);
    return false;
  }
  if (n) std::memcpy(out, data + pos, n);
  pos += n;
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
  if (failed || n > size - pos) {
    failed = true;
    return false;
  }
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

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > maxBytes) {
    std::fclose(f);
    return false;
  }
  out.resize(size_t(st.st_size));
  size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  bool good = got == out.size() && !std::ferror(f);
  std::fclose(f);
  if (!good) out.clear();
  return good;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, bool ownerOnly)
    : path_(path), tmp_(path + ".tmpXXXXXX"), ownerOnly_(ownerOnly) {
  fd_ = mkstemp(tmp_.data());
  good_ = fd_ >= 0;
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
  // mkstemp makes the file private; a saved document gets the usual permissions.
  if (!ownerOnly_) {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
  if (::close(fd_) != 0) good = false;
  fd_ = -1;
  if (good && std::rename(tmp_.c_str(), path_.c_str()) != 0) good = false;
  if (!good) std::remove(tmp_.c_str());
  good_ = false;  // committed or failed: nothing more goes in
  return good;
}

bool writeFileAtomic(const std::string& path, const void* data, size_t n, bool ownerOnly) {
  AtomicFileWriter f(path, ownerOnly);
  return f.write(data, n) && f.commit();
}
