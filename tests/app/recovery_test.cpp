// The recovery file in the running program (NULL driver): written after 50 steps and a minute
// after the last write while changes are unsaved, readable by the user alone, gone once nothing
// is unsaved; a file an earlier run left offered at start, restored as an unsaved diagram under
// its own name or discarded; two programs at once with files of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_fixture.h"
#include "app/editor/edit_history.h"
#include "app/dialogs/recovery.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "files/diagram_file.h"
#include "files/sample_diagram.h"

namespace fs = std::filesystem;

namespace {

fs::path stateDir(const PrivateHome& home) { return home.dir / ".local/state/quorvandel"; }

// The run files in the folder with this ending.
std::vector<fs::path> files(const PrivateHome& home, const char* ending) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(stateDir(home), ec))
    if (e.path().string().ends_with(ending)) out.push_back(e.path());
  return out;
}

mode_t modeOf(const fs::path& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Steps of the program: the colour of one element, each a gesture of its own.
void steps(AppDriver& d, int32_t slot, int n) {
  for (int i = 0; i < n; ++i) {
    setElementColour(*d.app->diagram, &d.app->diagramLink, slot, i, i, i);
    endEditStep(*d.app);
  }
}

int32_t anElement(AppDriver& d) {
  const int32_t grey[3] = {9, 9, 9};
  const int32_t slot =
      addElement(*d.app->diagram, &d.app->diagramLink, {}, {}, {1, 1, 1}, grey, makeMeshRef(0, 0));
  endEditStep(*d.app);
  return slot;
}

// Passes of the program's loop, the last one without input (a due write waits for such a
// pause), then the writer's work done.
void pass(AppDriver& d) {
  d.app->runPass();
  d.app->runPass();
  d.app->recovery->writer.flush();
}

// What an earlier run that did not end cleanly left: the sample diagram under a name.
void leftBehind(const PrivateHome& home, const std::string& name) {
  fs::create_directories(stateDir(home));
  const fs::path stem = stateDir(home) / "run-99-1-1";
  ASSERT_TRUE(writeFileAtomic(stem.string() + ".m2d",
                              fileImage(*sampleDiagram(nullptr), sampleLibraries()), NewFileAccess::kPrivate));
  ASSERT_TRUE(writeFileAtomic(stem.string() + ".txt",
                              std::vector<uint8_t>(name.begin(), name.end()), NewFileAccess::kPrivate));
}

}  // namespace

TEST(Recovery, UnsavedChangesAreWrittenAfterFiftyStepsAndGoneOnceSaved) {
  AppDriver d;
  const int32_t slot = anElement(d);
  steps(d, slot, 48);  // 49 with the element
  pass(d);
  EXPECT_TRUE(files(d.home, ".m2d").empty()) << "49 steps";
  steps(d, slot, 1);
  pass(d);
  const std::vector<fs::path> kept = files(d.home, ".m2d");
  ASSERT_EQ(kept.size(), 1u) << "the 50th step";
  EXPECT_EQ(modeOf(kept[0]), 0600u) << "it may hold SNMP communities";
  EXPECT_EQ(modeOf(stateDir(d.home)), 0700u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(kept[0].string(), bytes));
  EXPECT_EQ(bytes, d.savedBytes()) << "what saving the diagram writes";

  // Saved: nothing is unsaved, the file goes.
  d.menu(0, 6);  // "Save As..."
  d.clickWidget(d.fixed(FW_SAVE_FILE), 13);
  d.type("plan");
  d.key(0x0D, L'\r');
  ASSERT_EQ(d.app->dialogState, DS_NONE);
  pass(d);
  EXPECT_TRUE(files(d.home, ".m2d").empty());
  EXPECT_TRUE(files(d.home, ".lock").empty());
}

TEST(Recovery, AMinuteAfterTheChangesBeganTheyAreWrittenSoonAfterAndDiscardRemovesThem) {
  AppDriver d;
  anElement(d);
  pass(d);
  EXPECT_TRUE(files(d.home, ".m2d").empty()) << "not yet";
  d.app->recovery->since -= std::chrono::milliseconds(kRecoveryIntervalMs);  // a minute later
  // Due, it waits for a pass without input while the user works, but not for ever.
  auto busyPass = [&] {
    d.move(400, 300 + int(d.app->inputEvents % 7));
    d.app->runPass();
    d.app->recovery->writer.flush();
  };
  busyPass();
  busyPass();
  EXPECT_TRUE(files(d.home, ".m2d").empty()) << "the user works";
  d.app->recovery->dueSince -= std::chrono::milliseconds(kRecoveryPatienceMs);
  busyPass();
  ASSERT_EQ(files(d.home, ".m2d").size(), 1u);
  std::vector<uint8_t> name;
  ASSERT_TRUE(readWholeFile(files(d.home, ".txt").at(0).string(), name));
  EXPECT_TRUE(name.empty()) << "a diagram never saved has no name";

  d.menu(0, 0);  // "New Diagram..."
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  EXPECT_TRUE(files(d.home, ".m2d").empty()) << "DISCARD removes it";
}

TEST(Recovery, WhatAnEarlierRunLeftIsOfferedAndRestoredAsAnUnsavedDiagramUnderItsName) {
  AppDriver d;
  leftBehind(d.home, "/projects/plan.m2d");
  d.start(false);  // the start, with the offer over the "New Diagram" window
  ASSERT_EQ(d.app->dialogState, DS_RECOVERY);
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_RECOVERY));
  EXPECT_EQ(AppDriver::shownMessage(d.fixed(FW_RECOVERY)),
            "A diagram was not saved when Quorvandel last ended.");
  d.clickWidget(d.fixed(FW_RECOVERY), RB_RESTORE);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_EQ(fileImage(*d.app->diagram, {}), fileImage(*sampleDiagram(nullptr), {}));
  EXPECT_EQ(d.app->diagram->fileName, "/projects/plan.m2d");
  EXPECT_TRUE(diagramHasChanges(*d.app)) << "restored, not saved";
  EXPECT_FALSE(fs::exists(stateDir(d.home) / "run-99-1-1.m2d")) << "the earlier run's file went";
  pass(d);
  EXPECT_EQ(files(d.home, ".m2d").size(), 1u) << "this run keeps it from now on";

  // This run ends with the work unsaved: its file stays for the next start, which offers it.
  d.start(false);
  EXPECT_EQ(d.app->dialogState, DS_RECOVERY);
  d.clickWidget(d.fixed(FW_RECOVERY), RB_DISCARD);
  EXPECT_EQ(d.app->dialogState, DS_NEW_DIAGRAM) << "the start goes on as without it";
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_NEW_DIAGRAM));
  EXPECT_TRUE(files(d.home, ".m2d").empty());
}

// Two programs at once: each has a file of its own, and the one starting second does not offer
// the first one's, whose program still runs.
TEST(Recovery, TwoProgramsAtOnceKeepFilesOfTheirOwn) {
  AppDriver first;
  const int32_t a = anElement(first);
  steps(first, a, 50);
  pass(first);
  ASSERT_EQ(files(first.home, ".m2d").size(), 1u);
  char name[] = "quorvandel";
  char* argv[] = {name, nullptr};
  Quorvandel second(1, argv, DeviceChoice{irr::video::EDT_NULL});
  EXPECT_EQ(second.dialogState, DS_NEW_DIAGRAM) << "nothing offered";
  const int32_t grey[3] = {9, 9, 9};
  const int32_t b =
      addElement(*second.diagram, &second.diagramLink, {}, {}, {1, 1, 1}, grey, makeMeshRef(0, 0));
  for (int i = 0; i < 50; ++i) {
    setElementColour(*second.diagram, &second.diagramLink, b, i, 0, 0);
    endEditStep(second);
  }
  second.runPass();
  second.recovery->writer.flush();
  EXPECT_EQ(files(first.home, ".m2d").size(), 2u);
}
