// "quorvandel discover" run as the built program (DISPLAY unset) in the workstation namespace
// of the discovery lab (tests/discovery/discovery_lab.h) against real agents: the saved
// diagram holds exactly the lab's devices, networks and lines; communities come from options,
// a file or the environment and are never printed; Ctrl+C cancels and writes nothing.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/lab_expected.h"
#include "app/program_run.h"
#include "discovery/discovery_lab.h"
#include "discovery/drawn_diagram.h"
#include "files/diagram_file.h"

namespace fs = std::filesystem;
using lab::Expected;
using lab::Lines;

namespace {

struct CliDiscoverLive : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qv_cli_lab_" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> namesIn() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

  // Builds the lab and runs fn on a thread inside its workstation's namespace, where the
  // programs it starts run too.
  void inTheLab(const std::function<void(const lab::Lab&)>& fn) {
    const std::string why = live::namespacesUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    lab::Lab lab;
    ASSERT_TRUE(lab.ok()) << lab.error;
    ASSERT_TRUE(lab.ws->run([&] { fn(lab); }));
  }

  // The saved diagram holds what a discovery of the lab draws, nothing else.
  void expectTheLab(const Expected& want, bool byArp) {
    DiagramFileContents c;
    ASSERT_TRUE(loadDiagram((dir / "lab.m2d").string(), c)) << diagramLoadText(c.stage);
    EXPECT_EQ(drawn::devices(*c.diagram), want.devices(byArp));
    EXPECT_EQ(drawn::networks(*c.diagram), want.networks(byArp));
    EXPECT_EQ(drawn::lines(*c.diagram), want.lines(byArp));
  }
};

// No community may show in what the program says.
void expectNoCommunity(const ProgramRun& r) {
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find("qvlab"), std::string::npos) << r.err;
}

TEST_F(CliDiscoverLive, ArpTablesWithCommunityOptionsSaveTheLab) {
  inTheLab([&](const lab::Lab& lab) {
    const ProgramRun r =
        runProgram({"discover", "--initial", "10.82.4.1", "--community", "qvlab", "--community",
                    "qvlab2", "--mode", "arp", "lab"},
                   dir);
    ASSERT_EQ(r.status, 0) << r.err;
    expectNoCommunity(r);
    // The window's status texts, first to last.
    EXPECT_EQ(r.err.rfind("Initializing Discovery\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nScanning device "), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("AutoDiscovery finished.\n")) << r.err;
    EXPECT_EQ(namesIn(), (std::vector<std::string>{"lab.m2d"})) << "\".m2d\" appended";
    expectTheLab(Expected{lab}, true);
  });
}

TEST_F(CliDiscoverLive, PingingWithCommunitiesFromAFileAndTheEnvironmentSavesTheLab) {
  inTheLab([&](const lab::Lab& lab) {
    // One from each source: the routers answer different ones, so both are needed.
    std::ofstream(dir / "communities") << "\nqvlab\r\n";
    const ProgramRun r = runProgram({"discover", "--initial=10.82.4.1", "--mode=ping",
                                     "--community-file", "communities", "lab.m2d"},
                                    dir, {"QUORVANDEL_COMMUNITIES=nobody,qvlab2"});
    ASSERT_EQ(r.status, 0) << r.err;
    expectNoCommunity(r);
    EXPECT_NE(r.err.find("Pinging network 10.82.4.0/24.\n"), std::string::npos) << r.err;
    EXPECT_EQ(namesIn(), (std::vector<std::string>{"communities", "lab.m2d"}));
    expectTheLab(Expected{lab}, false);
  });
}

TEST_F(CliDiscoverLive, CtrlCCancelsTheRunAndWritesNothing) {
  inTheLab([&](const lab::Lab&) {
    std::ofstream(dir / "lab.m2d") << "old";
    StartedProgram p = startProgram({"discover", "--initial", "10.82.4.1", "--mode", "ping",
                                     "lab.m2d"},
                                    dir, {"QUORVANDEL_COMMUNITIES=qvlab\nqvlab2"});
    ASSERT_GT(p.pid, 0);
    // Once the run is under way (past its first status text), Ctrl+C.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool underWay = false;
    while (!underWay && std::chrono::steady_clock::now() < deadline) {
      underWay = errorsSoFar(p).find("Pinging ") != std::string::npos;
      if (!underWay) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(underWay) << errorsSoFar(p);
    kill(p.pid, SIGINT);
    const ProgramRun r = finishProgram(p);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 130) << r.err;
    expectNoCommunity(r);
    EXPECT_TRUE(r.err.ends_with("AutoDiscovery Cancelled\nquorvandel discover: interrupted\n"))
        << r.err;
    // The old file as it was, and nothing beside it.
    EXPECT_EQ(namesIn(), (std::vector<std::string>{"lab.m2d"}));
    EXPECT_TRUE(fileText(dir / "lab.m2d") == "old") << "the old file was replaced";
  });
}

// The SNMPv3 lab (discovery_lab.h, V3Lab): a profile added with "snmp-profile add" from a
// piped standard input, then "discover --v3-profile" beside a community. The diagram names the
// profile for the device found with it and holds no passphrase; nothing printed shows one.
TEST_F(CliDiscoverLive, AProfileAndACommunityFindTheirDevicesAndTheDiagramHoldsNoPassphrase) {
  const std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::V3Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;
  const std::vector<std::string> env = {"QUORVANDEL_CONFIG_HOME=" + (dir / "config").string()};
  std::ofstream(dir / "passphrases") << lab::V3Lab::kAuthPass << "\n"
                                     << lab::V3Lab::kPrivPass << "\n";
  ProgramRun r = runProgram({"snmp-profile", "add", "sec", "--user", lab::V3Lab::kUser, "--level",
                             "authPriv", "--auth", "sha256", "--priv", "aes128"},
                            dir, env, dir / "passphrases");
  ASSERT_EQ(r.status, 0) << r.err;
  fs::remove(dir / "passphrases");
  ASSERT_TRUE(lab.ws->run([&] {
    r = runProgram({"discover", "--initial", "10.84.1.1", "--v3-profile", "sec", "--community",
                    lab::V3Lab::kCommunity, "--mode", "arp", "v3lab.m2d"},
                   dir, env);
  }));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Device 10.84.1.40, SNMPv3 profile sec: wrong user.\n"), std::string::npos)
      << r.err;
  for (const char* secret : {lab::V3Lab::kCommunity, lab::V3Lab::kAuthPass, lab::V3Lab::kPrivPass})
    EXPECT_EQ(r.err.find(secret), std::string::npos) << secret << " printed";
  DiagramFileContents c;
  ASSERT_TRUE(loadDiagram((dir / "v3lab.m2d").string(), c)) << diagramLoadText(c.stage);
  const std::vector<std::string> devices = drawn::devices(*c.diagram);
  EXPECT_EQ(devices, (std::vector<std::string>{
                         "lab-sec | brV 10.84.1.1/24 @10.84.1.0/24",
                         "10.84.1.10 | ping 10.84.1.10/24 @10.84.1.0/24",
                         "lab-plain | " + lab.plainIf + " 10.84.1.30/24 @10.84.1.0/24",
                         "10.84.1.40 | ping 10.84.1.40/24 @10.84.1.0/24"}));
  const std::string file = fileText(dir / "v3lab.m2d");
  EXPECT_NE(file.find("v3:sec"), std::string::npos) << "the device names its profile";
  for (const char* secret : {lab::V3Lab::kAuthPass, lab::V3Lab::kPrivPass})
    EXPECT_EQ(file.find(secret), std::string::npos) << secret << " in the diagram";
}

}  // namespace
