#include "platform/dir_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool nameBefore(const DirEntry& a, const DirEntry& b) {
  if (a.isDirectory != b.isDirectory) return a.isDirectory;
  const std::string &x = a.name, &y = b.name;
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    char p = lowerAscii(x[i]), q = lowerAscii(y[i]);
    if (p != q) return uint8_t(p) < uint8_t(q);
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

bool isDirectoryEntry(int dirFd, const dirent& e) {
  if (e.d_type == DT_DIR) return true;
  if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN) return false;
  struct stat st;  // a link counts as what it points to; a broken one as a file
  return fstatat(dirFd, e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Length of a valid UTF-8 sequence at s (n bytes left) and its code point; 0 when invalid.
size_t utf8Sequence(const unsigned char* s, size_t n, uint32_t& cp) {
  unsigned char c = s[0];
  size_t len;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[k] & 0x3F);
  }
  static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool listDirectory(const std::string& dir, DirListing& out, size_t maxEntries) {
  out.entries.clear();
  out.truncated = false;
  std::vector<DirEntry> found;
  bool readable = false;
  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    readable = true;
    const int fd = dirfd(d);
    errno = 0;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (found.size() >= maxEntries) {
        out.truncated = true;
        break;
      }
      found.push_back({name, isDirectoryEntry(fd, *e)});
    }
    closedir(d);
  }
  std::sort(found.begin(), found.end(), nameBefore);
  if (dir != "/") out.entries.push_back({"..", true});
  out.entries.insert(out.entries.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
  return readable;
}

bool displayFileName(const std::string& name, std::string& text) {
  text.clear();
  bool exact = true;
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  size_t i = 0;
  while (i < name.size()) {
    uint32_t cp = 0;
    size_t len = utf8Sequence(s + i, name.size() - i, cp);
    if (len == 0) {
      text.push_back('?');  // not UTF-8: one byte at a time
      exact = false;
      ++i;
      continue;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp > 0xFF) {
      text.push_back('?');
      exact = false;
    } else {
      text.push_back(char(cp));
    }
    i += len;
  }
  return exact;
}

std::string fileNameFromText(const char* text) {
  std::string name;
  for (const char* p = text ? text : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      name.push_back(char(c));
    } else {
      name.push_back(char(0xC0 | (c >> 6)));
      name.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return name;
}

std::string fileExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = lowerAscii(c);
  return ext;
}

std::string currentDirectory() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE || buf.size() >= (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

bool changeDirectory(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }
