#include "files/xml_reader.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kEnd = -1;

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(int c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n'; }
// Character data keeps printable bytes and the upper half but 255; line breaks, tabs and
// other control characters are dropped.
bool isTextByte(int c) { return c >= 32 && c != 255; }

// Reads bytes one at a time. Carriage returns are counted and dropped here, so no caller ever
// sees one; a line feed counts unless a carriage return came right before it. lastLine is the
// 1-based line of the last byte taken (a line break belongs to the line it ends): where the
// reader stood when it found a fault, the end of the file included.
struct Input {
  const uint8_t* p = nullptr;
  const uint8_t* end = nullptr;
  int32_t lines = 0;
  int32_t lastLine = 1;
  bool lastWasCR = false;

  int get() {
    while (p < end) {
      const uint8_t c = *p++;
      if (c == '\r') {
        lastLine = ++lines;
        lastWasCR = true;
        continue;
      }
      if (c != '\n') lastLine = lines + 1;
      else if (!lastWasCR) lastLine = ++lines;
      lastWasCR = false;
      return c;
    }
    return kEnd;
  }
};

struct Parser {
  Input in;
  int32_t items = 0;
  // The open elements, the root first, with the line count at each one's start.
  std::vector<XmlNode*> open;
  std::vector<int32_t> openedAt;
  // The character data since the last tag: spaces held back, and whether other text came.
  size_t pendingSpaces = 0;
  bool runHasText = false;

  bool countItem() { return ++items <= kXmlMaxItems; }

  // A name's first letter is already read; reads the rest and returns the byte after it.
  bool readName(int first, std::string& name, int& after) {
    name.assign(1, static_cast<char>(first));
    int c = in.get();
    while (isNameChar(c)) {
      if (name.size() >= kXmlMaxText) return false;
      name.push_back(static_cast<char>(c));
      c = in.get();
    }
    after = c;
    return true;
  }

  // After "=": a double quote, the value, the closing quote.
  bool readValue(std::string& value) {
    if (in.get() != '"') return false;
    for (int c = in.get(); c != '"'; c = in.get()) {
      if (c == kEnd || value.size() >= kXmlMaxText) return false;
      value.push_back(static_cast<char>(c));
    }
    return true;
  }

  // "<!" or "<?" was read: everything up to the next ">" is skipped.
  bool skipMarkup() {
    for (int c = in.get(); c != '>'; c = in.get())
      if (c == kEnd) return false;
    return true;
  }

  // "</" was read: the innermost open element's exact name and ">" must follow.
  bool readEndTag() {
    XmlNode& node = *open.back();
    for (char want : node.name)
      if (in.get() != static_cast<uint8_t>(want)) return false;
    if (in.get() != '>') return false;
    node.lineCount = in.lines - openedAt.back();
    open.pop_back();
    openedAt.pop_back();
    return true;
  }

  // "<" and a letter were read: the start tag up to ">" or "/>".
  bool readStartTag(int first) {
    if (static_cast<int32_t>(open.size()) > kXmlMaxDepth || !countItem()) return false;
    const int32_t startLines = in.lines;
    XmlNode child;
    int c;
    if (!readName(first, child.name, c)) return false;
    bool separated = false;  // attributes need a blank before them
    for (;;) {
      if (isBlank(c)) {
        separated = true;
        c = in.get();
        continue;
      }
      if (c == '>' || c == '/') {
        if (c == '/' && in.get() != '>') return false;
        XmlNode& parent = *open.back();
        parent.children.push_back(std::move(child));
        XmlNode& added = parent.children.back();
        if (c == '/') {
          added.lineCount = in.lines - startLines;
        } else {
          open.push_back(&added);
          openedAt.push_back(startLines);
        }
        return true;
      }
      if (!isLetter(c) || !separated || !countItem()) return false;
      XmlAttribute a;
      if (!readName(c, a.name, c) || c != '=') return false;
      if (!readValue(a.value)) return false;
      child.attributes.push_back(std::move(a));
      c = in.get();
      if (!isBlank(c) && c != '>' && c != '/') return false;
      separated = false;
    }
  }

  bool run(XmlNode& root) {
    root.name = "root";
    open.push_back(&root);
    openedAt.push_back(0);
    for (;;) {
      const int c = in.get();
      if (c == kEnd) {
        if (open.size() != 1) return false;
        root.lineCount = in.lines;
        return true;
      }
      if (c != '<') {
        if (!isTextByte(c)) continue;
        // Spaces that only indent the next tag are layout: a run of them is kept only once
        // other text joins it, so an indented element may hold any number of children.
        if (c == ' ' && !runHasText) {
          ++pendingSpaces;
          continue;
        }
        std::string& text = open.back()->text;
        if (text.size() + pendingSpaces >= kXmlMaxText) return false;
        text.append(pendingSpaces, ' ');
        text.push_back(static_cast<char>(c));
        pendingSpaces = 0;
        runHasText = true;
        continue;
      }
      pendingSpaces = 0;
      runHasText = false;
      const int next = in.get();
      if (next == '!' || next == '?') {
        if (!skipMarkup()) return false;
      } else if (next == '/') {
        // The root is a node like any other: "</root>" at the top ends the file.
        if (!readEndTag()) return false;
        if (open.empty()) return true;
      } else if (isLetter(next)) {
        if (!readStartTag(next)) return false;
      } else {
        return false;
      }
    }
  }
};

}  // namespace

bool parseXml(const uint8_t* data, size_t size, XmlNode& root, int32_t& faultLine) {
  root = XmlNode();
  Parser parser;
  parser.in.p = data;
  parser.in.end = data + size;
  bool ok = false;
  try {
    ok = parser.run(root);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  faultLine = ok ? 0 : parser.in.lastLine;
  if (!ok) root = XmlNode();
  return ok;
}

const XmlNode* xmlChild(const XmlNode& node, const char* name, int32_t n) {
  if (!name || n < 0) return nullptr;
  for (const XmlNode& child : node.children)
    if (child.name == name && n-- == 0) return &child;
  return nullptr;
}

int32_t xmlChildCount(const XmlNode& node, const char* name) {
  int32_t count = 0;
  if (!name) return 0;
  for (const XmlNode& child : node.children)
    if (child.name == name) ++count;
  return count;
}

const char* xmlAttribute(const XmlNode& node, const char* name) {
  if (!name) return nullptr;
  for (const XmlAttribute& a : node.attributes)
    if (a.name == name) return a.value.c_str();
  return nullptr;
}
