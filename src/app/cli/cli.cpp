#include "app/cli/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/cli/cli_args.h"
#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_targets.h"
#include "app/cli/cli_work.h"
#include "app/editor/camera_windows.h"
#include "app/dialogs/export_commands.h"
#include "files/diagram_export.h"
#include "files/diagram_file.h"

#ifndef QV_VERSION
#define QV_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "quorvandel";

constexpr CliOption kInfoOptions[] = {{"json", false, true}};
constexpr CliOption kRenderOptions[] = {{"size", false}, {"view", false}};
constexpr CliOption kExportOptions[] = {{"format", false}};
constexpr CliOption kDiscoverOptions[] = {{"initial", false},       {"mode", false},
                                          {"community", true},      {"community-file", true},
                                          {"v3-profile", true},     {"lldp-hops", false},
                                          {"no-lldp", false, true}};
constexpr CliOption kSnmpProfileOptions[] = {
    {"user", false}, {"level", false}, {"auth", false}, {"priv", false}};

enum CommandIndex {
  kInfo,
  kExportWebGl,
  kExport,
  kRender,
  kImportXml,
  kDiscover,
  kSnmpProfile,
  kCommandCount
};

const CliCommand kCommands[kCommandCount] = {
    {"info", "FILE [--json]",
     "Shows what a diagram (.m2d) or mesh group (.m2m) file holds: the mesh libraries of a\n"
     "diagram with the counts of its elements, connectors, devices and networks; the meshes and\n"
     "textures of a mesh group, and whether it loads as a mesh library (if not, the mesh that\n"
     "stops it and why). When the file cannot be read, names it and says why. FILE \"-\" reads\n"
     "the standard input.\n"
     "\n"
     "Options:\n"
     "  --json        the same facts as one JSON object, for scripts\n",
     1, kInfoOptions, 1},
    {"export-webgl", "DIAGRAM.m2d OUTDIR",
     "Exports the diagram as a web page that shows it in 3D with WebGL, the same page as\n"
     "\"File\" > \"Export WebGL...\" writes. OUTDIR is made when missing (its parent must\n"
     "exist); files of an existing OUTDIR are replaced, its other files stay. The page is\n"
     "written beside OUTDIR first and moved in only when complete; a move that fails half-way\n"
     "puts the old files back: a failed export leaves OUTDIR as it was.\n",
     2, nullptr, 0},
    {"export", "DIAGRAM.m2d OUT [--format drawio|graphml|svg]",
     "Exports the diagram seen from above as a draw.io document, a GraphML graph (with yEd's\n"
     "graphics) or an SVG picture, the same file as \"File\" > \"Export draw.io...\",\n"
     "\"Export GraphML...\" or \"Export SVG...\" writes. The format comes from OUT's extension\n"
     "(.drawio, .graphml, .svg) unless --format names it; with --format, the format's\n"
     "extension is appended to an OUT without any. The file is written under a temporary name\n"
     "and renamed when complete: a failed export leaves OUT as it was.\n"
     "\n"
     "Options:\n"
     "  --format F    drawio, graphml or svg\n",
     2, kExportOptions, 1},
    {"render", "DIAGRAM.m2d OUT.png [--size WxH] [--view 0..4]",
     "Draws the diagram off-screen with the software renderer (no display needed) and saves\n"
     "the picture as a PNG file (OUT ends in .png; \"-\" writes it to the standard output).\n"
     "The view keeps the picture's proportions: a wider picture shows more of the diagram at\n"
     "the sides, a taller one more above and below; nothing is stretched.\n"
     "\n"
     "Options:\n"
     "  --size WxH    the picture's size in pixels, 16 to 4096 each (default 1024x700)\n"
     "  --view N      the predefined view: 0 Default, 1 Near, 2 Ortho Far, 3 Ortho Near,\n"
     "                4 2D View (default 0)\n",
     2, kRenderOptions, 2},
    {"import-xml", "IN.xml OUT.m2d",
     "Imports a diagram written as XML, as \"File\" > \"Open XML Diagram...\" does, and saves it\n"
     "as a diagram file, the same bytes as \"Save As...\" after that import. \".m2d\" is appended\n"
     "to an OUT without a three-letter extension; another extension is refused. The file is\n"
     "written under a temporary name and renamed when complete: a failed import leaves OUT as\n"
     "it was.\n",
     2, nullptr, 0},
    {"discover",
     "--initial ADDR [--v3-profile NAME ...] [--community NAME ...] --mode "
     "arp|ping [--lldp-hops N | --no-lldp] OUT.m2d",
     "Runs the SNMP autodiscovery of \"Actions\" > \"SNMP Autodiscovery\" from the device at\n"
     "ADDR, draws every device and network it finds, and the layer-2 links between them with the\n"
     "devices seen only by their neighbours, as \"CREATE\" does, and saves the diagram\n"
     "(\".m2d\" appended to an OUT without a three-letter extension). The status texts of the\n"
     "\"Discovery Status\" window are printed on stderr as they change. Ctrl+C (or SIGTERM)\n"
     "cancels the run: nothing is written and the exit status is 130 (143 for SIGTERM).\n"
     "\n"
     "SNMPv3 profiles (--v3-profile, see snmp-profile) are tried first on each device, then\n"
     "the communities in turn: a device that speaks SNMPv3 is never sent a community in\n"
     "clear. Communities are read from every source given: --community options,\n"
     "--community-file files (one community per line) and the environment variable\n"
     "QUORVANDEL_COMMUNITIES (separated by commas or line breaks). Prefer the file or the\n"
     "variable: options show in the process list and the shell's history. Communities are\n"
     "never printed. A device found with a profile keeps \"v3:NAME\" as its community.\n"
     "\n"
     "Example:\n"
     "  quorvandel discover --initial 192.0.2.1 --community-file ~/.snmp-communities \\\n"
     "      --mode arp lan.m2d\n"
     "\n"
     "Options:\n"
     "  --initial ADDR         the IPv4 address of the first device to ask\n"
     "  --mode arp|ping        follow the devices' ARP tables, or ping each network found\n"
     "  --community NAME       an SNMP community (may be repeated)\n"
     "  --community-file PATH  a file of communities, one per line (may be repeated)\n"
     "  --v3-profile NAME      an SNMPv3 profile (see snmp-profile; may be repeated)\n"
     "  --lldp-hops N          follow LLDP and CDP neighbours this many hops, 0 to 8 (default 2)\n"
     "  --no-lldp              read no LLDP or CDP neighbours at all\n",
     1, kDiscoverOptions, 7},
    {"snmp-profile", "add NAME --user USER --level LEVEL [--auth PROTOCOL] [--priv aes128] | list | remove NAME",
     "Keeps the SNMPv3 profiles that \"discover --v3-profile NAME\" and the window's discovery\n"
     "use: a user with its security level, protocols and passphrases, in the private file\n"
     "snmp-profiles of the config folder ($QUORVANDEL_CONFIG_HOME, else\n"
     "$XDG_CONFIG_HOME/quorvandel, else ~/.config/quorvandel). The file is created readable by\n"
     "its owner only; a file others may read is not used.\n"
     "\n"
     "  add NAME      adds the profile, or replaces the one of that name. The passphrases are\n"
     "                asked for on the terminal without echo (the authentication one, then the\n"
     "                privacy one, as the level needs them), or read as the first and second\n"
     "                lines of the standard input when it is not a terminal; never from the\n"
     "                command line. At least 8 characters each.\n"
     "  list          shows the names, users, levels and protocols, never a passphrase\n"
     "  remove NAME   removes the profile\n"
     "\n"
     "Options of add:\n"
     "  --user USER       the SNMPv3 user name\n"
     "  --level LEVEL     noAuthNoPriv, authNoPriv or authPriv\n"
     "  --auth PROTOCOL   sha (HMAC-SHA-96), sha224, sha256 (default), sha384, sha512, or md5\n"
     "  --priv aes128     the privacy protocol (AES-128, the default)\n",
     1, kSnmpProfileOptions, 4, 2},
};

void printVersion() { std::printf("%s %s\n", kProgram, QV_VERSION); }

void printProgramHelp(FILE* out) {
  std::fprintf(out,
               "Usage: %s [FILE]\n"
               "       %s COMMAND [ARGUMENTS]\n"
               "\n"
               "Without a command, opens the window; FILE (.m2d diagram or .m2m mesh group) is\n"
               "opened in it. The commands need no display:\n",
               kProgram, kProgram);
  for (const CliCommand& c : kCommands) std::fprintf(out, "  %s %s\n", c.name, c.synopsis);
  std::fprintf(out,
               "\n"
               "Options:\n"
               "  -h, --help     show this help (after a command: the command's help)\n"
               "  --version      show the program's version\n"
               "\n"
               "Exit status: 0 done, 1 the work failed, 2 bad usage, 130 interrupted by Ctrl+C\n"
               "(143 by SIGTERM; nothing is written then).\n");
}

void printCommandHelp(const CliCommand& c) {
  std::printf("Usage: %s %s %s\n\n%s\nOptions:\n  -h, --help     show this help\n"
              "  --version      show the program's version\n",
              kProgram, c.name, c.synopsis, c.help);
}

int usageError(const char* command, const std::string& text) {
  if (command) {
    std::fprintf(stderr, "%s %s: %s\nTry '%s %s --help'.\n", kProgram, command, text.c_str(),
                 kProgram, command);
  } else {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, text.c_str(), kProgram);
  }
  return kExitUsage;
}

// "WxH" with both in 16..4096.
bool parseSize(const std::string& s, unsigned& w, unsigned& h) {
  const size_t x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != x && (s[i] < '0' || s[i] > '9')) return false;
  if (x > 4 || s.size() - x - 1 > 4) return false;
  w = unsigned(std::stoul(s.substr(0, x)));
  h = unsigned(std::stoul(s.substr(x + 1)));
  return w >= 16 && w <= 4096 && h >= 16 && h <= 4096;
}

bool parseView(const std::string& s, int& view) {
  if (s.size() != 1 || s[0] < '0' || s[0] >= '0' + kPredefinedViewCount) return false;
  view = s[0] - '0';
  return true;
}

// Why the command may not read or write the files it names, or "" when it may.
std::string refuseFiles(int index, const CliArgs& a) {
  const std::vector<std::string>& p = a.positional;
  std::string why;
  switch (index) {
    case kInfo:
      if (isStandardStream(p[0]) && isatty(STDIN_FILENO))
        why = "the standard input is a terminal; give a file, or '-' with a file piped in";
      break;
    case kExportWebGl:
      why = refuseStandardInput(p[0]);
      if (why.empty()) why = refuseOutput(p[1], {p[0]});
      break;
    case kExport: {
      why = refuseStandardInput(p[0]);
      if (why.empty() && isStandardStream(p[1])) why = refuseOutput(p[1], {});
      // The file written is OUT with the format's extension where it has none; a format that
      // cannot be told is the export's own usage error.
      ExportFormat f;
      const bool known = a.has("format") ? exportFormatByName(a.option("format"), f)
                                         : exportFormatByPath(p[1], f);
      if (why.empty() && known) why = refuseOutput(exportPath(p[1], f), {p[0]});
      break;
    }
    case kRender:
      why = refuseStandardInput(p[0]);
      if (!why.empty()) break;
      if (!isStandardStream(p[1])) why = refuseOutput(p[1], {p[0]}, ".png", "a PNG picture");
      else if (isatty(STDOUT_FILENO))
        why = "the standard output is a terminal; redirect it to a file or a program";
      break;
    case kImportXml:
      why = refuseStandardInput(p[0]);
      if (why.empty()) why = refuseOutput(p[1], {p[0]});
      if (why.empty()) why = refuseOutput(diagramSavePath(p[1]), {p[0]}, ".m2d", "a diagram file");
      break;
    case kDiscover: {
      const std::vector<std::string> files = a.all("community-file");
      for (const std::string& f : files)
        if (why.empty()) why = refuseStandardInput(f);
      if (why.empty()) why = refuseOutput(p[0], files);
      if (why.empty()) why = refuseOutput(diagramSavePath(p[0]), files, ".m2d", "a diagram file");
      break;
    }
    default: break;
  }
  return why;
}

int runCommand(int index, const CliArgs& a) {
  const CliCommand& c = kCommands[index];
  if (const std::string why = refuseFiles(index, a); !why.empty()) return usageError(c.name, why);
  std::string error;
  int status = kExitFailed;
  switch (index) {
    case kInfo: status = infoCommand(a.positional[0], a.has("json"), error, stdout); break;
    case kExportWebGl:
      status = exportWebGlCommand(a.positional[0], a.positional[1], error);
      break;
    case kExport:
      status = exportCommand(a, error);
      if (status == kExitUsage) return usageError(c.name, error);
      break;
    case kRender: {
      unsigned w = 1024, h = 700;
      int view = 0;
      if (a.has("size") && !parseSize(a.option("size"), w, h))
        return usageError(c.name, "bad size '" + a.option("size") + "' (WxH, 16 to 4096)");
      if (a.has("view") && !parseView(a.option("view"), view))
        return usageError(c.name, "bad view '" + a.option("view") + "' (0 to 4)");
      status = renderCommand(a.positional[0], a.positional[1], w, h, view, error);
      break;
    }
    case kImportXml: status = importXmlCommand(a.positional[0], a.positional[1], error); break;
    case kDiscover:
      status = discoverCommand(a, error, stderr);
      if (status == kExitUsage) return usageError(c.name, error);
      break;
    case kSnmpProfile:
      status = snmpProfileCommand(a, error, stdout);
      if (status == kExitUsage) return usageError(c.name, error);
      break;
    default: break;
  }
  if (status != kExitDone && interruptSignal()) {
    std::fprintf(stderr, "%s %s: interrupted\n", kProgram, c.name);
    return 128 + interruptSignal();
  }
  if (status != kExitDone) {
    std::fprintf(stderr, "%s %s: %s\n", kProgram, c.name,
                 error.empty() ? "failed" : error.c_str());
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  if (argc < 2) return kRunWindow;
  const char* first = argv[1];
  if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h")) {
    printProgramHelp(stdout);
    return kExitDone;
  }
  if (!std::strcmp(first, "--version")) {
    printVersion();
    return kExitDone;
  }
  for (int i = 0; i < kCommandCount; ++i) {
    if (std::strcmp(first, kCommands[i].name) != 0) continue;
    const CliArgs a = parseCliArgs(kCommands[i], argc, argv, 2);
    if (a.help) {
      printCommandHelp(kCommands[i]);
      return kExitDone;
    }
    if (a.version) {
      printVersion();
      return kExitDone;
    }
    if (!a.error.empty()) return usageError(kCommands[i].name, a.error);
    watchInterrupts();
    return runCommand(i, a);
  }
  // An option the window program does not know; a file name goes to the window.
  if (first[0] == '-' && first[1] != '\0')
    return usageError(nullptr, std::string("unknown option '") + first + "'");
  // The window takes one file. More arguments after a word that names no file are a command
  // mistyped, not a file to open.
  struct stat st;
  if (argc > 2 && ::stat(first, &st) != 0) {
    const char* names[kCommandCount];
    for (int i = 0; i < kCommandCount; ++i) names[i] = kCommands[i].name;
    std::string text = std::string("unknown command '") + first + "'";
    if (const char* near = nearestName(first, names, kCommandCount))
      text += std::string(" (did you mean '") + near + "'?)";
    return usageError(nullptr, text);
  }
  return kRunWindow;
}
