// The subcommands of the program, run as the built program with DISPLAY unset: usage and exit
// statuses (those of "discover" too), "info", "export-webgl" (the same files as "File" >
// "Export WebGL..." writes for the same diagram, and nothing left behind by Ctrl+C), "export"
// (draw.io, GraphML, SVG), "render" on the software driver and "import-xml".
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.h"
#include "app/cli_fixture.h"
#include "app/dialogs/diagram_files.h"
#include "app/program_run.h"
#include "app/dialogs/xml_open.h"
#include "app/xml_plan.h"
#include "common/byte_io.h"
#include "data/l3.h"
#include "diagram/diagram.h"
#include "diagram/model_env.h"
#include "files/sample_diagram.h"

namespace fs = std::filesystem;
using namespace cli_test;

namespace {

TEST_F(CliFixture, UsageHelpAndVersionExitAsScriptsExpect) {
  fs::create_directory(dir / "folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected in stdout
    const char* err;  // expected in stderr
  } cases[] = {
      {{"--version"}, 0, "quorvandel 2.0.8\n", ""},
      {{"--help"}, 0, "export-webgl DIAGRAM.m2d OUTDIR", ""},
      {{"-h"}, 0, "render DIAGRAM.m2d OUT.png [--size WxH] [--view 0..4]", ""},
      {{"info", "--help"}, 0, "Usage: quorvandel info FILE", ""},
      {{"export-webgl", "-h"}, 0, "Usage: quorvandel export-webgl DIAGRAM.m2d OUTDIR", ""},
      {{"render", "plan.m2d", "--help"}, 0, "--view N", ""},
      {{"render", "--version"}, 0, "quorvandel 2.0.8\n", ""},
      {{"info"}, 2, "", "quorvandel info: missing argument\nTry 'quorvandel info --help'."},
      {{"info", "a.m2d", "b.m2d"}, 2, "", "unexpected argument 'b.m2d'"},
      {{"info", "--all", "a.m2d"}, 2, "", "unknown option '--all'"},
      {{"export-webgl", "plan.m2d"}, 2, "", "missing argument"},
      {{"--help"}, 0, "export DIAGRAM.m2d OUT [--format drawio|graphml|svg]", ""},
      {{"export", "-h"}, 0, "Usage: quorvandel export DIAGRAM.m2d OUT [--format", ""},
      {{"export", "plan.m2d"}, 2, "", "missing argument"},
      {{"export", "plan.m2d", "o.xml"}, 2, "",
       "quorvandel export: cannot tell the format from 'o.xml': name it .drawio, .graphml or "
       ".svg, or give --format"},
      {{"export", "plan.m2d", "o.svg", "--format", "png"}, 2, "",
       "unknown format 'png' (drawio, graphml or svg)"},
      {{"import-xml", "--help"}, 0, "Usage: quorvandel import-xml IN.xml OUT.m2d", ""},
      {{"import-xml", "a.xml"}, 2, "", "missing argument"},
      {{"render", "plan.m2d", "p.png", "--size", "10x10"}, 2, "", "bad size '10x10'"},
      {{"render", "plan.m2d", "p.png", "--size=640"}, 2, "", "bad size '640'"},
      {{"render", "plan.m2d", "p.png", "--view", "5"}, 2, "", "bad view '5'"},
      {{"render", "plan.m2d", "p.png", "--view"}, 2, "", "option '--view' needs a value"},
      {{"render", "plan.m2d", "p.png", "--view", "1", "--view=2"}, 2, "", "more than once"},
      {{"--bogus"}, 2, "", "quorvandel: unknown option '--bogus'"},
      {{"discover", "--help"}, 0, "--community-file PATH", ""},
      {{"--help"}, 0, "discover --initial ADDR [--v3-profile NAME ...] [--community NAME ...] --mode", ""},
      {{"--help"}, 0, "snmp-profile add NAME --user USER --level LEVEL", ""},
      {{"discover", "--mode", "arp", "--community", "sekrit", "o.m2d"}, 2, "",
       "quorvandel discover: missing option '--initial'\nTry 'quorvandel discover --help'."},
      {{"discover", "--initial", "192.0.2.1", "--community", "sekrit", "o.m2d"}, 2, "",
       "missing option '--mode'"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "icmp", "--community", "sekrit",
        "o.m2d"},
       2, "", "bad mode 'icmp' (arp or ping)"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "arp", "o.m2d"}, 2, "",
       "no community or profile given (--community, --community-file, QUORVANDEL_COMMUNITIES or "
       "--v3-profile)"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "arp", "--community", "", "o.m2d"}, 2,
       "", "no community or profile given"},
      {{"discover", "--initial", "192.0.2.300", "--mode", "ping", "--community", "sekrit",
        "o.m2d"},
       2, "", "bad address '192.0.2.300' (an IPv4 address)"},
      {{"discover", "--initial", "router", "--mode", "ping", "--community=sekrit", "o.m2d"}, 2,
       "", "bad address 'router'"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "arp", "--community", "sekrit"}, 2, "",
       "missing argument"},
      {{"discover", "--initial", "192.0.2.1", "--initial", "192.0.2.2", "--mode", "arp",
        "--community", "sekrit", "o.m2d"},
       2, "", "option '--initial' given more than once"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "arp", "--community-file", "none",
        "o.m2d"},
       1, "", "quorvandel discover: cannot read the community file none: No such file or directory\n"},
      {{"discover", "--initial", "192.0.2.1", "--mode", "arp", "--community-file", "folder",
        "o.m2d"},
       1, "", "quorvandel discover: cannot read the community file folder: Is a directory\n"},
      {{"info", "--json=yes", "plan.m2d"}, 2, "", "option '--json' takes no value"},
      // A mistyped command with more arguments is no file for the window to open.
      {{"rnder", "plan.m2d", "p.png"}, 2, "",
       "quorvandel: unknown command 'rnder' (did you mean 'render'?)\nTry 'quorvandel --help'.\n"},
      {{"ifno", "plan.m2d"}, 2, "", "unknown command 'ifno' (did you mean 'info'?)\n"},
      {{"export_webgl", "plan.m2d", "page"}, 2, "", "(did you mean 'export-webgl'?)"},
      {{"convert", "plan.m2d", "p.png"}, 2, "", "quorvandel: unknown command 'convert'\nTry"},
      // An existing file first still goes to the window, which needs a display.
      {{"plan.m2d", "p.png"}, 1, "", "Error creating graphics\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << line << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << line << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << line << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << line;
    }
    EXPECT_EQ(r.err.find("sekrit"), std::string::npos) << "a community was printed: " << r.err;
  }
  // Bad usage never starts the work: no picture, no diagram, no export appeared.
  EXPECT_FALSE(fs::exists(dir / "p.png"));
  EXPECT_FALSE(fs::exists(dir / "o.m2d"));
  EXPECT_FALSE(fs::exists(dir / "o.xml"));
  EXPECT_FALSE(fs::exists(dir / "o.svg"));
}

TEST_F(CliFixture, DiscoverSaysItsFinalErrorOnce) {
  // Nothing on this machine answers SNMP with this community: the run fails at its first
  // device (loopback only, a couple of seconds).
  const ProgramRun r = run({"discover", "--initial", "127.0.0.1", "--mode", "arp", "--community",
                            "qv-nobody-here", "lan.m2d"});
  EXPECT_EQ(r.status, 1);
  const std::string error = "Device 127.0.0.1 does not answer SNMP.";
  size_t times = 0;
  for (size_t at = r.err.find(error); at != std::string::npos; at = r.err.find(error, at + 1))
    ++times;
  EXPECT_EQ(times, 1u) << r.err;
  EXPECT_EQ(r.err, "Initializing Discovery\nScanning device 127.0.0.1.\nquorvandel discover: " +
                       error + "\n");
  EXPECT_FALSE(fs::exists(dir / "lan.m2d"));
}

TEST_F(CliFixture, InfoCountsWhatADiagramHolds) {
  int elements = 0, devices = 0, networks = 0, connectors = 0;
  for (const auto& e : sample->elements) {
    if (!e->inUse) continue;
    ++elements;
    devices += e->l3.kind == kL3KindDevice;
    networks += e->l3.kind == kL3KindNetwork;
  }
  for (const auto& k : sample->connectors) connectors += k->inUse;
  ASSERT_GT(devices, 0);
  ASSERT_GT(networks, 0);

  const ProgramRun r = run({"info", "plan.m2d"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ostringstream want;
  want << "plan.m2d: diagram file, version 205\nLibraries: 2\n";
  for (const StoredLibrary& lib : sampleLibraries())
    want << "  " << lib.name << ": " << lib.entries.size() << " meshes, " << lib.textures.size()
         << " textures\n";
  want << "Elements: " << elements << "\nConnectors: " << connectors << "\nDevices: " << devices
       << "\nNetworks: " << networks << "\nLayer-2 links: 0\n";
  EXPECT_EQ(r.out, want.str());

  // Under another name the file is read for what it is.
  fs::copy_file(dir / "plan.m2d", dir / "plan.bak");
  const ProgramRun bak = run({"info", "plan.bak"});
  EXPECT_EQ(bak.status, 0) << bak.err;
  EXPECT_EQ(bak.out, "plan.bak" + want.str().substr(8));
}

TEST_F(CliFixture, InfoShowsAMeshGroup) {
  const std::string global = std::string(std::getenv("QV_DATA_DIR")) + "/meshes/globalMeshes.m2m";
  const ProgramRun r = run({"info", global});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(": mesh group \""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nMeshes: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nTextures: "), std::string::npos) << r.out;
}

TEST_F(CliFixture, InfoSaysWhyAFileCannotBeRead) {
  std::ofstream(dir / "junk.m2m") << "not a mesh group";
  std::ofstream(dir / "notes.txt") << "x";
  std::ofstream(dir / "old.m2d") << "199 and more";
  struct Case {
    const char* file;
    const char* err;
  } cases[] = {
      {"missing.m2d", "missing.m2d: UNABLE TO OPEN FILE\n"},
      {"old.m2d", "old.m2d: FILE VERSION MISMATCH\n"},
      {"cut.m2d", "cut.m2d: FILE CORRUPTED\n"},
      {"missing.m2m", "missing.m2m: UNABLE TO OPEN FILE\n"},
      {"junk.m2m", "junk.m2m: not a mesh group, or damaged\n"},
      {"notes.txt", "notes.txt: not a diagram (.m2d) or mesh group (.m2m) file\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run({"info", c.file});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_NE(r.err.find(std::string("quorvandel info: ") + c.err), std::string::npos)
        << c.file << ": " << r.err;
  }
}

// The window: the diagram opened, then "File" > the export of menu item `item` (which opens
// "Save File" for dialog state `state`) under `name`.
void exportInWindow(AppDriver& gui, const fs::path& diagram, int item, int state,
                    const char* name) {
  ASSERT_TRUE(openDiagramAtStartup(*gui.app, diagram.string()));
  gui.app->dialogState = DS_NONE;
  gui.app->gui->clearModal();
  gui.menu(0, item);
  ASSERT_EQ(gui.app->dialogState, state);
  const int top = gui.app->gui->modal->y1 + 15;
  gui.click(400, top + 382);
  gui.type(name);
  gui.click(400, top + 410);
  ASSERT_EQ(gui.app->dialogState, DS_MESSAGE);
}

TEST_F(CliFixture, ExportWebGlWritesTheSameFilesAsTheWindowsExport) {
  // The window's "File" > "Export WebGL..." into "gui page".
  AppDriver gui(false);
  ASSERT_NO_FATAL_FAILURE(exportInWindow(gui, dir / "plan.m2d", 7, DS_EXPORT_WEBGL, "gui page"));
  const fs::path guiPage = gui.home.dir / "Documents" / "gui page";
  ASSERT_TRUE(fs::is_regular_file(guiPage / "webgl.js"));

  const ProgramRun r = run({"export-webgl", "plan.m2d", "cli page/"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const auto want = treeOf(guiPage), got = treeOf(dir / "cli page");
  EXPECT_GT(want.size(), 8u);
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, bytes] : want) {
    ASSERT_TRUE(got.count(name)) << name;
    EXPECT_TRUE(got.at(name) == bytes) << name << " differs";
  }

  // Again into the existing directory: its files are replaced, others it holds stay, and no
  // temporary directory is left beside it.
  std::ofstream(dir / "cli page" / "webgl.js") << "old";
  std::ofstream(dir / "cli page" / "notes.txt") << "mine";
  ASSERT_EQ(run({"export-webgl", "plan.m2d", "cli page"}).status, 0);
  EXPECT_TRUE(fileText(dir / "cli page" / "webgl.js") == want.at("webgl.js"));
  EXPECT_EQ(fileText(dir / "cli page" / "notes.txt"), "mine");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cli page", "cut.m2d", "plan.m2d"}));
}

TEST_F(CliFixture, AFailedExportWritesNothing) {
  std::ofstream(dir / "plain") << "x";
  struct Case {
    const char* diagram;
    const char* outdir;
    const char* err;
  } cases[] = {
      {"cut.m2d", "page", ": cut.m2d: FILE CORRUPTED\n"},
      {"missing.m2d", "page", ": missing.m2d: UNABLE TO OPEN FILE\n"},
      {"plan.m2d", "plain", ": plain: There was an error exporting to WebGL. (not a directory)\n"},
      {"plan.m2d", "no/such/page",
       ": no/such/page: There was an error exporting to WebGL. (cannot write beside it: No such "
       "file or directory)\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run({"export-webgl", c.diagram, c.outdir});
    EXPECT_EQ(r.status, 1) << c.diagram << " " << c.outdir;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "plain", "plan.m2d"}));
  }
  EXPECT_EQ(fileText(dir / "plain"), "x");
}

TEST_F(CliFixture, CtrlCDuringAnExportLeavesNoTemporaryDirectory) {
  // Ctrl+C (or SIGTERM) while the page is being written into its hidden directory. When the
  // signal comes too late (the page already moved in) the run is done; it is tried again.
  const struct {
    int signal, status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    int interrupted = 0;
    for (int attempt = 0; attempt < 5 && interrupted == 0; ++attempt) {
      StartedProgram p = startProgram({"export-webgl", "plan.m2d", "page"}, dir);
      ASSERT_GT(p.pid, 0);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool writing = false;
      while (!writing && std::chrono::steady_clock::now() < deadline && stillRunning(p)) {
        for (const std::string& name : namesIn(dir))
          writing = writing || name.starts_with(".page.tmp-");
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (writing) kill(p.pid, c.signal);
      const ProgramRun r = finishProgram(p);
      EXPECT_EQ(r.signal, 0) << "the program was killed by signal " << c.signal;
      if (r.status == c.status) {
        ++interrupted;
        EXPECT_EQ(r.err, "quorvandel export-webgl: interrupted\n");
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "plan.m2d"}));
      } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "page", "plan.m2d"}));
        fs::remove_all(dir / "page");
      }
    }
    EXPECT_EQ(interrupted, 1) << "signal " << c.signal;
  }
}

size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(CliFixture, ExportWritesTheTopViewInEachFormat) {
  // The sample's SNMP element shows a mesh the installed SNMP library has.
  sample->elements[size_t(slots.snmp)]->meshRef = makeMeshRef(kSnmpMeshLibrary, 1);
  ASSERT_TRUE(writeFileAtomic((dir / "plan.m2d").string(), fileImage(*sample, sampleLibraries())));
  // The window's GraphML export of the same diagram (GraphML carries no pictures, which the
  // window's NULL driver here could not give).
  AppDriver gui(false);
  ASSERT_NO_FATAL_FAILURE(exportInWindow(gui, dir / "plan.m2d", 9, DS_EXPORT_GRAPHML, "gui"));
  const std::string guiGraph = fileText(gui.home.dir / "Documents" / "gui.graphml");
  ASSERT_NE(guiGraph.find("<graphml"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* written;
    const char* start;
  } cases[] = {
      {{"export", "plan.m2d", "plan.svg"}, "plan.svg", "<svg "},
      {{"export", "plan.m2d", "plan.DRAWIO"}, "plan.DRAWIO", "<mxfile "},
      {{"export", "plan.m2d", "graph", "--format", "graphml"}, "graph.graphml", "<graphml "},
      {{"export", "--format=svg", "plan.m2d", "picture.xml"}, "picture.xml", "<svg "},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(c.args);
    ASSERT_EQ(r.status, 0) << c.written << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_NE(fileText(dir / c.written).find(c.start), std::string::npos) << c.written;
  }
  EXPECT_TRUE(fileText(dir / "graph.graphml") == guiGraph) << "the same diagram, the same graph";
  // Pictures: the router, cloud and rack previews the file holds, and the SNMP router the
  // software driver drew from the installed SNMP library, one each.
  const std::string svg = fileText(dir / "plan.svg");
  EXPECT_EQ(count(svg, "<symbol "), 4u);
  EXPECT_EQ(count(svg, "<use "), size_t(liveElementCount(*sample)));
  const std::string snmp = "<g id=\"n" + std::to_string(slots.snmp) + "\"><title></title><use ";
  EXPECT_NE(svg.find(snmp), std::string::npos);
  EXPECT_EQ(count(fileText(dir / "plan.DRAWIO"), "image=data:image/png,"),
            size_t(liveElementCount(*sample)));
}

TEST_F(CliFixture, AFailedTopViewExportWritesNothing) {
  std::ofstream(dir / "keep.svg") << "old";
  struct Case {
    const char* diagram;
    const char* out;
    const char* err;
  } cases[] = {
      {"cut.m2d", "keep.svg", "quorvandel export: cut.m2d: FILE CORRUPTED"},
      {"missing.m2d", "keep.svg", "quorvandel export: missing.m2d: UNABLE TO OPEN FILE"},
      {"plan.m2d", "no/such/plan.graphml",
       "quorvandel export: There was an error exporting to GraphML. (no/such/plan.graphml)"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run({"export", c.diagram, c.out});
    EXPECT_EQ(r.status, 1) << c.diagram << " " << c.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "keep.svg", "plan.m2d"}));
  }
  EXPECT_EQ(fileText(dir / "keep.svg"), "old");
}

TEST_F(CliFixture, RenderDrawsTheDiagramOffScreen) {
  const ProgramRun r = run({"render", "plan.m2d", "near.png", "--size", "320x200", "--view", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  ASSERT_EQ(run({"render", "plan.m2d", "top.png", "--size=320x200", "--view=4"}).status, 0);
  ASSERT_EQ(run({"render", "plan.m2d", "default.png"}).status, 0);

  const Picture near = readPicture(dir / "near.png"), top = readPicture(dir / "top.png");
  ASSERT_EQ(near.width, 320u);
  ASSERT_EQ(near.height, 200u);
  ASSERT_EQ(top.argb.size(), near.argb.size());
  EXPECT_EQ(readPicture(dir / "default.png").width, 1024u);
  // Against the floor alone: the same view of an empty diagram.
  ASSERT_TRUE(writeFileAtomic((dir / "empty.m2d").string(), fileImage(*createDiagram(), {})));
  ASSERT_EQ(run({"render", "empty.m2d", "empty.png", "--size", "320x200", "--view", "1"}).status,
            0);
  const Picture floor = readPicture(dir / "empty.png");
  ASSERT_EQ(floor.argb.size(), near.argb.size());
  int shown = 0;
  for (size_t i = 0; i < near.argb.size(); ++i) shown += near.argb[i] != floor.argb[i];
  EXPECT_GT(shown, 200);
  // Each view sees the diagram differently.
  int differ = 0;
  for (size_t i = 0; i < near.argb.size(); ++i) differ += near.argb[i] != top.argb[i];
  EXPECT_GT(differ, 200);
}

TEST_F(CliFixture, AFailedRenderWritesNothing) {
  for (const char* in : {"cut.m2d", "missing.m2d"}) {
    const ProgramRun r = run({"render", in, "out.png"});
    EXPECT_EQ(r.status, 1) << in;
    EXPECT_EQ(r.err.rfind(std::string("quorvandel render: ") + in + ": ", 0), 0u) << r.err;
  }
  const ProgramRun r = run({"render", "plan.m2d", "no/such/out.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvandel render: no/such/out.png: cannot write (No such file or directory)\n");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cut.m2d", "plan.m2d"}));
}

TEST_F(CliFixture, ImportXmlSavesWhatTheWindowsImportThenSaveSaves) {
  fs::create_directories(dir / "libs");
  fs::copy_file(fs::path(std::getenv("QV_DATA_DIR")) / "meshes" / "textbox.m2m",
                dir / "libs" / "text.m2m");
  std::ofstream(dir / "plan.xml") << kXmlPlan;
  {
    AppDriver gui(false);
    std::string error;
    ASSERT_TRUE(importXmlDiagram(*gui.app, (dir / "plan.xml").string(), error)) << error;
    saveDiagramChosen(*gui.app, (dir / "gui.m2d").string());
  }
  const std::string want = fileText(dir / "gui.m2d");
  ASSERT_FALSE(want.empty());

  const ProgramRun r = run({"import-xml", "plan.xml", "cli.m2d"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(fileText(dir / "cli.m2d") == want) << "the saved diagrams differ";
  EXPECT_NE(run({"info", "cli.m2d"}).out.find("Elements: 2\nConnectors: 1\n"), std::string::npos);

  // A file that cannot be imported writes nothing and keeps an old target.
  std::ofstream(dir / "bad.xml") << "<diagram><elements><e name=\"x\">";
  for (const char* in : {"bad.xml", "missing.xml"}) {
    const ProgramRun bad = run({"import-xml", in, "cli.m2d"});
    EXPECT_EQ(bad.status, 1) << in;
    EXPECT_EQ(bad.err.rfind(std::string("quorvandel import-xml: ") + in + ": ", 0), 0u) << bad.err;
    EXPECT_TRUE(fileText(dir / "cli.m2d") == want) << in;
  }
  const ProgramRun unsaved = run({"import-xml", "plan.xml", "no/such/out"});
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_EQ(unsaved.err, "quorvandel import-xml: no/such/out.m2d: There was an error saving the "
                         "diagram. (No such file or directory)\n");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"bad.xml", "cli.m2d", "cut.m2d", "gui.m2d",
                                                    "libs", "plan.m2d", "plan.xml"}));
}

// A FIFO named like a diagram, a mesh group or an XML file, or named by an XML file as its
// library, is refused at once: opening one waits for a writer that never comes.
TEST_F(CliFixture, NamedPipesAreRefusedAtOnce) {
  for (const char* name : {"pipe.m2d", "pipe.m2m", "pipe.xml"})
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
  std::ofstream(dir / "uses-pipe.xml")
      << "<diagram><meshgroupset><mg file=\"pipe.m2m\" /></meshgroupset></diagram>";
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"info", "pipe.m2d"}, "UNABLE TO OPEN FILE"},
      {{"info", "pipe.m2m"}, "pipe.m2m: UNABLE TO OPEN FILE"},
      {{"import-xml", "pipe.xml", "out.m2d"}, "Error opening file"},
      {{"import-xml", "uses-pipe.xml", "out.m2d"}, "Error loading meshgroups"},
  };
  for (const Case& c : cases) {
    StartedProgram p = startProgram(c.args, dir);
    ASSERT_GT(p.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stillRunning(p) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool waited = stillRunning(p);
    if (waited) kill(p.pid, SIGKILL);
    const ProgramRun r = finishProgram(p);
    EXPECT_FALSE(waited) << c.args[1] << ": still reading after a minute";
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[1] << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "out.m2d"));
}

// What the command line writes gets the permissions a save in the window gives: a new diagram
// that holds a community is readable by its owner only, an existing output keeps its mode.
TEST_F(CliFixture, OutputsKeepCommunitiesPrivateAndExistingModes) {
  umask(022);
  std::ofstream(dir / "device.xml")
      << "<diagram><meshgroupset><mg predef=\"3\" /></meshgroupset><elements><e name=\"r\">"
         "<l3dev name=\"r1\" community=\"secret\" mgmtIPv4=\"10.0.0.1/32\" /></e>"
         "</elements></diagram>";
  auto modeOf = [this](const char* name) {
    struct stat st;
    return stat((dir / name).c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
  };
  ASSERT_EQ(run({"import-xml", "device.xml", "device.m2d"}).status, 0);
  EXPECT_EQ(modeOf("device.m2d"), 0600u);
  ASSERT_EQ(run({"render", "plan.m2d", "plan.png", "--size", "64x64"}).status, 0);
  EXPECT_EQ(modeOf("plan.png"), 0644u);
  ASSERT_EQ(chmod((dir / "plan.png").c_str(), 0600), 0);
  ASSERT_EQ(run({"render", "plan.m2d", "plan.png", "--size", "64x64"}).status, 0);
  EXPECT_EQ(modeOf("plan.png"), 0600u);
}

}  // namespace
