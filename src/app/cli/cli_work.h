#pragma once
// The work of each subcommand, apart from its argument parsing (app/cli.h). Each returns 0
// when done, or 1 with the program's message in error; outputs are complete or not there.
// After Ctrl+C or SIGTERM (app/cli_interrupt.h) each stops at its next step, before anything
// is moved into place, and returns 1.
#include <cstdio>
#include <string>

#include "app/cli/cli_args.h"
#include "common/secret_environment.h"

struct DiscoveryJob;

// Errors name the file concerned and the reason ("plan.m2d: FILE VERSION MISMATCH").

// What a .m2d or .m2m file holds (path "-": the standard input), written to out as text or as
// one JSON object. For a mesh group also whether it loads as a mesh library.
int infoCommand(const std::string& path, bool json, std::string& error, FILE* out);

// The diagram's WebGL page into directory (made when missing, with the mode a plain mkdir
// gives; its parent must exist). The page is written into a temporary directory beside it and
// moved in only when complete; into an existing directory each of its files takes the place
// of the old one, and a move that fails half-way puts every old file back.
int exportWebGlCommand(const std::string& diagramPath, const std::string& directory,
                       std::string& error);

// A PNG picture of the diagram seen from predefined view 0..4 as the window shows it, drawn by
// the software driver, the view's proportions those of the picture. pngPath "-": the picture
// goes to the standard output.
int renderCommand(const std::string& diagramPath, const std::string& pngPath, unsigned width,
                  unsigned height, int view, std::string& error);

// The XML diagram at xmlPath imported and saved as a diagram file (".m2d" appended to a name
// without a three-letter extension, as "Save As..." does).
int importXmlCommand(const std::string& xmlPath, const std::string& diagramPath,
                     std::string& error);

// kCommunitiesVariable (common/secret_environment.h) may hold communities for "discover".

// Autodiscovery from --initial ADDR in --mode arp|ping with the communities of --community,
// --community-file and kCommunitiesVariable, following layer-2 neighbours --lldp-hops hops
// (default 2; --no-lldp reads none); every device, network and layer-2 link found drawn and
// the diagram saved as a.positional[0]. The status texts go to progress (followDiscovery). Returns
// 2 with the usage problem in error when the arguments are not complete. Ctrl+C or SIGTERM
// cancels the run: nothing is written (1, "interrupted").
int discoverCommand(const CliArgs& a, std::string& error, FILE* progress);

// Follows a discovery started with keepStatusTexts to its end: "Initializing Discovery", then
// every status text the job sets, in order, one line each (a text set again right after
// itself is not repeated). Ctrl+C or SIGTERM cancels the job: "AutoDiscovery Cancelled", and
// false once the job has ended.
bool followDiscovery(DiscoveryJob& job, FILE* progress);

// "snmp-profile add NAME | list | remove NAME" on the user's SNMPv3 profiles file
// (discovery/snmp_profiles.h): what it did, or the list, goes to out. "add" reads the
// passphrases its level needs from the terminal without echo, or as the lines of a standard
// input that is not a terminal. Returns 2 with the usage problem in error for bad arguments.
int snmpProfileCommand(const CliArgs& a, std::string& error, FILE* out);
