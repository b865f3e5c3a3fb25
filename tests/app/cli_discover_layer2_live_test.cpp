// "quorvandel discover" run as the built program (DISPLAY unset) in the scanner's namespace of
// the layer-2 lab (tests/discovery/layer2_lab.h): the saved diagram holds exactly the lab's
// layer-2 links, each once, with the port names of both ends, and its unmanaged devices;
// --lldp-hops limits how far neighbours are followed, --no-lldp reads none; info counts the
// links.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "data/data_def.h"
#include "diagram/connector_labels.h"
#include "diagram/diagram.h"
#include "discovery/layer2_draw.h"
#include "discovery/layer2_lab.h"
#include "files/diagram_file.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// "a [A end] -> b [B end]" per line of the layer-2 colour; an element of an unmanaged shape
// carries "*" (a switch shape "#").
Texts layer2Lines(const Diagram& d) {
  Texts out;
  auto name = [&](int32_t slot) {
    const Element& e = *d.elements[size_t(slot)];
    return std::string(e.name) + (e.meshRef == kDiscoveredUnmanagedMesh ? "*"
                                  : e.meshRef == kDiscoveredSwitchMesh  ? "#"
                                                                        : "");
  };
  for (const auto& c : d.connectors) {
    if (!c->inUse || c->colour[0] != 0 || c->colour[1] != 96 || c->colour[2] != 192) continue;
    const char* a = connectorEndText(*c, kEndLabelFieldA);
    const char* b = connectorEndText(*c, kEndLabelFieldB);
    out.push_back(name(c->end1) + " [" + (a ? a : "") + "] -> " + name(c->end2) + " [" +
                  (b ? b : "") + "]");
  }
  return out;
}

struct CliLayer2Live : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qv_cli_l2lab_" + std::to_string(getpid()));
  static l2lab::Lab* lab;

  static void SetUpTestSuite() { lab = new l2lab::Lab(); }
  static void TearDownTestSuite() {
    delete lab;
    lab = nullptr;
  }
  void SetUp() override {
    if (lab->cannotBuild()) GTEST_SKIP() << lab->error;
    ASSERT_TRUE(lab->ok()) << lab->error;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in the scanner's namespace.
  ProgramRun inTheLab(const std::vector<std::string>& args) {
    ProgramRun r;
    EXPECT_TRUE(lab->scanner->run([&] { r = runProgram(args, dir); }));
    return r;
  }
  Texts saved() {
    DiagramFileContents c;
    EXPECT_TRUE(loadDiagram((dir / "lab.m2d").string(), c)) << diagramLoadText(c.stage);
    return c.diagram ? layer2Lines(*c.diagram) : Texts{};
  }
};

l2lab::Lab* CliLayer2Live::lab = nullptr;

const std::vector<std::string> kDiscover = {"discover", "--initial", "10.83.1.1", "--community",
                                            "l2lab"};

std::vector<std::string> with(std::vector<std::string> args) {
  std::vector<std::string> all = kDiscover;
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

}  // namespace

TEST_F(CliLayer2Live, ArpTablesDrawEveryLinkOnceWithThePortNamesOfBothEnds) {
  const ProgramRun r = inTheLab(with({"--mode", "arp", "lab.m2d"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(saved(), (Texts{"lab-r [eth0] -> lab-sw1 [swp1]", "lab-sw1 [swp2] -> lab-ha [eth0]",
                            "lab-sw1 [swp3] -> lab-hb* [eth0]", "lab-sw1 [swp24] -> lab-sw2 [swp1]",
                            "lab-cdp [eth0] -> lab-sw2 [swp5]",
                            "lab-cdp [eth0] -> SEP00AA11BB22CC* [Port 1]",
                            "lab-sw2 [swp2] -> lab-hc [eth0]", "lab-sw2 [swp3] -> lab-hd* [eth0]"}));
  const ProgramRun info = runProgram({"info", "lab.m2d"}, dir);
  EXPECT_TRUE(info.out.ends_with("\nLayer-2 links: 8\n")) << info.out;
}

TEST_F(CliLayer2Live, PingingDrawsTheSameCablesToTheHostsItFound) {
  const ProgramRun r = inTheLab(with({"--mode", "ping", "lab.m2d"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(saved(), (Texts{"lab-r [eth0] -> lab-sw1 [swp1]", "lab-sw1 [swp2] -> lab-ha [eth0]",
                            "lab-sw1 [swp3] -> lab-hb [eth0]", "lab-sw1 [swp24] -> lab-sw2 [swp1]",
                            "lab-sw2 [swp2] -> lab-hc [eth0]", "lab-sw2 [swp3] -> lab-hd [eth0]",
                            "lab-cdp [eth0] -> lab-sw2 [swp5]",
                            "lab-cdp [eth0] -> SEP00AA11BB22CC* [Port 1]"}));
}

TEST_F(CliLayer2Live, HopsLimitTheFollowingAndNoLldpReadsNoNeighbours) {
  const ProgramRun none = inTheLab(with({"--mode", "arp", "--lldp-hops", "0", "lab.m2d"}));
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(saved(), (Texts{"lab-r [eth0] -> lab-sw1 [swp1]", "lab-sw1 [swp2] -> lab-ha* [eth0]",
                            "lab-sw1 [swp3] -> lab-hb* [eth0]", "lab-sw1 [swp24] -> lab-sw2# [swp1]",
                            "lab-cdp [eth0] -> lab-sw2# [swp5]",
                            "lab-cdp [eth0] -> SEP00AA11BB22CC* [Port 1]"}));
  const ProgramRun off = inTheLab(with({"--mode", "arp", "--no-lldp", "lab.m2d"}));
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_TRUE(saved().empty());
  for (const std::vector<std::string>& bad :
       {with({"--mode", "arp", "--lldp-hops", "9", "x.m2d"}),
        with({"--mode", "arp", "--lldp-hops", "two", "x.m2d"}),
        with({"--mode", "arp", "--lldp-hops", "1", "--no-lldp", "x.m2d"})}) {
    const ProgramRun r = runProgram(bad, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.m2d"));
  }
}
