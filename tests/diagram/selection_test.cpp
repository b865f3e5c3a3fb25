// The selection: what select takes and ignores, the move set that leaves out other members of
// a binding tree, clearing, and deleting a selection so every id keeps its meaning.
#include <gtest/gtest.h>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "model_env.h"

namespace {

struct Selecting : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  Selection sel;
  void SetUp() override { addStandardMeshes(scene); }
  int32_t add(Vec3 pos = {}) { return addElement(d, &link, pos, {}, {1, 1, 1}, kGrey, kBox); }
  int32_t line(std::vector<Vec3> pts, int32_t end1 = -1, int32_t end2 = -1) {
    return newConnector(d, &link, kConnectorLine, end1, -1, end2, -1, pts.data(),
                        int32_t(pts.size()), kGrey, 0.5f);
  }
  std::vector<int32_t> moveSet() const { return {sel.moveSet, sel.moveSet + sel.moveCount}; }
  std::vector<int32_t> selected() const {
    return {sel.selected, sel.selected + sel.selectedCount};
  }
};

}  // namespace

TEST_F(Selecting, WhatSelectTakesAndWhatItIgnores) {
  const int32_t a = add(), b = add({3, 0, 0});
  const int32_t k = line({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
  struct Step {
    const char* what;
    int32_t id;
    bool taken;
  } steps[] = {
      {"an element by its handle: kept as its body", elementNodeId(a, kPartScaleHandle), true},
      {"the same element by its body", elementNodeId(a, kPartBody), false},
      {"the same element by a hook", hookNodeId(a, 1), false},
      {"a point handle", pointHandleNodeId(k, 1), true},
      {"the same point again", pointHandleNodeId(k, 1), false},
      {"a point that does not exist", pointHandleNodeId(k, 5), false},
      {"a segment: the whole connector", segmentNodeId(k, 1), true},
      {"another segment of the selected connector", segmentNodeId(k, 2), false},
      {"a free slot", elementNodeId(40, kPartBody), false},
      {"the floor", 100, false},
      {"nothing", -1, false},
      {"another element", elementNodeId(b, kPartBody), true},
  };
  for (const Step& s : steps) EXPECT_EQ(select(d, sel, &link, s.id), s.taken) << s.what;
  EXPECT_EQ(selected(), (std::vector<int32_t>{elementNodeId(a, 0), pointHandleNodeId(k, 1),
                                              segmentNodeId(k, 1), elementNodeId(b, 0)}));
  EXPECT_TRUE(isSelected(sel, elementNodeId(a, kPartRotateHandle)));
  EXPECT_FALSE(isSelected(sel, pointHandleNodeId(k, 0)));
  const Connector& c = *d.connectors[size_t(k)];
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(c.points[1].selected, 1);
  EXPECT_EQ(d.elements[size_t(a)]->selected, 1);
  EXPECT_GE(scene.count(d.elements[size_t(a)]->id, kElementStateShown), 1);

  // Clearing undoes every flag.
  clearSelection(d, sel, &link);
  EXPECT_EQ(sel.selectedCount, 0);
  EXPECT_EQ(sel.moveCount, 0);
  EXPECT_EQ(c.selected, 0);
  EXPECT_EQ(c.points[1].selected, 0);
  EXPECT_EQ(d.elements[size_t(a)]->selected, 0);
}

TEST_F(Selecting, TheHundredAndFirstSelectIsIgnored) {
  std::vector<int32_t> pts;
  for (int i = 0; i < 101; ++i) pts.push_back(add({float(i), 0, 0}));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(select(d, sel, &link, elementNodeId(pts[size_t(i)], 0)));
  EXPECT_FALSE(select(d, sel, &link, elementNodeId(pts[100], 0)));
  EXPECT_EQ(sel.selectedCount, 100);
  EXPECT_EQ(d.elements[size_t(pts[100])]->selected, 0);
}

TEST_F(Selecting, TheMoveSetHoldsOneElementPerBindingTree) {
  const int32_t a = add(), b = add({2, 0, 0}), c = add({4, 0, 0}), lone = add({9, 0, 9});
  ASSERT_TRUE(bind(d, &link, b, a, 1, 0));
  ASSERT_TRUE(bind(d, &link, c, b, 1, 0));
  const int32_t k = line({{0, 0, 5}, {1, 0, 5}});
  // c is bound to a through b: both selected, only the first moves (the tree follows it).
  for (int32_t id : {elementNodeId(a, 0), elementNodeId(c, 0), elementNodeId(lone, 0),
                     pointHandleNodeId(k, 0), elementNodeId(b, 0)})
    EXPECT_TRUE(select(d, sel, &link, id));
  EXPECT_EQ(sel.selectedCount, 5);
  EXPECT_EQ(moveSet(), (std::vector<int32_t>{elementNodeId(a, 0), elementNodeId(lone, 0),
                                             pointHandleNodeId(k, 0)}));
}

TEST_F(Selecting, DeletingSeveralPointsOfOneConnectorRemovesTheRightOnes) {
  // Points 1 and 3 of a five-point connector selected in rising order: removing 1 first would
  // make "3" name what was point 4.
  const int32_t k = line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(k, 1)));
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(k, 3)));
  deleteSelection(d, sel, &link);
  const Connector& c = *d.connectors[size_t(k)];
  ASSERT_EQ(c.pointCount, 3);
  EXPECT_EQ(c.points[0].x, 0);
  EXPECT_EQ(c.points[1].x, 2);
  EXPECT_EQ(c.points[2].x, 4);
  for (int32_t i = 0; i < c.pointCount; ++i) EXPECT_EQ(c.points[i].selected, 0) << i;
  EXPECT_EQ(sel.selectedCount, 0);
}

TEST_F(Selecting, ARefusedPointRemovalLeavesNoPointMarked) {
  // Point 0 (free start of two remaining points) is refused after point 2 went; the flags were
  // cleared before anything was removed, so no surviving point is left marked.
  const int32_t k = line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, -1, -1);
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(k, 0)));
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(k, 1)));
  deleteSelection(d, sel, &link);
  const Connector& c = *d.connectors[size_t(k)];
  ASSERT_EQ(c.pointCount, 2);
  EXPECT_EQ(c.points[0].x, 0);
  EXPECT_EQ(c.points[1].x, 2);
  EXPECT_EQ(c.points[0].selected, 0);
}

TEST_F(Selecting, AConnectorDeletedWithItsElementIsNotDeletedAgain) {
  const int32_t a = add(), b = add({5, 0, 0});
  const int32_t k = line({}, a, b);
  const int32_t other = line({{0, 0, 3}, {1, 0, 3}, {2, 0, 3}});
  ASSERT_TRUE(select(d, sel, &link, elementNodeId(a, 0)));
  ASSERT_TRUE(select(d, sel, &link, segmentNodeId(k, 0)));
  ASSERT_TRUE(select(d, sel, &link, pointHandleNodeId(other, 2)));
  scene.events.clear();
  deleteSelection(d, sel, &link);
  EXPECT_EQ(d.elements[size_t(a)]->inUse, 0);
  EXPECT_EQ(d.connectors[size_t(k)]->inUse, 0);
  EXPECT_EQ(scene.count(0x02000000 + k, kConnectorRemoved), 1);
  EXPECT_EQ(d.elements[size_t(b)]->inUse, 1);
  EXPECT_TRUE(d.elements[size_t(b)]->connectors.empty());
  EXPECT_EQ(d.connectors[size_t(other)]->pointCount, 2);
}
