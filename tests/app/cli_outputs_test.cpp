// What the subcommands write, run as the built program with DISPLAY unset: an output that is
// an input, has the wrong extension or is "-" where no stream is meant is refused before any
// work; "render -" writes the picture to the standard output; the page folder of
// "export-webgl" gets a plain directory's mode and a failed move into an existing one leaves it
// as it was; "render" keeps the picture's proportions and draws the orthographic views as the
// window does.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/cli_fixture.h"
#include "data/data_def.h"
#include "app/xml_plan.h"

namespace fs = std::filesystem;
using namespace cli_test;

namespace {

TEST_F(CliFixture, OutputsThatAreInputsOrOfTheWrongKindAreRefusedBeforeAnyWork) {
  std::ofstream(dir / "plan.xml") << kXmlPlan;
  std::ofstream(dir / "communities.m2d") << "public\n";
  fs::create_hard_link(dir / "plan.m2d", dir / "hard.png");
  fs::create_symlink("plan.m2d", dir / "soft.png");
  const auto before = treeOf(dir);
  const std::vector<std::string> discover = {"discover", "--initial", "192.0.2.1", "--mode",
                                             "arp", "--community-file"};
  auto discoverInto = [&](const std::string& file, const std::string& out) {
    std::vector<std::string> a = discover;
    a.push_back(file);
    a.push_back(out);
    return a;
  };
  const struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"render", "plan.m2d", "plan.m2d"}, "render: plan.m2d: is an input of the command"},
      {{"render", "plan.m2d", "./plan.m2d"}, "./plan.m2d: is an input of the command"},
      {{"render", "plan.m2d", "hard.png"}, "hard.png: is an input of the command"},
      {{"render", "plan.m2d", "soft.png"}, "soft.png: is an input of the command"},
      {{"import-xml", "plan.xml", "plan.xml"}, "import-xml: plan.xml: is an input of the command"},
      {{"export-webgl", "plan.m2d", "plan.m2d/"}, "plan.m2d/: is an input of the command"},
      {discoverInto("communities.m2d", "communities.m2d"),
       "discover: communities.m2d: is an input of the command"},
      {discoverInto("communities.m2d", "communities"),
       "discover: communities.m2d: is an input of the command"},
      {{"export", "plan.m2d", "plan.m2d", "--format", "svg"},
       "export: plan.m2d: is an input of the command"},
      {{"export", "plan.m2d", "soft.png", "--format=drawio"}, "soft.png: is an input of the command"},
      {{"export", "plan.m2d", "other.M2D", "--format", "svg"},
       "export: An export is not written under the name of a diagram or mesh group"},
      {{"render", "plan.m2d", "out.jpg"},
       "render: out.jpg: the output is a PNG picture, its name must end in .png\n"},
      {{"render", "plan.m2d", "out"}, "out: the output is a PNG picture"},
      {{"import-xml", "plan.xml", "out.png"},
       "import-xml: out.png: the output is a diagram file, its name must end in .m2d\n"},
      {discoverInto("communities.m2d", "lan.xml"), "lan.xml: the output is a diagram file"},
      {{"import-xml", "plan.xml", "-"}, "import-xml: cannot write to the standard output"},
      {{"export-webgl", "plan.m2d", "-"}, "export-webgl: cannot write to the standard output"},
      {discoverInto("communities.m2d", "-"), "discover: cannot write to the standard output"},
      {{"export", "plan.m2d", "-", "--format", "svg"}, "export: cannot write to the standard output"},
      {{"render", "-", "out.png"}, "render: cannot read the standard input ('-')"},
      {{"import-xml", "-", "out.m2d"}, "import-xml: cannot read the standard input"},
      {discoverInto("-", "lan.m2d"), "discover: cannot read the standard input"},
      {{"export", "-", "plan.svg"}, "export: cannot read the standard input"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << line << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << line << r.err;
    EXPECT_EQ(r.out, "") << line;
    EXPECT_TRUE(treeOf(dir) == before) << line << ": a file was written or changed";
  }
  EXPECT_FALSE(fs::exists(dir / "-"));
  EXPECT_FALSE(fs::exists(dir / "-.m2d"));
  EXPECT_FALSE(fs::exists(dir / "-.svg"));
  // Upper case is the same extension.
  EXPECT_EQ(run({"render", "plan.m2d", "PLAN.PNG", "--size", "32x32"}).status, 0);
}

TEST_F(CliFixture, RenderToTheStandardOutputWritesThePictureThere) {
  const ProgramRun piped = run({"render", "plan.m2d", "-", "--size", "64x48"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  ASSERT_EQ(run({"render", "plan.m2d", "file.png", "--size", "64x48"}).status, 0);
  EXPECT_TRUE(piped.out == fileText(dir / "file.png")) << "the same picture as into a file";
  EXPECT_EQ(piped.out.rfind("\x89PNG\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(dir / "-"));
}

// The process's umask while it lives.
struct Umask {
  mode_t old;
  explicit Umask(mode_t m) : old(umask(m)) {}
  ~Umask() { umask(old); }
};

TEST_F(CliFixture, ThePageFolderGetsTheModeOfAPlainDirectory) {
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
    fs::remove_all(dir / "page");
    ProgramRun r;
    {
      const Umask m(mask);
      r = run({"export-webgl", "plan.m2d", "page"});
    }
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat((dir / "page").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << "umask " << std::oct << mask;
    ASSERT_EQ(stat((dir / "page" / "img").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << "img, umask " << std::oct << mask;
  }
}

TEST_F(CliFixture, AMoveIntoAnExistingFolderThatFailsLeavesItAsItWas) {
  ASSERT_TRUE(writeFileAtomic((dir / "empty.m2d").string(), fileImage(*createDiagram(), {})));
  ASSERT_EQ(run({"export-webgl", "plan.m2d", "page"}).status, 0);
  std::ofstream(dir / "page" / "notes.txt") << "mine";
  // Where a file of the new page goes, the folder holds a directory: the move stops there,
  // after the files before it (the other page's scripts differ from these) were moved in.
  const struct {
    const char* blocked;
  } cases[] = {{"img/simg_000.png"}, {"webgl.js"}, {"index.html"}};
  for (const auto& c : cases) {
    fs::remove(dir / "page" / c.blocked);
    fs::create_directories(dir / "page" / c.blocked / "kept");
    const auto before = treeOf(dir / "page");
    const ProgramRun r = run({"export-webgl", "empty.m2d", "page"});
    EXPECT_EQ(r.status, 1) << c.blocked;
    EXPECT_NE(r.err.find(std::string("page/") + c.blocked + ": is a directory"), std::string::npos)
        << r.err;
    EXPECT_TRUE(treeOf(dir / "page") == before) << c.blocked << ": the folder changed";
    EXPECT_TRUE(fs::is_directory(dir / "page" / c.blocked / "kept")) << c.blocked;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "empty.m2d", "page", "plan.m2d"}))
        << "nothing is left beside the folder";
    fs::remove_all(dir / "page" / c.blocked);
    std::ofstream(dir / "page" / c.blocked) << "old";
  }
  // With nothing in the way the page is moved in, the folder's own files staying.
  ASSERT_EQ(run({"export-webgl", "empty.m2d", "page"}).status, 0);
  EXPECT_EQ(fileText(dir / "page" / "notes.txt"), "mine");
  EXPECT_NE(fileText(dir / "page" / "index.html"), "old");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "empty.m2d", "page", "plan.m2d"}));
}

// A diagram written as XML with meshes of the installed libraries, made a diagram file by the
// program itself.
void importDiagram(CliFixture& f, const std::string& name, const std::string& elements) {
  const std::string meshes = std::string(std::getenv("QV_DATA_DIR")) + "/meshes/";
  std::ofstream(f.dir / (name + ".xml"))
      << "<?xml version=\"1.0\"?><diagram><meshgroupset><mg file=\"" << meshes
      << "ldevices.m2m\"/><mg file=\"" << meshes << "areas.m2m\"/></meshgroupset><elements>"
      << elements << "</elements></diagram>";
  const ProgramRun r = f.run({"import-xml", name + ".xml", name + ".m2d"});
  ASSERT_EQ(r.status, 0) << r.err;
}

// The router (library 0) and the square blue area (library 1) at the origin, y in the XML's
// half units.
std::string router(float y) {
  return "<e><meshdata mg=\"0\" me=\"0\"/><position x=\"0\" y=\"" + std::to_string(y) +
         "\" z=\"0\"/><scale x=\"4\" y=\"4\" z=\"4\"/></e>";
}
std::string area(float y, float side = 3) {
  const std::string s = std::to_string(side);
  return "<e><meshdata mg=\"1\" me=\"0\"/><position x=\"0\" y=\"" + std::to_string(y) +
         "\" z=\"0\"/><scale x=\"" + s + "\" y=\"1\" z=\"" + s + "\"/></e>";
}

bool isAreaBlue(uint32_t argb) {
  const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  return b > 200 && r > 80 && r < 160 && g > 130 && g < 200;
}

// The bounding box of the pixels that pass the test: width / height.
template <typename Test>
double boxAspect(const Picture& p, Test test) {
  unsigned x0 = p.width, y0 = p.height, x1 = 0, y1 = 0;
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < p.width; ++x)
      if (test(p.argb[size_t(y) * p.width + x])) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < x0 || y1 < y0) return 0;
  return double(x1 - x0 + 1) / double(y1 - y0 + 1);
}

TEST_F(CliFixture, RenderKeepsTheViewsProportionsAtAnySize) {
  importDiagram(*this, "big", area(0, 2));
  importDiagram(*this, "small", area(0, 1));
  // The area is square: seen from straight above (2D View) its picture is square at every
  // size; seen at a slant (Default) its shape is the same at every size.
  const struct {
    const char* view;
    const char* diagram;
    double square;  // the aspect from above; 0: compare the sizes only
  } views[] = {{"4", "big.m2d", 1.0}, {"0", "small.m2d", 0}};
  for (const auto& v : views) {
    double first = 0;
    for (const char* size : {"1024x700", "2000x500", "300x600"}) {
      const std::string out = std::string("v") + v.view + "_" + size + ".png";
      ASSERT_EQ(run({"render", v.diagram, out, "--size", size, "--view", v.view}).status, 0);
      const double aspect = boxAspect(readPicture(dir / out), isAreaBlue);
      ASSERT_GT(aspect, 0) << "no area seen: view " << v.view << " at " << size;
      if (v.square > 0) {
        EXPECT_NEAR(aspect, v.square, 0.05) << "view " << v.view << " at " << size;
      }
      if (first == 0) first = aspect;
      EXPECT_NEAR(aspect / first, 1.0, 0.05) << "view " << v.view << " at " << size;
    }
  }
}

TEST_F(CliFixture, RenderDrawsAnOrthographicViewNearestFirstAsTheWindowDoes) {
  // The router over the area, the area over the router, each alone, the floor alone: seen from
  // above (2D View), the middle of the picture shows the upper one.
  importDiagram(*this, "router_over", router(2) + area(0));
  importDiagram(*this, "area_over", router(0) + area(4));
  importDiagram(*this, "router", router(2));
  importDiagram(*this, "area", area(4));
  importDiagram(*this, "floor", "");
  std::map<std::string, uint32_t> middle;
  for (const char* name : {"router_over", "area_over", "router", "area", "floor"}) {
    const std::string out = std::string(name) + ".png";
    ASSERT_EQ(
        run({"render", std::string(name) + ".m2d", out, "--size", "200x200", "--view", "4"}).status,
        0);
    const Picture p = readPicture(dir / out);
    ASSERT_EQ(p.argb.size(), 200u * 200u);
    middle[name] = p.argb[100 * 200 + 100];
  }
  EXPECT_NE(middle["router"], middle["floor"]) << "the router is drawn";
  EXPECT_NE(middle["area"], middle["floor"]) << "the area is drawn";
  EXPECT_NE(middle["router"], middle["area"]);
  EXPECT_EQ(middle["router_over"], middle["router"]);
  EXPECT_EQ(middle["area_over"], middle["area"]);
}

TEST_F(CliFixture, RenderShowsThePortNamesOfConnectorsThatHoldThem) {
  // The sample with "A end" and "B end" on every connector: only the labels tell the two
  // pictures apart, as dark text over what the other shows.
  for (const auto& c : sample->connectors) {
    if (!c->inUse) continue;
    ASSERT_TRUE(addTextField(c->data, "A end", "GigabitEthernet0/1", false, "1"));
    ASSERT_TRUE(addTextField(c->data, "B end", "GigabitEthernet0/2", false, "1"));
  }
  ASSERT_TRUE(writeFileAtomic((dir / "links.m2d").string(), fileImage(*sample, sampleLibraries())));
  for (const char* name : {"plan", "links"})
    ASSERT_EQ(run({"render", std::string(name) + ".m2d", std::string(name) + ".png", "--size",
                   "600x400"})
                  .status,
              0)
        << name;
  const Picture plain = readPicture(dir / "plan.png"), labelled = readPicture(dir / "links.png");
  ASSERT_EQ(plain.argb.size(), labelled.argb.size());
  auto light = [](uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); };
  size_t darker = 0, lighter = 0;
  for (size_t i = 0; i < plain.argb.size(); ++i) {
    const int d = int(light(plain.argb[i])) - int(light(labelled.argb[i]));
    darker += d > 150 ? 1 : 0;
    lighter += d < -150 ? 1 : 0;
  }
  EXPECT_GT(darker, 100u) << "the labels' text";
  EXPECT_LT(lighter, darker / 4) << "nothing else changed";
}

}  // namespace
