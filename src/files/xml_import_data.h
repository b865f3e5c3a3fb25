#pragma once
// The records of an XML diagram import that live in element and connector data: data
// definitions from their templates, field values, remote-access lists from their templates,
// layer-3 devices and interface addresses. Each reads one part of the tree and reports failure
// by false (or null); where a target may be left changed, it says so.
#include <cstdint>

#include "data/data_def.h"
#include "data/l3.h"
#include "data/remote_access.h"
#include "files/xml_reader.h"

// A "datadef" template into target, which it replaces. Per "data" child in order: "id" (an
// integer >= 1 that no earlier field holds) and "type" (1..5) must read, "label" must be
// present; then by type: Integer from "value", "low", "high" (defaults "", "-1000000",
// "1000000"); Text from "value" and, with a "multiline" child, multi-line with its "numlines"
// (required there; "1" without the child); IPv4 or IPv6 from "value"; Options from the "text"
// of each "option" child (at most 31 characters, 1 to 8 of them).
bool copyXmlDataTemplate(const XmlNode& datadef, DataDef& target);

// The "field" children of an element's or connector's "data" into def: "id" must name a field
// of def; "value" is set the way the field's kind reads it (Options: the option's index as an
// integer). On failure failedField is the position of the failing child among the "field"
// children; def may then hold the values set before it.
bool setXmlFieldValues(const XmlNode& data, DataDef& def, int32_t& failedField);

// A "radef" template into list, whose definitions it replaces (the owner stays). Per
// "remoteaccess" child: "label", "type" (0..6) and "addrtype" (0..6) required; "dataid"
// (default 0) and "port" (default by type: 22, 23, 80, 443, -, 3389) are used when they read as
// integers, a port only within 0..65535; PING and CUSTOM always get port 0 and CUSTOM needs
// "text". "ifname" (default "loopback") is the interface name, "custom" the address text,
// "text" the path.
bool copyXmlRemoteTemplate(const XmlNode& radef, RemoteAccessList& list);

// A new device from an "l3dev" element: "name", "community" and "mgmtIPv4" required; the
// management address is mgmtIPv4 when it reads as an IPv4 address (family 1), else "mgmtIPv6",
// which must then read (family 0). Null when it fails; the caller owns the device.
L3Device* readXmlL3Device(const XmlNode& l3dev);

// The "ipv4" ("value": "a.b.c.d" or "a.b.c.d/m") and "ipv6" ("value", and "mask" 0..127)
// children of an "l3int" added to iface; an address it holds already takes the new mask.
// iface may hold the addresses before the failing child when it fails.
bool addXmlInterfaceAddresses(const XmlNode& l3int, L3Interface& iface);

// The interface named by an "l3int" ("name" required) of the device at one end of a connector
// and the network at the other (both must be given): the device's interface of that name, made
// when it has none, attached to the network, with the addresses above. An interface another
// connector carries already is refused, as two connectors cannot carry one interface. Null on
// failure; the device may then keep an interface made for it.
L3Interface* importXmlInterface(const XmlNode& l3int, L3Device* device, L3Network* network);
