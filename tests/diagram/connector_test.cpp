// Connectors: the decision table of one connector-tool drag, merging, point editing and its
// limits, the drawn segments and their transforms, and the width choices.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "diagram/connector_geometry.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "model_env.h"

namespace {

// PA is the point where the drag was pressed, PB where it was released. Their coordinates differ
// from all points of K and R, so "3,3" in a path comes from the press and "7,7" from the release.
const Vec3 PA{3, 0, 3}, PB{7, 0, 7};

// Two boxes X and Y, a box Z on another layer, and two free connectors K and R of three
// points each (both ends free).
struct Scenario {
  // The scene stands before the link taken from it and before the diagram: members are destroyed
  // in reverse order, so it outlives both.
  ModelScene scene;
  SceneLink link;
  Diagram d;
  int32_t x, y, z, k, r;
  Scenario() {
    addStandardMeshes(scene);
    link = scene.link();
    x = addElement(d, &link, {0, 0, 0}, {}, {1, 1, 1}, kGrey, kBox);
    y = addElement(d, &link, {10, 0, 0}, {}, {1, 1, 1}, kGrey, kBox);
    // Z needs layer 1 to be current while it is made. Switching back before the lines are drawn
    // puts K and R on the layer of X and Y, where the tool can change them.
    setCurrentLayer(d, &link, 1);
    z = addElement(d, &link, {0, 0, 20}, {}, {1, 1, 1}, kGrey, kBox);
    setCurrentLayer(d, &link, 0);
    // K and R take connector slots 0 and 1, so the next new connector gets slot 2, which the table
    // below relies on.
    k = line({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    r = line({{0, 0, 8}, {1, 0, 8}, {2, 0, 8}});
  }
  // Hook 0 is passed for free ends as well; the connector then stores hook -1 for them, as the
  // rows with an unattached end expect.
  int32_t line(std::vector<Vec3> pts, int32_t end1 = -1, int32_t end2 = -1) {
    return newConnector(d, &link, kConnectorArrow, end1, 0, end2, 0, pts.data(),
                        int32_t(pts.size()), kGrey, 0.5f);
  }
  const Connector& c(int32_t slot) { return *d.connectors[size_t(slot)]; }
  // A removed connector keeps its slot and merely has inUse cleared, so the length of the list
  // would not tell how many are left.
  int32_t live() const {
    int32_t n = 0;
    for (auto& p : d.connectors) n += p->inUse;
    return n;
  }
  // The connector's points as a text, for comparing paths: "x,z x,z ...".
  std::string path(int32_t slot) {
    // Coordinates are cut to whole numbers and the height is left out, so this suits points with
    // whole x and z: {1, 0, 5} gives "1,5". A connector without points gives an empty text.
    std::string s;
    const Connector& cc = c(slot);
    for (int32_t i = 0; i < cc.pointCount; ++i)
      s += (i ? " " : "") + std::to_string(int(cc.points[i].x)) + "," +
           std::to_string(int(cc.points[i].z));
    return s;
  }
};

// A free end is -1 for both element and hook. An element with hook -1 is attached at its origin
// instead of at a hook.
struct Ends {
  int32_t end1, hook1, end2, hook2;
};

void expectEnds(const Connector& c, Ends e, const char* what) {
  EXPECT_EQ(c.end1, e.end1) << what;
  EXPECT_EQ(c.end1Hook, e.hook1) << what;
  EXPECT_EQ(c.end2, e.end2) << what;
  EXPECT_EQ(c.end2Hook, e.hook2) << what;
}

}  // namespace

// Each row is named and listed as release first, then press. The press supplies end 1 and the
// release end 2, so "hook Y / floor" leaves end 1 free at PA and attaches end 2 to Y.
TEST(ConnectorTool, EveryRowOfTheDecisionTable) {
  // Pick makers, resolved against a scenario.
  using PickOf = std::function<int32_t(Scenario&)>;
  const PickOf hookX = [](Scenario& s) { return hookNodeId(s.x, 0); };
  const PickOf hookY = [](Scenario& s) { return hookNodeId(s.y, 1); };
  // X is picked by its rotate handle and Y by its body, yet both rows expect an attachment without
  // a hook: either part stands for the whole element.
  const PickOf bodyX = [](Scenario& s) { return elementNodeId(s.x, kPartRotateHandle); };
  const PickOf bodyY = [](Scenario& s) { return elementNodeId(s.y, kPartBody); };
  const PickOf startK = [](Scenario& s) { return pointHandleNodeId(s.k, 0); };
  const PickOf endK = [](Scenario& s) { return pointHandleNodeId(s.k, 2); };
  const PickOf startR = [](Scenario& s) { return pointHandleNodeId(s.r, 0); };
  const PickOf endR = [](Scenario& s) { return pointHandleNodeId(s.r, 2); };
  const PickOf floor = [](Scenario&) { return 100; };
  const PickOf nothing = [](Scenario&) { return -1; };
  const PickOf segmentK = [](Scenario& s) { return segmentNodeId(s.k, 1); };
  // Point 1 of three is no end, so the rows treat this pick, like a segment or the floor, as a
  // free point at the drag's coordinates.
  const PickOf middleK = [](Scenario& s) { return pointHandleNodeId(s.k, 1); };
  const PickOf otherLayer = [](Scenario& s) { return elementNodeId(s.z, kPartBody); };

  struct Row {
    const char* what;
    PickOf release, press;
    std::function<void(Scenario&, int32_t)> check;
  };
  // A new connector in the first free slot (2), with these ends and points.
  auto fresh = [](Ends e, const char* path) {
    // The checks run after this function has returned, so ends and path are copied into them. The
    // path is a string literal, so its pointer stays valid.
    return [=](Scenario& s, int32_t got) {
      ASSERT_EQ(got, 2);
      expectEnds(s.c(2), e, path);
      EXPECT_EQ(s.path(2), path);
      // K and R are arrows, so a lightning type can only come from the tool call.
      EXPECT_EQ(s.c(2).type, kConnectorLightning);
      EXPECT_EQ(s.live(), 3);
    };
  };
  // The free end is used up in place: the slot stays, no connector is added, and both ends are
  // compared so that a change at the wrong one shows.
  auto changed = [](bool onK, Ends e, const char* path) {
    return [=](Scenario& s, int32_t got) {
      const int32_t slot = onK ? s.k : s.r;
      ASSERT_EQ(got, slot);
      expectEnds(s.c(slot), e, path);
      EXPECT_EQ(s.path(slot), path);
      EXPECT_EQ(s.live(), 2);
    };
  };
  // K, the connector at the press, survives whichever of the two supplies the first points.
  // Released on R's end and pressed on K's start, R's points come first, yet the result is in K's
  // slot and R's is free.
  auto merged = [](const char* path) {
    return [=](Scenario& s, int32_t got) {
      ASSERT_EQ(got, s.k);
      EXPECT_EQ(s.path(s.k), path);
      EXPECT_EQ(s.c(s.r).inUse, 0);
      EXPECT_EQ(s.live(), 1);
    };
  };
  // Besides the refusal, both old paths must be as before, so a drag given up halfway would show.
  auto none = [](Scenario& s, int32_t got) {
    EXPECT_EQ(got, -1);
    EXPECT_EQ(s.live(), 2);
    EXPECT_EQ(s.path(s.k), "0,5 1,5 2,5");
    EXPECT_EQ(s.path(s.r), "0,8 1,8 2,8");
  };
  // The table is built before any scenario exists, so the slots are written as numbers: X and Y
  // are the first two elements added.
  const int32_t X = 0, Y = 1;
  // Attaching a free end to an element leaves the points as they are. A free point on the other
  // side adds one: behind the last point for an end, before the first for a start.
  const Row rows[] = {
      {"hook Y / hook X", hookY, hookX, fresh({X, 0, Y, 1}, "")},
      {"hook Y / body X", hookY, bodyX, fresh({X, -1, Y, 1}, "")},
      {"hook Y / free start K", hookY, startK, changed(true, {Y, 1, -1, -1}, "0,5 1,5 2,5")},
      {"hook Y / free end K", hookY, endK, changed(true, {-1, -1, Y, 1}, "0,5 1,5 2,5")},
      {"hook Y / floor", hookY, floor, fresh({-1, -1, Y, 1}, "3,3")},
      {"body Y / hook X", bodyY, hookX, fresh({X, 0, Y, -1}, "")},
      {"body Y / body X", bodyY, bodyX, fresh({X, -1, Y, -1}, "")},
      {"body Y / free start K", bodyY, startK, changed(true, {Y, -1, -1, -1}, "0,5 1,5 2,5")},
      {"body Y / free end K", bodyY, endK, changed(true, {-1, -1, Y, -1}, "0,5 1,5 2,5")},
      {"body Y / nothing", bodyY, nothing, fresh({-1, -1, Y, -1}, "3,3")},
      {"free end R / hook X", endR, hookX, changed(false, {-1, -1, X, 0}, "0,8 1,8 2,8")},
      {"free end R / body X", endR, bodyX, changed(false, {-1, -1, X, -1}, "0,8 1,8 2,8")},
      {"free end R / free start K", endR, startK, merged("0,8 1,8 2,8 0,5 1,5 2,5")},
      {"free end R / free end K", endR, endK, merged("0,5 1,5 2,5 2,8 1,8 0,8")},
      {"free end R / floor", endR, floor, changed(false, {-1, -1, -1, -1}, "0,8 1,8 2,8 3,3")},
      {"free start R / body X", startR, bodyX, changed(false, {X, -1, -1, -1}, "0,8 1,8 2,8")},
      {"free start R / free start K", startR, startK, merged("2,8 1,8 0,8 0,5 1,5 2,5")},
      {"free start R / free end K", startR, endK, merged("0,5 1,5 2,5 0,8 1,8 2,8")},
      {"free start R / segment", startR, segmentK, changed(false, {-1, -1, -1, -1}, "3,3 0,8 1,8 2,8")},
      {"floor / hook X", floor, hookX, fresh({X, 0, -1, -1}, "7,7")},
      {"segment / body X", segmentK, bodyX, fresh({X, -1, -1, -1}, "7,7")},
      {"middle handle / free start K", middleK, startK, changed(true, {-1, -1, -1, -1}, "7,7 0,5 1,5 2,5")},
      {"nothing / free end K", nothing, endK, changed(true, {-1, -1, -1, -1}, "0,5 1,5 2,5 7,7")},
      {"floor / floor", floor, floor, fresh({-1, -1, -1, -1}, "3,3 7,7")},
      // What never makes a connector.
      {"body X / hook X: one element", bodyX, hookX, none},
      {"free end K / free start K: one connector", endK, startK, none},
      {"free start K / free end K: one connector", startK, endK, none},
      // A pick on another layer counts as a free point.
      {"other layer / other layer", otherLayer, otherLayer, fresh({-1, -1, -1, -1}, "3,3 7,7")},
      {"free end R / other layer", endR, otherLayer, changed(false, {-1, -1, -1, -1}, "0,8 1,8 2,8 3,3")},
  };
  // Each row gets its own scenario, so a connector made or merged in one row cannot shift the
  // slots of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    // The press goes in before the release here, the reverse of their order in the row.
    const int32_t got = addConnector(s.d, &s.link, row.press(s), kConnectorLightning,
                                     row.release(s), PA, PB, kGrey, 0.25f);
    row.check(s, got);
  }
}

TEST(ConnectorTool, MergingKeepsSixteenPointsAndTakesOverTheFarEnd) {
  Scenario s;
  std::vector<Vec3> ten, teny;
  for (int i = 0; i < 10; ++i) {
    ten.push_back({float(i), 0, 30});
    teny.push_back({float(i), 0, 40});
  }
  const int32_t m = s.line(ten);
  // This r is a local connector and not the scenario's s.r, which is deleted below.
  const int32_t r = s.line(teny, s.y);  // r starts at Y, its end is free
  deleteConnector(s.d, s.k, &s.link);
  deleteConnector(s.d, s.r, &s.link);
  // m's end meets r's end: r runs backwards behind m, and Y becomes m's end 2.
  ASSERT_TRUE(mergeConnectors(s.d, &s.link, m, r, 1, 1));
  const Connector& c = s.c(m);
  // Ten and ten points make 20, four too many. All of m's stay, followed by r's from its end
  // backwards: 9,40 down to 4,40. The dropped ones are those next to Y, but the attachment to Y is
  // kept all the same.
  EXPECT_EQ(c.pointCount, 16);
  EXPECT_EQ(s.path(m), "0,30 1,30 2,30 3,30 4,30 5,30 6,30 7,30 8,30 9,30 9,40 8,40 7,40 6,40 5,40 4,40");
  EXPECT_EQ(c.end2, s.y);
  EXPECT_EQ(c.end2Hook, 0);
  EXPECT_EQ(c.type, kConnectorArrow);
  EXPECT_EQ(s.c(r).inUse, 0);
  // Attachments are held on both sides: Y must list m in place of the vanished r, and just once.
  EXPECT_EQ(s.d.elements[size_t(s.y)]->connectors, std::vector<int32_t>{m});
  // Ends that are not free refuse, and so does a connector with itself.
  EXPECT_FALSE(mergeConnectors(s.d, &s.link, m, m, 0, 1));
  const int32_t q = s.line({{0, 0, 50}, {1, 0, 50}});
  // The last two arguments choose the ends, 0 for the start and 1 for the end. m's end now belongs
  // to Y, so q's free start has nothing to join.
  EXPECT_FALSE(mergeConnectors(s.d, &s.link, m, q, 1, 0));
}

TEST(ConnectorPoints, InsertingMovingAndLifting) {
  Scenario s;
  const int32_t k = s.k;
  // Inserting: the id of the new handle; the 17th point is refused.
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, k, 1, {5, 1, 5}), pointHandleNodeId(k, 1));
  EXPECT_EQ(s.path(k), "0,5 5,5 1,5 2,5");
  // K has four points now, so 9 lies outside. An index equal to the count is allowed and appends,
  // which the loop below uses.
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, k, 9, {0, 0, 0}), -1);
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, k, -1, {0, 0, 0}), -1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, k, 0, {nan, 0, 0}), -1);
  // The ASSERT also ends the loop: if an insertion failed, the count would stand still and the
  // loop would never finish.
  while (s.c(k).pointCount < 16)
    ASSERT_GE(insertConnectorPoint(s.d, &s.link, k, s.c(k).pointCount, {9, 0, 9}), 0);
  // Index 0 is valid at any count, so only the full connector can be the reason for this refusal.
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, k, 0, {1, 1, 1}), -1);
  EXPECT_EQ(s.c(k).pointCount, 16);

  // Lifting the whole connector moves only the points that stay above the floor.
  const int32_t two = s.line({{0, 0.5f, 0}, {1, 2, 0}});
  // Point 0 would go from 0.5 to -0.5 and stays where it is, while point 1 goes from 2 to 1. The
  // call still succeeds.
  ASSERT_TRUE(liftConnector(s.d, &s.link, two, -1));
  EXPECT_FLOAT_EQ(s.c(two).points[0].y, 0.5f);
  EXPECT_FLOAT_EQ(s.c(two).points[1].y, 1.0f);
  // 0.5 - 0.6 would end below the floor and is refused; 0.5 - 0.5 ends exactly on it and is
  // allowed.
  EXPECT_FALSE(liftConnectorPoint(s.d, &s.link, two, 0, -0.6f));
  EXPECT_TRUE(liftConnectorPoint(s.d, &s.link, two, 0, -0.5f));
  EXPECT_FLOAT_EQ(s.c(two).points[0].y, 0.0f);

  // Moving follows the camera: turned 90 degrees, screen x is world -z.
  s.scene.yaw = 90;
  ASSERT_TRUE(moveConnectorPoint(s.d, &s.link, two, 1, 2, 0));
  EXPECT_TRUE(near3({s.c(two).points[1].x, 0, s.c(two).points[1].z}, {1, 0, -2}));
  // At this yaw, screen y is world x: point 0 goes from x 0 to x 1. The height is replaced by 0 in
  // the comparison because it is not what is tested here.
  ASSERT_TRUE(moveConnector(s.d, &s.link, two, 0, 1));
  EXPECT_TRUE(near3({s.c(two).points[0].x, 0, s.c(two).points[0].z}, {1, 0, 0}));

  // Only editable connectors change.
  ASSERT_TRUE(setConnectorLayer(s.d, &s.link, two, 2));
  EXPECT_FALSE(moveConnector(s.d, &s.link, two, 1, 1));
  EXPECT_EQ(insertConnectorPoint(s.d, &s.link, two, 0, {0, 0, 0}), -1);
}

// An attached end gets its place from the element and needs no point, a free end is a point. With
// a free start and two points, point 0 is refused although another would remain, while the last
// point may go; with both ends attached even the only point may go.
TEST(ConnectorPoints, RemovalKeepsEveryFreeEndItsPoint) {
  struct Case {
    const char* what;
    bool end1, end2;  // attached
    int32_t points, remove;
    bool ok;
  } cases[] = {
      {"free start, 2 points, point 0", false, true, 2, 0, false},
      {"free start, 3 points, point 0", false, true, 3, 0, true},
      {"free start, 2 points, last point", false, true, 2, 1, true},
      {"free end, 2 points, last point", true, false, 2, 1, false},
      {"free end, 3 points, last point", true, false, 3, 2, true},
      {"both free, 2 points, point 0", false, false, 2, 0, false},
      {"both free, 3 points, middle", false, false, 3, 1, true},
      {"both attached, 1 point", true, true, 1, 0, true},
      {"outside", true, true, 2, 2, false},
      {"negative", true, true, 2, -1, false},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::vector<Vec3> pts;
    for (int i = 0; i < c.points; ++i) pts.push_back({float(i), 0, 1});
    const int32_t k = s.line(pts, c.end1 ? s.x : -1, c.end2 ? s.y : -1);
    ASSERT_GE(k, 0) << c.what;
    EXPECT_EQ(removeConnectorPoint(s.d, k, c.remove, &s.link), c.ok) << c.what;
    // A refused removal must leave the count as it was, an accepted one lowers it by exactly one.
    EXPECT_EQ(s.c(k).pointCount, c.points - (c.ok ? 1 : 0)) << c.what;
  }
  // After removing point 0, point 1 is the new free start.
  Scenario s;
  const int32_t k = s.line({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, -1, s.y);
  ASSERT_TRUE(removeConnectorPoint(s.d, k, 0, &s.link));
  EXPECT_EQ(s.path(k), "1,1 2,1");
}

TEST(ConnectorEnds, AttachOnlyFreeEndsAndNeverBothToOneElement) {
  Scenario s;
  const int32_t k = s.line({{0, 0, 1}}, s.x, -1);
  EXPECT_FALSE(attachEnd1(s.d, &s.link, k, s.y, 0));  // end 1 is taken
  EXPECT_FALSE(attachEnd2(s.d, &s.link, k, s.x, 0));  // x is already end 1
  EXPECT_FALSE(attachEnd2(s.d, &s.link, k, 55, 0));   // no element
  ASSERT_TRUE(attachEnd2(s.d, &s.link, k, s.y, 7));   // no hook 7: the origin
  EXPECT_EQ(s.c(k).end2Hook, -1);
  EXPECT_EQ(s.d.elements[size_t(s.y)]->connectors, std::vector<int32_t>{k});
  // The end is found by its element and not by a number. That is unambiguous because both ends
  // never attach to the same element.
  ASSERT_TRUE(setEndHook(s.d, &s.link, k, s.y, 2));
  EXPECT_EQ(s.c(k).end2Hook, 2);
  EXPECT_FALSE(setEndHook(s.d, &s.link, k, s.z, 0));
  EXPECT_FALSE(setConnectorType(s.d, &s.link, k, 4));
  ASSERT_TRUE(setConnectorType(s.d, &s.link, k, kConnectorDArrow));
  ASSERT_TRUE(setConnectorLook(s.d, &s.link, k, 1, 2, 3, 1.0f));
  EXPECT_EQ(s.c(k).colour[1], 2);
  // A new connector needs its free ends' points, and a valid type.
  EXPECT_EQ(s.line({}, -1, s.y), -1);
  // Two free ends need a point each, so a single point is too few.
  EXPECT_EQ(s.line({{0, 0, 0}}), -1);
  // With both ends attached no points are needed, so the type 4 alone causes this refusal.
  EXPECT_EQ(newConnector(s.d, &s.link, 4, s.x, -1, s.y, -1, nullptr, 0, kGrey, 1), -1);
}

TEST(ConnectorGeometry, SegmentsRunFromAnchorToAnchor) {
  Scenario s;
  // Sixteen points with both ends attached give 17 segments: 15 between the points and one to each
  // element.
  ConnectorSegment seg[kMaxConnectorPoints + 1];
  // Two elements and no points: one segment 0 from hook to hook.
  const int32_t a = s.line({}, s.x, s.y);
  ASSERT_EQ(connectorSegments(s.d, s.c(a), seg), 1);
  // Segment i leads to point i, counted from 0, and the one after the last point leads to end 2.
  // Without points, segment 0 runs straight from one element to the other.
  EXPECT_EQ(seg[0].index, 0);
  EXPECT_TRUE(near3(seg[0].from, {0.5f, 0.5f, 0}));   // X's hook 0
  EXPECT_TRUE(near3(seg[0].to, {10.5f, 0.5f, 0}));    // Y's hook 0
  // The index goes into the upper half of the id. For index 0 both sides of the "or" carry the
  // same high bit, so the id is simply 0x02000000 plus the slot.
  EXPECT_EQ(segmentNodeId(a, 0), (0x200 | 0) << 16 | (0x02000000 + a));

  // A free start with three points: segments 1 and 2 between them, 3 to end 2.
  const int32_t b = newConnector(s.d, &s.link, 0, -1, -1, s.y, -1,
                                 std::vector<Vec3>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}.data(), 3,
                                 kGrey, 1);
  ASSERT_EQ(connectorSegments(s.d, s.c(b), seg), 3);
  EXPECT_EQ(seg[0].index, 1);
  EXPECT_EQ(seg[2].index, 3);
  EXPECT_TRUE(near3(seg[2].to, {10, 0, 0}));  // Y's origin
  // Both ends free: only the segments between the points.
  EXPECT_EQ(connectorSegments(s.d, s.c(s.k), seg), 2);
  // Numbering starts at 1 here because 0 is kept for the segment from an attached end 1. An index
  // thus means the same place whichever ends are free.
  EXPECT_EQ(seg[0].index, 1);
  // End 1 attached and end 2 free: 0 and 1.
  const int32_t c = s.line({{0, 0, 1}, {1, 0, 1}}, s.x, -1);
  ASSERT_EQ(connectorSegments(s.d, s.c(c), seg), 2);
  EXPECT_EQ(seg[0].index, 0);
  EXPECT_EQ(seg[1].index, 1);
}

// The position is the middle of the segment and the y scale its length. The x angle is the tilt
// away from straight up: 0 up, 90 level, 180 down. The y angle is 90 less the yaw named in the
// rows with d.x = 0: yaw 90 gives 0, yaw 270 gives -180. Rising along x by {1, 1, 0} gives tilt
// 45, y angle 90 and length 1.414. Length 0 must still give finite angles.
TEST(ConnectorGeometry, SegmentTransforms) {
  struct Case {
    const char* what;
    Vec3 a, b;
    Vec3 pos, rot;
    float length;
  } cases[] = {
      {"along x", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {90, 90, 0}, 2},
      {"along z, d.x = 0: yaw 90", {0, 0, 0}, {0, 0, 2}, {0, 0, 1}, {90, 0, 0}, 2},
      {"along -z, d.x = 0: yaw 270", {1, 0, 3}, {1, 0, 1}, {1, 0, 2}, {90, -180, 0}, 2},
      {"straight up", {0, 1, 0}, {0, 4, 0}, {0, 2.5f, 0}, {0, 0, 0}, 3},
      {"straight down", {0, 4, 0}, {0, 1, 0}, {0, 2.5f, 0}, {180, 0, 0}, 3},
      {"back and left", {0, 0, 0}, {-1, 0, -1}, {-0.5f, 0, -0.5f}, {90, 225, 0}, 1.4142135f},
      {"rising along x", {0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {45, 90, 0}, 1.4142135f},
      {"length 0", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 90, 0}, 0},
  };
  for (const Case& c : cases) {
    const SegmentTransform t = segmentTransform(c.a, c.b, 0.25f);
    EXPECT_TRUE(near3(t.position, c.pos)) << c.what;
    // Angles are compared as plain numbers, so -180 and 180 are not the same here; they get a
    // tolerance of their own.
    EXPECT_TRUE(near3(t.rotation, c.rot, 1e-3f)) << c.what << ": " << testing::PrintToString(t.rotation);
    EXPECT_TRUE(near3(t.scale, {0.25f, c.length, 0.25f})) << c.what;
  }
}

TEST(ConnectorGeometry, WidthChoicesAndTheirReverse) {
  // Each choice doubles the width of the one before, starting from 0.125.
  const float widths[] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f};
  for (int32_t k = 0; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(connectorWidthForChoice(k), widths[k]) << k;
    if (k < 4) {
      EXPECT_EQ(widthChoiceForWidth(widths[k]), k) << k;
    }
  }
  // Each pair of rows brackets a limit, and the limit itself belongs to the wider choice: 0.19
  // gives 0 and 0.2 gives 1. It is not the nearest width that wins, since 0.39 is closer to 0.5
  // but still gives choice 1, width 0.25.
  struct Case {
    float width;
    int32_t choice;
  } back[] = {{0.1f, 0}, {0.19f, 0}, {0.2f, 1}, {0.39f, 1}, {0.4f, 2}, {0.79f, 2},
              {0.8f, 3}, {1.49f, 3}, {1.5f, 4}, {2.0f, 4}, {7.0f, 4}};
  for (const Case& c : back) EXPECT_EQ(widthChoiceForWidth(c.width), c.choice) << c.width;
  // A width of 1.5 or more copied back gives choice 4, and the next connector width 2.0.
  EXPECT_FLOAT_EQ(connectorWidthForChoice(widthChoiceForWidth(1.7f)), 2.0f);
  EXPECT_FLOAT_EQ(connectorWidthForChoice(kDefaultWidthChoice), 0.5f);
}
