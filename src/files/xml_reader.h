#pragma once
// The small XML reader of diagram imports. It reads the subset of XML that diagram files use
// into a tree of nodes: start and end tags with double-quoted attributes, empty elements,
// character data, and comments, declarations and processing instructions (skipped). There are
// no entities ("&amp;" stays as written), no single quotes and no blanks around "=".
//
// The file is outside input: names, texts and attribute values longer than 255 bytes, nesting
// deeper than kXmlMaxDepth and more than kXmlMaxItems nodes and attributes in all are refused,
// so a hostile file can neither exhaust the stack nor memory. A refusal reports the 1-based line
// where the reader found the fault; lines end at CR, LF or a CR LF pair (which ends one line).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest tag name, attribute name, attribute value and character data of one node.
constexpr size_t kXmlMaxText = 255;
// Elements nested inside each other, the top-level ones at depth 1. Diagram files use five.
constexpr int32_t kXmlMaxDepth = 64;
// Nodes and attributes of one file together.
constexpr int32_t kXmlMaxItems = 1 << 20;

struct XmlAttribute {
  std::string name;
  std::string value;
};

struct XmlNode {
  int32_t lineCount = 0;  // line breaks read while this node and its children were read
  std::string name;
  std::string text;  // character data between its tags, all runs together
  std::vector<XmlAttribute> attributes;  // in file order
  std::vector<XmlNode> children;         // in file order
};

// Reads a whole file held in memory into root, a node named "root" whose children are the
// file's top-level elements. On failure root is left empty and faultLine is the line of the
// byte at which the reader gave up (the file's last line when it ended too soon); on success
// faultLine is 0 and root.lineCount is the number of line breaks in the file.
//
// Inside a start tag, blanks (spaces, tabs, line breaks) separate the name and attributes, so
// a tag may span lines, and "/>" may follow the last attribute with or without a blank. A
// carriage return is never part of a name, text or value. Line feeds, tabs and other control
// bytes are no part of a text, and neither is a run of spaces alone between two tags. An end
// tag must name the element it closes exactly, with no blanks; the file may end only outside
// every element.
bool parseXml(const uint8_t* data, size_t size, XmlNode& root, int32_t& faultLine);

// The n-th child named name (0-based, counting only children of that name); null when none.
const XmlNode* xmlChild(const XmlNode& node, const char* name, int32_t n = 0);
// How many children are named name.
int32_t xmlChildCount(const XmlNode& node, const char* name);
// The value of the first attribute named name; null when there is none. Names compare exactly.
const char* xmlAttribute(const XmlNode& node, const char* name);
