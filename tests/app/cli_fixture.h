#pragma once
// What the tests of the subcommands share: a private directory holding the sample diagram as
// "plan.m2d" and a damaged copy "cut.m2d", in which the built program runs; listings of what a
// directory holds; a written picture read back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "app/program_run.h"
#include "common/byte_io.h"
#include "diagram/diagram.h"
#include "files/sample_diagram.h"

namespace cli_test {

namespace fs = std::filesystem;

// Every regular file under dir (relative name -> bytes).
inline std::map<std::string, std::string> treeOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = fileText(e.path());
  return files;
}

// Names in dir, hidden ones too.
inline std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// A private directory holding the sample diagram as "plan.m2d" and a damaged copy.
struct CliFixture : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qv_cli_" + std::to_string(getpid()));
  SampleSlots slots;
  std::unique_ptr<Diagram> sample = sampleDiagram(&slots);
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<uint8_t> bytes = fileImage(*sample, sampleLibraries());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(writeFileAtomic((dir / "plan.m2d").string(), bytes));
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(writeFileAtomic((dir / "cut.m2d").string(), bytes));
  }
  void TearDown() override { fs::remove_all(dir); }
  ProgramRun run(const std::vector<std::string>& args) { return runProgram(args, dir); }
};

// The picture's pixels, read back through the engine's own PNG loader.
struct Picture {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> argb;
};
inline Picture readPicture(const fs::path& p) {
  Picture pic;
  irr::IrrlichtDevice* dev = irr::createDevice(irr::video::EDT_NULL);
  if (!dev) return pic;
  dev->getLogger()->setLogLevel(irr::ELL_NONE);
  if (irr::video::IImage* img = dev->getVideoDriver()->createImageFromFile(p.c_str())) {
    pic.width = img->getDimension().Width;
    pic.height = img->getDimension().Height;
    for (unsigned y = 0; y < pic.height; ++y)
      for (unsigned x = 0; x < pic.width; ++x) pic.argb.push_back(img->getPixel(x, y).color);
    img->drop();
  }
  dev->drop();
  return pic;
}

}  // namespace cli_test
