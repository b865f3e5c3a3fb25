// "discover": autodiscovery from the command line. The run is the window's own (the same job,
// the same status texts, every one printed in the order set), every device and network it found is drawn
// as "CREATE" draws them, and the diagram is saved as "Save As..." saves it.
//
// Communities are secrets: they come from --community, a file or the environment, and are
// never printed. SNMPv3 profiles are named with --v3-profile; their passphrases stay in the
// user's profiles file.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/cli/cli_engine.h"
#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_work.h"
#include "common/byte_io.h"
#include "common/fixed_text.h"
#include "discovery/discovery_draw.h"
#include "discovery/discovery_form.h"
#include "discovery/snmp_profiles.h"
#include "discovery/snmpv3_client.h"
#include "files/diagram_open.h"

namespace {

constexpr size_t kCommunityFileMax = size_t(1) << 20;
// The longest wait for the next status text: how soon Ctrl+C is seen while nothing happens.
constexpr int kInterruptCheckMs = 50;

// Adds the pieces of text between separators (CR and LF, and the extra one when given) that
// are not empty and not had yet; nothing is trimmed, as in the window's form.
void addCommunities(const std::string& text, char extra, std::vector<std::string>& out) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' &&
           (extra == 0 || text[end] != extra))
      ++end;
    if (end > start) {
      std::string c = text.substr(start, end - start);
      bool had = false;
      for (const std::string& o : out) had = had || o == c;
      if (!had) out.push_back(std::move(c));
    }
    start = end + 1;
  }
}

// Why a community file could not be read: the system's word for it ("No such file or
// directory", "Permission denied"), given the errno the read left.
std::string unreadableReason(const std::string& path, int error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (uint64_t(st.st_size) > kCommunityFileMax) return "larger than 1 MiB";
  return std::strerror(error ? error : EIO);
}

// Every community given: the options in their order, then the file, then the environment.
// False with the reason in error when the file cannot be read.
bool gatherCommunities(const CliArgs& a, std::vector<std::string>& out, std::string& error) {
  for (const std::string& c : a.all("community")) addCommunities(c, 0, out);
  for (const std::string& path : a.all("community-file")) {
    std::vector<uint8_t> bytes;
    errno = 0;
    if (!readWholeFile(path, bytes, kCommunityFileMax)) {
      error = "cannot read the community file " + path + ": " + unreadableReason(path, errno);
      return false;
    }
    addCommunities(std::string(bytes.begin(), bytes.end()), 0, out);
  }
  if (const char* env = std::getenv(kCommunitiesVariable)) addCommunities(env, ',', out);
  return true;
}

}  // namespace

// Prints each status text once, in order, as the job sets them. The text a failed run ends
// with is its error, which the command prints once, as its message: so a text is held back
// until the next one comes or the run is seen ending well.
bool followDiscovery(DiscoveryJob& job, FILE* progress) {
  std::string shown = "Initializing Discovery";
  std::fprintf(progress, "%s\n", shown.c_str());
  bool pending = false;  // shown is not printed yet
  bool cancelled = false;
  std::vector<std::string> texts;
  for (;;) {
    if (!cancelled && interruptSignal()) {
      discoveryCancel(job);
      cancelled = true;
      if (pending) std::fprintf(progress, "%s\n", shown.c_str());
      pending = false;
      std::fprintf(progress, "AutoDiscovery Cancelled\n");
    }
    texts.clear();
    const bool running = discoveryTakeStatusTexts(job, texts, kInterruptCheckMs);
    // A step that sets the text it already has (a scan names the device the start named) adds
    // no line.
    for (const std::string& t : texts) {
      if (cancelled || t == shown) continue;
      if (pending) std::fprintf(progress, "%s\n", shown.c_str());
      shown = t;
      pending = true;
    }
    if (!running && discoveryEnded(job)) {
      if (pending && job.success.load()) std::fprintf(progress, "%s\n", shown.c_str());
      return !cancelled;
    }
  }
}

int discoverCommand(const CliArgs& a, std::string& error, FILE* progress) {
  if (!a.has("initial")) {
    error = "missing option '--initial'";
    return 2;
  }
  const std::string mode = a.option("mode");
  if (mode != "arp" && mode != "ping") {
    error = a.has("mode") ? "bad mode '" + mode + "' (arp or ping)" : "missing option '--mode'";
    return 2;
  }
  // The profiles first: a device that speaks SNMPv3 is never sent a community in clear.
  std::vector<std::string> communities;
  for (const std::string& name : a.all("v3-profile")) {
    const std::string credential = kSnmpV3CredentialPrefix + name;
    bool had = false;
    for (const std::string& o : communities) had = had || o == credential;
    if (!had) communities.push_back(credential);
  }
  const size_t profileCount = communities.size();
  if (!gatherCommunities(a, communities, error)) return 1;
  if (communities.empty()) {
    error = std::string("no community or profile given (--community, --community-file, ") +
            kCommunitiesVariable + " or --v3-profile)";
    return 2;
  }
  std::unique_ptr<SnmpProfiles> profiles;
  if (profileCount > 0) {
    profiles.reset(new (std::nothrow) SnmpProfiles());
    if (!profiles) {
      error = "no memory";
      return 1;
    }
    if (!readSnmpProfiles(snmpProfilesPath(), *profiles, error)) return 1;
    for (size_t i = 0; i < profileCount; ++i) {
      const char* name = snmpV3ProfileOf(communities[i].c_str());
      if (findSnmpProfile(*profiles, name) < 0) {
        error = std::string("no SNMPv3 profile named '") + name +
                "' (see 'quorvandel snmp-profile list')";
        wipeSnmpProfiles(*profiles);
        return 1;
      }
    }
  }
  std::string text;
  for (const std::string& c : communities) text += c + "\n";
  DiscoveryRequest request;
  const std::string initial = a.option("initial");
  if (readDiscoveryForm(initial.c_str(), text.c_str(),
                        mode == "ping" ? kFormModePing : kFormModeArp, request)) {
    error = "bad address '" + initial + "' (an IPv4 address)";
    return 2;
  }

  int32_t hops = kL2DefaultHops;
  if (a.has("lldp-hops") && a.has("no-lldp")) {
    error = "--lldp-hops and --no-lldp exclude each other";
    return 2;
  }
  if (a.has("lldp-hops") && readLldpHopsField(a.option("lldp-hops").c_str(), hops)) {
    error = "bad hop count '" + a.option("lldp-hops") + "' (0 to 8)";
    return 2;
  }

  HeadlessEngine e;
  if (!startHeadless(e, false, 1024, 700, error)) return 1;
  std::unique_ptr<DiscoveryJob> job(new (std::nothrow) DiscoveryJob());
  if (!job) {
    error = "Internal ERROR starting discovery";
    return 1;
  }
  job->keepStatusTexts = true;  // every text is printed, however short its step
  job->readLayer2 = a.has("no-lldp") ? 0 : 1;
  job->layer2Hops = hops;
  DiscoveryStart started;
  {
    const InterruptsBlocked blocked;  // the worker leaves the signals to this thread
    started = discoveryStart(*job, request.mode, request.address, request.communities,
                             profiles.get());
  }
  usmWipe(&text[0], text.size());
  if (profiles) wipeSnmpProfiles(*profiles);
  if (started != DiscoveryStart::Started) {
    error = started == DiscoveryStart::Communities ? "Internal ERROR creating comm struct2"
                                                   : "Internal ERROR starting discovery";
    return 1;
  }
  if (!followDiscovery(*job, progress)) {
    error = "interrupted";
    return 1;
  }
  if (!job->success.load()) {
    char last[kDiscoveryStatusSize];
    discoveryPoll(*job, last, sizeof last);
    error = last[0] ? last : "Error processing discovery data";
    return 1;
  }
  // Every device and every network found is drawn, with the layer-2 links, as "CREATE" with
  // all "DRAW" boxes set.
  DiscoveredData data;
  try {
    data.drawDevice.assign(job->devices.size(), 1);
    data.drawNetwork.assign(job->networks.size(), 1);
  } catch (const std::bad_alloc&) {
    error = "Error processing discovery data";
    return 1;
  }
  const SceneLink link = sceneLinkOf(e.scene);
  if (!drawDiscovery(*e.diagram, &link, *job, data, 0.0f)) {
    error = "Error processing discovery data";
    return 1;
  }
  job.reset();  // the records not drawn go
  if (interruptSignal()) {
    error = "interrupted";
    return 1;
  }
  errno = 0;
  if (!saveDiagramFile(e.rc, *e.diagram, a.positional[0])) {
    error = savedFailure(a.positional[0]);
    return 1;
  }
  return 0;
}
