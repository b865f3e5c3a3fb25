#pragma once
// Remote-access definitions: the named buttons of an element that open a terminal session, a
// web page, a remote desktop, a continuous ping or a free command on the device the element
// stands for. The record has fixed widths because it is stored as it is (1036 bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

struct Element;

enum RemoteProtocol : uint8_t {
  kRaSSH = 0,
  kRaTelnet = 1,
  kRaHTTP = 2,
  kRaHTTPS = 3,
  kRaPing = 4,
  kRaRDP = 5,
  kRaCustom = 6,
};
constexpr uint8_t kRaProtocolCount = 7;

enum RemoteAddressSource : uint8_t {
  kRaFromElementName = 0,
  kRaFromDataField = 1,
  kRaFromInterfaceIPv4 = 2,
  kRaFromInterfaceIPv6 = 3,
  kRaFromIPv4 = 4,
  kRaFromIPv6 = 5,
  kRaFromHostName = 6,
};
constexpr uint8_t kRaSourceCount = 7;

constexpr size_t kRaTextSize = 256;
constexpr size_t kRaPathSize = 258;
constexpr size_t kRaMaxText = 254;  // every text is cut to this when a definition is created

struct RemoteAccessDef {
  char name[kRaTextSize] = {};
  uint8_t protocol = kRaSSH;
  uint8_t addressSource = kRaFromElementName;
  int32_t dataFieldId = -1;            // source 1; -1 when no field is named
  char interfaceName[kRaTextSize] = {};  // sources 2 and 3
  char addressText[kRaTextSize] = {};  // sources 4, 5, 6; the whole command for CUSTOM
  uint16_t port = 0;                   // 0 for PING and CUSTOM
  char path[kRaPathSize] = {};         // appended to HTTP and HTTPS addresses
};

struct RemoteAccessList {
  std::vector<RemoteAccessDef> defs;  // display order
  Element* element = nullptr;         // the owner, for its data fields and interfaces
  int32_t count() const { return static_cast<int32_t>(defs.size()); }
};

// Appends one definition; absent texts become empty, every text is cut to 254 characters.
// Fails only when name is null or memory runs out.
bool addRemoteAccess(RemoteAccessList& list, const char* name, uint8_t protocol,
                     uint8_t addressSource, int32_t dataFieldId, const char* interfaceName,
                     const char* addressText, uint16_t port, const char* path);
bool removeRemoteAccess(RemoteAccessList& list, int32_t pos);
bool moveRemoteAccessUp(RemoteAccessList& list, int32_t pos);    // first: no change, success
bool moveRemoteAccessDown(RemoteAccessList& list, int32_t pos);  // last: no change, success
// Empties dst, then copies every definition of src in order (dst keeps its owner).
bool copyRemoteAccessList(RemoteAccessList& dst, const RemoteAccessList& src);
