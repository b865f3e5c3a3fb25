#include "files/xml_import_data.h"

#include <cstring>
#include <new>
#include <utility>

#include "common/address.h"
#include "files/xml_values.h"

namespace {

const char* attributeOr(const XmlNode& node, const char* name, const char* fallback) {
  const char* value = xmlAttribute(node, name);
  return value ? value : fallback;
}

// The option texts of an Options field.
bool addXmlOptionsField(DataDef& def, const XmlNode& data, const char* label) {
  char options[kDataMaxOptions][kDataOptionSize] = {};
  int32_t count = 0;
  for (const XmlNode& option : data.children) {
    if (option.name != "option") continue;
    const char* text = xmlAttribute(option, "text");
    if (!text || std::strlen(text) >= kDataOptionSize || count == kDataMaxOptions) return false;
    std::strcpy(options[count++], text);
  }
  return addOptionsField(def, label, options, count);
}

// One "data" child of a template appended to def with its id.
bool addXmlField(DataDef& def, const XmlNode& data) {
  int32_t id = 0, type = 0;
  const char* label = xmlAttribute(data, "label");
  if (!xmlInteger(data, "id", id) || !xmlInteger(data, "type", type) || !label || id < 1 ||
      findFieldById(def, id) >= 0)
    return false;
  const char* value = attributeOr(data, "value", "");
  bool added = false;
  switch (type) {
    case kDataInteger:
      added = addIntegerField(def, label, value, attributeOr(data, "low", "-1000000"),
                              attributeOr(data, "high", "1000000"));
      break;
    case kDataText: {
      const XmlNode* multiline = xmlChild(data, "multiline");
      const char* lines = multiline ? xmlAttribute(*multiline, "numlines") : "1";
      added = lines && addTextField(def, label, value, multiline != nullptr, lines);
      break;
    }
    case kDataIPv4:
      added = addIPv4Field(def, label, value);
      break;
    case kDataIPv6:
      added = addIPv6Field(def, label, value);
      break;
    case kDataOptions:
      added = addXmlOptionsField(def, data, label);
      break;
    default:
      return false;
  }
  if (!added) return false;
  // The new field took a free id, which may be the one wanted; it must not block it.
  def.fields.back().id = 0;
  return setFieldId(def, def.count() - 1, id);
}

uint16_t defaultPort(uint8_t protocol) {
  switch (protocol) {
    case kRaSSH: return 22;
    case kRaTelnet: return 23;
    case kRaHTTP: return 80;
    case kRaHTTPS: return 443;
    case kRaRDP: return 3389;
    default: return 0;
  }
}

bool addXmlRemoteAccess(RemoteAccessList& list, const XmlNode& ra) {
  int32_t type = 0, source = 0;
  const char* label = xmlAttribute(ra, "label");
  if (!label || !xmlInteger(ra, "type", type) || type < 0 || type >= kRaProtocolCount ||
      !xmlInteger(ra, "addrtype", source) || source < 0 || source >= kRaSourceCount)
    return false;
  const uint8_t protocol = static_cast<uint8_t>(type);
  const char* path = xmlAttribute(ra, "text");
  if (protocol == kRaCustom && !path) return false;
  int32_t dataId = 0;
  xmlInteger(ra, "dataid", dataId);  // stays 0 unless it reads
  uint16_t port = defaultPort(protocol);
  int32_t given = 0;
  if (protocol != kRaPing && protocol != kRaCustom && xmlInteger(ra, "port", given) &&
      given >= 0 && given <= 0xFFFF)
    port = static_cast<uint16_t>(given);
  return addRemoteAccess(list, label, protocol, static_cast<uint8_t>(source), dataId,
                         attributeOr(ra, "ifname", "loopback"), attributeOr(ra, "custom", ""),
                         port, path ? path : "");
}

}  // namespace

bool copyXmlDataTemplate(const XmlNode& datadef, DataDef& target) {
  DataDef def;
  try {
    for (const XmlNode& data : datadef.children)
      if (data.name == "data" && !addXmlField(def, data)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  target.fields.swap(def.fields);
  return true;
}

bool setXmlFieldValues(const XmlNode& data, DataDef& def, int32_t& failedField) {
  failedField = 0;
  for (const XmlNode& field : data.children) {
    if (field.name != "field") continue;
    int32_t id = 0;
    const int32_t pos = xmlInteger(field, "id", id) ? findFieldById(def, id) : -1;
    const char* value = xmlAttribute(field, "value");
    bool ok = false;
    switch (fieldKind(def, pos)) {
      case kDataInteger: ok = setIntegerValue(def, pos, value); break;
      case kDataText: ok = setTextValue(def, pos, value); break;
      case kDataIPv4: ok = setIPv4Value(def, pos, value); break;
      case kDataIPv6: ok = setIPv6Value(def, pos, value); break;
      case kDataOptions: {
        int32_t index = 0;
        ok = parseDecimal(value, index) && setOptionsValue(def, pos, index);
        break;
      }
      default: break;
    }
    if (!ok) return false;
    ++failedField;
  }
  return true;
}

bool copyXmlRemoteTemplate(const XmlNode& radef, RemoteAccessList& list) {
  RemoteAccessList made;
  for (const XmlNode& ra : radef.children)
    if (ra.name == "remoteaccess" && !addXmlRemoteAccess(made, ra)) return false;
  list.defs.swap(made.defs);
  return true;
}

L3Device* readXmlL3Device(const XmlNode& l3dev) {
  const char* name = xmlAttribute(l3dev, "name");
  const char* community = xmlAttribute(l3dev, "community");
  const char* ipv4 = xmlAttribute(l3dev, "mgmtIPv4");
  if (!name || !community || !ipv4) return nullptr;
  uint8_t addr4[4] = {};
  uint16_t addr6[8] = {};
  int32_t mask = 0;
  uint8_t family = 1;
  if (!parseIPv4(ipv4, addr4, mask)) {
    if (!parseIPv6(xmlAttribute(l3dev, "mgmtIPv6"), addr6)) return nullptr;
    family = 0;
  }
  L3Device* dev = newL3Device();
  if (!dev) return nullptr;
  try {
    setL3DeviceName(*dev, name);
    setL3DeviceCommunity(*dev, community);
  } catch (const std::bad_alloc&) {
    destroyL3Device(dev);
    return nullptr;
  }
  dev->mgmtFamily = family;
  if (family == 1)
    std::memcpy(dev->mgmtIPv4, addr4, sizeof addr4);
  else
    std::memcpy(dev->mgmtIPv6, addr6, sizeof addr6);
  return dev;
}

bool addXmlInterfaceAddresses(const XmlNode& l3int, L3Interface& iface) {
  for (const XmlNode& child : l3int.children) {
    if (child.name == "ipv4") {
      uint8_t addr[4];
      int32_t mask = 0;
      if (!parseIPv4(xmlAttribute(child, "value"), addr, mask) ||
          addL3InterfaceIPv4(iface, addr, mask) < 0)
        return false;
    } else if (child.name == "ipv6") {
      uint16_t groups[8];
      int32_t mask = 0;
      if (!parseIPv6(xmlAttribute(child, "value"), groups) || !xmlInteger(child, "mask", mask) ||
          mask < 0 || mask > 127 || addL3InterfaceIPv6(iface, groups, mask) < 0)
        return false;
    }
  }
  return true;
}

L3Interface* importXmlInterface(const XmlNode& l3int, L3Device* device, L3Network* network) {
  const char* name = xmlAttribute(l3int, "name");
  if (!name || !device || !network) return nullptr;
  int32_t pos = findL3InterfaceByName(*device, name);
  if (pos < 0) pos = addL3Interface(*device, name, -1);
  if (pos < 0) return nullptr;
  L3Interface* iface = device->interfaces[static_cast<size_t>(pos)];
  if (iface->carrierId != 0 || !attachL3InterfaceToNetwork(*iface, network) ||
      !addXmlInterfaceAddresses(l3int, *iface))
    return nullptr;
  return iface;
}
