#pragma once
// The program's texts written into XML 1.0 documents encoded in UTF-8: the exports' names,
// labels and values. Texts are 8-bit Latin-1 (each byte the code point of its value), whatever
// bytes they hold: a byte sequence that would be invalid UTF-8 is simply Latin-1 letters, and
// comes out as their UTF-8 form.
//
// What XML 1.0 cannot hold never reaches the document: the control bytes other than tab, line
// feed and carriage return (and a zero byte inside a counted text) become U+FFFD, the
// replacement character. Markup characters become references, so a text can end neither an
// attribute value (either quote) nor character data (a "<", the "]]>" of a CDATA end), and
// tab, line feed and carriage return survive in attribute values as &#9;, &#10; and &#13;
// (a parser turns them into spaces otherwise). The C1 controls and DEL (0x7F..0x9F), which
// XML 1.0 allows but discourages, are written as character references.
#include <cstddef>
#include <string>

// Appends text, escaped for an attribute value (in either quotes) or for character data.
void appendXmlText(std::string& out, const char* text, size_t n);
void appendXmlText(std::string& out, const char* text);  // zero-terminated; null writes nothing
inline void appendXmlText(std::string& out, const std::string& text) {
  appendXmlText(out, text.data(), text.size());
}

// Appends ` name="text"`, the name as it stands, the text escaped.
void appendXmlAttribute(std::string& out, const char* name, const char* text, size_t n);
inline void appendXmlAttribute(std::string& out, const char* name, const std::string& text) {
  appendXmlAttribute(out, name, text.data(), text.size());
}

// A name XML accepts as an attribute name, made from a label: ASCII letters and digits, ".",
// "-", "_" and the Latin-1 letters stay (as UTF-8); every other byte becomes "_"; a name
// that would begin with a digit, ".", "-" or nothing gets a "_" in front, and one beginning
// with "xml" in any case (reserved) too.
std::string xmlNameOf(const char* label);
