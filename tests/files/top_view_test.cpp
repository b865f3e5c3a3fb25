// The top view that the draw.io, GraphML and SVG exports share, in plain numbers: where the
// elements' boxes land and how large they are, which pictures they get, the connectors' paths,
// looks and ends, the port names, and the properties the documents list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/address.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "files/export_fixture.h"
#include "files/top_view.h"
#include "webgl/image_data.h"

namespace {

constexpr int32_t kWhite[3] = {255, 255, 255};

// An element of mesh (library 0, entry 0) with bounds lo..hi (default: the unit box standing
// on the floor around its position).
int32_t addBox(Diagram& d, Vec3 at, Vec3 rotation = {}, Vec3 scale = {1, 1, 1},
               MeshRef mesh = makeMeshRef(0, 0), Vec3 lo = {-0.5f, 0, -0.5f},
               Vec3 hi = {0.5f, 1, 0.5f}) {
  const int32_t s = addElement(d, nullptr, at, rotation, scale, kWhite, mesh);
  d.elements[size_t(s)]->boundsMin = lo;
  d.elements[size_t(s)]->boundsMax = hi;
  return s;
}

TopViewLibraries oneMesh() {
  TopViewLibraries libs;
  libs.diagram.push_back({"Lib", {{"Box", squareThumbnail(64, 64, 40, 200, 0, 0)}}});
  return libs;
}

TopView viewOf(const Diagram& d, const TopViewLibraries& libs = oneMesh()) {
  TopView v;
  EXPECT_TRUE(buildTopView(d, libs, v));
  return v;
}

const TopViewNode& nodeOf(const TopView& v, int32_t slot) {
  for (const TopViewNode& n : v.nodes)
    if (n.slot == slot) return n;
  static TopViewNode none;
  ADD_FAILURE() << "no node for slot " << slot;
  return none;
}

// What a picture of a solid w x h square of one colour is: its PNG in base64.
std::string solidPicture(uint32_t w, uint32_t h, Rgb c) {
  TextureRecord t = squareThumbnail(w, h, w, c.r, c.g, c.b);
  std::vector<uint8_t> png;
  EXPECT_TRUE(encodeTexturePng(t, png));
  std::string text;
  appendBase64(text, png.data(), png.size());
  return text;
}

TEST(TopView, ElementsStandWhereTheFloorHasThemSeenFromAbove) {
  auto d = createDiagram();
  const int32_t a = addBox(*d, {0, 0, 0});
  const int32_t b = addBox(*d, {2, 5, 0});   // 2 units to the right; its height does not count
  const int32_t c = addBox(*d, {0, 0, -3});  // 3 units nearer the viewer: lower on the page
  const int32_t e = addBox(*d, {-1, 0, 1.5f});
  const TopView v = viewOf(*d);
  ASSERT_EQ(v.nodes.size(), 4u);
  // The leftmost box (e) and the topmost (e) touch the margin; 40 pixels per unit.
  const TopViewNode &na = nodeOf(v, a), &nb = nodeOf(v, b), &nc = nodeOf(v, c), &ne = nodeOf(v, e);
  EXPECT_DOUBLE_EQ(ne.x, 20);
  EXPECT_DOUBLE_EQ(ne.y, 20);
  EXPECT_DOUBLE_EQ(na.x, 60);
  EXPECT_DOUBLE_EQ(na.y, 80);
  EXPECT_DOUBLE_EQ(nb.x, 140);
  EXPECT_DOUBLE_EQ(nb.y, 80);
  EXPECT_DOUBLE_EQ(nc.x, 60);
  EXPECT_DOUBLE_EQ(nc.y, 200);
  for (const TopViewNode* n : {&na, &nb, &nc, &ne}) {
    EXPECT_DOUBLE_EQ(n->width, 40);
    EXPECT_DOUBLE_EQ(n->height, 40);
  }
  // The page holds it all with the margin on every side (no names: no room for labels).
  EXPECT_DOUBLE_EQ(v.width, 20 + 160 + 20);
  EXPECT_DOUBLE_EQ(v.height, 20 + 220 + 20);

  // A name makes room for its label below its box.
  setElementName(*d, nullptr, c, "Server room C");
  EXPECT_GT(viewOf(*d).height, v.height + 12);

  TopView empty;
  ASSERT_TRUE(buildTopView(*createDiagram(), {}, empty));
  EXPECT_TRUE(empty.nodes.empty());
  EXPECT_DOUBLE_EQ(empty.width, 40);
  EXPECT_DOUBLE_EQ(empty.height, 40);
}

TEST(TopView, BoxesAreTheTurnedScaledFootprintNeverSmallerThan24) {
  struct Case {
    const char* what;
    Vec3 rotation, scale, lo, hi;
    double width, height;
  } cases[] = {
      {"unit box", {}, {1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 40, 40},
      {"scaled", {}, {2, 5, 0.5f}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 80, 24},
      {"quarter turn", {0, 90, 0}, {2, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 40, 80},
      {"eighth turn", {0, 45, 0}, {1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f},
       40 * std::sqrt(2.0), 40 * std::sqrt(2.0)},
      {"tipped over", {90, 0, 0}, {1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}, 40, 80},
      {"tiny", {}, {0.1f, 0.1f, 0.1f}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 24, 24},
      {"flat line", {}, {1, 1, 1}, {-1, 0, 0}, {1, 1, 0}, 80, 24},
  };
  for (const Case& c : cases) {
    auto d = createDiagram();
    const int32_t s = addBox(*d, {0, 0, 0}, c.rotation, c.scale, makeMeshRef(0, 0), c.lo, c.hi);
    const TopView v = viewOf(*d);
    const TopViewNode& n = v.nodes.at(0);
    EXPECT_NEAR(n.width, c.width, 0.01) << c.what;
    EXPECT_NEAR(n.height, c.height, 0.01) << c.what;
    EXPECT_EQ(n.slot, s);
  }

  // A box grown to the least size stays centred on what it covers; bounds off the origin move
  // the box with them.
  auto d = createDiagram();
  const int32_t big = addBox(*d, {0, 0, 0});
  const int32_t tiny = addBox(*d, {3, 0, 0}, {}, {0.1f, 1, 0.1f});
  const int32_t offset = addBox(*d, {0, 0, -2}, {}, {1, 1, 1}, makeMeshRef(0, 0), {0, 0, 0},
                                {1, 1, 1});
  const TopView v = viewOf(*d);
  const TopViewNode &nb = nodeOf(v, big), &nt = nodeOf(v, tiny), &no = nodeOf(v, offset);
  EXPECT_DOUBLE_EQ(nt.x + nt.width / 2, nb.x + nb.width / 2 + 120);
  EXPECT_DOUBLE_EQ(nt.y + nt.height / 2, nb.y + nb.height / 2);
  EXPECT_DOUBLE_EQ(no.x, nb.x + 20);  // from x = 0 (the big box's middle) to 1
  EXPECT_DOUBLE_EQ(no.y, nb.y + 60);  // from z = -1 down to -2

  // Turned, such bounds swing about the element's position as the body does: a quarter turn
  // takes the box from x 0..1, z 0..1 to x 0..1, z -1..0. Tipped by a hair about x (another
  // way of turning), the box is the same.
  for (const float tip : {0.0f, 1e-3f}) {
    auto t = createDiagram();
    const int32_t plain = addBox(*t, {0, 0, 0}, {}, {1, 1, 1}, makeMeshRef(0, 0), {0, 0, 0},
                                 {1, 1, 1});
    const int32_t turned = addBox(*t, {0, 0, 0}, {tip, 90, 0}, {1, 1, 1}, makeMeshRef(0, 0),
                                  {0, 0, 0}, {1, 1, 1});
    const TopView tv = viewOf(*t);
    EXPECT_NEAR(nodeOf(tv, turned).x, nodeOf(tv, plain).x, 0.01) << tip;
    EXPECT_NEAR(nodeOf(tv, turned).y, nodeOf(tv, plain).y + 40, 0.01) << tip;
    EXPECT_NEAR(nodeOf(tv, turned).height, 40, 0.01) << tip;
  }
}

TEST(TopView, PicturesAreTheMeshThumbnailsEncodedOnceEach) {
  TopViewLibraries libs = sampleTopViewLibraries();
  libs.diagram[1].meshes[0].thumbnail = {};  // the rack has no thumbnail
  SampleSlots s;
  auto d = exportSample(s, "Core", "");
  // A second router, and an element of a library that is not loaded.
  const int32_t second = addBox(*d, {20, 0, 20}, {}, {1, 1, 1}, kRouterMesh);
  const int32_t stray = addBox(*d, {21, 0, 20}, {}, {1, 1, 1}, makeMeshRef(7, 0));
  const TopView v = viewOf(*d, libs);

  const TopViewNode &router = nodeOf(v, s.router), &twin = nodeOf(v, second);
  ASSERT_GE(router.picture, 0);
  EXPECT_EQ(twin.picture, router.picture);
  EXPECT_EQ(router.library, "Network");
  EXPECT_EQ(router.mesh, "Router");
  const TopViewNode& snmp = nodeOf(v, s.snmp);
  EXPECT_EQ(snmp.library, "SNMP");
  EXPECT_EQ(snmp.mesh, "SNMP Router");
  ASSERT_GE(snmp.picture, 0);
  EXPECT_EQ(nodeOf(v, s.rackA).picture, -1);
  EXPECT_EQ(nodeOf(v, s.rackA).mesh, "Rack");
  EXPECT_EQ(nodeOf(v, stray).picture, -1);
  EXPECT_EQ(nodeOf(v, stray).library, "");
  // Router, cloud, SNMP router: one picture each.
  EXPECT_EQ(v.pictures.size(), 3u);

  // The picture is the thumbnail's square without the see-through margin.
  const TopViewPicture& r = v.pictures[size_t(router.picture)];
  EXPECT_EQ(r.width, 40u);
  EXPECT_EQ(r.height, 40u);
  EXPECT_EQ(r.base64, solidPicture(40, 40, kRouterColour));
  EXPECT_EQ(v.pictures[size_t(snmp.picture)].base64, solidPicture(40, 40, kSnmpColour));
}

TEST(TopView, ConnectorsRunThroughTheirAnchorsAndBends) {
  auto d = createDiagram();
  const int32_t a = addBox(*d, {0, 0, 0});
  const int32_t b = addBox(*d, {4, 0, 0});
  d->elements[size_t(a)]->hookCount = 1;
  d->elements[size_t(a)]->hooks[0] = {0.5f, 0.5f, 0};
  const Vec3 bends[2] = {{1, 0.5f, 1}, {3, 2, 1}};
  const int32_t grey[3] = {64, 65, 66};
  const int32_t joined =
      newConnector(*d, nullptr, kConnectorLightning, a, 0, b, -1, bends, 2, grey, 0.25f);
  const Vec3 loose[2] = {{0, 0, -1}, {4, 0, -1}};
  const int32_t free = newConnector(*d, nullptr, kConnectorArrow, -1, -1, b, -1, loose, 2, grey, 1);
  const TopView v = viewOf(*d);
  ASSERT_EQ(v.edges.size(), 2u);
  const TopViewNode& na = nodeOf(v, a);
  const double ox = na.x + 20, oz = na.y + 20;  // element a's position on the page

  const TopViewEdge& j = v.edges[0];
  EXPECT_EQ(j.slot, joined);
  EXPECT_EQ(v.nodes[size_t(j.source)].slot, a);
  EXPECT_EQ(v.nodes[size_t(j.target)].slot, b);
  ASSERT_EQ(j.path.size(), 4u);
  const double want[4][2] = {{ox + 20, oz}, {ox + 40, oz - 40}, {ox + 120, oz - 40}, {ox + 160, oz}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(j.path[size_t(i)].x, want[i][0]) << i;
    EXPECT_DOUBLE_EQ(j.path[size_t(i)].y, want[i][1]) << i;
  }
  EXPECT_EQ(j.type, kConnectorLightning);
  EXPECT_EQ(topViewColour(j.colour), "#404142");
  EXPECT_DOUBLE_EQ(j.strokeWidth, 1);

  // A free start is its first point; a free end of a connector would be its last.
  const TopViewEdge& f = v.edges[1];
  EXPECT_EQ(f.slot, free);
  EXPECT_EQ(f.source, -1);
  EXPECT_EQ(v.nodes[size_t(f.target)].slot, b);
  ASSERT_EQ(f.path.size(), 3u);
  EXPECT_DOUBLE_EQ(f.path[0].x, ox);
  EXPECT_DOUBLE_EQ(f.path[0].y, oz + 40);
  EXPECT_DOUBLE_EQ(f.path[1].x, ox + 160);
  EXPECT_DOUBLE_EQ(f.path[2].y, oz);

  // Drawn over the boxes, the path starts where it leaves a's box and ends where it enters
  // b's; free ends stay where they are. Port names stand just past those points.
  const std::vector<TopViewPoint> seen = topViewVisiblePath(v, j);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_DOUBLE_EQ(seen[0].x, ox + 20);  // the hook lies on the box's right side
  const TopViewNode& nb = nodeOf(v, b);
  EXPECT_NEAR(seen[3].x, nb.x, 1e-9);
  EXPECT_NEAR(seen[3].y, oz - 20, 1e-9);  // on the way down from the last bend
  const TopViewPoint pa = topViewPortPoint(v, j, false), pb = topViewPortPoint(v, j, true);
  EXPECT_NEAR(std::hypot(pa.x - seen[0].x, pa.y - seen[0].y), 10, 1e-9);
  EXPECT_NEAR(std::hypot(pb.x - seen[3].x, pb.y - seen[3].y), 10, 1e-9);
  EXPECT_GT(pa.x, seen[0].x);
  EXPECT_LT(pa.y, seen[0].y);
  const std::vector<TopViewPoint> freeSeen = topViewVisiblePath(v, f);
  EXPECT_DOUBLE_EQ(freeSeen[0].x, f.path[0].x);
  EXPECT_DOUBLE_EQ(freeSeen[0].y, f.path[0].y);

  // Straight down out of a named element, the port name stands below the element's name.
  auto down = createDiagram();
  const int32_t top = addBox(*down, {0, 0, 0}), bottom = addBox(*down, {0, 0, -3});
  setElementName(*down, nullptr, top, "upper");
  newConnector(*down, nullptr, kConnectorLine, top, -1, bottom, -1, nullptr, 0, grey, 0.5f);
  const TopView dv = viewOf(*down);
  const TopViewNode& upper = nodeOf(dv, top);
  const TopViewPoint below = topViewPortPoint(dv, dv.edges.at(0), false);
  EXPECT_DOUBLE_EQ(below.x, upper.x + 20);
  EXPECT_DOUBLE_EQ(below.y, upper.y + upper.height + 10 + 18);
  // The lower element has no name: its port name stands right at it.
  const TopViewPoint above = topViewPortPoint(dv, dv.edges.at(0), true);
  EXPECT_DOUBLE_EQ(above.y, nodeOf(dv, bottom).y - 10);
}

TEST(TopView, TypesWidthsAndLayersGiveTheLook) {
  struct Case {
    int32_t type;
    float width;
    Layer layer;
    bool start, end, dashed;
    double stroke;
  } cases[] = {
      {kConnectorLine, 0.125f, 0, false, false, false, 1},
      {kConnectorLightning, 0.5f, 1, false, false, true, 2},
      {kConnectorArrow, 1.0f, 3, false, true, false, 4},
      {kConnectorDArrow, 2.0f, 4, true, true, false, 8},
      {kConnectorLine, NAN, 2, false, false, false, 2},
      {kConnectorLine, 0, 2, false, false, false, 1},
  };
  for (const Case& c : cases) {
    auto d = createDiagram();
    const Vec3 two[2] = {{0, 0, 0}, {1, 0, 0}};
    const int32_t s = newConnector(*d, nullptr, c.type, -1, -1, -1, -1, two, 2, kWhite, 0.5f);
    d->connectors[size_t(s)]->width = c.width;
    setConnectorLayer(*d, nullptr, s, c.layer);
    const TopView v = viewOf(*d);
    const TopViewEdge& e = v.edges.at(0);
    EXPECT_EQ(topViewArrowAtStart(e.type), c.start) << c.type;
    EXPECT_EQ(topViewArrowAtEnd(e.type), c.end) << c.type;
    EXPECT_EQ(topViewDashed(e.type), c.dashed) << c.type;
    EXPECT_DOUBLE_EQ(e.strokeWidth, c.stroke) << c.width;
    EXPECT_EQ(e.layer, c.layer);
  }
  EXPECT_STREQ(topViewLayerName(0), "Background");
  EXPECT_STREQ(topViewLayerName(4), "Group 4");
  EXPECT_STREQ(topViewTypeName(kConnectorDArrow), "D Arrow");
}

TEST(TopView, PortNamesComeFromTheTextFieldsAEndAndBEnd) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int32_t>> fields;  // label, kind (Text or Integer)
    const char* a;
    const char* b;
  } cases[] = {
      {"both", {{"A end", kDataText}, {"B end", kDataText}}, "value 0", "value 1"},
      {"only B", {{"Notes", kDataText}, {"B end", kDataText}}, "", "value 1"},
      {"not a Text field", {{"A end", kDataInteger}}, "", ""},
      {"other case", {{"a end", kDataText}, {"B End", kDataText}}, "", ""},
      {"first of two", {{"A end", kDataText}, {"A end", kDataText}}, "value 0", ""},
  };
  for (const Case& c : cases) {
    auto d = createDiagram();
    const Vec3 two[2] = {{0, 0, 0}, {1, 0, 0}};
    const int32_t s = newConnector(*d, nullptr, 0, -1, -1, -1, -1, two, 2, kWhite, 0.5f);
    DataDef& data = d->connectors[size_t(s)]->data;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const std::string value = "value " + std::to_string(i);
      if (c.fields[i].second == kDataText)
        addTextField(data, c.fields[i].first, value.c_str(), false, "1");
      else
        addIntegerField(data, c.fields[i].first, "5", "0", "9");
    }
    const TopView v = viewOf(*d);
    const TopViewEdge& e = v.edges.at(0);
    EXPECT_EQ(e.portA, c.a) << c.what;
    EXPECT_EQ(e.portB, c.b) << c.what;
  }
}

std::vector<std::pair<std::string, std::string>> pairs(const std::vector<TopViewProperty>& p) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const TopViewProperty& x : p) out.emplace_back(x.name, x.value);
  return out;
}

TEST(TopView, PropertiesAreTheDataFieldsAndLayer3FactsUnderUniqueNames) {
  SampleSlots s;
  auto d = exportSample(s, "Core", "xe-0/0/1");
  Element& rack = *d->elements[size_t(s.rackA)];
  addTextField(rack.data, "Location", "second copy", false, "1");
  addTextField(rack.data, "name", "not the element's name", false, "1");
  addIntegerField(rack.data, "x", "3", "0", "9");
  const TopView v = viewOf(*d, sampleTopViewLibraries());

  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(pairs(nodeOf(v, s.rackA).properties),
            (P{{"Location", ""}, {"Description", ""}, {"Location 2", "second copy"},
               {"name 2", "not the element's name"}, {"x 2", "3"}, {"Device type", "Unspecified"}}));
  EXPECT_EQ(pairs(nodeOf(v, s.router).properties),
            (P{{"MGMT IPv4", "127.0.0.1/32"},
               {"MGMT IPv6", "0:0:0:0:0:0:0:1"},
               {"Serial Number", ""},
               {"Description", ""},
               {"Ports", "24"},
               {"Notes", "shorter now"},
               {"Loopback", "2001:DB8:0:0:0:0:0:1"},
               {"Role", "Access"},
               {"Device type", "L3 Device"},
               {"Device name", "core-1"},
               {"Management IPv4", "10.0.0.1"},
               {"Management IPv6", "2001:0:0:0:0:0:0:1"},
               {"IPv4 addresses", "10.0.0.1/24, 10.0.1.1/24, 10.0.2.1/24"},
               {"IPv6 addresses",
                "2001:DB8:0:0:0:0:0:1/64, 2001:DB8:1:0:0:0:0:1/64, 2001:DB8:2:0:0:0:0:1/64"}}));
  EXPECT_EQ(pairs(nodeOf(v, s.network).properties),
            (P{{"Device type", "L3 Network"},
               {"IPv4 networks", "10.0.1.0/24"}, {"IPv6 networks", "2001:DB8:1:0:0:0:0:0/64"}}));

  const TopViewEdge* carrier = nullptr;
  for (const TopViewEdge& e : v.edges)
    if (e.slot == s.carrier) carrier = &e;
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(pairs(carrier->properties),
            (P{{"A end", "eth1"}, {"B end", "xe-0/0/1"}, {"Connector type", "L3 Interface"},
               {"Interface", "eth1"}, {"IPv4 addresses", "10.0.1.1/24"},
               {"IPv6 addresses", "2001:DB8:1:0:0:0:0:1/64"}}));
  EXPECT_EQ(carrier->portA, "eth1");
  EXPECT_EQ(carrier->portB, "xe-0/0/1");
}

TEST(TopView, NumbersAreWrittenShort) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{12, "12"},       {7.5, "7.5"},   {0.125, "0.13"}, {-0.001, "0"},
               {-3.25, "-3.25"}, {NAN, "0"},     {1e6, "1000000"}, {99.999, "100"},
               {0.05, "0.05"},   {-12.4, "-12.4"}};
  for (const Case& c : cases) {
    std::string out;
    appendTopViewNumber(out, c.v);
    EXPECT_EQ(out, c.text) << c.v;
  }
  std::string attr;
  appendTopViewNumber(attr, "x", 2.5);
  EXPECT_EQ(attr, " x=\"2.5\"");
}

}  // namespace
