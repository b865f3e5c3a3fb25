// Where pastes land: the clipboard's footprint on the floor, and a paste that moves aside from
// the copied items and from earlier pastes of the same clipboard, so copies never lie on each
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "diagram/clipboard.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "model_env.h"

namespace {

struct Pasting : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  Selection sel;
  void SetUp() override { addStandardMeshes(scene); }
  int32_t add(Vec3 pos, Vec3 scale = {1, 1, 1}) {
    return addElement(d, &link, pos, {}, scale, kGrey, kBox);
  }
  void copy(std::vector<int32_t> slots) {
    clearSelection(d, sel, &link);
    for (int32_t s : slots) select(d, sel, &link, elementNodeId(s, kPartBody));
    copySelectionToClipboard(d, sel);
  }
  // Pastes near target; the middle (x, z) of the elements made.
  Vec3 paste(Vec3 target) {
    std::vector<int32_t> before;
    for (int32_t s = 0; s < d.elementCapacity(); ++s)
      if (liveElement(d, s)) before.push_back(s);
    const int32_t made = pasteClipboard(d, &link, target);
    EXPECT_EQ(made, int32_t(d.clipboard.elements.size()));
    Vec3 sum{0, 10000, 0};  // y: the lowest bottom
    for (int32_t s = 0; s < d.elementCapacity(); ++s) {
      const Element* e = liveElement(d, s);
      if (!e || std::find(before.begin(), before.end(), s) != before.end()) continue;
      sum.x += e->position.x / float(made);
      sum.y = std::min(sum.y, e->position.y + e->boundsMin.y * e->scale.y);
      sum.z += e->position.z / float(made);
    }
    return sum;
  }
};

}  // namespace

TEST_F(Pasting, TheFootprintIsWhatTheCopiedItemsCoverOnTheFloor) {
  // Unit boxes at x 5 and 7: 4.5 to 7.5 across, 1 deep.
  const int32_t a = add({5, 0, 5}), b = add({7, 0, 5});
  copy({a, b});
  PasteFootprint f = clipboardFootprint(d);
  EXPECT_FLOAT_EQ(f.width, 3);
  EXPECT_FLOAT_EQ(f.depth, 1);
  // Three long and turned a quarter: 1 across, 3 deep.
  const int32_t c = add({0, 0, 0}, {3, 1, 1});
  ASSERT_TRUE(setElementRotation(d, &link, c, {0, 90, 0}));
  copy({c});
  f = clipboardFootprint(d);
  EXPECT_NEAR(f.width, 1, 1e-5);
  EXPECT_NEAR(f.depth, 3, 1e-5);
  copy({});
  f = clipboardFootprint(d);
  EXPECT_EQ(f.width, 0);
  EXPECT_EQ(f.depth, 0);
}

TEST_F(Pasting, EachPasteLandsClearOfTheCopiedItemsAndOfEveryEarlierPaste) {
  const int32_t a = add({5, 0, 5}), b = add({7, 0, 5});
  ASSERT_TRUE(liftElement(d, &link, b, 2));  // the copies' lowest bottom is a's
  copy({a, b});
  // The copy is 3 across and 1 deep: places 3.5 apart in x (or 1.5 in z) are clear.
  struct Step {
    const char* what;
    Vec3 target, centre;
  } steps[] = {
      {"on empty floor: the target itself", {0, 0, 0}, {0, 0, 0}},
      {"the same target again: one step aside", {0, 0, 0}, {3.5f, 0, 0}},
      {"and again: two steps", {0, 0, 0}, {7, 0, 0}},
      {"on the copied items: aside from them", {6, 0, 5}, {9.5f, 0, 5}},
      {"half on the first paste: past every copy on its row", {1, 0, 0.5f}, {11.5f, 0, 0.5f}},
      {"far from all of them: the target", {0, 0, 10}, {0, 0, 10}},
      {"beside the first paste, just clear of it", {0, 0, 1.5f}, {0, 0, 1.5f}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const Vec3 at = paste(s.target);
    EXPECT_NEAR(at.x, s.centre.x, 1e-4);
    EXPECT_NEAR(at.z, s.centre.z, 1e-4);
    EXPECT_NEAR(at.y, 0, 1e-4) << "the lowest bottom on the target's height";
  }
  EXPECT_EQ(d.clipboard.pastedAt.size(), std::size(steps));
  // A new copy starts its own record.
  copy({a});
  EXPECT_TRUE(d.clipboard.pastedAt.empty());
  EXPECT_NEAR(paste({0, 0, 20}).x, 0, 1e-4);
}

TEST_F(Pasting, AnEmptyClipboardPastesNothingAndRemembersNothing) {
  EXPECT_EQ(pasteClipboard(d, &link, {0, 0, 0}), 0);
  EXPECT_TRUE(d.clipboard.pastedAt.empty());
  EXPECT_EQ(liveElementCount(d), 0);
}
