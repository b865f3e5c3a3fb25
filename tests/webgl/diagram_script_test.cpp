// The diagram arrays of "webgl.js" (a, b, c) as the viewer reads them, text for text.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "data/data_def.h"
#include "diagram/connector_geometry.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "webgl/diagram_script.h"
#include "webgl/script_text.h"
#include "webgl_env.h"

namespace {

const std::string kFloor =
    "var a = new Array(); a[0] = new Array();a[0].px = 0.0; a[0].py = 0.0; a[0].pz = 0.0; "
    "a[0].rx = 0.0; a[0].ry = 0.0; a[0].rz = 0.0; a[0].sx = 100.0; a[0].sy = 1.0; "
    "a[0].sz = 100.0; a[0].cr = 1.0; a[0].cg = 1.0; a[0].cb = 1.0; a[0].mg = -1; a[0].me = 0;";

// Without a global library every shape counts as size 1.
std::string arrays(const Diagram& d, const WebGlLibrary& global = {}) {
  std::string s;
  appendDiagramArrays(s, d, global);
  return s;
}

// The text between the first occurrence of from and the next occurrence of to after it.
std::string between(const std::string& s, const std::string& from, const std::string& to) {
  const size_t a = s.find(from);
  if (a == std::string::npos) return "<" + from + " missing>";
  const size_t b = s.find(to, a + from.size());
  return s.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

TEST(WebGlDiagramArrays, EmptyDiagramHasOnlyTheFloor) {
  auto d = createDiagram();
  EXPECT_EQ(arrays(*d),
            kFloor + "a.ne=1;\nvar b = new Array();b.ne=0;\nvar c = new Array();c.ne=0;\n");
}

TEST(WebGlDiagramArrays, ElementEntryAndQuotedName) {
  auto d = createDiagram();
  const int32_t s = addBox(*d, {1, 2, 3}, {0, 0, 0}, {1, 2, 1}, {255, 0, 51}, makeMeshRef(2, 7));
  ASSERT_TRUE(setElementName(*d, nullptr, s, "say \"hi\" it's"));
  // The name stands 0.3 above the top (1 unit of mesh, 2 of scale): 2 + (1 + 0.15) * 2.
  EXPECT_EQ(arrays(*d),
            kFloor +
                "a[1]=new Array();a[1].px=1.000000;a[1].py=2.000000;a[1].pz=3.000000;"
                "a[1].rx=0.000000;a[1].ry=0.000000;a[1].rz=0.000000;"
                "a[1].sx=1.000000;a[1].sy=2.000000;a[1].sz=1.000000;"
                "a[1].cr=1.000000;a[1].cg=0.000000;a[1].cb=0.200000;a[1].mg=2;a[1].me=7;"
                "a.ne=2;\n"
                "var b = new Array();b[0]=new Array(); b[0].px=1.000000;b[0].py=4.300000;"
                "b[0].pz=3.000000;b[0].name=\"say \\\"hi\\\" it\\'s\";b.ne=1;\n"
                "var c = new Array();c.ne=0;\n");
}

TEST(WebGlDiagramArrays, SnmpLibraryElementsUseMinusTwo) {
  auto d = createDiagram();
  addBox(*d, {}, {}, {1, 1, 1}, {0, 0, 0}, makeMeshRef(kSnmpMeshLibrary, 3));
  const std::string s = arrays(*d);
  EXPECT_NE(s.find("a[1].mg=-2;a[1].me=3;"), std::string::npos) << s;
  EXPECT_EQ(s.find("32767"), std::string::npos);
}

TEST(WebGlDiagramArrays, OnlyLiveElementsAreNumberedAndOnlyNamedOnesGetLabels) {
  auto d = createDiagram();
  const int32_t s0 = addBox(*d, {1, 0, 0});
  const int32_t s1 = addBox(*d, {2, 0, 0});
  const int32_t s2 = addBox(*d, {3, 0, 0});
  setElementName(*d, nullptr, s0, "first");
  setElementName(*d, nullptr, s2, "third");
  deleteElement(*d, s1, nullptr);
  const std::string s = arrays(*d);
  EXPECT_NE(s.find("a[1].px=1.000000;"), std::string::npos);
  EXPECT_NE(s.find("a[2].px=3.000000;"), std::string::npos);
  EXPECT_NE(s.find("a.ne=3;\n"), std::string::npos);
  EXPECT_NE(s.find("b[0].name=\"first\";b[1]=new Array(); b[1].px=3.000000;"), std::string::npos);
  EXPECT_NE(s.find("b.ne=2;\n"), std::string::npos);
}

TEST(WebGlDiagramArrays, PortNamesOfConnectorsAreMoreNamesAfterTheElements) {
  auto d = createDiagram();
  const int32_t a = addBox(*d, {0, 0, 0});
  const int32_t b = addBox(*d, {10, 0, 0});
  ASSERT_TRUE(setElementName(*d, nullptr, a, "sw-1"));
  const int32_t blue[3] = {0, 96, 192};
  const int32_t k = newConnector(*d, nullptr, kConnectorLine, a, -1, b, -1, nullptr, 0, blue, 0.5f);
  ASSERT_GE(k, 0);
  DataDef* data = connectorData(*d, k);
  ASSERT_TRUE(addTextField(*data, "A end", "Gi0/\"1\"", false, "1"));
  ASSERT_TRUE(addTextField(*data, "B end", "eth0", false, "1"));
  // Where the scene shows them: 0.35 beyond each box (it reaches 0.5), 0.18 over the line.
  EXPECT_EQ(between(arrays(*d), "var b = new Array();", "\n"),
            "b[0]=new Array(); b[0].px=0.000000;b[0].py=1.300000;b[0].pz=0.000000;"
            "b[0].name=\"sw-1\";"
            "b[1]=new Array(); b[1].px=0.850000;b[1].py=0.180000;b[1].pz=0.000000;"
            "b[1].name=\"Gi0/\\\"1\\\"\";"
            "b[2]=new Array(); b[2].px=9.150000;b[2].py=0.180000;b[2].pz=0.000000;"
            "b[2].name=\"eth0\";b.ne=3;");
}

TEST(WebGlDiagramArrays, ThreeDTextLines) {
  struct Case {
    const char* text;
    const char* lines;  // what follows "c[0].text.line = new Array(); "
  } cases[] = {
      {"one\ntwo\nthree",
       "c[0].text.line[0] = \"one\";c[0].text.line[1] = \"two\";c[0].text.line[2] = \"three\";"
       "c[0].text.nlines = 3;"},
      // A carriage return and a line feed each end a line: CR LF leaves an empty one between.
      {"a\r\nb",
       "c[0].text.line[0] = \"a\";c[0].text.line[1] = \"\";c[0].text.line[2] = \"b\";"
       "c[0].text.nlines = 3;"},
      {"x\ty\"z'", "c[0].text.line[0] = \"x\\ty\\\"z\\'\";c[0].text.nlines = 1;"},
      {"end\n", "c[0].text.line[0] = \"end\";c[0].text.line[1] = \"\";c[0].text.nlines = 2;"},
  };
  for (const Case& k : cases) {
    auto d = createDiagram();
    const int32_t s = addBox(*d, {0, 0, 0});
    ASSERT_TRUE(setElementText(*d, nullptr, s, k.text, {0, 0, -1}, {90, 0, 0}));
    EXPECT_EQ(between(arrays(*d), "var c = new Array();", "c.ne="),
              std::string("c[0]=new Array(); c[0].px=0.000000;c[0].py=0.000000;"
                          "c[0].pz=-1.000000;c[0].rx=90.000000;c[0].ry=0.000000;"
                          "c[0].text = new Array();c[0].text.line = new Array(); ") +
                  k.lines)
        << k.text;
  }
}

TEST(WebGlDiagramArrays, EmptyOrHiddenTextsAreLeftOut) {
  auto d = createDiagram();
  const int32_t s0 = addBox(*d, {});
  const int32_t s1 = addBox(*d, {});
  setElementText(*d, nullptr, s0, "", {}, {});
  setElementText(*d, nullptr, s1, "shown", {}, {});
  setElementText(*d, nullptr, s1, nullptr, {}, {});
  EXPECT_NE(arrays(*d).find("var c = new Array();c.ne=0;\n"), std::string::npos);
}

TEST(WebGlDiagramArrays, NameLabelPositionsWithoutRotation) {
  // Position (10, 0, 20), scale (2, 3, 4): the anchors of the scene, scaled and moved.
  struct Case {
    int32_t position;
    const char* xyz;
  } cases[] = {
      {kNameTop, "px=10.000000;b[0].py=3.300000;b[0].pz=20.000000;"},
      {kNameLeft, "px=8.400000;b[0].py=0.000000;b[0].pz=20.000000;"},
      {kNameRight, "px=11.600000;b[0].py=0.000000;b[0].pz=20.000000;"},
      {kNameFront, "px=10.000000;b[0].py=0.000000;b[0].pz=17.400000;"},
      {kNameFrontLeft, "px=8.500000;b[0].py=0.000000;b[0].pz=17.600000;"},
      {kNameFrontRight, "px=11.500000;b[0].py=0.000000;b[0].pz=17.600000;"},
  };
  for (const Case& k : cases) {
    auto d = createDiagram();
    const int32_t s = addBox(*d, {10, 0, 20}, {}, {2, 3, 4});
    setElementName(*d, nullptr, s, "n");
    setNamePosition(*d, nullptr, s, k.position);
    EXPECT_EQ(between(arrays(*d), "b[0]=new Array(); b[0].", "b[0].name"), k.xyz) << k.position;
  }
}

TEST(WebGlDiagramArrays, TurnedElementKeepsItsLabelOnTheSameSideOfTheMesh) {
  // Turned by 90 degrees about y, the mesh's +x side faces -z (x' = x cos + z sin,
  // z' = z cos - x sin, as the scene and the viewer turn it): a label on the right follows.
  auto d = createDiagram();
  const int32_t s = addBox(*d, {10, 0, 20}, {0, 90, 0}, {2, 3, 4});
  setElementName(*d, nullptr, s, "n");
  setNamePosition(*d, nullptr, s, kNameRight);
  EXPECT_EQ(between(arrays(*d), "b[0]=new Array(); b[0].", "b[0].name"),
            "px=10.000000;b[0].py=0.000000;b[0].pz=18.400000;");
  // The 3D text's offset is placed the same way; ry is the element's y rotation.
  setElementText(*d, nullptr, s, "t", {0, 0, -1}, {30, 0, 0});
  EXPECT_EQ(between(arrays(*d), "c[0]=new Array(); c[0].", "c[0].text"),
            "px=6.000000;c[0].py=0.000000;c[0].pz=20.000000;c[0].rx=30.000000;"
            "c[0].ry=90.000000;");
}

TEST(WebGlDiagramArrays, SegmentTransforms) {
  struct Case {
    Vec3 from, to;
    const char* expected;  // from px to sz
  } cases[] = {
      // Along +z (d.x = 0, d.z >= 0: Y angle 90), level (X angle 90).
      {{0, 0, 0}, {0, 0, 5}, "px=0.000000;a[3].py=0.000000;a[3].pz=2.500000;a[3].rx=90.000000;"
                             "a[3].ry=0.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                             "a[3].sy=5.000000;a[3].sz=0.500000;"},
      // Along -z: Y angle 270.
      {{0, 0, 0}, {0, 0, -1}, "px=0.000000;a[3].py=0.000000;a[3].pz=-0.500000;a[3].rx=90.000000;"
                              "a[3].ry=-180.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                              "a[3].sy=1.000000;a[3].sz=0.500000;"},
      // Diagonal in x and z: Y angle 45.
      {{1, 0, 1}, {3, 0, 3}, "px=2.000000;a[3].py=0.000000;a[3].pz=2.000000;a[3].rx=90.000000;"
                             "a[3].ry=45.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                             "a[3].sy=2.828427;a[3].sz=0.500000;"},
      // Along -x: Y angle 180.
      {{0, 0, 0}, {-2, 0, 0}, "px=-1.000000;a[3].py=0.000000;a[3].pz=0.000000;a[3].rx=90.000000;"
                              "a[3].ry=-90.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                              "a[3].sy=2.000000;a[3].sz=0.500000;"},
      // Straight up: X angle 0.
      {{0, 0, 0}, {0, 3, 0}, "px=0.000000;a[3].py=1.500000;a[3].pz=0.000000;a[3].rx=0.000000;"
                             "a[3].ry=0.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                             "a[3].sy=3.000000;a[3].sz=0.500000;"},
      // Both ends on the same spot: both angles 0, length 0.
      {{1, 1, 1}, {1, 1, 1}, "px=1.000000;a[3].py=1.000000;a[3].pz=1.000000;a[3].rx=0.000000;"
                             "a[3].ry=90.000000;a[3].rz=0.000000;a[3].sx=0.500000;"
                             "a[3].sy=0.000000;a[3].sz=0.500000;"},
  };
  for (const Case& k : cases) {
    auto d = createDiagram();
    const int32_t a = addBox(*d, k.from);
    const int32_t b = addBox(*d, k.to);
    const int32_t red[3] = {255, 0, 0};
    ASSERT_GE(newConnector(*d, nullptr, kConnectorLine, a, -1, b, -1, nullptr, 0, red, 0.5f), 0);
    const std::string s = arrays(*d);
    EXPECT_EQ(between(s, "a[3]=new Array();a[3].", "a[3].cr="), k.expected)
        << k.to.x << " " << k.to.y << " " << k.to.z;
    EXPECT_NE(s.find("a[3].cr=1.000000;a[3].cg=0.000000;a[3].cb=0.000000;a[3].mg=-1;a[3].me=4;"
                     "a.ne=4;\n"),
              std::string::npos);
  }
}

TEST(WebGlDiagramArrays, SegmentScaleCarriesTheShapesRealSize) {
  // The global shapes are stored in mesh units with their real size per unit, as the program
  // draws them: a Line of size (0.5, 0.25, 0.5) per unit is scaled by width and length times it.
  WebGlLibrary global;
  global.meshes.resize(9);
  const float size[3] = {0.5f, 0.25f, 0.5f};
  std::copy(size, size + 3, global.meshes[4].size);
  auto d = createDiagram();
  const int32_t a = addBox(*d, {0, 0, 0});
  const int32_t b = addBox(*d, {0, 0, 5});
  const int32_t grey[3] = {128, 128, 128};
  ASSERT_GE(newConnector(*d, nullptr, kConnectorLine, a, -1, b, -1, nullptr, 0, grey, 0.5f), 0);
  EXPECT_EQ(between(arrays(*d, global), "a[3].sx=", "a[3].cr="),
            "0.250000;a[3].sy=1.250000;a[3].sz=0.250000;");
  // An Arrow (entry 7) of this library has size 1.
  ASSERT_TRUE(setConnectorType(*d, nullptr, 0, kConnectorArrow));
  EXPECT_EQ(between(arrays(*d, global), "a[3].sx=", "a[3].cr="),
            "0.500000;a[3].sy=5.000000;a[3].sz=0.500000;");
}

TEST(WebGlDiagramArrays, ConnectorShapesAndWhichSegmentsAreWritten) {
  auto d = createDiagram();
  const int32_t a = addBox(*d, {0, 0, 0});
  const int32_t b = addBox(*d, {5, 0, 0});
  const int32_t grey[3] = {128, 128, 128};
  const Vec3 p[3] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  // Free start with two bend points, end at b: point 0 to 1, then 1 to b.
  ASSERT_GE(newConnector(*d, nullptr, kConnectorDArrow, -1, -1, b, -1, p, 2, grey, 1), 0);
  // Start at a, free end: a to the point.
  ASSERT_GE(newConnector(*d, nullptr, kConnectorArrow, a, -1, -1, -1, p, 1, grey, 1), 0);
  // Both ends free: between the points only.
  ASSERT_GE(newConnector(*d, nullptr, kConnectorLightning, -1, -1, -1, -1, p, 3, grey, 1), 0);
  const std::string s = arrays(*d);
  EXPECT_NE(s.find("a[3].mg=-1;a[3].me=8;"), std::string::npos);
  EXPECT_NE(s.find("a[4].mg=-1;a[4].me=8;"), std::string::npos);
  EXPECT_NE(s.find("a[5].mg=-1;a[5].me=7;"), std::string::npos);
  EXPECT_NE(s.find("a[6].mg=-1;a[6].me=5;"), std::string::npos);
  EXPECT_NE(s.find("a[7].mg=-1;a[7].me=5;a.ne=8;\n"), std::string::npos) << s;
  EXPECT_EQ(between(s, "a[3]=new Array();a[3].", "a[3].py"), "px=1.500000;");
  EXPECT_EQ(between(s, "a[4]=new Array();a[4].", "a[4].py"), "px=3.500000;");
  EXPECT_EQ(between(s, "a[5]=new Array();a[5].", "a[5].py"), "px=0.500000;");
}

TEST(WebGlDiagramArrays, NumbersThatAreNotFiniteAreWrittenAsZero) {
  auto d = createDiagram();
  const int32_t s = addBox(*d, {1, 2, 3});
  Element& e = element(*d, s);
  e.position.x = NAN;
  e.rotation.y = -INFINITY;
  e.scale.y = INFINITY;
  setElementName(*d, nullptr, s, "n");
  setElementText(*d, nullptr, s, "t", {NAN, 0, 0}, {INFINITY, 0, 0});
  const std::string out = arrays(*d);
  EXPECT_NE(out.find("a[1].px=0.000000;"), std::string::npos);
  EXPECT_NE(out.find("a[1].ry=0.000000;"), std::string::npos);
  EXPECT_NE(out.find("a[1].sy=0.000000;"), std::string::npos);
  EXPECT_NE(out.find("c[0].rx=0.000000;"), std::string::npos);
  for (const char* bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(out.find(bad), std::string::npos) << bad;
}

// Numbers are written as "%f" writes them, digit for digit: edge cases (ties of the sixth
// decimal, which go to the even digit; negative numbers that round to zero, and -0, keep their
// sign; the largest and smallest magnitudes), then random floats and doubles of every size.
TEST(WebGlScriptText, NumbersAreWrittenAsPrintfWritesThem) {
  std::vector<double> values = {0.0,       -0.0,        0.0078125,  -0.0078125, 0.5e-6,
                                1.5e-6,    2.5e-6,      -2.5e-6,    1e-7,       -1e-7,
                                0.1,       1.0 / 3,     2.0 / 3,    255 / 255.0, 200 / 255.0,
                                123456.75, 999999.9999995, 1e14,     -1e14,      9.999999e14,
                                1e15,      -3e16,       1e300,      5e-324,     -5e-324,
                                0.0000005, 0.0000015,   4503599627370496.5};
  std::mt19937_64 rng(29);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = rng();
    double v;
    if (i % 2) {
      std::memcpy(&v, &bits, sizeof v);
    } else {
      const uint32_t b = uint32_t(bits);
      float f;
      std::memcpy(&f, &b, sizeof f);
      v = f;
    }
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(std::ldexp(double(bits >> 11), int(rng() % 80) - 100));
  }
  for (double v : values) {
    char expect[512];
    std::snprintf(expect, sizeof expect, "%f", v);
    std::string got;
    appendFixed6(got, v);
    ASSERT_EQ(got, expect) << std::hexfloat << v;
  }
  std::string ints;
  for (long long v : {0LL, -1LL, 7LL, -2147483648LL, 2147483647LL}) appendInt(ints, v);
  EXPECT_EQ(ints, "0-17-21474836482147483647");
}

}  // namespace
