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

// A file's window: large enough that a read call moves plenty at once, small enough to stay in
// the processor's cache while the reader goes through it.
constexpr size_t kWindowBytes = size_t(256) << 10;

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
  if (pos < base || pos + n > loaded) {  // a skip may have gone past what is loaded
    if (!source || !source->load(pos, pos + n)) {
      failed = true;
      return false;
    }
    data = source->window();
    base = source->windowStart();
    loaded = source->windowEnd();
  }
  return true;
}

bool ByteReader::bytes(void* out, size_t n) {
  if (!reach(n)) {
    if (n) std::memset(out, 0, n);
    return false;
  }
  if (n) std::memcpy(out, data + (pos - base), n);
  pos += n;
  return true;
}

const uint8_t* ByteReader::peek(size_t n) {
  if (!reach(n)) return nullptr;
  return data + (pos - base);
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

bool ByteReader::text(char* out, size_t cap, size_t n) {
  out[0] = 0;
  if (!reach(n)) return false;
  const char* field = reinterpret_cast<const char*>(data + (pos - base));
  size_t len = fixedLength(field, n);
  pos += n;
  if (len == n) return false;  // unterminated: the caller decides whether that is fatal
  copyFixedN(out, cap, field, len);
  return true;
}

void ByteWriter::text(const char* s, size_t n) {
  if (n == 0) return;
  const size_t len = s ? fixedLength(s, n - 1) : 0;
  uint8_t* field = grow(n);  // zeros after the text
  if (len) std::memcpy(field, s, len);
}

FileBytes::~FileBytes() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileBytes::open(const std::string& path, size_t maxBytes) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.reset();
  size_ = capacity_ = start_ = end_ = 0;
  size_t size = 0;
  const int fd = openRegular(path, maxBytes, size);
  if (fd < 0) return false;
  fd_ = fd;
  size_ = size;
  return true;
}

ByteReader FileBytes::reader() {
  ByteReader r(buf_.get(), size_);
  r.source = this;
  r.base = start_;
  r.loaded = end_;
  return r;
}

bool FileBytes::load(size_t from, size_t end) {
  if (from >= start_ && end <= end_) return true;
  if (fd_ < 0 || from > end || end > size_) return false;
  // What the window already holds from `from` on moves to its front.
  const size_t kept = from >= start_ && from < end_ ? end_ - from : 0;
  const size_t need = end - from;
  if (need > capacity_ || !buf_) {
    const size_t capacity = std::max(need, kWindowBytes);
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
    if (!grown) return false;
    if (kept) std::memcpy(grown.get(), buf_.get() + (from - start_), kept);
    buf_ = std::move(grown);
    capacity_ = capacity;
  } else if (kept) {
    std::memmove(buf_.get(), buf_.get() + (from - start_), kept);
  }
  start_ = from;
  end_ = from + kept;
  // As much as the window holds; at least up to end, or the read fails.
  const size_t upTo = std::min(size_, from + capacity_);
  while (end_ < upTo) {
    const ssize_t got = ::pread(fd_, buf_.get() + (end_ - start_), upTo - end_, off_t(end_));
    if (got <= 0) break;  // an error, a signal, or the end of a file grown shorter
    end_ += size_t(got);
  }
  if (end_ >= end) return true;
  start_ = end_ = 0;
  return false;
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

AtomicFileSet::~AtomicFileSet() { discard(); }

void AtomicFileSet::discard() {
  for (const Pending& p : pending_) std::remove(p.tmp.c_str());
  pending_.clear();
}

bool AtomicFileSet::add(const std::string& path, const void* data, size_t n,
                        NewFileAccess access) {
  if (!good_) return false;
  good_ = false;  // until the file is written whole
  Pending p;
  if (!saveTarget(path, p.target)) return false;
  const std::string folder = folderOf(p.target);
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
    removeStaleSaveTemporaries(folder);
    folders_.push_back(folder);
  }
  const int fd = createSaveTemporary(p.target, p.tmp);
  if (fd < 0) return false;
  giveSavedFileMode(fd, p.target, access == NewFileAccess::kPrivate);
  const uint8_t* b = static_cast<const uint8_t*>(data);
  bool written = true;
  while (written && n > 0) {
    const ssize_t w = ::write(fd, b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) written = false;
    else b += w, n -= size_t(w);
  }
  if (::close(fd) != 0) written = false;
  if (!written) {
    std::remove(p.tmp.c_str());
    return false;
  }
  pending_.push_back(std::move(p));
  good_ = true;
  return true;
}

bool AtomicFileSet::flushEveryFile() const {
  // One flush of each file system the folders are on, for all the files in them; where a
  // system cannot do that, one flush per file.
  std::vector<dev_t> flushed;
  bool all = true;
  for (const std::string& folder : folders_) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (dir < 0 || fstat(dir, &st) != 0) {
      all = false;
    } else if (std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
      if (syncfs(dir) == 0) flushed.push_back(st.st_dev);
      else all = false;
    }
    if (dir >= 0) ::close(dir);
  }
  if (all) return true;
  for (const Pending& p : pending_) {
    const int fd = ::open(p.tmp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool one = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!one) return false;
  }
  return true;
}

bool AtomicFileSet::commit() {
  bool good = good_;
  if (!pending_.empty()) {
    if (!flushEveryFile()) {
      discard();
      good_ = false;
      return false;
    }
    size_t renamed = 0;
    for (; renamed < pending_.size(); ++renamed)
      if (std::rename(pending_[renamed].tmp.c_str(), pending_[renamed].target.c_str()) != 0) break;
    pending_.erase(pending_.begin(), pending_.begin() + long(renamed));
    if (!pending_.empty()) good = false;
    discard();
    for (const std::string& folder : folders_)
      if (!syncFolder(folder)) good = false;
  }
  good_ = false;  // committed: nothing more goes in
  return good;
}
