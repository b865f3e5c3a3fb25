// Never losing a diagram, in the real program with real X input: steps taken back with
// Control+Z and forward with the toolbar's Redo, checked against the files saved along the way;
// the question before "New Diagram..." with each of its answers; and the recovery file that
// brings back the diagram of a program killed without a chance to save.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/byte_io.h"
#include "e2e/saved_journey.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kBottomFront = 0, kTop = 1;  // hooks of the first library's fifth mesh

// "New Diagram" (200, 140): its title bar, and "CREATE" of "Empty" and of "Network".
constexpr int kNewTitleX = 210, kNewTitleY = 146;
constexpr int kEmptyX = 700, kNetworkX = 300, kCreateY = 285;

// The diagram's records (without libraries) as a file holds them.
std::vector<uint8_t> records(const Diagram& d) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(encodeDiagram(d, {}, out));
  return out;
}

std::vector<uint8_t> bytesOf(const fs::path& f) {
  std::vector<uint8_t> out;
  readWholeFile(f.string(), out);
  return out;
}

// The start with a Network diagram, the first library's thumbnails open.
::testing::AssertionResult startNetwork(Journey& j) {
  checkLeaksOutsideTheDriver();
  ProgramUnderTest& p = j.p;
  if (!p.start()) return ::testing::AssertionFailure() << p.log();
  p.windowSize(j.view.width, j.view.height);
  if (!p.waitForPixel(kNewTitleX, kNewTitleY, kTitleActive, kTol, kLoadMs))
    return ::testing::AssertionFailure() << "no New Diagram window\n" << p.log();
  j.person.click(kNetworkX, kCreateY);
  if (!headersAre(p, 5)) return ::testing::AssertionFailure() << "the Network libraries";
  if (!p.waitForPixel(900, 600, kView, kTol, kWaitMs)) return ::testing::AssertionFailure();
  j.person.key("1");
  if (thumbnailInk(p, headerY(0), kLoadMs) <= 40)
    return ::testing::AssertionFailure() << "the first library's thumbnails";
  return ::testing::AssertionSuccess();
}

// A mesh of the open library dragged onto the floor point; the place shows it.
void place(Journey& j, Vec3 floor) {
  const Px thumb = middle(panelThumbBox(panelHeaderTop(0, 0), 4));
  const Area there = around(j.screenOf(floor), 25);
  const std::vector<Rgb> empty = steady(j.p, there);
  j.drag(thumb, j.screenOf(floor));
  EXPECT_TRUE(waitChange(j.p, there, empty, 200)) << "a mesh at the floor point";
}

}  // namespace

// Three meshes placed, two connected and bound, one dragged, one deleted; Control+Z four times
// goes back to the three placed, the toolbar's Redo once brings the connector back: each time
// the file saved equals the one saved at that point on the way.
TEST(Undo, ControlZFourTimesAndRedoOnceAgreeWithTheFilesSavedOnTheWay) {
  Journey j;
  j.pictures = "undo";
  Person& person = j.person;
  ASSERT_TRUE(startNetwork(j));
  const Vec3 floorA{-2, 0, -1}, floorB{2, 0, -1}, floorC{0, 0, 1.5f};
  place(j, floorA);
  place(j, floorB);
  place(j, floorC);
  ASSERT_TRUE(j.saveAs("undo"));
  ASSERT_EQ(j.liveElements(), 3);
  const std::vector<uint8_t> placed = bytesOf(j.file);

  // Connected (F3: Line).
  person.key("F3");
  j.drag(j.screenOf(bodyPoint(j.element(0))), j.screenOf(bodyPoint(j.element(1))));
  ASSERT_TRUE(j.save());
  ASSERT_EQ(j.liveConnectors(), 1);
  const std::vector<uint8_t> connected = bytesOf(j.file);

  // Bound: the first's hook onto the second's, their hooks shown one after the other.
  {
    const Element& a = j.element(0);
    const Element& b = j.element(1);
    const Px hookA = j.screenOf(hookAt(a, kBottomFront)), hookB = j.screenOf(hookAt(b, kTop));
    const Area markerA = around(hookA, 5), markerB = around(hookB, 5);
    const std::vector<Rgb> bareA = steady(j.p, markerA), bareB = steady(j.p, markerB);
    j.click(j.screenOf(bodyPoint(a)));
    j.tool(kToolHooks);
    EXPECT_TRUE(waitChange(j.p, markerA, bareA, 10)) << "the first element's hooks show";
    j.click(j.screenOf(bodyPoint(b)));
    j.tool(kToolHooks);
    EXPECT_TRUE(waitChange(j.p, markerB, bareB, 10)) << "the second element's hooks show";
    j.drag(hookA, hookB, 10);
  }
  ASSERT_TRUE(j.save());
  ASSERT_EQ(j.element(0).bindings.size(), 1u) << "bound";

  // The second dragged away from the camera, the first following; the third deleted.
  {
    const Px from = j.screenOf(bodyPoint(j.element(1)));
    j.drag(from, {from.x, from.y - 50}, 10);
  }
  ASSERT_TRUE(j.save());
  const Vec3 dragged = j.element(1).position;
  j.click(j.screenOf(bodyPoint(j.element(2))));
  person.key("Delete");
  ASSERT_TRUE(j.save());
  ASSERT_EQ(j.liveElements(), 2);
  if (HasFailure()) j.picture("done");
  EXPECT_NE(dragged.z, floorB.z);

  // Four steps back: the deletion, the drag, the binding, the connector.
  const Area third = around(j.screenOf(floorC), 25);
  const std::vector<Rgb> withoutThird = steady(j.p, third);
  for (int i = 0; i < 4; ++i) person.key("ctrl+z");
  EXPECT_TRUE(waitChange(j.p, third, withoutThird, 200)) << "the third mesh is back";
  ASSERT_TRUE(j.save());
  EXPECT_EQ(bytesOf(j.file), placed) << "as saved after placing the three";

  // One forward with the toolbar's button: the connector again.
  j.tool(kToolRedo);
  ASSERT_TRUE(j.save());
  EXPECT_EQ(bytesOf(j.file), connected) << "as saved after connecting";
  if (HasFailure()) j.picture("undone");

  // Saved: "Quit" asks nothing and ends the program.
  person.menu(0, 12);
  ASSERT_TRUE(j.p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs)) << "Quit window";
  person.click(540, 215);
  EXPECT_EQ(j.p.waitExit(20000), 0) << j.p.log();
}

// Changes, then "New Diagram...": CANCEL keeps them, DISCARD drops them (the "New Diagram"
// window comes), SAVE writes them through "Save File" before the window comes.
TEST(Undo, NewDiagramAsksAndEachAnswerDoesWhatItSays) {
  Journey j;
  j.pictures = "ask";
  Person& person = j.person;
  ProgramUnderTest& p = j.p;
  ASSERT_TRUE(startNetwork(j));
  const Vec3 floor{0, 0, -1};
  const Area there = around(j.screenOf(floor), 25);
  const std::vector<Rgb> empty = steady(p, there);
  place(j, floor);
  auto ask = [&] {
    person.menu(0, 0);  // "New Diagram..."
    return p.waitForPixel(kPromptTitleX, kPromptTitleY, kTitleActive, kTol, kWaitMs);
  };

  ASSERT_TRUE(ask()) << "Unsaved Changes";
  person.click(kPromptCancelX, kPromptY);
  EXPECT_TRUE(j.viewBack()) << "CANCEL: the question goes";
  EXPECT_GT(changed(empty, steady(p, there)), 200) << "the mesh stays";

  ASSERT_TRUE(ask());
  person.click(kPromptDiscardX, kPromptY);
  ASSERT_TRUE(p.waitForPixel(kNewTitleX, kNewTitleY, kTitleActive, kTol, kWaitMs))
      << "DISCARD: the New Diagram window";
  person.click(kEmptyX, kCreateY);
  EXPECT_TRUE(waitSame(p, there, empty, 200)) << "the mesh is gone";

  // An Empty diagram has no library: one added, then a change to be saved.
  person.menu(2, 0);  // "Options" > "Add MeshGroup"
  ASSERT_TRUE(p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs)) << "Add MeshGroup";
  person.click(400, 206 + 15 * 4 + 7);  // " Network"
  person.click(400, 360);               // "ADD"
  ASSERT_TRUE(headersAre(p, 1));
  person.key("1");
  ASSERT_GT(thumbnailInk(p, headerY(0), kLoadMs), 40);
  place(j, floor);
  ASSERT_TRUE(ask());
  person.click(kPromptSaveX, kPromptY);
  ASSERT_TRUE(p.waitForPixel(kSaveTitleX, kSaveTitleY, kTitleActive, kTol, kWaitMs))
      << "SAVE of a diagram never saved: Save File";
  person.click(kSaveNameX, kSaveNameY);
  person.type("asked");
  person.key("Return");
  j.file = fs::path(p.home) / "Documents" / "asked.m2d";
  ASSERT_TRUE(waitForFile(j.file, kLoadMs)) << "saved";
  ASSERT_TRUE(p.waitForPixel(kNewTitleX, kNewTitleY, kTitleActive, kTol, kWaitMs))
      << "then the New Diagram window";
  ASSERT_TRUE(j.read());
  EXPECT_EQ(j.liveElements(), 1) << "SAVE wrote the change";
  person.click(kEmptyX, kCreateY);
  person.menu(0, 12);  // nothing unsaved: the Quit window
  ASSERT_TRUE(p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs));
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(20000), 0) << p.log();
}

// Fifty steps (a mesh and 49 pastes of it) make the program write its recovery file; one more
// paste, then SIGKILL. Started again, the program offers the file; RESTORE brings back the
// diagram as the file held it, unsaved.
TEST(Recovery, AProgramKilledAfterChangesIsRestoredAtTheNextStart) {
  const fs::path home = fs::temp_directory_path() / ("qv_e2e_recovery_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "Documents");
  const fs::path state = home / ".local/state/quorvandel";
  std::vector<uint8_t> kept;
  {
    Journey j;
    j.pictures = "recovery";
    j.p.givenHome = home.string();
    ASSERT_TRUE(startNetwork(j));
    const Vec3 floor{0, 0, -1};
    place(j, floor);
    j.click(j.screenOf({0, 0.3f, -1}));  // selected
    j.person.key("ctrl+c");
    for (int i = 0; i < 49; ++i) j.person.key("ctrl+v");
    // The fiftieth step writes the file (atomically: it is there whole or not at all).
    fs::path file;
    for (int t = 0; t <= kLoadMs && file.empty(); t += 100) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(state, ec))
        if (e.path().extension() == ".m2d") file = e.path();
      if (file.empty()) pause(100);
    }
    ASSERT_FALSE(file.empty()) << "no recovery file\n" << j.p.log();
    j.person.key("ctrl+v");
    kept = bytesOf(file);
    kill(j.p.pid, SIGKILL);
    EXPECT_EQ(j.p.waitExit(kWaitMs), 128 + SIGKILL);
  }
  DiagramFileContents held;
  ASSERT_TRUE(decodeDiagram(kept.data(), kept.size(), held)) << "a whole diagram file";
  int32_t live = 0;
  for (const auto& e : held.diagram->elements) live += e->inUse;
  EXPECT_GE(live, 50) << "the mesh and at least 49 copies";

  Journey j;
  j.pictures = "restored";
  j.p.givenHome = home.string();
  checkLeaksOutsideTheDriver();
  ASSERT_TRUE(j.p.start()) << j.p.log();
  // The offer (250, 140 to 750, 240) in place of the "New Diagram" window (200 to 800), whose
  // title bar would show left of it.
  auto offered = [&] {
    return near(j.p.pixel(260, 146), kTitleActive, kTol) &&
           !near(j.p.pixel(220, 146), kTitleActive, kTol);
  };
  bool shown = false;
  for (int t = 0; t <= kLoadMs && !(shown = offered()); t += 100) pause(100);
  ASSERT_TRUE(shown) << "the offer";
  j.person.click(450, 205);  // RESTORE
  for (int t = 0; t <= kWaitMs && offered(); t += 100) pause(100);
  EXPECT_FALSE(offered()) << "the offer goes";
  ASSERT_TRUE(j.saveAs("restored"));  // "Save As...": the restored diagram has no name
  EXPECT_EQ(j.liveElements(), live);
  DiagramFileContents saved;
  ASSERT_TRUE(loadDiagram(j.file.string(), saved));
  EXPECT_EQ(records(*saved.diagram), records(*held.diagram)) << "as the file held it";
  j.person.menu(0, 12);
  ASSERT_TRUE(j.p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs)) << "Quit window";
  j.person.click(540, 215);
  EXPECT_EQ(j.p.waitExit(20000), 0) << j.p.log();
  j.p.stop();
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(state, ec)) << "a clean end leaves nothing behind";
  fs::remove_all(home);
}
