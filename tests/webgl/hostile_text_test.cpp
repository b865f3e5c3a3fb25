// Names and 3D texts are outside input: whatever they hold, the generated script stays valid,
// runs nothing of theirs, and gives the viewer the very same characters back (each byte as the
// Latin-1 code point of the same value). Checked by running the script with node.
#include <gtest/gtest.h>

#include "webgl/diagram_script.h"
#include "webgl_env.h"

namespace {

const std::string kHostile[] = {
    "plain",
    "a\"b\"c",
    "it's 'quoted'",
    "C:\\dir\\",
    "\\",
    "\\\"",
    "</script><script>globalThis.hacked=1</script>",
    "</SCRIPT >",
    "<!-- x --> <![CDATA[",
    "\xE2\x80\xA8 line sep \xE2\x80\xA9 para sep",
    "ctl \x01\x07\x08\x0B\x0C\x1B\x7F end",
    "two\nlines\rand more",
    "${globalThis.hacked=1}`",
    "\"; globalThis.hacked=1; //",
    "'); globalThis.hacked=1; ('",
    "*/ /* //",
    "\\u2028 \\x41 \\0",
    "caf\xE9 \xFF\x80\xA0",
    "tab\there",
};

std::string codes(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += (out.empty() ? "" : " ") + std::to_string(c);
  return out;
}

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines(1);
  for (char c : s) {
    if (c == '\n' || c == '\r') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

TEST(WebGlHostileTexts, ScriptStaysValidAndStringsIntact) {
  ScratchDir dir;
  auto d = createDiagram();
  std::vector<std::string> texts;
  for (const std::string& h : kHostile) {
    const int32_t s = addBox(*d, {});
    ASSERT_TRUE(setElementName(*d, nullptr, s, h.c_str()));
    texts.push_back(h);
    ASSERT_TRUE(setElementText(*d, nullptr, s, h.c_str(), {}, {}));
  }
  // A 3D text may even hold a NUL.
  const int32_t s = addBox(*d, {});
  texts.push_back(std::string("nul\0inside", 10));
  element(*d, s).hasText = 1;
  element(*d, s).text = texts.back();

  std::string script;
  appendDiagramArrays(script, *d, WebGlLibrary{});
  // Pure printable ASCII and line breaks: nothing can end the string, the script element or
  // a line of the script, whatever the page's character set.
  for (unsigned char c : script) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
  EXPECT_EQ(script.find("</"), std::string::npos);
  EXPECT_EQ(script.find("<!--"), std::string::npos);
  writeFileText(dir.str("diagram.js"), script);

  std::string out;
  const bool ran = runScripts({dir.str("diagram.js")},
                              "const codes = s => Array.from(s, ch => ch.charCodeAt(0)).join(' ');\n"
                              "console.log('hacked:' + (typeof hacked));\n"
                              "console.log('counts:' + b.ne + ' ' + c.ne);\n"
                              "for (let i = 0; i < b.ne; i++) console.log('name:' + codes(b[i].name));\n"
                              "for (let i = 0; i < c.ne; i++)\n"
                              "  for (let l = 0; l < c[i].text.nlines; l++)\n"
                              "    console.log('text:' + i + ':' + codes(c[i].text.line[l]));\n",
                              out, dir.str());
  ASSERT_TRUE(ran) << out;

  std::string expected = "hacked:undefined\ncounts:" + std::to_string(std::size(kHostile)) + " " +
                         std::to_string(texts.size()) + "\n";
  for (const std::string& h : kHostile) expected += "name:" + codes(h) + "\n";
  for (size_t i = 0; i < texts.size(); ++i)
    for (const std::string& line : splitLines(texts[i]))
      expected += "text:" + std::to_string(i) + ":" + codes(line) + "\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
