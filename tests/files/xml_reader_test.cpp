#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "files/xml_import.h"
#include "files/xml_reader.h"
#include "files/xml_render.h"

namespace {

struct Parsed {
  bool ok = false;
  int32_t lines = -1;
  XmlNode root;
};

Parsed parse(const std::string& text) {
  Parsed p;
  p.ok = parseXml(reinterpret_cast<const uint8_t*>(text.data()), text.size(), p.root, p.lines);
  return p;
}

// Line breaks in a text: CR, LF, and a CR LF pair once.
int32_t breaksIn(const std::string& text) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++n;
  return n;
}

// The 1-based line of a text's last byte; a line break belongs to the line it ends.
int32_t lineOfLastByte(std::string text) {
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  else if (text.ends_with('\n') || text.ends_with('\r')) text.pop_back();
  return breaksIn(text) + 1;
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string sampleDiagram() {
  std::vector<uint8_t> bytes;
  const std::string path = std::string(std::getenv("QV_SOURCE_DIR")) +
                           "/tests/files/xml_corpus/office.xml";
  EXPECT_TRUE(readWholeFile(path, bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Accepted documents and the tree each gives, written back in the reader's own form.
TEST(XmlReader, ReadsTheSubsetDiagramFilesUse) {
  struct Case {
    const char* what;
    std::string in;
    std::string tree;
  } cases[] = {
      {"empty file", "", ""},
      {"declaration, comment and element",
       "<?xml version=\"1.0\"?>\n<!-- a -- comment -->\n<diagram></diagram>\n",
       "<diagram></diagram>"},
      {"empty element with a blank before />", "<point x=\"1\" y=\"2\" z=\"3\" />",
       "<point x=\"1\" y=\"2\" z=\"3\"></point>"},
      {"empty element without a blank before />", "<point x=\"1\" y=\"2\" z=\"3\"/>",
       "<point x=\"1\" y=\"2\" z=\"3\"></point>"},
      {"empty element without attributes", "<l3net/><l3net />", "<l3net></l3net><l3net></l3net>"},
      {"a start tag over several lines, tabs and CR LF between attributes",
       "<point x=\"1\"\n   y=\"2\"\r\n\tz=\"3\"\n/>", "<point x=\"1\" y=\"2\" z=\"3\"></point>"},
      {"blanks before > of a start tag", "<a \n>text</a>", "<a>text</a>"},
      {"text runs collected around children, control bytes dropped",
       "<e>one \t<b/>two\xff\x01 three</e>", "<e>one two three<b></b></e>"},
      {"spaces alone between tags are layout, however many children",
       "<elements>" + repeat("\n    <e/>", 300) + "\n  </elements>",
       "<elements>" + repeat("<e></e>", 300) + "</elements>"},
      {"spaces inside and around other text are kept", "<a>  x  <b/>  </a>",
       "<a>  x  <b></b></a>"},
      {"no entities", "<e name=\"A&amp;B\">&lt;</e>", "<e name=\"A&amp;B\">&lt;</e>"},
      {"any byte but a quote in a value; CR dropped there too",
       "<a v=\"x>y<z\r\n'w'\xff\"/>", "<a v=\"x>y<z\n'w'\xff\"></a>"},
      {"names with digits, - and _", "<a-b_1 c_d-2=\"v\"/>", "<a-b_1 c_d-2=\"v\"></a-b_1>"},
      {"empty values and repeated attributes", "<a v=\"\" v=\"2\"/>", "<a v=\"\" v=\"2\"></a>"},
      {"several top-level elements and top-level text", "x<a/>y<b></b>", "xy<a></a><b></b>"},
      {"longest name, value and text", "<" + std::string(255, 'n') + " v=\"" +
                                           std::string(255, 'v') + "\">" + std::string(255, 't') +
                                           "</" + std::string(255, 'n') + ">",
       "<" + std::string(255, 'n') + " v=\"" + std::string(255, 'v') + "\">" +
           std::string(255, 't') + "</" + std::string(255, 'n') + ">"},
      {"deepest nesting", repeat("<a>", kXmlMaxDepth) + repeat("</a>", kXmlMaxDepth),
       repeat("<a>", kXmlMaxDepth) + repeat("</a>", kXmlMaxDepth)},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.in);
    ASSERT_TRUE(p.ok) << c.what;
    EXPECT_EQ(p.root.name, "root") << c.what;
    EXPECT_EQ(renderXml(p.root), c.tree) << c.what;
  }
}

TEST(XmlReader, LookupsByNameAndPosition) {
  const Parsed p = parse(
      "<diagram><mg file=\"a\" file=\"b\"/><x/><mg predef=\"3\"/><MG/></diagram>");
  ASSERT_TRUE(p.ok);
  const XmlNode* d = xmlChild(p.root, "diagram");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(xmlChildCount(*d, "mg"), 2);
  EXPECT_EQ(xmlChildCount(*d, "none"), 0);
  ASSERT_NE(xmlChild(*d, "mg", 1), nullptr);
  EXPECT_STREQ(xmlAttribute(*xmlChild(*d, "mg", 1), "predef"), "3");
  EXPECT_EQ(xmlChild(*d, "mg", 2), nullptr);
  EXPECT_EQ(xmlChild(*d, "mg", -1), nullptr);
  EXPECT_STREQ(xmlAttribute(*xmlChild(*d, "mg"), "file"), "a");  // the first one counts
  EXPECT_EQ(xmlAttribute(*xmlChild(*d, "mg"), "File"), nullptr);  // names are case-sensitive
  EXPECT_EQ(xmlAttribute(*xmlChild(*d, "mg"), "predef"), nullptr);
}

// Lines are counted at CR, at LF, and once for CR LF, in text, tags, values and comments; each
// node counts the breaks inside it.
TEST(XmlReader, CountsLinesOfEveryEnding) {
  for (const char* nl : {"\n", "\r\n", "\r"}) {
    const std::string n = nl;
    const Parsed p = parse("<!--" + n + "-->" + n + "<a>" + n + "<b v=\"1" + n + "2\"" + n +
                           "/>" + n + "</a>" + n);
    ASSERT_TRUE(p.ok) << breaksIn(nl);
    EXPECT_EQ(p.lines, 0);
    EXPECT_EQ(p.root.lineCount, 7);
    const XmlNode& a = p.root.children.at(0);
    EXPECT_EQ(a.lineCount, 4);
    EXPECT_EQ(a.children.at(0).lineCount, 2);
    EXPECT_EQ(a.children.at(0).attributes.at(0).value, "1" + std::string(n == "\r" ? "" : "\n") +
                                                          "2");
  }
  // A stray CR before a line feed and a CR on its own each end a line.
  const Parsed mixed = parse("<a>\n\r\n\r\n\r\r</b>");
  EXPECT_FALSE(mixed.ok);
  EXPECT_EQ(mixed.lines, 6);
}

// Damaged and hostile input: refused, the tree left empty, with the 1-based line where the
// reader found the fault in the error text (the last line when the file ends too soon).
TEST(XmlReader, RefusesDamagedAndHostileInput) {
  const std::string deep = repeat("<a>\n", 100000);
  struct Case {
    const char* what;
    std::string in;
    int32_t lines;
  } cases[] = {
      {"end of file inside an element", "<diagram>\n<e>\n</e>\n", 3},
      {"end of file inside a start tag", "<point x=\"1\"\n", 1},
      {"end of file inside a value", "<point x=\"1\n\n", 2},
      {"end of file inside a comment", "<!-- \n", 1},
      {"end of file after <", "\n<", 2},
      {"end tag at the top", "\n</a>", 2},
      {"wrong end tag", "<a>\n</b>", 2},
      {"end tag with a longer name", "<a></ab>", 1},
      {"end tag with a shorter name", "<ab></a>", 1},
      {"blank in an end tag", "<a></a >", 1},
      {"value without quotes", "<a b=1/>", 1},
      {"value in single quotes", "<a b='1'/>", 1},
      {"value without its closing quote", "<a b=\"1/>\n<c/>", 2},
      {"blank before =", "<a b =\"1\"/>", 1},
      {"blank after =", "<a b= \"1\"/>", 1},
      {"attribute without a value", "<a b c=\"1\"/>", 1},
      {"attributes without a blank between", "<a b=\"1\"c=\"2\"/>", 1},
      {"blank inside />", "<a / >", 1},
      {"attribute name starting with a digit", "<a 1b=\"1\"/>", 1},
      {"tag name starting with a digit", "<1a/>", 1},
      {"blank after <", "< a/>", 1},
      {"tag name of 256", "<" + std::string(256, 'n') + "/>", 1},
      {"attribute name of 256", "<a " + std::string(256, 'n') + "=\"\"/>", 1},
      {"value of 256", "<a v=\"" + std::string(256, 'v') + "\"/>", 1},
      {"huge value", "\n<a v=\"" + std::string(1 << 20, 'v') + "\"/>", 2},
      {"text of 256", "<a>" + std::string(200, 't') + "<b/>" + std::string(56, 't') + "</a>", 1},
      {"nesting one level too deep", repeat("<a>", kXmlMaxDepth + 1), 1},
      {"deep nesting", deep, kXmlMaxDepth + 1},
      {"more nodes than the reader keeps", repeat("<a/>", size_t(kXmlMaxItems) + 1), 1},
      {"more attributes than the reader keeps",
       "<a" + repeat(" v=\"\"", size_t(kXmlMaxItems)) + "/>", 1},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.in);
    EXPECT_FALSE(p.ok) << c.what;
    EXPECT_EQ(p.lines, c.lines) << c.what;
    EXPECT_TRUE(p.root.name.empty() && p.root.children.empty()) << c.what;
    // What the user is told.
    XmlImport imp;
    EXPECT_FALSE(openXmlImportBytes(imp, reinterpret_cast<const uint8_t*>(c.in.data()),
                                    c.in.size(), ""));
    EXPECT_EQ(std::string(imp.error), "Error in file. Line: " + std::to_string(c.lines))
        << c.what;
  }
}

// A good file cut short anywhere inside a tag, a comment or its top element is refused, naming
// the last line of what is left; with Linux and with Windows line endings.
TEST(XmlReader, RefusesAGoodFileCutAtEveryByte) {
  const std::string lf = sampleDiagram();
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& file : {lf, crlf}) {
    ASSERT_TRUE(parse(file).ok);
    // Before the diagram element only the declaration and a comment can be cut short.
    const size_t first = file.find("<diagram>"), last = file.rfind('>');
    for (size_t cut = 1; cut <= last; ++cut) {
      if (cut <= first && (file[cut - 1] == '>' || file[cut - 1] == '\n' ||
                           file[cut - 1] == '\r'))
        continue;  // a complete top-level part
      const std::string prefix = file.substr(0, cut);
      const Parsed p = parse(prefix);
      ASSERT_FALSE(p.ok) << "cut at " << cut;
      ASSERT_EQ(p.lines, lineOfLastByte(prefix)) << "cut at " << cut;
    }
  }
}

// What the reader reads it writes back to the same tree.
TEST(XmlReader, ATreeWrittenBackReadsTheSame) {
  const Parsed first = parse(sampleDiagram());
  ASSERT_TRUE(first.ok);
  const std::string written = renderXml(first.root);
  const Parsed again = parse(written);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(renderXml(again.root), written);
  const XmlNode* e = xmlChild(*xmlChild(*xmlChild(again.root, "diagram"), "elements"), "e");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(xmlAttribute(*e, "name"), "Core &amp; Edge");
}
