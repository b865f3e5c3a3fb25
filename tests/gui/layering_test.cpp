// The GUI toolkit and the render layer below it never reach up: their sources include only
// their own folders and the ones beneath (the application and the mesh libraries come to the
// GUI through the render context's view), and no subsystem includes the application. Checked on the sources, so a new include that
// breaks the layering fails here instead of going unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// "folder/file.h" of every project include in the files of a source folder.
std::vector<std::pair<std::string, std::string>> projectIncludes(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include)) out.emplace_back(e.path().filename(), m[1]);
  }
  return out;
}

}  // namespace

TEST(Layering, GuiAndRenderIncludeOnlyWhatLiesBelowThem) {
  const char* source = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  struct Layer {
    const char* folder;
    std::set<std::string> allowed;  // folders, or single headers
  } layers[] = {
      {"render", {"render", "common"}},
      // The edit fields validate addresses with the parser in common/.
      {"gui", {"gui", "render", "common"}},
  };
  for (const Layer& l : layers) {
    const auto includes = projectIncludes(fs::path(source) / "src" / l.folder);
    ASSERT_FALSE(includes.empty()) << l.folder;
    for (const auto& [file, header] : includes) {
      const std::string folder = header.substr(0, header.find('/'));
      EXPECT_TRUE(l.allowed.count(folder) || l.allowed.count(header))
          << l.folder << "/" << file << " includes " << header;
    }
  }
}

// The application sits on top: no subsystem below it reaches into src/app.
TEST(Layering, NothingBelowTheApplicationIncludesIt) {
  const char* source = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char* folder : {"common", "platform", "render", "gui", "files", "meshgroup", "data",
                             "discovery", "diagram", "webgl"}) {
    for (const auto& [file, header] : projectIncludes(fs::path(source) / "src" / folder))
      EXPECT_NE(header.substr(0, header.find('/')), "app")
          << folder << "/" << file << " includes " << header;
  }
}
