// The export entry the menu and the command line share: which format a name means, which file
// a name writes, and a file that is either the old one or the whole new one.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/byte_io.h"
#include "files/diagram_export.h"
#include "files/export_fixture.h"
#include "files/file_test_util.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  readWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(DiagramExport, FormatsByNameAndByExtension) {
  struct Case {
    const char* text;
    bool byName, byPath;
    ExportFormat format;
  } cases[] = {
      {"drawio", true, false, ExportFormat::kDrawio},
      {"GraphML", true, false, ExportFormat::kGraphml},
      {"svg", true, false, ExportFormat::kSvg},
      {"plan.drawio", false, true, ExportFormat::kDrawio},
      {"/x/plan.GRAPHML", false, true, ExportFormat::kGraphml},
      {"my plan.v2.svg", false, true, ExportFormat::kSvg},
      {"plan.xml", false, false, ExportFormat::kSvg},
      {".svg", false, false, ExportFormat::kSvg},  // a hidden file named "svg", no extension
      {"svg/plan", false, false, ExportFormat::kSvg},
      {"png", false, false, ExportFormat::kSvg},
  };
  for (const Case& c : cases) {
    ExportFormat f = ExportFormat::kDrawio;
    EXPECT_EQ(exportFormatByName(c.text, f), c.byName) << c.text;
    if (c.byName) {
      EXPECT_EQ(f, c.format) << c.text;
    }
    f = ExportFormat::kDrawio;
    EXPECT_EQ(exportFormatByPath(c.text, f), c.byPath) << c.text;
    if (c.byPath) {
      EXPECT_EQ(f, c.format) << c.text;
    }
  }
}

TEST(DiagramExport, TheExtensionGoesOnlyOntoANameWithoutAny) {
  struct Case {
    const char* path;
    ExportFormat format;
    const char* written;
  } cases[] = {
      {"plan", ExportFormat::kDrawio, "plan.drawio"},
      {"/home/u/plan", ExportFormat::kGraphml, "/home/u/plan.graphml"},
      {"/home/u.v1/plan", ExportFormat::kSvg, "/home/u.v1/plan.svg"},
      {"plan.svg", ExportFormat::kSvg, "plan.svg"},
      {"plan.xml", ExportFormat::kDrawio, "plan.xml"},
      {"plan.v2", ExportFormat::kGraphml, "plan.v2"},
      {".hidden", ExportFormat::kSvg, ".hidden.svg"},
  };
  for (const Case& c : cases) EXPECT_EQ(exportPath(c.path, c.format), c.written) << c.path;
}

TEST(DiagramExport, TheFileIsTheOldOneUntilTheNewOneIsWhole) {
  TempDir dir;
  SampleSlots s;
  auto d = exportSample(s, "Core", "eth2");
  const TopViewLibraries libs = sampleTopViewLibraries();
  const std::string path = (dir.path / "plan.svg").string();
  ASSERT_TRUE(writeFileAtomic(path, "old", 3));

  // Cancelled once the document is made: nothing is written.
  EXPECT_FALSE(exportDiagram(*d, libs, ExportFormat::kSvg, path, [] { return true; }));
  EXPECT_EQ(readText(path), "old");
  // A folder that is not there: no file, no temporary left behind.
  EXPECT_FALSE(exportDiagram(*d, libs, ExportFormat::kSvg, (dir.path / "no" / "plan").string()));
  EXPECT_FALSE(fs::exists(dir.path / "no"));

  ASSERT_TRUE(exportDiagram(*d, libs, ExportFormat::kSvg, path, [] { return false; }));
  TopView v;
  ASSERT_TRUE(buildTopView(*d, libs, v));
  EXPECT_EQ(readText(path), exportDocument(v, ExportFormat::kSvg, "Diagram"));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

}  // namespace
