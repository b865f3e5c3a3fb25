// "Open XML Diagram..." on the NULL driver, through the menu and the program's own file dialog
// as a person would use them, with the generated libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_fixture.h"
#include "app/dialogs/diagram_files.h"
#include "app/dialogs/xml_open.h"
#include "app/xml_plan.h"
#include "common/byte_io.h"
#include "diagram/diagram.h"
#include "diagram/model_env.h"
#include "meshgroup/mesh_library.h"

namespace fs = std::filesystem;

namespace {

struct XmlDriver : AppDriver {
  fs::path docs = fs::canonical(home.dir / "Documents");

  XmlDriver() {
    // A library beside the XML files, named with a Windows separator in them.
    fs::create_directories(docs / "libs");
    fs::copy_file(fs::path(std::getenv("QV_DATA_DIR")) / "meshes" / "textbox.m2m",
                  docs / "libs" / "text.m2m");
    std::ofstream(docs / "notes.txt") << "x";
  }
  void write(const char* name, const std::string& text) { std::ofstream(docs / name) << text; }

  GuiWindow& top() { return *gui().modal; }
  int clientTop() { return top().y1 + 15; }
  ListBoxData& list() { return *widgetData<ListBoxData>(top(), 12); }
  std::vector<std::string> items() {
    std::vector<std::string> v;
    for (int32_t i = 0; i < list().count; ++i) {
      const char* t = listItemText(list(), i, nullptr);
      v.push_back(t ? t : "");
    }
    return v;
  }
  // File > "Open XML Diagram...", then the file's item and "Load".
  void openThroughDialog(const std::string& name) {
    menu(0, 2);
    ASSERT_EQ(app->dialogState, DS_IMPORT_XML);
    ASSERT_EQ(gui().modal, &fixed(FW_LOAD_FILE));
    const std::vector<std::string> v = items();
    const auto it = std::find(v.begin(), v.end(), name);
    ASSERT_NE(it, v.end()) << name;
    const int i = int(it - v.begin());
    click(300, clientTop() + 51 + 15 * (i - list().firstVisible) + 7);
    click(400, clientTop() + 385);  // "Load"
  }
  int32_t liveElements() { return liveElementCount(*app->diagram); }
  int32_t liveConnectors() { return liveConnectorCount(*app->diagram); }
};

// The plan as the import makes it: its two libraries, two elements and one connector.
void expectThePlan(XmlDriver& d) {
  ASSERT_EQ(d.app->rc.libraries.size(), 2u);
  ASSERT_EQ(d.liveElements(), 2);
  ASSERT_EQ(d.liveConnectors(), 1);
  Diagram& dg = *d.app->diagram;
  EXPECT_STREQ(liveElement(dg, 0)->name, "note");
  EXPECT_FLOAT_EQ(liveElement(dg, 0)->position.x, 3);
  EXPECT_EQ(liveElement(dg, 1)->meshRef, makeMeshRef(1, 0));
  EXPECT_FLOAT_EQ(liveConnector(dg, 0)->points[0].y, 2);
}

}  // namespace

// The dialog lists folders and XML files; the chosen file becomes the diagram, shown in the
// scene, in Move mode.
TEST(XmlOpen, AFileChosenInTheDialogBecomesTheDiagram) {
  XmlDriver d;
  d.write("plan.xml", kXmlPlan);
  d.menu(0, 2);
  EXPECT_EQ(d.items(), (std::vector<std::string>{"..", "libs", "plan.xml"}));
  d.app->gui->clearModal();
  d.app->dialogState = DS_NONE;

  d.openThroughDialog("plan.xml");
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  ASSERT_NO_FATAL_FAILURE(expectThePlan(d));
  Diagram& dg = *d.app->diagram;
  // Their nodes are in the scene.
  for (int32_t id : {kElementIdBase, kElementIdBase + 1})
    EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(id), nullptr) << std::hex << id;
  // An imported diagram has no file of its own yet: saving asks for a name.
  EXPECT_TRUE(dg.fileName.empty());
}

// A failed import leaves an empty diagram without libraries, whatever stage it reached, and
// says why.
TEST(XmlOpen, AFailedImportLeavesAnEmptyDiagramAndSaysWhy) {
  XmlDriver d;
  struct Case {
    const char* file;
    std::string text;
    const char* error;
  } cases[] = {
      {"damaged.xml", "<diagram>\n  <elements>\n    <e name=\"a\"/ >\n", "Error in file. Line: 3"},
      {"nolib.xml", R"(<diagram><meshgroupset><mg file="libs/none.m2m" /></meshgroupset></diagram>)",
       "Error loading meshgroups"},
      {"notalib.xml", R"(<diagram><meshgroupset><mg file="../notes.txt" /></meshgroupset></diagram>)",
       "Error loading meshgroups"},
      {"late.xml", std::string(kXmlPlan).replace(std::string(kXmlPlan).find("<obj2 id=\"1\" />"), 15,
                                              "<obj2 id=\"0\" />"),
       "Error processing connector 0"},
  };
  for (const Case& c : cases) {
    d.write(c.file, c.text);
    d.openThroughDialog(c.file);
    EXPECT_EQ(d.gui().modal, &d.fixed(FW_MESSAGE)) << c.file;
    EXPECT_EQ(d.app->dialogState, DS_MESSAGE) << c.file;
    EXPECT_TRUE(d.messageSays(c.error)) << c.file;
    EXPECT_EQ(d.app->fixedWindows[FW_MESSAGE].title, std::string("ERROR LOADING FILE"));
    EXPECT_EQ(d.liveElements(), 0) << c.file;
    EXPECT_EQ(d.liveConnectors(), 0) << c.file;
    EXPECT_TRUE(d.app->rc.libraries.empty()) << c.file;
    EXPECT_EQ(d.app->editor, EDITOR_DIAGRAM);
    d.app->gui->clearModal();
    d.app->dialogState = DS_NONE;
  }
  // The empty diagram is usable: a good file imports after a failed one.
  d.write("plan.xml", kXmlPlan);
  d.openThroughDialog("plan.xml");
  EXPECT_EQ(d.liveElements(), 2);
}

// An imported diagram saved as a diagram file and opened again is the same diagram: the same
// libraries, items and places, and saving it again writes the same bytes.
TEST(XmlOpen, AnImportSavedAndOpenedAgainIsTheSame) {
  XmlDriver d;
  d.write("plan.xml", kXmlPlan);
  d.openThroughDialog("plan.xml");
  ASSERT_EQ(d.liveElements(), 2);
  const std::string first = (d.docs / "plan.m2d").string();
  saveDiagramChosen(*d.app, first);
  ASSERT_EQ(d.app->dialogState, DS_NONE) << "the save went through";
  std::vector<uint8_t> saved;
  ASSERT_TRUE(readWholeFile(first, saved));

  openDiagramChosen(*d.app, first);
  ASSERT_EQ(d.app->dialogState, DS_NONE);
  ASSERT_NO_FATAL_FAILURE(expectThePlan(d));

  const std::string second = (d.docs / "again.m2d").string();
  saveDiagramChosen(*d.app, second);
  std::vector<uint8_t> again;
  ASSERT_TRUE(readWholeFile(second, again));
  EXPECT_EQ(again, saved);
}
