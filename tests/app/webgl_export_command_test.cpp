// The "File" menu's exports through the application's event handler (NULL driver): "Export
// WebGL...", "Export draw.io...", "Export GraphML..." and "Export SVG...". "Save File" asks
// for the page's directory or the file, "Save" exports the open diagram there and a message
// box says how it went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_fixture.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"

namespace fs = std::filesystem;

namespace {

struct ExportDriver : AppDriver {
  fs::path docs = fs::canonical(home.dir / "Documents");

  // Starts on the Network diagram (its libraries loaded) with one named element.
  ExportDriver() : AppDriver(false) {
    click(300, 285);  // "CREATE" under Network
    const int32_t white[3] = {255, 255, 255};
    const int32_t s = addElement(*app->diagram, &app->diagramLink, {1, 0, 2}, {}, {1, 1, 1},
                                 white, makeMeshRef(0, 0));
    EXPECT_GE(s, 0);
    EXPECT_TRUE(setElementName(*app->diagram, &app->diagramLink, s, "Core \"1\""));
  }
  int clientTop() { return gui().modal->y1 + 15; }
  // "File" > the export (item 7 "Export WebGL..."), a name typed into "File Name", "Save".
  void exportAs(const std::string& name, int item = 7, int state = DS_EXPORT_WEBGL) {
    menu(0, item);
    ASSERT_EQ(gui().modal, &fixed(FW_SAVE_FILE));
    ASSERT_EQ(app->dialogState, state);
    click(400, clientTop() + 382);
    type(name.c_str());
    click(400, clientTop() + 410);
  }
  void expectMessage(const char* title, const char* text, int icon) {
    ASSERT_EQ(app->dialogState, DS_MESSAGE) << text;
    ASSERT_EQ(gui().modal, &fixed(FW_MESSAGE));
    EXPECT_STREQ(fixed(FW_MESSAGE).title, title);
    EXPECT_TRUE(messageSays(text)) << text;
    EXPECT_STREQ(fixed(FW_MESSAGE).widgetText(10), "OK");
    EXPECT_EQ(widgetData<ImageData>(fixed(FW_MESSAGE), 5)->index, icon);
    click(500, 230);  // "OK"
    EXPECT_EQ(app->dialogState, DS_NONE);
    EXPECT_EQ(gui().modal, nullptr);
  }
};

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExportWebGlCommand, SaveExportsTheOpenDiagramIntoTheNamedDirectory) {
  ExportDriver d;
  d.exportAs("net page");
  d.expectMessage("Info", "WebGL document created.", 41);
  const fs::path page = d.docs / "net page";
  for (const char* f : {"index.html", "glMatrix-0.9.5.min.js", "webgl.js", "meshgroups.js",
                        "images.js", "img/fontwebgl.png", "img/quorvandel.png", "img/gimg_000.png",
                        "img/simg_000.png", "img/img_000_000.png", "img/img_004_000.png"})
    EXPECT_TRUE(fs::is_regular_file(page / f)) << f;
  const std::string script = fileText(page / "webgl.js");
  EXPECT_NE(script.find("a[1].px=1.000000;a[1].py=0.000000;a[1].pz=2.000000;"), std::string::npos);
  EXPECT_NE(script.find("b[0].name=\"Core \\\"1\\\"\";b.ne=1;"), std::string::npos);
  EXPECT_NE(fileText(page / "meshgroups.js").find("meshI.numMeshgroups = 5;\n"), std::string::npos);

  // Again into the same place: the dialog enters the existing directory instead, and a new
  // name inside it takes the page.
  d.exportAs("net page");
  EXPECT_EQ(d.app->dialogState, DS_EXPORT_WEBGL);
  EXPECT_EQ(d.app->fileListing.directory, page.string());
  d.click(400, d.clientTop() + 410);
  EXPECT_EQ(d.app->dialogState, DS_EXPORT_WEBGL) << "the name field was emptied";
  d.click(400, d.clientTop() + 382);
  d.type("inner");
  d.click(400, d.clientTop() + 410);
  d.expectMessage("Info", "WebGL document created.", 41);
  EXPECT_TRUE(fs::is_regular_file(page / "inner" / "webgl.js"));
}

TEST(ExportWebGlCommand, AFailedExportSaysSo) {
  ExportDriver d;
  std::ofstream(d.docs / "plain file") << "x";
  // A directory whose parent is missing, and a name that is a file, not a directory.
  for (const char* name : {"missing/page", "plain file"}) {
    d.exportAs(name);
    d.expectMessage("Error", "There was an error exporting to WebGL.", 40);
  }
  EXPECT_FALSE(fs::exists(d.docs / "missing"));
  EXPECT_EQ(fileText(d.docs / "plain file"), "x");
}

// The top-view exports: items 8, 9 and 10, right after "Export WebGL...".
struct TopViewExport {
  int item, state;
  const char* typed;    // into "File Name"
  const char* written;  // the file that appears
  const char* done;
  const char* error;
  const char* start;  // how the document begins
};
const TopViewExport kTopViewExports[] = {
    {8, DS_EXPORT_DRAWIO, "net", "net.drawio", "draw.io document created.",
     "There was an error exporting to draw.io.", "<mxfile"},
    {9, DS_EXPORT_GRAPHML, "net.v2", "net.v2", "GraphML document created.",
     "There was an error exporting to GraphML.", "<graphml"},
    {10, DS_EXPORT_SVG, "picture.SVG", "picture.SVG", "SVG picture created.",
     "There was an error exporting to SVG.", "<svg"},
};

TEST(ExportTopViewCommand, EachFormatGoesWhereSaveFileSaysWithItsExtension) {
  ExportDriver d;
  EXPECT_STREQ(d.gui().menus[0].items[7].label, "Export WebGL...");
  for (const TopViewExport& x : kTopViewExports) {
    EXPECT_EQ(d.gui().menus[0].items[x.item].command, 130 + (x.item - 8));
    d.exportAs(x.typed, x.item, x.state);
    d.expectMessage("Info", x.done, 41);
    const std::string text = fileText(d.docs / x.written);
    EXPECT_NE(text.find(x.start), std::string::npos) << x.written;
    EXPECT_NE(text.find("Core &quot;1&quot;"), std::string::npos) << x.written;
  }
  EXPECT_STREQ(d.gui().menus[0].items[8].label, "Export draw.io...");
  EXPECT_STREQ(d.gui().menus[0].items[9].label, "Export GraphML...");
  EXPECT_STREQ(d.gui().menus[0].items[10].label, "Export SVG...");
  EXPECT_STREQ(d.gui().menus[0].items[11].label, "Print...");
  // "net" had no extension and got the format's; "net.v2" and "picture.SVG" kept theirs.
  EXPECT_FALSE(fs::exists(d.docs / "net"));
  EXPECT_FALSE(fs::exists(d.docs / "net.v2.graphml"));
}

TEST(ExportTopViewCommand, NoExportReplacesADiagramOrMeshGroup) {
  ExportDriver d;
  std::ofstream(d.docs / "plan.m2d") << "diagram";
  std::ofstream(d.docs / "parts.M2M") << "group";
  for (const TopViewExport& x : kTopViewExports)
    for (const char* name : {"plan.m2d", "parts.M2M"}) {
      d.exportAs(name, x.item, x.state);
      d.expectMessage("Error",
                      "An export is not written under the name of a diagram or mesh group "
                      "(.m2d, .m2m).",
                      40);
    }
  EXPECT_EQ(fileText(d.docs / "plan.m2d"), "diagram");
  EXPECT_EQ(fileText(d.docs / "parts.M2M"), "group");
}

TEST(ExportTopViewCommand, AFailedExportSaysSo) {
  ExportDriver d;
  for (const TopViewExport& x : kTopViewExports) {
    d.exportAs("missing/plan", x.item, x.state);
    d.expectMessage("Error", x.error, 40);
  }
  EXPECT_FALSE(fs::exists(d.docs / "missing"));
}

}  // namespace
