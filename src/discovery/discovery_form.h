#pragma once
// The "AutoDiscovery" form's fields read and checked before a run starts.
#include <cstdint>
#include <string>
#include <vector>

// The form's "Discovery Mode" options in their order: 0 "Using ARP tables", 1 "PINGing
// Networks".
enum : int32_t { kFormModeArp = 0, kFormModePing = 1 };

struct DiscoveryRequest {
  uint8_t address[4] = {};
  std::vector<std::string> communities;
  int32_t mode = 0;  // the job mode: 3 ARP tables, 2 ping
};

// Reads the initial device (IPv4, a mask may be given and is ignored; null when the field is
// not valid), the communities (one per line, split at CR and LF, empty lines dropped, nothing
// trimmed) and the chosen option. Returns null when the request is complete, otherwise the
// message to show: "There is an error in the init device field", "There is an error in
// communities field" or "Internal ERROR creating comm struct".
const char* readDiscoveryForm(const char* deviceText, const char* communitiesText,
                              int32_t option, DiscoveryRequest& out);

// Reads the "LLDP hops" field: a whole number from 0 to kL2MaxHops (blanks around it allowed).
// Returns null with the number in hops, otherwise the message to show, "There is an error in
// the LLDP hops field" (hops untouched).
const char* readLldpHopsField(const char* text, int32_t& hops);
