// "File" > "Export WebGL..." through the application's event handler (NULL driver): "Save File"
// asks for the page's directory, "Save" exports the open diagram into it and a message box says
// how it went.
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
  // "File" > "Export WebGL...", a name typed into "File Name", "Save".
  void exportAs(const std::string& name) {
    menu(0, 7);
    ASSERT_EQ(gui().modal, &fixed(FW_SAVE_FILE));
    ASSERT_EQ(app->dialogState, DS_EXPORT_WEBGL);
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

}  // namespace
