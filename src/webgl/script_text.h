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

// Appends texts, integers ("%i") and numbers ("%f") to a script in turn:
//   ScriptOut(s) << "a[" << n << "].px=" << x << ";";
struct ScriptOut {
  std::string& s;
  ScriptOut& operator<<(const char* text) {
    s += text;
    return *this;
  }
  ScriptOut& operator<<(int v) {
    appendInt(s, v);
    return *this;
  }
  ScriptOut& operator<<(double v) {
    appendFixed6(s, v);
    return *this;
  }
  ScriptOut& operator<<(float v) = delete;  // say which: a number for "%f" is a double
};

// A number for "%f": itself when finite, 0 otherwise (a script must never read "nan" or
// "inf").
double finiteOr0(double v);

// Appends one byte of a text as string content (see above).
void appendScriptChar(std::string& out, unsigned char c);
// Appends a whole text as string content.
void appendScriptString(std::string& out, std::string_view text);
