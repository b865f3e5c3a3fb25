// The program's own file dialog on the NULL driver, driven through the application's event
// handler as a person would use it: clicks on list items and buttons, double clicks, typing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "app/dialog_driver.h"
#include "support/unprivileged.h"

using namespace irr;
namespace fs = std::filesystem;

TEST(FileDialog, StartsInTheDocumentsFolderAndFiltersByExtension) {
  DialogDriver d;
  // The temporary file of a save, its own or one a killed save left behind, is never listed.
  for (const char* f : {"a.m2d", "a.m2m", "a.m2d.bak", "PLAN.M2D", "photo.jpeg", "x.png",
                        "shot.JPG", "notes", "page.bmp", ".a.m2d.qvsave-4321-Xy12Zq"})
    d.file(d.docs / f);
  fs::create_directory(d.docs / "sub");
  struct Case {
    const char* filter;
    std::vector<Item> want;
  } cases[] = {
      {"m2d;", {{"..", 26}, {"sub", 26}, {"a.m2d", 30}, {"PLAN.M2D", 30}}},
      {"m2m;", {{"..", 26}, {"sub", 26}, {"a.m2m", 29}}},
      {"bmp;jpg;png;",
       {{"..", 26}, {"sub", 26}, {"page.bmp", 28}, {"shot.JPG", 28}, {"x.png", 28}}},
      {"xml;", {{"..", 26}, {"sub", 26}}},
      {"",
       {{"..", 26}, {"sub", 26}, {"a.m2d", 30}, {"a.m2d.bak", 27}, {"a.m2m", 29},
        {"notes", 27}, {"page.bmp", 28}, {"photo.jpeg", 27}, {"PLAN.M2D", 30},
        {"shot.JPG", 28}, {"x.png", 28}}},
  };
  for (const Case& c : cases) {
    d.openLoad(c.filter, DS_OPEN_DIAGRAM);
    ASSERT_EQ(d.gui().modal, &d.fixed(FW_LOAD_FILE)) << c.filter;
    EXPECT_EQ(d.field(10), d.docs.string()) << "the user's documents";
    EXPECT_EQ(d.items(), c.want) << "filter " << c.filter;
    EXPECT_EQ(d.list().selected, 0);
  }
  // "Save File" lists every file and starts with an empty name.
  d.closeBox();
  d.openSave(DS_SAVE_DIAGRAM);
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_SAVE_FILE));
  EXPECT_EQ(d.items(), cases[4].want);
  EXPECT_STREQ(d.field(13), "");
  EXPECT_EQ(d.field(10), d.docs.string());
}

TEST(FileDialog, LoadEntersDirectoriesAndHandsAChosenFileToItsState) {
  DialogDriver d;
  fs::create_directories(d.docs / "sub" / "deeper");
  d.file(d.docs / "sub" / "net.m2d");
  d.openLoad("m2d;", DS_OPEN_DIAGRAM);
  d.clickItem(d.indexOf("sub"));
  EXPECT_EQ(d.field(10), d.docs.string()) << "a click only selects";
  // A directory and "Load": the dialog stays, listing the directory.
  d.loadButton();
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_LOAD_FILE));
  EXPECT_EQ(d.app->dialogState, DS_OPEN_DIAGRAM);
  EXPECT_EQ(d.field(10), (d.docs / "sub").string());
  EXPECT_EQ(d.items(), (std::vector<Item>{{"..", 26}, {"deeper", 26}, {"net.m2d", 30}}));
  // A double click on ".." goes back up; one on a directory goes in.
  d.doubleClickItem(0);
  EXPECT_EQ(d.field(10), d.docs.string());
  d.doubleClickItem(d.indexOf("sub"));
  EXPECT_EQ(d.field(10), (d.docs / "sub").string());
  // The file itself: its full path is chosen...
  d.clickItem(d.indexOf("net.m2d"));
  std::string path;
  ASSERT_TRUE(chosenLoadPath(*d.app, path));
  EXPECT_EQ(path, (d.docs / "sub" / "net.m2d").string());
  // ...and "Load" gives it to the state that opened the dialog: opening it as a diagram, which it
  // is not, so the dialog closes with that message.
  d.loadButton();
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_MESSAGE));
  EXPECT_TRUE(d.messageSays("There was an error reading the selected file."));
  // Each loading state lands in its own hook, each of which says it could not use the file (a
  // texture, a mesh group, a custom library) or that it cannot load such files yet.
  for (int state : {DS_LOAD_TEXTURE, DS_OPEN_MESHGROUP, DS_IMPORT_XML, DS_ADD_CUSTOM_LIBRARY}) {
    d.openLoad("", state);
    d.doubleClickItem(d.indexOf("net.m2d"));
    EXPECT_EQ(d.app->dialogState, DS_MESSAGE) << state;
  }
}

TEST(FileDialog, GoListsATypedDirectoryAndIgnoresOnesThatDoNotExist) {
  DialogDriver d;
  fs::create_directories(d.docs / "a" / "b");
  d.openLoad("m2d;", DS_OPEN_DIAGRAM);
  d.retype(10, (d.docs / "a").c_str());
  d.go();
  EXPECT_EQ(d.field(10), (d.docs / "a").string());
  EXPECT_EQ(d.items(), (std::vector<Item>{{"..", 26}, {"b", 26}}));
  // A relative path is taken from the listed directory; Return acts as GO.
  d.retype(10, "b");
  d.key(0x0D, L'\r');
  EXPECT_EQ(d.field(10), (d.docs / "a" / "b").string());
  // A path that does not exist leaves the listing as it was.
  d.retype(10, "/no/such/place");
  d.go();
  EXPECT_STREQ(d.field(10), "/no/such/place");
  EXPECT_EQ(d.items(), (std::vector<Item>{{"..", 26}}));
  EXPECT_EQ(d.app->fileListing.directory, (d.docs / "a" / "b").string());
  // "~" is the home directory.
  d.retype(10, "~/Documents");
  d.go();
  EXPECT_EQ(d.field(10), d.docs.string());
}

TEST(FileDialog, SaveTakesNamesFromTheListAndEntersDirectories) {
  DialogDriver d;
  fs::create_directory(d.docs / "plans");
  d.file(d.docs / "old.m2d");
  d.openSave(DS_SAVE_DIAGRAM);
  // Nothing typed: "Save" does nothing.
  d.saveButton();
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_SAVE_FILE));
  // A single click only selects, a directory as well as a file, and so does a click on the
  // scroll bar or below the items.
  for (const char* item : {"plans", "old.m2d", ".."}) {
    d.clickItem(d.indexOf(item));
    EXPECT_EQ(d.list().selected, d.indexOf(item));
    EXPECT_EQ(d.field(10), d.docs.string()) << item;
    EXPECT_STREQ(d.field(13), "") << item;
  }
  d.click(582, d.clientTop() + 300);
  d.click(300, d.clientTop() + 300);
  EXPECT_EQ(d.field(10), d.docs.string());
  // A double click on a file takes its name.
  d.doubleClickItem(d.indexOf("old.m2d"));
  EXPECT_STREQ(d.field(13), "old.m2d");
  std::string path;
  ASSERT_TRUE(chosenSavePath(*d.app, path));
  EXPECT_EQ(path, (d.docs / "old.m2d").string());
  // A typed name survives moving between directories; a directory's name enters it.
  d.retype(13, "new plan.m2d");
  d.doubleClickItem(d.indexOf("plans"));
  EXPECT_EQ(d.field(10), (d.docs / "plans").string());
  EXPECT_STREQ(d.field(13), "new plan.m2d");
  d.retype(13, "..");
  d.saveButton();
  EXPECT_EQ(d.field(10), d.docs.string());
  EXPECT_STREQ(d.field(13), "") << "the name was the directory";
  // Names typed in Latin-1 become UTF-8 file names; absolute names stand for themselves.
  d.retype(13, "caf\xE9");
  ASSERT_TRUE(chosenSavePath(*d.app, path));
  EXPECT_EQ(path, (d.docs / "caf\xC3\xA9").string());
  d.retype(13, "/tmp/elsewhere.m2d");
  ASSERT_TRUE(chosenSavePath(*d.app, path));
  EXPECT_EQ(path, "/tmp/elsewhere.m2d");
  // "Save" (or Return in the name field) hands the path to the state's hook, which writes the
  // diagram there.
  d.retype(13, "saved");
  d.key(0x0D, L'\r');
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_TRUE(fs::is_regular_file(d.docs / "saved.m2d"));
  for (int state : {DS_SAVE_MESHGROUP, DS_EXPORT_WEBGL}) {
    d.openSave(state);
    d.retype(13, "x");
    d.saveButton();
    EXPECT_EQ(d.app->dialogState, DS_MESSAGE) << state;
  }
}

TEST(FileDialog, TheCloseBoxChoosesNothing) {
  DialogDriver d;
  d.file(d.docs / "a.m2d");
  for (bool load : {true, false}) {
    if (load) d.openLoad("m2d;", DS_OPEN_DIAGRAM);
    else d.openSave(DS_SAVE_DIAGRAM);
    d.closeBox();
    EXPECT_EQ(d.app->dialogState, DS_NONE);
    EXPECT_EQ(d.gui().modal, nullptr);
  }
  d.key(0x71);
  EXPECT_EQ(d.app->mode, MODE_SELECT) << "editing goes on";
}

TEST(FileDialog, ThousandsOfEntriesAndNamesThatAreNotText) {
  DialogDriver d;
  fs::create_directory(d.docs / "many");
  for (int i = 0; i < 5000; ++i) d.file(d.docs / "many" / ("f" + std::to_string(i) + ".m2d"));
  const std::string odd[] = {"bad\xFF.m2d", "line\nbreak.m2d", "caf\xC3\xA9.m2d",
                             std::string(250, 'n') + ".m2d"};
  for (const std::string& n : odd) d.file(d.docs / n);
  d.openLoad("m2d;", DS_OPEN_DIAGRAM);
  EXPECT_NE(d.indexOf("bad?.m2d"), -1);
  EXPECT_NE(d.indexOf("line?break.m2d"), -1);
  EXPECT_NE(d.indexOf("caf\xE9.m2d"), -1);
  // Each shown item opens its real file.
  for (const std::string& n : odd) {
    std::string shown;
    displayFileName(n, shown);
    int i = d.indexOf(shown);
    ASSERT_NE(i, -1) << shown;
    d.list().selected = i;
    std::string path;
    ASSERT_TRUE(chosenLoadPath(*d.app, path));
    EXPECT_EQ(path, (d.docs / n).string());
  }
  d.app->runPass();  // drawn without trouble

  d.clickItem(d.indexOf("many"));
  d.loadButton();
  ASSERT_EQ(d.list().count, 5001);
  // Paging down with the scroll bar, then stepping past the end with the keys.
  const int rows = 320 / 15;
  d.click(582, d.clientTop() + 300);
  EXPECT_EQ(d.list().firstVisible, rows);
  d.list().selected = 5000;
  d.key(0x28);  // Down wraps to the first
  EXPECT_EQ(d.list().selected, 0);
  d.app->runPass();
}

TEST(FileDialog, UnreadableAndVanishedDirectories) {
  DialogDriver d;
  fs::create_directories(d.docs / "locked" / "in");
  fs::create_directories(d.docs / "blind" / "hidden");
  chmod(d.home.dir.c_str(), 0755);  // others may come as far as the documents
  chmod((d.docs / "locked").c_str(), 0);
  chmod((d.docs / "blind").c_str(), 0711);
  d.openLoad("", DS_OPEN_DIAGRAM);
  EXPECT_TRUE(asUnprivileged([&] {
    // A directory that cannot be entered changes nothing; one that cannot be read lists only
    // the way back.
    d.clickItem(d.indexOf("locked"));
    d.loadButton();
    if (d.field(10) != d.docs.string() || d.indexOf("locked") < 0) return false;
    d.clickItem(d.indexOf("blind"));
    d.loadButton();
    return d.field(10) == (d.docs / "blind").string() && d.items().size() == 1 &&
           d.items()[0].text == "..";
  }));
  chmod((d.docs / "locked").c_str(), 0755);

  // The listed directory removed meanwhile: GO finds nothing and the dialog starts over in the
  // documents folder.
  fs::create_directory(d.docs / "gone");
  d.retype(10, (d.docs / "gone").c_str());
  d.go();
  ASSERT_EQ(d.field(10), (d.docs / "gone").string());
  fs::remove(d.docs / "gone");
  d.go();
  EXPECT_EQ(d.field(10), d.docs.string());
  EXPECT_NE(d.indexOf("locked"), -1);
}
