// The one line scanner that drawing, measuring and keys share, and the screen layout's mesh
// panel: where each library's header lands with one of them open.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/layout.h"
#include "gui/text_lines.h"

TEST(TextLines, EveryCarriageReturnAndLineFeedEndsALine) {
  const char* t = "ab\r\ncd\rx\n";
  const int32_t len = int32_t(std::strlen(t));
  struct Case {
    int32_t pos, start, end;
  } cases[] = {
      {0, 0, 2}, {2, 0, 2},  // "ab"
      {3, 3, 3},             // the empty line between "\r" and "\n"
      {4, 4, 6}, {6, 4, 6},  // "cd"
      {7, 7, 8},             // "x"
      {9, 9, 9},             // the empty last line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineStartOf(t, c.pos), c.start) << c.pos;
    EXPECT_EQ(lineEndOf(t, len, c.pos), c.end) << c.pos;
  }
  EXPECT_EQ(lineLength(t), 2u);
  EXPECT_EQ(lineLength(t + 3), 0u);
  EXPECT_EQ(lineLength(""), 0u);
  EXPECT_TRUE(isLineBreak('\r'));
  EXPECT_TRUE(isLineBreak('\n'));
  EXPECT_FALSE(isLineBreak('\t'));
}

TEST(Layout, MeshPanelHeadersFollowTheOpenLibrary) {
  EXPECT_EQ(meshPanelHeight(true, 3, -1), 45);
  EXPECT_EQ(meshPanelHeight(true, 3, 1), 445);
  EXPECT_EQ(meshPanelHeight(true, 3, 7), 45) << "no such library open";
  EXPECT_EQ(meshPanelHeight(false, 3, 1), 0);
  EXPECT_EQ(meshPanelHeight(true, 0, -1), 0);
  // Library 1 open: library 2's header follows its 400 pixels.
  EXPECT_EQ(panelHeaderTop(0, 1), 56);
  EXPECT_EQ(panelHeaderTop(1, 1), 71);
  EXPECT_EQ(panelHeaderTop(2, 1), 71 + 15 + 400);
  // Item 5 of the page: column 1, row 1.
  const GuiBox thumb = panelThumbBox(71, 5);
  EXPECT_EQ(thumb.x1, 47 + 15);
  EXPECT_EQ(thumb.y1, 71 + 25 + 50);
  EXPECT_EQ(thumb.x2 - thumb.x1, 31);
  // Captions: centred under their thumbnails, their cells side by side without overlap.
  for (int32_t j = 0; j < 3; ++j) {
    const GuiBox cell = panelCaptionCell(71, j), next = panelCaptionCell(71, j + 1);
    const GuiBox t = panelThumbBox(71, j);
    EXPECT_EQ(cell.x2, next.x1) << j;
    EXPECT_EQ(cell.x1 + cell.x2, t.x1 + t.x2) << "centred under the thumbnail " << j;
  }
}
