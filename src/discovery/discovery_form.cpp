#include "discovery/discovery_form.h"

#include <new>

#include "common/address.h"
#include "discovery/discovery_job.h"
#include "discovery/layer2.h"

const char* readDiscoveryForm(const char* deviceText, const char* communitiesText,
                              int32_t option, DiscoveryRequest& out) {
  uint8_t address[4];
  int32_t mask = 32;
  if (!deviceText || !parseIPv4(deviceText, address, mask))
    return "There is an error in the init device field";
  std::vector<std::string> communities;
  try {
    const char* p = communitiesText ? communitiesText : "";
    while (*p) {
      const char* end = p;
      while (*end && *end != '\r' && *end != '\n') ++end;
      if (end > p) communities.emplace_back(p, end);
      p = *end ? end + 1 : end;
    }
  } catch (const std::bad_alloc&) {
    return "Internal ERROR creating comm struct";
  }
  if (communities.empty()) return "There is an error in communities field";
  for (int k = 0; k < 4; ++k) out.address[k] = address[k];
  out.communities.swap(communities);
  out.mode = option == kFormModePing ? kDiscoveryPing : kDiscoveryArp;
  return nullptr;
}

const char* readLldpHopsField(const char* text, int32_t& hops) {
  constexpr const char* kError = "There is an error in the LLDP hops field";
  if (!text) return kError;
  while (*text == ' ') ++text;
  int32_t value = 0;
  int digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
    value = value * 10 + (*text - '0');
    if (value > kL2MaxHops) return kError;
  }
  while (*text == ' ') ++text;
  if (digits == 0 || *text) return kError;
  hops = value;
  return nullptr;
}
