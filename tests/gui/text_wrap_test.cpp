// Breaking message texts into the lines a box shows, with a measure of 10 pixels a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/text_wrap.h"

namespace {

const TextWidthFn kTenPixels = [](const char* t, int32_t n) {
  return int32_t(std::min<size_t>(size_t(std::max(n, 0)), std::strlen(t))) * 10;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextWrap, LinesBreakBeforeTheWordThatWouldPassTheEdge) {
  struct Case {
    const char* what;
    const char* text;
    Lines lines;  // in a box 100 pixels (ten characters) wide
  } cases[] = {
      {"fits", "short", {"short"}},
      {"exactly the width", "0123456789", {"0123456789"}},
      {"at blanks", "There was an error processing", {"There was", "an error", "processing"}},
      {"blanks at a break go", "one     two three", {"one", "two three"}},
      {"a word wider than the box", "Printer \"qvfilterlongname\" x",
       {"Printer", "\"qvfilterl", "ongname\" x"}},
      {"line breaks, CR LF once", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"an empty line stays", "a\n\nb", {"a", "", "b"}},
      {"a break at the end adds nothing", "done.\n", {"done."}},
      {"leading blanks before a long word", "  abcdefghijkl", {"  abcdefgh", "ijkl"}},
      {"empty", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrapText(c.text, 100, 255, kTenPixels), c.lines);
  }
  EXPECT_EQ(wrapText(nullptr, 100, 255, kTenPixels), Lines{""});
}

TEST(TextWrap, NoLineIsLongerThanItsWidgetHolds) {
  // Without a font every text measures 0 pixels: the length alone breaks it.
  const std::string text(600, 'x');
  const Lines lines = wrapText(text.c_str(), 330, 255, [](const char*, int32_t) { return 0; });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[2].size(), 90u);
  std::string joined;
  for (const std::string& l : lines) joined += l;
  EXPECT_EQ(joined, text) << "nothing is lost";
}
