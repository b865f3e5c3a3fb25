// Elements, connectors and bindings of an XML import read into their plain records, with the
// error texts of each step, on the sample diagram and on damaged variants of it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "files/xml_import_items.h"

namespace {

// An import of a text up to its elements, each made in the next slot except those listed as
// skipped (the diagram could not make them).
struct Imported {
  XmlImport imp;
  const XmlNode* elements = nullptr;
  std::vector<const XmlNode*> e, c, b;
};

bool importUpToItems(Imported& out, const std::string& text, std::vector<int32_t> skipped = {}) {
  XmlImport& imp = out.imp;
  std::vector<XmlLibrarySource> libs;
  if (!openXmlImportBytes(imp, reinterpret_cast<const uint8_t*>(text.data()), text.size(), "/x") ||
      !readXmlLibrarySources(imp, libs) || !beginXmlElements(imp, out.elements))
    return false;
  int32_t slot = 0;
  if (out.elements) {
    for (const XmlNode& e : out.elements->children) {
      if (e.name != "e") continue;
      const int32_t index = static_cast<int32_t>(out.e.size());
      out.e.push_back(&e);
      bool skip = false;
      for (int32_t s : skipped) skip = skip || s == index;
      setXmlElementSlot(imp, index, skip ? -1 : slot++);
    }
  }
  if (const XmlNode* cs = beginXmlConnectors(imp))
    for (const XmlNode& c : cs->children)
      if (c.name == "c") out.c.push_back(&c);
  if (const XmlNode* bs = beginXmlBindings(imp))
    for (const XmlNode& b : bs->children)
      if (b.name == "b") out.b.push_back(&b);
  return true;
}

std::string sampleDiagram() {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(readWholeFile(
      std::string(std::getenv("QV_SOURCE_DIR")) + "/tests/files/xml_corpus/office.xml", bytes));
  return std::string(bytes.begin(), bytes.end());
}

// The sample with one piece of text replaced.
std::string sampleWith(const std::string& from, const std::string& to) {
  std::string text = sampleDiagram();
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const std::string kLibs = "<meshgroupset><mg predef=\"1\"/><mg predef=\"2\"/></meshgroupset>";

// One element inside a diagram with two libraries.
std::string withElement(const std::string& inner) {
  return "<diagram>" + kLibs + "<elements><e>" + inner + "</e></elements></diagram>";
}

}  // namespace

TEST(XmlImportItems, SampleElementsReadWithTheirData) {
  Imported in;
  ASSERT_TRUE(importUpToItems(in, sampleDiagram()));
  ASSERT_EQ(in.e.size(), 3u);
  XmlImport& imp = in.imp;

  XmlElementPlan s;
  ASSERT_TRUE(readXmlElement(imp, *in.e[0], 0, s));
  EXPECT_STREQ(s.name, "Core &amp; Edge");
  EXPECT_EQ(s.library, 0);
  EXPECT_EQ(s.mesh, 1);
  EXPECT_EQ(s.rotationY, 90);
  EXPECT_EQ(s.colour[0], 200);
  // XML x = 1.5 is world x = 3; the scale multiplies the mesh's default size; the mesh's
  // bottom at -0.5 x 0.5 x 1 lifts the element above the floor.
  const float size[3] = {4, 0.5f, 2}, bounds[6] = {-1, -0.5f, -1, 1, 0.5f, 1};
  float pos[3], scale[3];
  ASSERT_TRUE(placeXmlElement(s, size, bounds, pos, scale));
  EXPECT_EQ(pos[0], 3);
  EXPECT_EQ(pos[1], 0.25f);
  EXPECT_EQ(pos[2], -4.5f);
  EXPECT_EQ(scale[0], 8);
  EXPECT_EQ(scale[1], 0.5f);
  EXPECT_EQ(scale[2], 1);

  DataDef data;
  RemoteAccessList remote;
  ASSERT_TRUE(importXmlElementData(imp, *in.e[0], 0, data, remote));
  ASSERT_EQ(data.count(), 5);
  EXPECT_EQ(data.fields[0].integer.value, 12);
  EXPECT_EQ(data.fields[4].options.selected, 1);
  ASSERT_EQ(remote.count(), 3);
  EXPECT_EQ(remote.defs[2].port, 0);  // PING with port 7

  ElementL3 l3;
  ASSERT_TRUE(readXmlElementL3(imp, *in.e[0], 0, l3));
  ASSERT_EQ(l3.kind, kL3KindDevice);
  EXPECT_EQ(l3.device->name, "core1");
  ElementL3 net;
  ASSERT_TRUE(readXmlElementL3(imp, *in.e[1], 1, net));
  ASSERT_EQ(net.kind, kL3KindNetwork);
  ASSERT_NE(net.network, nullptr);

  // Without meshdata, datadef or radef: mesh 0 of library 0, and the mesh's own data stay.
  XmlElementPlan plain;
  ASSERT_TRUE(readXmlElement(imp, *in.e[2], 2, plain));
  EXPECT_EQ(plain.name, nullptr);
  EXPECT_EQ(plain.library, 0);
  EXPECT_EQ(plain.mesh, 0);
  EXPECT_EQ(plain.colour[1], 255);
  EXPECT_EQ(plain.scale[2], 1);
  EXPECT_EQ(plain.position[1], 0.5f);
  DataDef own;
  ASSERT_TRUE(addTextField(own, "Description", "mine", false, "1"));
  RemoteAccessList ownRemote;
  ASSERT_TRUE(importXmlElementData(imp, *in.e[2], 2, own, ownRemote));
  EXPECT_EQ(own.count(), 1);
  ElementL3 none;
  ASSERT_TRUE(readXmlElementL3(imp, *in.e[2], 2, none));
  EXPECT_EQ(none.kind, kL3None);

  // The connector between the device and the network.
  XmlConnectorPlan c;
  ASSERT_TRUE(readXmlConnector(imp, *in.c[0], 0, c));
  EXPECT_EQ(c.type, 2);
  EXPECT_EQ(c.width, 1.0f);
  EXPECT_EQ(c.colour[2], 255);
  EXPECT_EQ(c.start.slot, 0);
  EXPECT_EQ(c.start.hook, 1);
  EXPECT_EQ(c.end.slot, 1);
  EXPECT_EQ(c.end.hook, -1);
  ASSERT_EQ(c.points.size(), 3u);
  EXPECT_EQ(c.points[2].z, 1);
  DataDef cdata;
  ASSERT_TRUE(importXmlConnectorData(imp, *in.c[0], 0, cdata));
  L3Interface* carried = nullptr;
  ASSERT_TRUE(importXmlConnectorL3(imp, *in.c[0], 0, l3.device, net.network, carried));
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->name, "ge-0/0/1");

  // A free connector: both ends from its two points, type 0, width index 2, black.
  XmlConnectorPlan free;
  ASSERT_TRUE(readXmlConnector(imp, *in.c[1], 1, free));
  EXPECT_EQ(free.start.slot, -1);
  EXPECT_EQ(free.end.slot, -1);
  EXPECT_EQ(free.points.size(), 2u);
  EXPECT_EQ(free.type, 0);
  EXPECT_EQ(free.width, 0.5f);
  EXPECT_EQ(free.colour[0], 0);
  L3Interface* noneCarried = carried;
  ASSERT_TRUE(importXmlConnectorL3(imp, *in.c[1], 1, nullptr, nullptr, noneCarried));
  EXPECT_EQ(noneCarried, nullptr);

  XmlBindingPlan b;
  ASSERT_TRUE(readXmlBinding(imp, *in.b[0], b));
  EXPECT_EQ(b.source, 2);
  EXPECT_EQ(b.sourceHook, 0);
  EXPECT_EQ(b.target, 0);
  EXPECT_EQ(b.targetHook, 1);

  destroyL3Device(l3.device);
  destroyL3Network(net.network);
}

// Every refused element names its stage and index in the error text.
TEST(XmlImportItems, ElementRefusalsAndTheirTexts) {
  struct Case {
    std::string inner;
    const char* error;
  } cases[] = {
      {"<position x=\"1\" y=\"2\"/>", "Error processing element 0"},
      {"<position x=\"1\" y=\"2\" z=\"1e3\"/>", "Error processing element 0"},
      {"<position x=\"1\" y=\"2\" z=\"3" + std::string(39, '0') + "\"/>",
       "Error processing element 0"},
      {"<scale x=\"1\" y=\"0\" z=\"1\"/>", "Error processing element 0"},
      {"<scale x=\"1\" y=\"1\" z=\"-2\"/>", "Error processing element 0"},
      {"<rotation x=\"5\"/>", "Error processing element 0"},
      {"<meshdata mg=\"2\" me=\"0\"/>", "Error processing element 0"},  // two libraries
      {"<meshdata mg=\"-1\" me=\"0\"/>", "Error processing element 0"},
      {"<meshdata mg=\"0\" me=\"-1\"/>", "Error processing element 0"},
      {"<meshdata mg=\"0\"/>", "Error processing element 0"},
      {"<color r=\"1\" g=\"2\"/>", "Error processing element 0"},
      {"<color r=\"1\" g=\"2\" b=\"4294967296\"/>", "Error processing element 0"},
      {"<datadef/>", "Error processing element 0 datadef"},
      {"<datadef id=\"0\"/>", "Error processing element 0 datadef"},  // no datadefset
      {"<data><field id=\"1\" value=\"x\"/></data>", "Error processing field 0 in elem. 0"},
      {"<radef id=\"0\"/>", "Error processing element 0 radef"},
      {"<l3dev name=\"a\" community=\"b\"/>", "Error processing element 0 l3dev"},
  };
  for (const Case& c : cases) {
    Imported in;
    ASSERT_TRUE(importUpToItems(in, withElement(c.inner))) << c.inner;
    ASSERT_EQ(in.e.size(), 1u);
    XmlImport& imp = in.imp;
    XmlElementPlan s;
    DataDef data;
    RemoteAccessList remote;
    ElementL3 l3;
    const bool ok = readXmlElement(imp, *in.e[0], 0, s) &&
                    importXmlElementData(imp, *in.e[0], 0, data, remote) &&
                    readXmlElementL3(imp, *in.e[0], 0, l3);
    EXPECT_FALSE(ok) << c.inner;
    EXPECT_STREQ(imp.error, c.error) << c.inner;
    EXPECT_EQ(l3.kind, kL3None) << c.inner;
  }

  // A position that is a float but whose world position is not.
  Imported in;
  ASSERT_TRUE(importUpToItems(in, withElement("<position x=\"300000000000000000000000000000000"
                                              "000000\" y=\"0\" z=\"0\"/>")));
  XmlElementPlan s;
  ASSERT_TRUE(readXmlElement(in.imp, *in.e[0], 0, s));
  const float size[3] = {1, 1, 1}, bounds[6] = {};
  float pos[3] = {7, 7, 7}, scale[3] = {7, 7, 7};
  EXPECT_FALSE(placeXmlElement(s, size, bounds, pos, scale));
  EXPECT_EQ(pos[0], 7);
  const float huge[3] = {FLT_MAX, 1, 1};
  s.position[0] = 0;
  s.scale[0] = 2;
  EXPECT_FALSE(placeXmlElement(s, huge, bounds, pos, scale));
}

TEST(XmlImportItems, ConnectorRefusalsAndTheirTexts) {
  struct Case {
    const char* from;
    const char* to;
    int32_t connector;
    const char* error;
  } cases[] = {
      {"<c type=\"2\" width=\"3\">", "<c type=\"4\">", 0, "Error processing connector 0"},
      {"<c type=\"2\" width=\"3\">", "<c width=\"-1\">", 0, "Error processing connector 0"},
      {"<c type=\"2\" width=\"3\">", "<c type=\"\" width=\"x\">", 0,
       "Error processing connector 0"},
      {"<color r=\"0\" g=\"0\" b=\"255\" />", "<color r=\"0\" />", 0,
       "Error processing connector 0"},
      {"<obj1 id=\"0\" hook=\"1\" />", "<obj1 id=\"3\" />", 0, "Error processing connector 0"},
      {"<obj1 id=\"0\" hook=\"1\" />", "<obj1 hook=\"1\" />", 0, "Error processing connector 0"},
      {"<obj1 id=\"0\" hook=\"1\" />", "<obj1 id=\"0\" hook=\"-1\" />", 0,
       "Error processing connector 0"},
      {"<point x=\"3\" y=\"0\" z=\"1\" />", "<point x=\"3\" z=\"1\" />", 0,
       "Error processing connector 0"},
      {"<point x=\"1\" y=\"0\" z=\"5\" />", "", 1, "Error processing connector 1"},
      {"<obj2 id=\"1\" />", "<obj2 id=\"1\" /><datadef id=\"1\" />", 0,
       "Error processing connector 0 datadef"},
      {"<obj2 id=\"1\" />", "<obj2 id=\"1\" /><data><field id=\"1\" /></data>", 0,
       "Error processing field 0 in conn. 0"},
      {"<l3int name=\"ge-0/0/1\">", "<l3int>", 0, "Error processing l3int of conn. 0"},
      {"<ipv6 value=\"2001:db8::1\" mask=\"64\" />", "<ipv6 value=\"2001:db8::1\" mask=\"128\" />",
       0, "Error processing l3int of conn. 0"},
  };
  for (const Case& c : cases) {
    Imported in;
    ASSERT_TRUE(importUpToItems(in, sampleWith(c.from, c.to))) << c.to;
    XmlImport& imp = in.imp;
    // The elements' steps first, as an import runs them; the device and network they make
    // are what the connector's interface joins.
    bool ok = true;
    ElementL3 l3[3];
    for (int32_t i = 0; ok && i < 3; ++i) {
      XmlElementPlan s;
      DataDef data;
      RemoteAccessList remote;
      ok = readXmlElement(imp, *in.e[i], i, s) &&
           importXmlElementData(imp, *in.e[i], i, data, remote) &&
           readXmlElementL3(imp, *in.e[i], i, l3[i]);
    }
    for (int32_t i = 0; ok && i <= c.connector; ++i) {
      XmlConnectorPlan plan;
      DataDef data;
      L3Interface* iface = nullptr;
      ok = readXmlConnector(imp, *in.c[i], i, plan) &&
           importXmlConnectorData(imp, *in.c[i], i, data) &&
           importXmlConnectorL3(imp, *in.c[i], i, l3[0].device, l3[1].network, iface);
    }
    EXPECT_FALSE(ok) << c.to;
    EXPECT_STREQ(imp.error, c.error) << c.to;
    destroyL3Device(l3[0].device);
    destroyL3Network(l3[1].network);
  }
}

// Elements are named by their position in the file; when the diagram could not make one, a
// connector or binding naming it is refused, and the others find the slots actually made.
TEST(XmlImportItems, ReferencesFollowTheSlotsMade) {
  Imported in;
  ASSERT_TRUE(importUpToItems(in, sampleDiagram(), {1}));
  XmlConnectorPlan c;
  EXPECT_FALSE(readXmlConnector(in.imp, *in.c[0], 0, c));  // its end, element 1, was skipped
  XmlBindingPlan b;
  ASSERT_TRUE(readXmlBinding(in.imp, *in.b[0], b));
  EXPECT_EQ(b.source, 1);  // element 2 went into slot 1
  EXPECT_EQ(b.target, 0);

  Imported skipped;
  ASSERT_TRUE(importUpToItems(skipped, sampleDiagram(), {0}));
  EXPECT_FALSE(readXmlBinding(skipped.imp, *skipped.b[0], b));

  for (const char* to : {"<b><src id=\"2\" hook=\"0\" /></b>", "<b><src id=\"2\" /><dst id=\"0\" hook=\"1\" /></b>",
                         "<b><src id=\"2\" hook=\"0\" /><dst id=\"3\" hook=\"1\" /></b>"}) {
    Imported damaged;
    const std::string text = sampleWith("<b>", std::string(to) + "<b>");
    ASSERT_TRUE(importUpToItems(damaged, text)) << to;
    EXPECT_FALSE(readXmlBinding(damaged.imp, *damaged.b[0], b)) << to;
  }
}
