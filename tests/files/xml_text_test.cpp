// The program's Latin-1 texts as XML text: what may end an attribute or character data turns
// into references, what XML 1.0 cannot hold never reaches the document, and every other byte
// becomes its code point in UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "files/xml_text.h"

namespace {

std::string escaped(const std::string& text) {
  std::string out = "[";  // what was there before stays
  appendXmlText(out, text.data(), text.size());
  return out;
}

TEST(XmlText, EscapesWhatXmlCannotTakeAsItStands) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "["},
      {"Core router 1", "[Core router 1"},
      {"say \"hi\" or 'ho'", "[say &quot;hi&quot; or &apos;ho&apos;"},
      {"a<b>c & d", "[a&lt;b&gt;c &amp; d"},
      {"x]]>y", "[x]]&gt;y"},
      {"&amp;", "[&amp;amp;"},
      // Kept through attribute-value normalisation as references.
      {"tab\tLF\nCR\r", "[tab&#9;LF&#10;CR&#13;"},
      // Controls XML 1.0 cannot hold at all, a zero byte inside a counted text included.
      {std::string("a\x01" "b\x1F" "c\x0B\x0C", 7) + std::string(1, '\0') + "d",
       "[a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "d"},
      // DEL and the C1 controls: allowed but discouraged, written as references.
      {"\x7F\x80\x9F", "[&#127;&#128;&#159;"},
      // Latin-1 letters, and bytes that would be broken UTF-8, are Latin-1: two bytes each.
      {"caf\xE9 \xA0\xFF", "[caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
      {"\xC3\x28 \xE2\x82", "[\xC3\x83( \xC3\xA2&#130;"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
  std::string s;
  appendXmlText(s, nullptr);
  EXPECT_EQ(s, "");
  appendXmlAttribute(s, "label", std::string("\"<x>\""));
  EXPECT_EQ(s, " label=\"&quot;&lt;x&gt;&quot;\"");
}

TEST(XmlText, EveryByteGivesWellFormedUtf8WithoutControls) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  const std::string out = escaped(all);
  for (size_t i = 0; i < out.size();) {
    const auto b = static_cast<unsigned char>(out[i]);
    ASSERT_GE(b, 0x20) << "a raw control byte at " << i;
    ASSERT_NE(b, 0x7F);
    ASSERT_TRUE(b != '<' && b != '>' && b != '"' && b != '\'') << i;
    if (b < 0x80) {
      ++i;
      continue;
    }
    const size_t len = b >= 0xE0 ? 3 : 2;  // U+00A0..U+00FF, and U+FFFD
    ASSERT_TRUE((b & 0xE0) == 0xC0 || b == 0xEF) << "a lead byte at " << i;
    for (size_t k = 1; k < len; ++k)
      ASSERT_EQ(static_cast<unsigned char>(out[i + k]) & 0xC0, 0x80) << i + k;
    i += len;
  }
}

TEST(XmlText, LabelsBecomeNamesXmlAccepts) {
  struct Case {
    const char* label;
    const char* name;
  } cases[] = {
      {"Description", "Description"},
      {"MGMT IPv4", "MGMT_IPv4"},
      {"A end", "A_end"},
      {"Size (GB)", "Size__GB_"},
      {"ns:attr", "ns_attr"},
      {"1st port", "_1st_port"},
      {"-x", "_-x"},
      {"", "_"},
      {"xmlns", "_xmlns"},
      {"XMLData", "_XMLData"},
      {"Gr\xF6\xDF" "e \xD7 \xF7", "Gr\xC3\xB6\xC3\x9F" "e____"},
      {"\xB7mid\xB7", "_\xC2\xB7mid\xC2\xB7"},
      {"<\"&'>", "______"},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlNameOf(c.label), c.name) << c.label;
}

}  // namespace
