// Diagram files through the application on the NULL driver: a diagram named on the command
// line, "Open Diagram...", "Save As..." and "Save" through the file dialog, "Add MeshGroup" >
// "Custom", the messages of files that do not open or cannot be written, and the question asked
// before a diagram holding work is dropped.
#include <gtest/gtest.h>

#include "app/dialog_driver.h"
#include "app/meshedit/meshgroup_editor.h"
#include "common/byte_io.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "files/diagram_file.h"
#include "files/diagram_open.h"
#include "files/sample_diagram.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/mesh_library.h"

namespace {

int liveElements(const Diagram& d) {
  int n = 0;
  for (const auto& e : d.elements) n += e->inUse;
  return n;
}

// The diagram records of a file, without its libraries (whose previews the NULL driver cannot
// read back): what a save of the same diagram must reproduce.
std::vector<uint8_t> recordsOf(const std::string& path) {
  DiagramFileContents c;
  EXPECT_TRUE(loadDiagram(path, c)) << path << ": " << diagramLoadText(c.stage);
  return c.diagram ? fileImage(*c.diagram, {}) : std::vector<uint8_t>{};
}

struct FilesDriver : DialogDriver {
  SampleSlots slots;
  std::vector<uint8_t> sample = fileImage(*sampleDiagram(&slots), sampleLibraries());

  std::string put(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (docs / name).string();
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    return path;
  }
  // "Open Diagram..." and a double click on the file's item.
  void open(const char* name) {
    menu(0, 1);
    ASSERT_EQ(app->dialogState, DS_OPEN_DIAGRAM);
    ASSERT_GE(indexOf(name), 0) << name;
    doubleClickItem(indexOf(name));
  }
  Diagram& diagram() { return *app->diagram; }
  const char* messageTitle() { return gui().modal ? gui().modal->title : ""; }
  int messageIcon() { return widgetData<ImageData>(fixed(FW_MESSAGE), 5)->index; }
};

bool messageSays(Quorvandel& app, const char* text) {
  for (GuiWidget& w : app.fixedWindows[FW_MESSAGE].widgets)
    if (auto* l = payloadAs<LabelData>(&w))
      if (std::string(l->text) == text) return true;
  return false;
}

std::unique_ptr<Quorvandel> startWith(const std::string& path) {
  std::string arg = path;
  char name[] = "quorvandel";
  char* argv[] = {name, arg.data(), nullptr};
  return std::make_unique<Quorvandel>(2, argv, DeviceChoice{irr::video::EDT_NULL});
}

}  // namespace

TEST(DiagramFiles, ADiagramNamedOnTheCommandLineOpensWithItsNodes) {
  PrivateHome home;
  SampleSlots s;
  const std::string path = (home.dir / "Documents" / "plan.m2d").string();
  ASSERT_TRUE(writeFileAtomic(path, fileImage(*sampleDiagram(&s), sampleLibraries())));
  {
    std::unique_ptr<Quorvandel> app = startWith(path);
    EXPECT_EQ(app->dialogState, DS_NONE);
    EXPECT_EQ(app->gui->modal, nullptr) << "no New Diagram choice after a file";
    EXPECT_EQ(app->mode, MODE_MOVE);
    EXPECT_EQ(app->diagram->fileName, path);
    EXPECT_EQ(liveElements(*app->diagram), 6);
    ASSERT_EQ(app->rc.libraries.size(), 2u);
    EXPECT_STREQ(app->rc.libraries[1]->name, "Racks");
    EXPECT_TRUE(itemShown(app->diagramScene, kElementIdBase + s.router));
    EXPECT_TRUE(itemShown(app->diagramScene, kElementIdBase + s.rackB));
  }
  // Cut short: the error box over a new Network diagram.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(path, bytes));
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(writeFileAtomic(path, bytes));
  std::unique_ptr<Quorvandel> app = startWith(path);
  EXPECT_EQ(app->dialogState, DS_MESSAGE);
  ASSERT_EQ(app->gui->modal, &app->fixedWindows[FW_MESSAGE]);
  EXPECT_STREQ(app->gui->modal->title, "ERROR");
  EXPECT_TRUE(messageSays(*app, "ERROR opening file"));
  EXPECT_EQ(liveElements(*app->diagram), 0);
  EXPECT_TRUE(app->diagram->fileName.empty());
  EXPECT_EQ(app->rc.libraries.size(), 5u) << "the Network diagram's libraries";
  EXPECT_FALSE(itemShown(app->diagramScene, kElementIdBase + s.rackB));
}

// A name relative to the folder the program was started in is taken from there, although the
// program then works in the documents folder, where a damaged file of the same name lies.
TEST(DiagramFiles, ARelativeNameOnTheCommandLineIsTakenFromTheStartingFolder) {
  PrivateHome home;
  const std::filesystem::path here = home.dir / "projects";
  std::filesystem::create_directories(here);
  ASSERT_TRUE(writeFileAtomic((here / "plan.m2d").string(),
                              fileImage(*sampleDiagram(nullptr), sampleLibraries())));
  ASSERT_TRUE(writeFileAtomic((home.dir / "Documents" / "plan.m2d").string(), {'2', '0', '5'}));
  std::filesystem::current_path(here);
  std::unique_ptr<Quorvandel> app = startWith("plan.m2d");
  EXPECT_EQ(app->dialogState, DS_NONE) << "no error box";
  EXPECT_EQ(liveElements(*app->diagram), 6);
  EXPECT_EQ(app->diagram->fileName, (here / "plan.m2d").string()) << "Save writes it back there";
  EXPECT_EQ(std::filesystem::current_path(), home.dir / "Documents");
}

TEST(DiagramFiles, SaveAsWritesIntoTheChosenFolderAndSaveWritesAtOnce) {
  FilesDriver d;
  const std::string plan = d.put("plan.m2d", d.sample);
  d.open("plan.m2d");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_EQ(d.diagram().fileName, plan);
  EXPECT_EQ(liveElements(d.diagram()), 6);

  // "Save As...": into a folder by a double click, a name without extension.
  fs::create_directory(d.docs / "saved");
  d.menu(0, 6);
  ASSERT_EQ(d.app->dialogState, DS_SAVE_DIAGRAM);
  d.doubleClickItem(d.indexOf("saved"));
  d.retype(13, "copy");
  d.saveButton();
  const std::string copy = (d.docs / "saved" / "copy.m2d").string();
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  ASSERT_TRUE(fs::is_regular_file(copy));
  EXPECT_EQ(d.diagram().fileName, copy);
  EXPECT_EQ(recordsOf(copy), recordsOf(plan));
  DiagramFileContents saved;
  ASSERT_TRUE(loadDiagram(copy, saved));
  EXPECT_EQ(saved.libraries.size(), 2u);

  // "Save" writes under the file name at once, no dialog.
  ASSERT_TRUE(setElementName(d.diagram(), &d.app->diagramLink, d.slots.rackA, "Renamed"));
  d.menu(0, 5);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  ASSERT_TRUE(loadDiagram(copy, saved));
  EXPECT_STREQ(saved.diagram->elements[size_t(d.slots.rackA)]->name, "Renamed");

  // A save that cannot be written says so and keeps the file name.
  d.menu(0, 6);
  d.retype(13, "/nonexistent-folder/plan");
  d.saveButton();
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.messageTitle(), "Error");
  EXPECT_TRUE(d.messageSays("There was an error saving the diagram."));
  EXPECT_EQ(d.messageIcon(), 40);
  EXPECT_EQ(d.diagram().fileName, copy);
  d.click(300 + 200, 140 + 15 + 75);  // OK
  EXPECT_EQ(d.app->dialogState, DS_NONE);

  // A new diagram has no name yet: "Save" asks as "Save As..." does.
  d.menu(0, 0);
  d.click(700, 285);  // "Empty" > "CREATE"
  ASSERT_TRUE(d.diagram().fileName.empty());
  d.menu(0, 5);
  EXPECT_EQ(d.app->dialogState, DS_SAVE_DIAGRAM);
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_SAVE_FILE));
}

TEST(DiagramFiles, AFileThatDoesNotOpenLeavesAnEmptyDiagramAndSaysSo) {
  FilesDriver d;
  d.put("plan.m2d", d.sample);
  std::vector<uint8_t> newer = d.sample;
  newer[2] = '6';
  d.put("newer.m2d", newer);
  d.open("plan.m2d");
  ASSERT_EQ(liveElements(d.diagram()), 6);

  d.open("newer.m2d");
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.messageTitle(), "ERROR LOADING FILE");
  EXPECT_TRUE(d.messageSays("There was an error reading the selected file."));
  EXPECT_EQ(d.messageIcon(), 41) << "the warning icon";
  EXPECT_EQ(liveElements(d.diagram()), 0);
  EXPECT_TRUE(d.diagram().fileName.empty());
  EXPECT_STREQ(d.diagram().statusText, "FILE VERSION MISMATCH");
  EXPECT_TRUE(d.app->rc.libraries.empty());
  EXPECT_FALSE(itemShown(d.app->diagramScene, kElementIdBase + d.slots.router));
  EXPECT_EQ(d.app->rc.smgr->getSceneNodeFromId(kElementIdBase + d.slots.router), nullptr);
}

TEST(DiagramFiles, CustomLibrariesComeFromMeshGroupFiles) {
  FilesDriver d;
  const char* data = std::getenv("QV_DATA_DIR");
  ASSERT_NE(data, nullptr);
  fs::copy_file(fs::path(data) / "meshes" / "network.m2m", d.docs / "network.m2m");
  d.file(d.docs / "broken.m2m");
  {
    // A group whose second mesh draws a cube without a texture.
    MeshGroup g;
    addTexture(g, solidRecord(2, 2, 200, 100, 0), "orange");
    meshWithPart(g, PK_CUBE, 0);
    renameMesh(meshWithPart(g, PK_CUBE, -1), "Rack");
    ASSERT_TRUE(saveMeshGroup(g, (d.docs / "untextured.m2m").string()));
  }
  d.file(d.docs / "plan.m2d");

  auto addCustom = [&d](const char* name) {
    d.menu(2, 0);
    ASSERT_TRUE(d.fixed(FW_ADD_MESHGROUP).manager) << "Add MeshGroup is open";
    d.click(600, 360);  // "Custom" > "ADD"
    ASSERT_EQ(d.app->dialogState, DS_ADD_CUSTOM_LIBRARY);
    EXPECT_EQ(d.gui().modal, &d.fixed(FW_LOAD_FILE));
    EXPECT_EQ(d.indexOf("plan.m2d"), -1) << "only mesh groups are listed";
    d.doubleClickItem(d.indexOf(name));
  };
  addCustom("network.m2m");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  ASSERT_EQ(d.app->rc.libraries.size(), 1u);
  EXPECT_GT(d.app->rc.libraries[0]->entries.size(), 0u);
  EXPECT_FALSE(d.fixed(FW_ADD_MESHGROUP).manager) << "Add MeshGroup closed";

  addCustom("broken.m2m");
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.messageTitle(), "Error");
  EXPECT_TRUE(d.messageSays("Error loading custom mesh."));
  EXPECT_EQ(d.app->rc.libraries.size(), 1u);
  d.click(300 + 200, 140 + 15 + 75);
  // The mesh that stops a group is named under the message.
  addCustom("untextured.m2m");
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_TRUE(d.messageSays("Error loading custom mesh.\nMesh Rack has no texture."));
  EXPECT_EQ(d.app->rc.libraries.size(), 1u);
  d.click(300 + 200, 140 + 15 + 75);

  // The library goes into the diagram's file.
  d.menu(0, 6);
  d.retype(13, "with library");
  d.saveButton();
  DiagramFileContents saved;
  ASSERT_TRUE(loadDiagram((d.docs / "with library.m2d").string(), saved));
  ASSERT_EQ(saved.libraries.size(), 1u);
  EXPECT_EQ(saved.libraries[0].entries.size(), d.app->rc.libraries[0]->entries.size());
}

// A group as the mesh-group editor saves it while work is under way: a cube, a mesh without
// parts, a cylinder. In a library the middle entry cannot be placed.
void saveGroupWithAnEmptyMesh(const std::string& path) {
  MeshGroup g;
  copyFixed(g.name, sizeof g.name, "Unfinished");
  addTexture(g, solidRecord(2, 2, 200, 100, 0), "orange");
  meshWithPart(g, PK_CUBE, 0);
  addMesh(g);
  meshWithPart(g, PK_CYLINDER, 0);
  ASSERT_TRUE(saveMeshGroup(g, path));
}

TEST(DiagramFiles, ACustomLibraryWithAnEmptyMeshIsListedSavedAndOpenedAgain) {
  FilesDriver d;
  saveGroupWithAnEmptyMesh((d.docs / "unfinished.m2m").string());
  d.menu(2, 0);
  d.click(600, 360);  // "Custom" > "ADD"
  d.doubleClickItem(d.indexOf("unfinished.m2m"));
  ASSERT_EQ(d.app->dialogState, DS_NONE);
  ASSERT_EQ(d.app->rc.libraries.size(), 1u);
  const std::vector<bool> placeable = {true, false, true};
  auto placeableNow = [&d] {
    std::vector<bool> v;
    for (int32_t i = 0; i < entryCount(d.app->rc, 0); ++i)
      v.push_back(entryPlaceable(d.app->rc, i, 0));
    return v;
  };
  EXPECT_EQ(placeableNow(), placeable);
  // The mesh panel lists it: key 1 opens its thumbnails.
  d.key(0x31, L'1');
  EXPECT_EQ(d.gui().openLibrary, 0);
  // An element of the first mesh, saved with the library.
  ASSERT_EQ(addElement(d.diagram(), &d.app->diagramLink, {}, {}, {-1, -1, -1}, kCarrierColour,
                       makeMeshRef(0, 2)),
            0);
  d.menu(0, 6);
  d.retype(13, "unfinished");
  d.saveButton();
  const std::string path = (d.docs / "unfinished.m2d").string();
  std::vector<uint8_t> first;
  ASSERT_TRUE(readWholeFile(path, first));

  d.open("unfinished.m2d");
  ASSERT_EQ(d.app->dialogState, DS_NONE) << d.messageTitle();
  ASSERT_EQ(d.app->rc.libraries.size(), 1u);
  EXPECT_STREQ(d.app->rc.libraries[0]->name, "Unfinished");
  EXPECT_EQ(placeableNow(), placeable);
  EXPECT_TRUE(itemShown(d.app->diagramScene, kElementIdBase));
  d.menu(0, 5);  // "Save": the same bytes again
  std::vector<uint8_t> again;
  ASSERT_TRUE(readWholeFile(path, again));
  EXPECT_EQ(again, first);
}

TEST(DiagramFiles, ANewDiagramReplacesAnOpenedOne) {
  FilesDriver d;
  d.put("plan.m2d", d.sample);
  d.open("plan.m2d");
  ASSERT_EQ(liveElements(d.diagram()), 6);
  d.menu(0, 0);  // "New Diagram..."
  ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  d.click(300, 285);  // "Network" > "CREATE"
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(liveElements(d.diagram()), 0);
  EXPECT_TRUE(d.diagram().fileName.empty());
  EXPECT_EQ(d.app->rc.libraries.size(), 5u) << "the Network diagram's, none of the file's";
  EXPECT_FALSE(itemShown(d.app->diagramScene, kElementIdBase + d.slots.router));
}

TEST(DiagramFiles, OpeningLetsGoOfEverythingTheOldDiagramHad) {
  FilesDriver d;
  d.put("plan.m2d", d.sample);
  d.open("plan.m2d");
  ASSERT_EQ(liveElements(d.diagram()), 6);
  // A selected element, a window of its own, discovery results, then the mesh-group editor
  // ("File" > "New Mesh Group"), from whose menu the next diagram is opened.
  ASSERT_TRUE(select(d.diagram(), d.app->selection, &d.app->diagramLink,
                     elementNodeId(d.slots.router, 0)));
  ASSERT_GE(d.app->createExtraWindow(0x07000000 + d.slots.router, "Properties of router", 500,
                                     300), 0);
  GuiWindow* bound = d.app->extraWindow(0x07000000 + d.slots.router);
  ASSERT_NE(bound, nullptr);
  d.gui().openWindow(bound);
  d.app->discoveryState = 2;
  // A change, so that the next command asks first.
  setElementColour(d.diagram(), &d.app->diagramLink, d.slots.rackA, 1, 2, 3);
  d.menu(0, 3);  // "New Mesh Group", which asks first
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  ASSERT_EQ(d.app->editor, EDITOR_MESHGROUP);
  ASSERT_NE(d.app->meshEditor, nullptr);

  d.open("plan.m2d");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.app->editor, EDITOR_DIAGRAM);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.app->meshEditor, nullptr) << "the edited group is closed";
  EXPECT_EQ(d.app->selection.selectedCount, 0);
  EXPECT_EQ(d.app->selection.moveCount, 0);
  EXPECT_FALSE(d.gui().isOnStack(bound)) << "windows of the old elements are closed";
  EXPECT_EQ(d.app->discoveryState, 0) << "the discovery results are dropped";
  EXPECT_EQ(d.diagram().elements[size_t(d.slots.router)]->selected, 0);
  EXPECT_TRUE(itemShown(d.app->diagramScene, kElementIdBase + d.slots.router));
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(100), nullptr) << "the floor";
  EXPECT_EQ(d.app->rc.libraries.size(), 2u);
}

// "New Mesh Group" and "Open Mesh Group..." take the diagram's place: with unsaved changes
// they ask first, and go on only after DISCARD or a save that succeeded.
TEST(UnsavedChanges, TheMeshGroupCommandsAskBeforeADiagramWithWorkGoes) {
  enum Answer { CANCEL, CLOSE_BOX, DISCARD, SAVE_NAMED, SAVE_AS, SAVE_AS_CANCELLED, SAVE_FAILS };
  struct Case {
    const char* what;
    int item;  // of the "File" menu: 3 "New Mesh Group", 4 "Open Mesh Group..."
    Answer answer;
    bool goesOn;
  } cases[] = {
      {"CANCEL", 3, CANCEL, false},
      {"the close box", 4, CLOSE_BOX, false},
      {"DISCARD", 3, DISCARD, true},
      {"DISCARD before opening", 4, DISCARD, true},
      {"SAVE under the file's name", 3, SAVE_NAMED, true},
      {"SAVE of a diagram never saved", 4, SAVE_AS, true},
      {"SAVE, then Save File closed", 3, SAVE_AS_CANCELLED, false},
      {"SAVE that cannot write", 3, SAVE_FAILS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesDriver d;
    const std::string plan = d.put("plan.m2d", d.sample);
    d.open("plan.m2d");
    ASSERT_EQ(liveElements(d.diagram()), 6);
    // What a save writes shows in place of this stand-in.
    ASSERT_TRUE(writeFileAtomic(plan, {'x'}));
    if (c.answer == SAVE_AS || c.answer == SAVE_AS_CANCELLED) d.diagram().fileName.clear();
    if (c.answer == SAVE_FAILS) d.diagram().fileName = (d.docs / "gone" / "plan.m2d").string();
    setElementColour(d.diagram(), &d.app->diagramLink, d.slots.rackA, 1, 2, 3);  // a change
    const std::vector<uint8_t> changed = fileImage(d.diagram(), {});

    d.menu(0, c.item);
    ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
    GuiWindow& prompt = d.fixed(FW_UNSAVED_CHANGES);
    ASSERT_EQ(d.gui().modal, &prompt);
    switch (c.answer) {
      case CANCEL: d.clickWidget(prompt, UP_CANCEL); break;
      case CLOSE_BOX: d.closeBox(); break;
      case DISCARD: d.clickWidget(prompt, UP_DISCARD); break;
      case SAVE_NAMED: case SAVE_FAILS: d.clickWidget(prompt, UP_SAVE); break;
      case SAVE_AS:
      case SAVE_AS_CANCELLED:
        d.clickWidget(prompt, UP_SAVE);
        ASSERT_EQ(d.app->dialogState, DS_SAVE_DIAGRAM) << "no name yet: Save File asks";
        if (c.answer == SAVE_AS_CANCELLED) {
          d.closeBox();
        } else {
          d.retype(13, "kept");
          d.saveButton();
        }
        break;
    }

    if (c.answer == SAVE_NAMED) {
      EXPECT_EQ(recordsOf(plan), changed) << "saved first";
    }
    if (c.answer == SAVE_AS) {
      EXPECT_TRUE(fs::exists(d.docs / "kept.m2d")) << "saved first";
    }
    if (!c.goesOn) {
      EXPECT_EQ(d.app->editor, EDITOR_DIAGRAM);
      EXPECT_EQ(liveElements(d.diagram()), 6) << "the diagram stays";
      if (c.answer == SAVE_FAILS) {
        EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
        EXPECT_TRUE(d.messageSays(kSaveDiagramFailed.text));
        d.click(300 + 200, 140 + 15 + 75);
      }
      EXPECT_EQ(d.app->dialogState, DS_NONE);
      // Nothing waits any more: a later save is only a save.
      d.menu(0, 6);
      d.retype(13, "later");
      d.saveButton();
      EXPECT_EQ(d.app->editor, EDITOR_DIAGRAM);
      EXPECT_EQ(d.app->dialogState, DS_NONE);
      continue;
    }
    if (c.item == 3) {
      EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
      EXPECT_EQ(d.app->dialogState, DS_NONE);
    } else {
      EXPECT_EQ(d.app->dialogState, DS_OPEN_MESHGROUP);
      EXPECT_EQ(d.app->fileDialogFilter, "m2m;");
    }
    if (c.answer == DISCARD) {
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(readWholeFile(plan, bytes));
      EXPECT_EQ(bytes, std::vector<uint8_t>{'x'}) << "nothing saved";
    }
  }
}

// Only a diagram with unsaved changes asks (one just opened with all its elements does not);
// the one the mesh-group editor replaced is gone, so the editor's own "New Mesh Group" of a
// group without changes asks nothing.
TEST(UnsavedChanges, OnlyUnsavedChangesMakeTheCommandsAsk) {
  FilesDriver d;
  d.put("plan.m2d", d.sample);
  d.open("plan.m2d");
  ASSERT_EQ(liveElements(d.diagram()), 6);
  d.menu(0, 3);  // a diagram as it was opened
  EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  d.menu(0, 0);  // back through "New Diagram..." > "Network"
  d.click(300, 285);
  ASSERT_EQ(d.app->editor, EDITOR_DIAGRAM);

  const Vec3 ends[2] = {{0, 0, 0}, {1, 0, 1}};
  const int32_t grey[3] = {64, 64, 64};
  ASSERT_EQ(newConnector(d.diagram(), &d.app->diagramLink, 0, -1, -1, -1, -1, ends, 2, grey, 1),
            0);
  d.menu(0, 4);  // "Open Mesh Group..." with a connector alone
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  ASSERT_EQ(d.app->dialogState, DS_OPEN_MESHGROUP);
  d.closeBox();
  d.menu(0, 3);
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  ASSERT_EQ(d.app->editor, EDITOR_MESHGROUP);
  EXPECT_FALSE(liveConnector(d.diagram(), 0)) << "the diagram went with the change of editor";
  d.menu(0, 3);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
}

// Every command that replaces or leaves the diagram asks first when it has unsaved changes and,
// after DISCARD, does what it does without them: New, Open, Open XML, New Mesh Group, Open Mesh
// Group, Quit and the window's close request. Without changes nothing is asked.
TEST(UnsavedChanges, EveryCommandThatDropsTheDiagramAsksFirst) {
  struct Case {
    const char* what;
    int item;  // of the "File" menu; -1: the window's close request
    int state;  // the dialog state the command leads to (DS_NONE: the mesh-group editor)
  } cases[] = {
      {"New Diagram...", 0, DS_NEW_DIAGRAM},
      {"Open Diagram...", 1, DS_OPEN_DIAGRAM},
      {"Open XML Diagram...", 2, DS_IMPORT_XML},
      {"New Mesh Group", 3, DS_NONE},
      {"Open Mesh Group...", 4, DS_OPEN_MESHGROUP},
      {"Quit", 12, DS_QUIT},
      {"the close request", -1, DS_QUIT},
  };
  for (const Case& c : cases) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (changed ? ", changed" : ", as opened"));
      FilesDriver d;
      d.put("plan.m2d", d.sample);
      d.open("plan.m2d");
      if (changed) setElementColour(d.diagram(), &d.app->diagramLink, d.slots.rackA, 1, 2, 3);
      auto command = [&] {
        if (c.item >= 0) d.menu(0, c.item);
        else d.app->onCloseRequest();
      };
      command();
      if (changed) {
        ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
        EXPECT_EQ(AppDriver::shownMessage(d.fixed(FW_UNSAVED_CHANGES)),
                  "The diagram has unsaved changes.");
        d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
        if (c.state == DS_QUIT) {  // DISCARD ends the program at once
          EXPECT_TRUE(d.app->quit);
          continue;
        }
      }
      EXPECT_EQ(d.app->dialogState, c.state);
      EXPECT_FALSE(d.app->quit);
      if (c.state == DS_NONE) {
        EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
      }
    }
  }
}

// In the mesh-group editor the group's changes are asked about: its own "Save" (here through
// "Save File", the group having no file yet) before the next group takes its place.
TEST(UnsavedChanges, TheMeshGroupEditorAsksAboutTheGroup) {
  FilesDriver d;
  d.menu(0, 3);  // "New Mesh Group": the diagram has nothing unsaved
  ASSERT_EQ(d.app->editor, EDITOR_MESHGROUP);
  d.menu(0, 3);
  EXPECT_EQ(d.app->dialogState, DS_NONE) << "a new group has nothing unsaved";
  copyFixed(d.app->meshEditor->ed.group->name, "Kit");
  d.menu(0, 3);
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  EXPECT_EQ(AppDriver::shownMessage(d.fixed(FW_UNSAVED_CHANGES)),
            "The mesh group has unsaved changes.");
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_SAVE);
  ASSERT_EQ(d.app->dialogState, DS_SAVE_MESHGROUP);
  d.retype(13, "kit");
  d.saveButton();
  EXPECT_TRUE(fs::exists(d.docs / "kit.m2m"));
  EXPECT_STREQ(d.app->meshEditor->ed.group->name, "") << "a new group after the save";
  d.menu(0, 7);  // "Quit" of the editor's menu: the new group has nothing unsaved
  EXPECT_EQ(d.app->dialogState, DS_QUIT);
}
