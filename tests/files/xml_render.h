#pragma once
// Writes a reader's tree back as XML the reader reads again to the same tree: each node as
// <name a="v"...>text children</name>, the root's own text and children at the top.
#include <string>

#include "files/xml_reader.h"

inline void renderXmlNode(const XmlNode& node, std::string& out) {
  out += '<' + node.name;
  for (const XmlAttribute& a : node.attributes) out += ' ' + a.name + "=\"" + a.value + '"';
  out += '>' + node.text;
  for (const XmlNode& child : node.children) renderXmlNode(child, out);
  out += "</" + node.name + '>';
}

inline std::string renderXml(const XmlNode& root) {
  std::string out = root.text;
  for (const XmlNode& child : root.children) renderXmlNode(child, out);
  return out;
}
