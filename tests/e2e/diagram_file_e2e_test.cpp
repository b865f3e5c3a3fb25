// A person works with diagram files in the real program, through real X input: creates a
// Network diagram in the "New Diagram" window, adds a custom mesh library, saves the diagram
// with "Save As..." into a new folder, quits, starts the program with the saved file and sees
// the same; opens a diagram with "Open Diagram...", saves it again with "Save", and meets the
// messages of a damaged file, opened through the dialog and named on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "common/byte_io.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "e2e/mesh_panel.h"
#include "e2e/person.h"
#include "files/diagram_file.h"
#include "files/file_test_util.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// "Load File" (200, 150, 600, 565): the middle of its file list's first row, 15 pixels a row,
// and its "Load" button. "Save File" (200, 140, 600, 580): the "File Name" field.
constexpr int kLoadRowY = 150 + 15 + 51 + 7, kRowStep = 15;
constexpr int kLoadX = 400, kLoadY = 150 + 15 + 385;
constexpr int kSaveNameX = 400, kSaveNameY = 537;
// The message box (300, 140, 700, 260) and its button; "Add MeshGroup"'s "Custom" "ADD".
constexpr int kBoxOkX = 500, kBoxOkY = 230;
constexpr int kCustomAddX = 600, kCustomAddY = 360;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Picture& o) const { return rgb == o.rgb; }
};

// The window's picture once the program has stopped drawing: two readings alike.
Picture settled(ProgramUnderTest& p) {
  Picture last, now;
  p.picture(last.width, last.height, last.rgb);
  for (int t = 0; t < 8000; t += 250) {
    pause(250);
    p.picture(now.width, now.height, now.rgb);
    if (now == last) break;
    last = now;
  }
  return now;
}

// Share of the pixels of the rectangle that differ by more than a little between a and b.
double differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  long bad = 0, all = 0;
  for (int y = y0; y < y1 && y < a.height; ++y)
    for (int x = x0; x < x1 && x < a.width; ++x, ++all) {
      const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 3;
      for (int k = 0; k < 3; ++k)
        if (std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])) > 16) {
          ++bad;
          break;
        }
    }
  return all ? double(bad) / double(all) : 1.0;
}

// The whole window, and the middle of the view where the diagram stands.
double differingWindow(const Picture& a, const Picture& b) {
  return differing(a, b, 0, 0, a.width, a.height);
}
double differingMiddle(const Picture& a, const Picture& b) {
  return differing(a, b, 256, 150, 768, 550);
}

// The view shows again, the dialog or message over it gone, once the file work behind it is
// done: opening or saving with libraries renders or packs every preview, which takes its time
// in software OpenGL on a loaded machine.
#define EXPECT_VIEW_AFTER_FILE_WORK(p, what)                                  \
  EXPECT_TRUE((p).waitForPixel(900, 600, kView, kTol, kLoadMs))              \
      << what << ": (900, 600) is " << describe((p).pixel(900, 600))

// "Load File": a click selects the row at height y, "Load" takes it. (A double click would do
// the same, but on a busy machine two clicks may arrive too far apart to make one.)
void loadRow(Person& person, int y) {
  person.click(300, y);
  person.click(kLoadX, kLoadY);
}

// "Save File": a name typed into "File Name" and Return.
void typeSaveName(Person& person, const char* name) {
  person.click(kSaveNameX, kSaveNameY);
  person.type(name);
  person.key("Return");
}

// "File" > "Quit" > "OK": the program ends normally.
void quitProgram(ProgramUnderTest& p, Person& person) {
  person.menu(0, 12);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window");
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(10000), 0) << p.log();
}

ino_t inodeOf(const fs::path& f) {
  struct stat st{};
  return stat(f.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Three elements of the built-in SNMP library in the middle of the view, one with a name and a
// 3D text, joined by two connectors. No libraries of its own.
std::vector<uint8_t> planFile() {
  std::unique_ptr<Diagram> d = createDiagram();
  const int32_t red[3] = {220, 40, 40}, blue[3] = {40, 40, 220}, green[3] = {40, 180, 40};
  const Vec3 small{0.6f, 0.6f, 0.6f};
  const int32_t a = addElement(*d, nullptr, {0, 0, 1.5f}, {0, 30, 0}, small, red,
                               makeMeshRef(kSnmpMeshLibrary, 0));
  const int32_t b = addElement(*d, nullptr, {-2, 0, 2.5f}, {}, small, blue,
                               makeMeshRef(kSnmpMeshLibrary, 1));
  const int32_t c = addElement(*d, nullptr, {2, 0, 2.5f}, {}, small, green,
                               makeMeshRef(kSnmpMeshLibrary, 0));
  setElementName(*d, nullptr, a, "core");
  setElementText(*d, nullptr, a, "Core", {0, 3, 0}, {});
  const Vec3 bend{0, 0.3f, 3.5f};
  newConnector(*d, nullptr, kConnectorLine, b, -1, c, -1, &bend, 1, blue, 1);
  newConnector(*d, nullptr, kConnectorArrow, a, -1, c, -1, nullptr, 0, red, 1);
  return fileImage(*d, {});
}

}  // namespace

TEST(DiagramFilesJourney, SaveAsQuitStartWithTheFileOpenAndDamagedFiles) {
  TempDir dir;
  const std::vector<uint8_t> plan = planFile();
  ASSERT_FALSE(plan.empty());
  std::vector<uint8_t> broken(plan.begin(), plan.begin() + long(plan.size() - 7));
  const std::string planPath = dir / "plan.m2d", brokenPath = dir / "broken.m2d";
  ASSERT_TRUE(writeFileAtomic(planPath, plan));
  ASSERT_TRUE(writeFileAtomic(brokenPath, broken));
  const char* data = std::getenv("QV_DATA_DIR");
  ASSERT_NE(data, nullptr);
  checkLeaksOutsideTheDriver();

  // 1. A new Network diagram: "CREATE" under "Network" in the start-up "New Diagram" window.
  ProgramUnderTest first;
  Person one{first};
  ASSERT_TRUE(first.start()) << first.log();
  ASSERT_TRUE(first.waitForPixel(210, 146, kTitleActive, kTol, kStartMs)) << "New Diagram";
  one.click(300, 285);
  ASSERT_TRUE(headersAre(first, 5));
  one.moveTo(1000, 690);
  const Picture network = settled(first);

  // 2. "Add MeshGroup" > "Custom" > "ADD": a mesh-group file from the documents folder.
  const fs::path docs1 = fs::path(first.home) / "Documents";
  fs::copy_file(fs::path(data) / "meshes" / "network.m2m", docs1 / "network.m2m");
  one.menu(2, 0);
  EXPECT_PIXEL(first, 310, 146, kTitleActive, "Add MeshGroup");
  one.click(kCustomAddX, kCustomAddY);
  EXPECT_PIXEL(first, 210, 156, kTitleActive, "Load File for mesh groups");
  loadRow(one, kLoadRowY + kRowStep);  // "..", then "network.m2m"
  EXPECT_TRUE(headersAre(first, 6)) << "the panel lists it";
  EXPECT_VIEW_AFTER_FILE_WORK(first, "the dialog is gone");
  one.moveTo(1000, 690);
  const Picture made = settled(first);
  EXPECT_LT(differingMiddle(network, made), 0.005) << "the view itself is unchanged";
  one.key("6");  // its thumbnails
  EXPECT_GT(thumbnailInk(first, headerY(5), kLoadMs), 40);
  one.moveTo(1000, 690);
  const Picture madeOpen = settled(first);

  // 3. "Save As..." into a new folder: its name enters it, then a name without extension.
  fs::create_directory(docs1 / "saved");
  one.menu(0, 6);
  EXPECT_PIXEL(first, 210, 146, kTitleActive, "Save File");
  typeSaveName(one, "saved");
  typeSaveName(one, "network");
  const fs::path copy = docs1 / "saved" / "network.m2d";
  ASSERT_TRUE(waitForFile(copy, kLoadMs)) << first.log();
  EXPECT_VIEW_AFTER_FILE_WORK(first, "Save File is gone");
  DiagramFileContents saved;
  ASSERT_TRUE(loadDiagram(copy.string(), saved)) << diagramLoadText(saved.stage);
  ASSERT_EQ(saved.libraries.size(), 6u) << "the Network diagram's five and the custom one";
  EXPECT_STREQ(saved.libraries[5].name, "Network");
  EXPECT_EQ(fileImage(*saved.diagram, {}), fileImage(*createDiagram(), {})) << "no elements";

  // 4. Quit.
  quitProgram(first, one);
  ASSERT_FALSE(HasFailure());

  // 5. Started again with the saved file: the same diagram with its six libraries.
  ProgramUnderTest second;
  Person two{second};
  ASSERT_TRUE(second.start({copy.string()})) << second.log();
  EXPECT_VIEW_AFTER_FILE_WORK(second, "the view, not dimmed by a modal window");
  EXPECT_TRUE(headersAre(second, 6));
  two.moveTo(1000, 690);
  EXPECT_LT(differingWindow(settled(second), made), 0.005);
  two.key("6");
  EXPECT_GT(thumbnailInk(second, headerY(5), kLoadMs), 40);
  two.moveTo(1000, 690);
  EXPECT_LT(differingWindow(settled(second), madeOpen), 0.005) << "the same thumbnails";
  if (HasFailure()) second.savePng("/tmp/qv_e2e_m2d_again.png");

  // 6. "Open Diagram...": a diagram the test wrote, three elements and two connectors.
  const fs::path docs2 = fs::path(second.home) / "Documents";
  fs::copy_file(planPath, docs2 / "plan.m2d");
  fs::copy_file(brokenPath, docs2 / "broken.m2d");
  two.menu(0, 1);
  EXPECT_PIXEL(second, 210, 156, kTitleActive, "Load File for diagrams");
  loadRow(two, kLoadRowY + 2 * kRowStep);  // "..", "broken.m2d", then "plan.m2d"
  EXPECT_VIEW_AFTER_FILE_WORK(second, "the dialog is gone");
  EXPECT_TRUE(headersAre(second, 0)) << "the file has no libraries of its own";
  two.moveTo(1000, 690);
  const Picture opened = settled(second);
  EXPECT_GT(differingMiddle(opened, made), 0.02) << "the elements stand in the view";
  if (HasFailure()) second.savePng("/tmp/qv_e2e_m2d_opened.png");

  // 7. "Save": written at once under its name, no dialog.
  const ino_t before = inodeOf(docs2 / "plan.m2d");
  two.menu(0, 5);
  for (int t = 0; t < kLoadMs && inodeOf(docs2 / "plan.m2d") == before; t += 100) pause(100);
  EXPECT_NE(inodeOf(docs2 / "plan.m2d"), before) << "a new file took the old one's place";
  EXPECT_PIXEL(second, 900, 600, kView, "no dialog");
  std::vector<uint8_t> resaved;
  ASSERT_TRUE(readWholeFile((docs2 / "plan.m2d").string(), resaved));
  EXPECT_EQ(resaved, plan);

  // 8. A damaged file through "Open Diagram...": the message, then an empty diagram.
  two.menu(0, 1);
  EXPECT_PIXEL(second, 210, 156, kTitleActive, "Load File again");
  loadRow(two, kLoadRowY + kRowStep);
  EXPECT_TRUE(second.waitForPixel(310, 146, kTitleActive, kTol, kLoadMs)) << "ERROR LOADING FILE";
  two.click(kBoxOkX, kBoxOkY);
  EXPECT_PIXEL(second, 900, 600, kView, "the message is gone");
  two.moveTo(1000, 690);
  const Picture emptied = settled(second);
  EXPECT_GT(differingMiddle(emptied, opened), 0.02) << "the diagram is gone";
  EXPECT_TRUE(headersAre(second, 0));
  if (HasFailure()) second.savePng("/tmp/qv_e2e_m2d_emptied.png");
  quitProgram(second, two);

  // 9. The damaged file on the command line: "ERROR" / "ERROR opening file" over a new
  // Network diagram; then the good file through "Open Diagram..." looks as before.
  ProgramUnderTest third;
  Person three{third};
  ASSERT_TRUE(third.start({brokenPath})) << third.log();
  ASSERT_TRUE(third.waitForPixel(310, 146, kTitleActive, kTol, kStartMs)) << "ERROR opening file";
  three.click(kBoxOkX, kBoxOkY);
  EXPECT_PIXEL(third, 900, 600, kView, "the message is gone");
  EXPECT_TRUE(headersAre(third, 5));
  three.moveTo(1000, 690);
  EXPECT_LT(differingWindow(settled(third), network), 0.005);
  fs::copy_file(planPath, fs::path(third.home) / "Documents" / "plan.m2d");
  three.menu(0, 1);
  EXPECT_PIXEL(third, 210, 156, kTitleActive, "Load File");
  loadRow(three, kLoadRowY + kRowStep);  // "..", then "plan.m2d"
  EXPECT_VIEW_AFTER_FILE_WORK(third, "the dialog is gone");
  three.moveTo(1000, 690);
  EXPECT_LT(differingWindow(settled(third), opened), 0.005);
  if (HasFailure()) third.savePng("/tmp/qv_e2e_m2d_third.png");
  quitProgram(third, three);
}
