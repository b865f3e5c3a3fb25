// "info" run as the built program with DISPLAY unset: whether a mesh group loads as a mesh
// library and what stops it, the same facts as JSON for scripts, and a file read from the
// standard input ("-").
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli_fixture.h"
#include "data/data_def.h"
#include "diagram/diagram.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/m2m_file.h"

using namespace cli_test;

namespace {

std::string globalMeshes() {
  return std::string(std::getenv("QV_DATA_DIR")) + "/meshes/globalMeshes.m2m";
}

// A group "Rack "A" é" (the name in Latin-1) with the texture "t<TAB>1" and a textured cube
// "Box"; with a second cube "Loose" without a texture when loose.
void saveGroup(const fs::path& path, bool loose) {
  MeshGroup g;
  std::snprintf(g.name, sizeof g.name, "Rack \"A\" \xE9");
  ASSERT_EQ(addTexture(g, solidRecord(2, 2, 200, 0, 0), "t\t1"), 0);
  renameMesh(meshWithPart(g, PK_CUBE, 0), "Box");
  if (loose) renameMesh(meshWithPart(g, PK_CUBE, -1), "Loose");
  ASSERT_TRUE(saveMeshGroup(g, path.string()));
}

TEST_F(CliFixture, InfoSaysWhetherAMeshGroupLoadsAsALibraryAndWhatStopsIt) {
  saveGroup(dir / "good.m2m", false);
  saveGroup(dir / "loose.m2m", true);
  const struct {
    std::string file;
    const char* last;  // the last line
  } cases[] = {
      {globalMeshes(), "Loads as a library: yes\n"},
      {"good.m2m", "Loads as a library: yes\n"},
      {"loose.m2m",
       "Loads as a library: no, mesh 1 \"Loose\" stops it: Mesh Loose has no texture.\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run({"info", c.file});
    EXPECT_EQ(r.status, 0) << c.file << r.err;
    EXPECT_TRUE(r.out.ends_with(c.last)) << c.file << ":\n" << r.out;
  }
  EXPECT_EQ(run({"info", "loose.m2m"}).out,
            "loose.m2m: mesh group \"Rack \"A\" \xE9\"\nMeshes: 2\n  0: Box (1 parts)\n"
            "  1: Loose (1 parts)\nTextures: 1\n  0: t\t1 (2x2)\n"
            "Loads as a library: no, mesh 1 \"Loose\" stops it: Mesh Loose has no texture.\n");
}

TEST_F(CliFixture, InfoCountsTheConnectorsThatNameTheirPortsAsLayer2Links) {
  std::vector<int32_t> live;
  for (size_t c = 0; c < sample->connectors.size(); ++c)
    if (sample->connectors[c]->inUse) live.push_back(int32_t(c));
  ASSERT_GE(live.size(), 3u);
  // Both names; the B end alone; an empty A end and a number under the label: not a link.
  ASSERT_TRUE(addTextField(*connectorData(*sample, live[0]), "A end", "swp1", false, "1"));
  ASSERT_TRUE(addTextField(*connectorData(*sample, live[0]), "B end", "eth0", false, "1"));
  ASSERT_TRUE(addTextField(*connectorData(*sample, live[1]), "B end", "Gi0/1", false, "1"));
  ASSERT_TRUE(addTextField(*connectorData(*sample, live[2]), "A end", "", false, "1"));
  ASSERT_TRUE(addIntegerField(*connectorData(*sample, live[2]), "B end", "3", "0", "9"));
  ASSERT_TRUE(writeFileAtomic((dir / "links.m2d").string(), fileImage(*sample, sampleLibraries())));
  const ProgramRun text = run({"info", "links.m2d"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.ends_with("\nLayer-2 links: 2\n")) << text.out;
  const ProgramRun json = run({"info", "--json", "links.m2d"});
  EXPECT_TRUE(json.out.ends_with(", \"layer2Links\": 2}\n")) << json.out;
}

TEST_F(CliFixture, InfoJsonPrintsTheSameFacts) {
  saveGroup(dir / "loose.m2m", true);
  saveGroup(dir / "good.m2m", false);
  const std::string rack = "\"Rack \\\"A\\\" \xC3\xA9\"";  // escaped, in UTF-8
  const std::string group =
      ", \"kind\": \"mesh group\", \"name\": " + rack +
      ", \"meshes\": [{\"index\": 0, \"name\": \"Box\", \"parts\": 1}";
  const std::string texture =
      "], \"textures\": [{\"index\": 0, \"name\": \"t\\u00091\", \"width\": 2, \"height\": 2}]";
  std::string libraries;
  for (const StoredLibrary& lib : sampleLibraries())
    libraries += std::string(libraries.empty() ? "" : ", ") + "{\"name\": \"" + lib.name +
                 "\", \"meshes\": " + std::to_string(lib.entries.size()) +
                 ", \"textures\": " + std::to_string(lib.textures.size()) + "}";
  const ProgramRun text = run({"info", "plan.m2d"});
  int elements = 0, connectors = 0, devices = 0, networks = 0;
  ASSERT_EQ(std::sscanf(text.out.substr(text.out.find("Elements:")).c_str(),
                        "Elements: %d\nConnectors: %d\nDevices: %d\nNetworks: %d", &elements,
                        &connectors, &devices, &networks),
            4)
      << text.out;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"info", "--json", "plan.m2d"},
       "{\"file\": \"plan.m2d\", \"kind\": \"diagram\", \"version\": 205, \"libraries\": [" +
           libraries + "], \"elements\": " + std::to_string(elements) +
           ", \"connectors\": " + std::to_string(connectors) + ", \"devices\": " +
           std::to_string(devices) + ", \"networks\": " + std::to_string(networks) +
           ", \"layer2Links\": 0}\n"},
      {{"info", "good.m2m", "--json"},
       "{\"file\": \"good.m2m\"" + group + texture + ", \"library\": {\"loads\": true}}\n"},
      {{"info", "--json", "loose.m2m"},
       "{\"file\": \"loose.m2m\"" + group + ", {\"index\": 1, \"name\": \"Loose\", \"parts\": 1}" +
           texture +
           ", \"library\": {\"loads\": false, \"mesh\": 1, \"reason\": \"Mesh Loose has no "
           "texture.\"}}\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[2] << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // An error is no JSON: it goes to stderr as ever.
  const ProgramRun bad = run({"info", "--json", "cut.m2d"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "quorvandel info: cut.m2d: FILE CORRUPTED\n");
}

TEST_F(CliFixture, InfoReadsTheStandardInput) {
  std::ofstream(dir / "notes.txt") << "not a diagram";
  const ProgramRun byName = run({"info", "plan.m2d"});
  ASSERT_EQ(byName.status, 0);
  const struct {
    fs::path input;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {dir / "plan.m2d", {"info", "-"}, 0, "(standard input)" + byName.out.substr(8), ""},
      {globalMeshes(), {"info", "-"}, 0, "(standard input): mesh group \"global\"\n", ""},
      {dir / "cut.m2d", {"info", "-"}, 1, "",
       "quorvandel info: (standard input): FILE CORRUPTED\n"},
      {dir / "notes.txt", {"info", "--json", "-"}, 1, "",
       "quorvandel info: (standard input): not a diagram (.m2d) or mesh group (.m2m) file\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = runProgram(c.args, dir, {}, c.input);
    EXPECT_EQ(r.status, c.status) << c.input << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.input << ":\n" << r.out;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

}  // namespace
