// An XML import carried into a diagram through its operations, without the engine: the scene
// link of the model tests knows the meshes, a loader stands in for the engine's libraries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/model_env.h"
#include "files/xml_import_diagram.h"

namespace {

// Library 0: the box and one more mesh; library 1: three meshes, the slab last.
struct Libraries {
  std::vector<XmlLibrarySource> loaded;
  std::map<int32_t, int32_t> meshes{{0, 2}, {1, 3}};
  XmlLibraryLoader loader() {
    XmlLibraryLoader l;
    l.context = this;
    l.load = [](void* c, const XmlLibrarySource& s) {
      auto* self = static_cast<Libraries*>(c);
      // Only these two exist; predefined libraries are 0..10.
      if (s.path.empty() ? s.predefined > 10 : !s.path.ends_with("/net.m2m")) return false;
      self->loaded.push_back(s);
      return true;
    };
    l.meshCount = [](void* c, int32_t library) {
      auto& m = static_cast<Libraries*>(c)->meshes;
      auto it = m.find(library);
      return it == m.end() ? 0 : it->second;
    };
    return l;
  }
};

struct Imported {
  bool ok = false;
  std::string error;
  std::unique_ptr<Diagram> d = createDiagram();
  ModelScene scene;
  Libraries libs;
};

// The second mesh of library 0 draws nothing: the link knows no facts of it.
void importText(Imported& r, const std::string& text) {
  addStandardMeshes(r.scene);
  const SceneLink link = r.scene.link();
  XmlImport imp;
  r.ok = openXmlImportBytes(imp, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                            "/data/xml") &&
         importXmlIntoDiagram(imp, *r.d, &link, r.libs.loader());
  r.error = imp.error;
}

bool same(Vec3 a, Vec3 b) { return near3(a, b); }


const char* kLibraries = R"(<meshgroupset><mg file="libs\net.m2m"/><mg predef="3"/></meshgroupset>)";

const char* kTemplates = R"(<datadefset>
  <datadef><data id="1" type="2" label="Owner" value="ops"/></datadef>
</datadefset>
<radefset><radef><remoteaccess label="Console" type="0" addrtype="0"/></radef></radefset>
)";

// Three elements: a box (device), the slab of library 1 (network), a box that binds onto the
// first; a connector between the first two with an interface, and one between free points.
std::string goodFile() {
  return std::string("<?xml version=\"1.0\"?>\n<diagram>\n") + kLibraries + "\n" + kTemplates +
         R"(<elements>
  <e name="Core &amp; Edge">
    <position x="1.5" y="0" z="-2"/><datadef id="0"/><data><field id="1" value="net"/></data>
    <radef id="0"/><l3dev name="core" community="public" mgmtIPv4="10.0.0.1"/>
  </e>
  <e name="LAN"><meshdata mg="1" me="2"/><position x="4" y="0" z="0"/>
    <scale x="1" y="2" z="0.5"/><rotation y="90"/><color r="1" g="2" b="3"/><l3net/></e>
  <e><position x="-3" y="1" z="0"/></e>
</elements>
<connectors>
  <c type="2" width="3"><color r="9" g="8" b="7"/><obj1 id="0" hook="0"/><obj2 id="1"/>
    <point x="2" y="0.5" z="0"/><point x="3" y="0.5" z="0"/><point x="3.5" y="0.5" z="1"/>
    <l3int name="eth0"><ipv4 value="10.0.0.1/24"/></l3int></c>
  <c><point x="1.5" y="0" z="-2"/><point x="-3" y="1" z="0"/></c>
</connectors>
<bindings><b><src id="2" hook="2"/><dst id="0" hook="2"/></b></bindings>
</diagram>
)";
}

}  // namespace

TEST(XmlImportDiagram, AGoodFileBuildsItsDiagram) {
  Imported r;
  importText(r, goodFile());
  ASSERT_TRUE(r.ok) << r.error;
  Diagram& d = *r.d;

  // Libraries in the file's order: the file from the XML file's folder, then predefined 3.
  ASSERT_EQ(r.libs.loaded.size(), 2u);
  EXPECT_EQ(r.libs.loaded[0].path, "/data/xml/libs/net.m2m");
  EXPECT_EQ(r.libs.loaded[1].predefined, 3);

  ASSERT_EQ(liveElementCount(d), 3);
  const Element& core = *liveElement(d, 0);
  EXPECT_STREQ(core.name, "Core &amp; Edge");
  EXPECT_PRED2(same, core.position, (Vec3{3, 0, -4}));  // XML x = 1.5 is world x = 3
  EXPECT_EQ(core.meshRef, kBox);
  EXPECT_EQ(core.hookCount, 3);
  ASSERT_EQ(core.data.count(), 1);
  EXPECT_STREQ(core.data.fields[0].text.buffer.data(), "net");
  ASSERT_EQ(core.remoteAccess.defs.size(), 1u);
  EXPECT_STREQ(core.remoteAccess.defs[0].name, "Console");
  EXPECT_EQ(core.remoteAccess.defs[0].port, 22);
  EXPECT_EQ(elementL3Kind(d, 0), kL3KindDevice);
  EXPECT_EQ(elementL3Device(d, 0)->name, "core");

  // The slab: scale = its default size (2, 1, 2) times the factors; lifted so its bottom,
  // half its scaled height below its origin, rests on the floor.
  const Element& lan = *liveElement(d, 1);
  EXPECT_EQ(lan.meshRef, kSlab);
  EXPECT_PRED2(same, lan.scale, (Vec3{2, 2, 1}));
  EXPECT_PRED2(same, lan.position, (Vec3{8, 1, 0}));
  EXPECT_PRED2(same, lan.rotation, (Vec3{0, 90, 0}));
  EXPECT_EQ(lan.colour[0] * 10000 + lan.colour[1] * 100 + lan.colour[2], 10203);
  EXPECT_EQ(elementL3Kind(d, 1), kL3KindNetwork);

  // The third box bound top to top onto the first: moved so the two hooks meet.
  const Element& top = *liveElement(d, 2);
  EXPECT_STREQ(top.name, "");
  EXPECT_PRED2(same, top.position, (Vec3{3, 0, -4}));
  EXPECT_TRUE(boundTo(d, 2, 0));

  ASSERT_EQ(liveConnectorCount(d), 2);
  const Connector& link = *liveConnector(d, 0);
  EXPECT_EQ(link.type, 2);
  EXPECT_FLOAT_EQ(link.width, 1.0f);  // width index 3: 2^0
  EXPECT_EQ(link.colour[0] * 10000 + link.colour[1] * 100 + link.colour[2], 90807);
  EXPECT_EQ(link.end1, 0);
  EXPECT_EQ(link.end1Hook, 0);
  EXPECT_EQ(link.end2, 1);
  EXPECT_EQ(link.end2Hook, -1);
  // Three points between the ends, in half units like element positions.
  ASSERT_EQ(link.pointCount, 3);
  const Vec3 want[3] = {{4, 1, 0}, {6, 1, 0}, {7, 1, 2}};
  for (int i = 0; i < 3; ++i)
    EXPECT_PRED2(same, (Vec3{link.points[i].x, link.points[i].y, link.points[i].z}), want[i]);
  L3Interface* iface = connectorL3Interface(d, 0);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->name, "eth0");
  EXPECT_EQ(iface->network, elementL3Network(d, 1));
  ASSERT_EQ(iface->ipv4.size(), 1u);

  // A free point written where the first element was written lies where it stands.
  const Connector& loose = *liveConnector(d, 1);
  EXPECT_EQ(loose.end1, -1);
  EXPECT_EQ(loose.end2, -1);
  ASSERT_EQ(loose.pointCount, 2);
  EXPECT_PRED2(same, (Vec3{loose.points[0].x, loose.points[0].y, loose.points[0].z}),
               core.position);
  EXPECT_PRED2(same, (Vec3{loose.points[1].x, loose.points[1].y, loose.points[1].z}),
               (Vec3{-6, 2, 0}));
}

// Each stage's failure stops the import with that stage's text.
TEST(XmlImportDiagram, EachStageFailsWithItsText) {
  const std::string libs = kLibraries, tpl = kTemplates;
  const std::string box = R"(<e/>)";
  auto file = [&](const std::string& elements, const std::string& rest = "") {
    return "<diagram>" + libs + tpl + "<elements>" + elements + "</elements>" + rest +
           "</diagram>";
  };
  auto conn = [&](const std::string& c) {
    return file(box + box, "<connectors>" + c + "</connectors>");
  };
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += R"(<point x="1" y="0" z="0"/>)";
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"an empty file", "", "Error loading meshgroups"},
      {"no diagram", "<diagrams/>", "Error loading meshgroups"},
      {"damage on line 3", "<diagram>\n<elements>\n<e/ >\n</elements>\n</diagram>\n",
       "Error in file. Line: 3"},
      {"meshgroupset without mg", "<diagram><meshgroupset/></diagram>",
       "Error loading meshgroups"},
      {"mg without file or predef", "<diagram><meshgroupset><mg/></meshgroupset></diagram>",
       "Error loading meshgroups"},
      {"a library that does not load",
       R"(<diagram><meshgroupset><mg file="other.m2m"/></meshgroupset></diagram>)",
       "Error loading meshgroups"},
      {"predef 11", R"(<diagram><meshgroupset><mg predef="11"/></meshgroupset></diagram>)",
       "Error loading meshgroups"},
      {"a mesh the library lacks", file(box + R"(<e><meshdata mg="0" me="2"/></e>)"),
       "Error processing element 1"},
      {"a library the file lacks", file(R"(<e><meshdata mg="2" me="0"/></e>)"),
       "Error processing element 0"},
      {"a scale of 0", file(R"(<e><scale x="1" y="0" z="1"/></e>)"),
       "Error processing element 0"},
      {"a position beyond the world", file(R"(<e><position x="300000000000000000000000000000000000000" y="0" z="0"/></e>)"),
       "Error processing element 0"},
      {"a missing datadef", file(R"(<e><datadef id="1"/></e>)"),
       "Error processing element 0 datadef"},
      {"an unknown field", file(box + R"(<e><data><field id="1" value="x"/></data></e>)"),
       "Error processing field 0 in elem. 1"},
      {"a missing radef", file(R"(<e><radef id="1"/></e>)"), "Error processing element 0 radef"},
      {"l3dev without community", file(R"(<e><l3dev name="a" mgmtIPv4="1.2.3.4"/></e>)"),
       "Error processing element 0 l3dev"},
      {"a hook the element lacks", conn(R"(<c><obj1 id="0" hook="3"/><obj2 id="1"/></c>)"),
       "Error processing connector 0"},
      {"both ends on one element", conn(R"(<c><obj1 id="0"/><obj2 id="0"/></c>)"),
       "Error processing connector 0"},
      {"an element the file lacks", conn(R"(<c><obj1 id="2"/><obj2 id="0"/></c>)"),
       "Error processing connector 0"},
      {"17 points", conn(R"(<c><obj1 id="0"/><obj2 id="1"/></c><c>)" + seventeen + "</c>"), "Error processing connector 1"},
      {"a free end without its point", conn(R"(<c><obj1 id="0"/></c>)"),
       "Error processing connector 0"},
      {"a point beyond the world",
       conn(R"(<c><obj1 id="0"/><point x="0" y="300000000000000000000000000000000000000" z="0"/></c>)"),
       "Error processing connector 0"},
      {"an unknown connector field",
       conn(R"(<c><obj1 id="0"/><obj2 id="1"/><data><field id="4" value="x"/></data></c>)"),
       "Error processing field 0 in conn. 0"},
      {"an interface between two plain elements",
       conn(R"(<c><obj1 id="0"/><obj2 id="1"/><l3int name="e0"/></c>)"),
       "Error processing l3int of conn. 0"},
      {"a binding hook the element lacks",
       file(box + box, R"(<bindings><b><src id="0" hook="5"/><dst id="1" hook="0"/></b></bindings>)"),
       "Error loading bindings"},
      {"a binding without dst",
       file(box + box, R"(<bindings><b><src id="0" hook="0"/></b></bindings>)"),
       "Error loading bindings"},
      {"a binding loop",
       file(box + box, R"(<bindings><b><src id="0" hook="0"/><dst id="1" hook="1"/></b>)"
                       R"(<b><src id="1" hook="0"/><dst id="0" hook="1"/></b></bindings>)"),
       "Error loading bindings"},
  };
  for (const Case& c : cases) {
    Imported r;
    importText(r, c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
}

// What a file may leave out.
TEST(XmlImportDiagram, MissingPartsImportNothingOfThem) {
  {
    // Without meshgroupset no element is imported, but free connectors are.
    Imported r;
    importText(r, R"(<diagram><elements><e/></elements><connectors><c>
        <point x="0" y="0" z="0"/><point x="1" y="0" z="1"/></c></connectors></diagram>)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(liveElementCount(*r.d), 0);
    EXPECT_EQ(liveConnectorCount(*r.d), 1);
    EXPECT_TRUE(r.libs.loaded.empty());
  }
  {
    // An element without meshdata is mesh 0 of library 0; one on a mesh that draws nothing
    // keeps its place without hooks.
    Imported r;
    importText(r, std::string("<diagram>") + kLibraries +
                      R"(<elements><e/><e><meshdata mg="0" me="1"/><position x="1" y="-1" z="0"/></e></elements></diagram>)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(liveElement(*r.d, 0)->meshRef, kBox);
    const Element& empty = *liveElement(*r.d, 1);
    EXPECT_EQ(empty.meshRef, makeMeshRef(0, 1));
    EXPECT_EQ(empty.hookCount, 0);
    EXPECT_PRED2(same, empty.position, (Vec3{2, 0, 0}));
  }
}

// An element the diagram cannot make is skipped: the next ones take the slots actually made,
// and whatever names the skipped one is refused.
TEST(XmlImportDiagram, ReferencesFollowTheSlotsMade) {
  const std::string head = std::string("<diagram>") + kLibraries +
                           R"(<elements><e name="first"/><e name="second"/></elements>)";
  auto fill = [](Diagram& d) {
    // Every slot the table can have is taken, but slot 7.
    ASSERT_TRUE(growElementTable(d, kMaxDiagramSlots));
    for (int32_t s = 0; s < d.elementCapacity(); ++s)
      if (s != 7) elementSlot(d, s)->inUse = 1;
  };
  {
    Imported r;
    fill(*r.d);
    importText(r, head + R"(<connectors><c><obj1 id="0"/><point x="1" y="0" z="0"/></c>
        </connectors></diagram>)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_STREQ(liveElement(*r.d, 7)->name, "first");
    EXPECT_EQ(liveConnector(*r.d, 0)->end1, 7);
  }
  const char* refusals[][2] = {
      {R"(<connectors><c><obj1 id="0"/><obj2 id="1"/></c></connectors>)",
       "Error processing connector 0"},
      {R"(<bindings><b><src id="1" hook="0"/><dst id="0" hook="0"/></b></bindings>)",
       "Error loading bindings"},
  };
  for (const auto& refusal : refusals) {
    Imported r;
    fill(*r.d);
    importText(r, head + refusal[0] + "</diagram>");
    EXPECT_FALSE(r.ok) << refusal[0];
    EXPECT_EQ(r.error, refusal[1]);
  }
}

// Nesting up to the reader's limit imports; one level more is refused with its line.
TEST(XmlImportDiagram, NestingIsLimited) {
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 2; i < depth; ++i) {
      open += "<x>\n";
      close = "</x>" + close;
    }
    return "<diagram>\n<elements>\n" + open + close + "</elements>\n</diagram>\n";
  };
  Imported ok;
  importText(ok, nested(kXmlMaxDepth));
  EXPECT_TRUE(ok.ok) << ok.error;
  Imported deep;
  importText(deep, nested(kXmlMaxDepth + 1));
  EXPECT_FALSE(deep.ok);
  EXPECT_EQ(deep.error, "Error in file. Line: " + std::to_string(kXmlMaxDepth + 1));
}
