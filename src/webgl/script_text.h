#pragma once
// Pieces of the page's generated scripts: formatted entries, numbers as "%f" and texts as the
// contents of double-quoted script strings.
//
// Names and 3D texts come from diagram files and from the user, so a text must never be able
// to end its string, end the script element or run code. Every text is written as pure ASCII:
// quotes, the apostrophe and the backslash get a backslash before them, a tab becomes "\t",
// every other byte outside printable ASCII (control characters, DEL, and the Latin-1 bytes
// 0x80..0xFF, which the viewer reads as the same code points) becomes "\xHH", and so does "<",
// so that neither "</script>" nor "<!--" can appear. A line separator U+2028 or U+2029 cannot
// appear either: the output holds no byte above 0x7E.
#include <cstddef>
#include <string>
#include <string_view>

// printf-style, appended to out.
void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A number as "%f" writes it: six decimals, the exact value rounded to the nearest, a tie to
// the even neighbour, and a minus sign for every negative value (also one that rounds to
// zero) and for -0. Made here, without the C library's formatting, which would cost a large
// export most of its time. An integer as "%i".
void appendFixed6(std::string& out, double v);
void appendInt(std::string& out, long long v);

// The same at p, which has room for kNumberChars; the end of what was written.
constexpr size_t kNumberChars = 40;
char* putFixed6(char* p, double v);
char* putInt(char* p, long long v);

// A number for "%f": itself when finite, 0 otherwise (a script must never read "nan" or
// "inf").
double finiteOr0(double v);

// Appends texts, integers ("%i") and numbers ("%f") to a script in turn, through a buffer of
// its own that goes into the script when it is full and when the ScriptOut ends (so nothing
// else may append to the script while one is alive):
//   ScriptOut(s) << "a[" << n << "].px=" << x << ";";
class ScriptOut {
 public:
  explicit ScriptOut(std::string& s) : s_(s) {}
  ~ScriptOut() { flush(); }
  ScriptOut(const ScriptOut&) = delete;
  ScriptOut& operator=(const ScriptOut&) = delete;

  ScriptOut& operator<<(std::string_view text);
  ScriptOut& operator<<(const char* text) { return *this << std::string_view(text); }
  ScriptOut& operator<<(char c) {
    room(1);
    buf_[n_++] = c;
    return *this;
  }
  ScriptOut& operator<<(int v) {
    room(kNumberChars);
    n_ = size_t(putInt(buf_ + n_, v) - buf_);
    return *this;
  }
  ScriptOut& operator<<(double v) {
    room(kNumberChars);
    n_ = size_t(putFixed6(buf_ + n_, v) - buf_);
    return *this;
  }
  ScriptOut& operator<<(float v) = delete;  // say which: a number for "%f" is a double
  // A text as string content (below).
  ScriptOut& scriptText(std::string_view text);
  void flush() {
    s_.append(buf_, n_);
    n_ = 0;
  }

 private:
  void room(size_t n) {
    if (n_ + n > sizeof buf_) flush();
  }
  std::string& s_;
  char buf_[4096];
  size_t n_ = 0;
};
