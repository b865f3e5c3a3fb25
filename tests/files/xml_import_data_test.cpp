// The records an XML import reads into element and connector data: data definitions, field
// values, remote-access lists and layer-3 records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/xml_import_data.h"

namespace {

// The first top-level element of a text the reader takes.
XmlNode node(const std::string& text) {
  // The parser hands back a root whose children are the text's top-level elements, so the first
  // child is copied out before this local root goes. A text without elements gives an empty node.
  // The checks here are EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  XmlNode root;
  int32_t lines = 0;
  EXPECT_TRUE(parseXml(reinterpret_cast<const uint8_t*>(text.data()), text.size(), root, lines))
      << text;
  return root.children.empty() ? XmlNode() : root.children[0];
}

// Looks the field up by its id and not by its position, since the sample's ids are deliberately
// unlike its indexes: id 5 is at index 0 and id 9 at index 5.
std::string valueOf(const DataDef& def, int32_t id) {
  std::string out;
  EXPECT_TRUE(fieldValueText(def, findFieldById(def, id), out)) << id;
  return out;
}

// Both the template test and the field value test build on these seven fields, so a changed id,
// range or option list changes what both expect. The x between the two options is there to be
// passed over.
DataDef sampleTemplate() {
  DataDef def;
  EXPECT_TRUE(copyXmlDataTemplate(node(R"(<datadef>
      <data id="5" type="1" label="Ports" value="24" low="0" high="48" />
      <data id="1" type="2" label="Notes" value="a &amp; b"><multiline numlines="3"/></data>
      <data id="2" type="2" label="Name" />
      <data id="3" type="3" label="MGMT IPv4" value="10.0.0.1" />
      <data id="4" type="4" label="MGMT IPv6" value="2001:db8::1" />
      <data id="9" type="5" label="Support"><option text="gold"/><x/><option text="silver"/></data>
      <data id="6" type="1" label="Default range" />
    </datadef>)"), def));
  return def;
}

}  // namespace

TEST(XmlImportData, DataTemplateGivesEveryKindWithItsId) {
  const DataDef def = sampleTemplate();
  // Stops the test on a wrong count, because the checks below index the fields up to 6.
  ASSERT_EQ(def.count(), 7);
  // The fields keep the order of the file and are not sorted by id.
  const int32_t ids[] = {5, 1, 2, 3, 4, 9, 6};
  const int32_t kinds[] = {kDataInteger, kDataText, kDataText, kDataIPv4,
                           kDataIPv6,    kDataOptions, kDataInteger};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(def.fields[i].id, ids[i]) << i;
    EXPECT_EQ(def.fields[i].kind, kinds[i]) << i;
  }
  EXPECT_STREQ(fieldLabel(def, 0), "Ports");
  EXPECT_EQ(def.fields[0].integer.low, 0);
  EXPECT_EQ(def.fields[0].integer.high, 48);
  EXPECT_EQ(valueOf(def, 5), "24");
  // The entity comes back as it was written, not as a bare ampersand.
  EXPECT_EQ(valueOf(def, 1), "a &amp; b");
  EXPECT_EQ(def.fields[1].text.multiline, 1);
  EXPECT_EQ(def.fields[1].text.lines, 3);
  EXPECT_EQ(valueOf(def, 2), "");
  EXPECT_EQ(def.fields[2].text.multiline, 0);
  // Without a multiline child a text field is a single line, while the Notes field above takes its
  // 3 from numlines.
  EXPECT_EQ(def.fields[2].text.lines, 1);
  // An IPv4 value without a mask is given /32.
  EXPECT_EQ(valueOf(def, 3), "10.0.0.1/32");
  // IPv6 text comes back in upper case with all eight groups written out: the "::" becomes zeros
  // and 0001 would be 1.
  EXPECT_EQ(valueOf(def, 4), "2001:DB8:0:0:0:0:0:1");
  EXPECT_EQ(def.fields[5].options.count, 2);
  EXPECT_STREQ(def.fields[5].options.options[1], "silver");
  // Without low and high attributes the range falls back to a million either side of zero.
  EXPECT_EQ(def.fields[6].integer.low, -1000000);
  EXPECT_EQ(def.fields[6].integer.high, 1000000);
}

TEST(XmlImportData, DataTemplateRefusals) {
  // These two lengths sit on either side of the limit for an option's text: 32 characters are
  // refused in the list below, and 31 are accepted at the end of the test.
  const std::string long32(32, 'o'), long31(31, 'o');
  const std::string nine = "<option text=\"o\"/>";
  std::string nineOptions;
  for (int i = 0; i < 9; ++i) nineOptions += nine;
  const std::string refused[] = {
      R"(<data id="1" type="1" />)",                    // no label
      R"(<data type="1" label="a" />)",                 // no id
      R"(<data id="x" type="1" label="a" />)",
      R"(<data id="1" label="a" />)",                   // no type
      R"(<data id="0" type="1" label="a" />)",          // ids start at 1
      R"(<data id="1" type="6" label="a" />)",
      R"(<data id="1" type="0" label="a" />)",
      R"(<data id="1" type="1" label="a" value="x" />)",
      R"(<data id="1" type="1" label="a" high="99999999999" />)",
      R"(<data id="1" type="2" label="a"><multiline/></data>)",
      R"(<data id="1" type="2" label="a"><multiline numlines="two"/></data>)",
      R"(<data id="1" type="3" label="a" />)",          // an address needs a value
      R"(<data id="1" type="3" label="a" value="10.0.0.256" />)",
      R"(<data id="1" type="4" label="a" value="1::2::3" />)",
      R"(<data id="1" type="5" label="a" />)",          // no options
      "<data id=\"1\" type=\"5\" label=\"a\"><option text=\"" + long32 + "\"/></data>",
      R"(<data id="1" type="5" label="a"><option/></data>)",
      "<data id=\"1\" type=\"5\" label=\"a\">" + nineOptions + "</data>",
      R"(<data id="1" type="1" label="a" /><data id="1" type="2" label="b" />)",
  };
  // A fresh target with one field of its own takes each case. The last case is the strict one: its
  // first data is good and only the second, repeating id 1, fails, so a copy that wrote fields to
  // the target as it read them would not leave it unchanged.
  for (const std::string& data : refused) {
    DataDef def;
    ASSERT_TRUE(addTextField(def, "kept", "x", false, "1"));
    EXPECT_FALSE(copyXmlDataTemplate(node("<datadef>" + data + "</datadef>"), def)) << data;
    ASSERT_EQ(def.count(), 1) << data;  // the target is left as it was
    EXPECT_STREQ(fieldLabel(def, 0), "kept");
  }
  DataDef def;
  EXPECT_TRUE(copyXmlDataTemplate(
      node("<datadef><data id=\"1\" type=\"5\" label=\"a\"><option text=\"" + long31 +
           "\"/></data></datadef>"),
      def));
  // The target still holds the option field from the call before, so a count of 0 shows that a
  // copy replaces the old fields instead of adding to them, and that an empty template is valid.
  EXPECT_TRUE(copyXmlDataTemplate(node("<datadef/>"), def));
  EXPECT_EQ(def.count(), 0);
}

TEST(XmlImportData, FieldValuesByIdAndKind) {
  DataDef def = sampleTemplate();
  int32_t failed = -1;
  // Fields are matched by id, in whatever order they come. The element named other is ignored,
  // although no field has id 77, whereas a field element with an unknown id is refused below.
  ASSERT_TRUE(setXmlFieldValues(node(R"(<data>
      <field id="5" value="-0" /><field id="2" value="rack 4" /><other id="77"/>
      <field id="3" value="192.168.1.9/20" /><field id="4" value="::5" />
      <field id="9" value="1" /><field id="1" />
    </data>)"), def, failed));
  // The value is stored as a number and written out again, so the sign of "-0" is lost.
  EXPECT_EQ(valueOf(def, 5), "0");
  EXPECT_EQ(valueOf(def, 2), "rack 4");
  EXPECT_EQ(valueOf(def, 3), "192.168.1.9/20");
  EXPECT_EQ(valueOf(def, 4), "0:0:0:0:0:0:0:5");
  // An options field is set by a zero-based index: 1 picks the second of gold and silver. That is
  // why 2 is out of range below, and why the option's own text is refused.
  EXPECT_EQ(valueOf(def, 9), "silver");
  EXPECT_EQ(valueOf(def, 1), "");  // a text field without value is emptied

  struct Case {
    const char* field;
  } refused[] = {
      {R"(<field id="8" value="1" />)"},   // no such field
      {R"(<field value="1" />)"},
      {R"(<field id="5" value="49" />)"},  // outside low..high
      {R"(<field id="5" />)"},
      {R"(<field id="3" value="1.2.3" />)"},
      {R"(<field id="4" value="g::1" />)"},
      {R"(<field id="9" value="2" />)"},   // two options only
      {R"(<field id="9" value="gold" />)"},
  };
  for (const Case& c : refused) {
    DataDef d = sampleTemplate();
    // The good field comes first and has index 0, the x does not count, and the bad field
    // therefore has index 1; counting all children would give 2.
    EXPECT_FALSE(setXmlFieldValues(
        node(std::string("<data><field id=\"2\" value=\"ok\"/><x/>") + c.field + "</data>"), d,
        failed))
        << c.field;
    EXPECT_EQ(failed, 1) << c.field;  // counted among the field children only
  }
}

TEST(XmlImportData, RemoteAccessTemplate) {
  RemoteAccessList list;
  // This entry must be gone after the copy: the count of 7 below covers just the rows of the
  // template.
  ASSERT_TRUE(addRemoteAccess(list, "old", kRaSSH, 0, -1, "", "", 22, ""));
  ASSERT_TRUE(copyXmlRemoteTemplate(node(R"(<radef>
      <remoteaccess label="ssh" type="0" addrtype="1" dataid="3" />
      <remoteaccess label="telnet" type="1" addrtype="2" ifname="eth0" port="2323" />
      <remoteaccess label="web" type="2" addrtype="4" custom="10.0.0.1" text="/admin" port="x" />
      <remoteaccess label="tls" type="3" addrtype="6" port="70000" dataid="y" />
      <remoteaccess label="ping" type="4" addrtype="0" port="7" />
      <remoteaccess label="rdp" type="5" addrtype="5" port="0" />
      <remoteaccess label="mine" type="6" addrtype="0" custom="xterm -e top" text="" port="9" />
    </radef>)"), list));
  // What each row should become, defaults included. A missing interface name reads as "loopback",
  // and an unreadable dataid as 0. A port that is missing, not a number or above 65535 gives way
  // to the protocol's own: 22 for ssh, 80 for web with "x", 443 for tls with 70000. An explicit 0
  // stays 0, as for rdp, while ping and custom end with 0 whatever the file says. For custom, the
  // command line lands in the address text.
  struct Want {
    const char* name;
    uint8_t protocol, source;
    int32_t dataId;
    const char* ifname;
    const char* address;
    uint16_t port;
    const char* path;
  } want[] = {
      {"ssh", kRaSSH, 1, 3, "loopback", "", 22, ""},
      {"telnet", kRaTelnet, 2, 0, "eth0", "", 2323, ""},
      {"web", kRaHTTP, 4, 0, "loopback", "10.0.0.1", 80, "/admin"},
      {"tls", kRaHTTPS, 6, 0, "loopback", "", 443, ""},
      {"ping", kRaPing, 0, 0, "loopback", "", 0, ""},
      {"rdp", kRaRDP, 5, 0, "loopback", "", 0, ""},
      {"mine", kRaCustom, 0, 0, "loopback", "xterm -e top", 0, ""},
  };
  ASSERT_EQ(list.count(), 7);
  for (int i = 0; i < 7; ++i) {
    const RemoteAccessDef& d = list.defs[i];
    EXPECT_STREQ(d.name, want[i].name);
    EXPECT_EQ(d.protocol, want[i].protocol) << i;
    EXPECT_EQ(d.addressSource, want[i].source) << i;
    EXPECT_EQ(d.dataFieldId, want[i].dataId) << i;
    EXPECT_STREQ(d.interfaceName, want[i].ifname) << i;
    EXPECT_STREQ(d.addressText, want[i].address) << i;
    EXPECT_EQ(d.port, want[i].port) << i;
    EXPECT_STREQ(d.path, want[i].path) << i;
  }

  // Label, type and addrtype are required, and type must lie in 0..6. The last row is a custom
  // entry without the text and port that the accepted "mine" entry carries; there an empty text
  // was enough.
  const char* refused[] = {
      R"(<remoteaccess type="0" addrtype="0" />)",
      R"(<remoteaccess label="a" addrtype="0" />)",
      R"(<remoteaccess label="a" type="7" addrtype="0" />)",
      R"(<remoteaccess label="a" type="-1" addrtype="0" />)",
      R"(<remoteaccess label="a" type="0" />)",
      R"(<remoteaccess label="a" type="0" addrtype="7" />)",  // unreadable once saved
      R"(<remoteaccess label="a" type="6" addrtype="0" custom="ls" />)",
  };
  for (const char* ra : refused) {
    RemoteAccessList l;
    ASSERT_TRUE(addRemoteAccess(l, "kept", kRaSSH, 0, -1, "", "", 22, ""));
    EXPECT_FALSE(copyXmlRemoteTemplate(node(std::string("<radef>") + ra + "</radef>"), l)) << ra;
    ASSERT_EQ(l.count(), 1) << ra;
    EXPECT_STREQ(l.defs[0].name, "kept");
  }
}

TEST(XmlImportData, LayerThreeDevice) {
  // The reader returns a record that the caller owns and must destroy, or null on refusal. The /8
  // is accepted after the address, and the address bytes keep their host part.
  L3Device* v4 = readXmlL3Device(
      node(R"(<l3dev name="core" community="public" mgmtIPv4="10.1.2.3/8" />)"));
  ASSERT_NE(v4, nullptr);
  EXPECT_EQ(v4->name, "core");
  EXPECT_EQ(v4->community, "public");
  EXPECT_EQ(v4->mgmtFamily, 1);
  const uint8_t want4[4] = {10, 1, 2, 3};
  EXPECT_EQ(0, std::memcmp(v4->mgmtIPv4, want4, 4));
  destroyL3Device(v4);

  // An empty community is accepted as long as the attribute is there. The empty mgmtIPv4 makes the
  // reader turn to mgmtIPv6, which sets the family to 0 instead of 1.
  L3Device* v6 = readXmlL3Device(
      node(R"(<l3dev name="edge" community="" mgmtIPv4="" mgmtIPv6="fe80::1" />)"));
  ASSERT_NE(v6, nullptr);
  EXPECT_EQ(v6->mgmtFamily, 0);
  // The address is held as eight 16-bit groups, first group first, so fe80::1 has FE80 at index 0
  // and 1 at index 7.
  EXPECT_EQ(v6->mgmtIPv6[0], 0xFE80);
  EXPECT_EQ(v6->mgmtIPv6[7], 1);
  destroyL3Device(v6);

  // The third case has a good IPv6 address and is still refused: mgmtIPv4 has to be present, even
  // if empty, before the IPv6 one counts. In the last case neither address can be read.
  for (const char* refused : {
           R"(<l3dev community="c" mgmtIPv4="10.0.0.1" />)",
           R"(<l3dev name="n" mgmtIPv4="10.0.0.1" />)",
           R"(<l3dev name="n" community="c" mgmtIPv6="::1" />)",
           R"(<l3dev name="n" community="c" mgmtIPv4="x" />)",
           R"(<l3dev name="n" community="c" mgmtIPv4="x" mgmtIPv6="::1::" />)",
       })
    EXPECT_EQ(readXmlL3Device(node(refused)), nullptr) << refused;
}

TEST(XmlImportData, LayerThreeInterface) {
  L3Device* dev = newL3Device();
  L3Network* net = newL3Network();
  ASSERT_TRUE(dev && net);
  const XmlNode l3int = node(R"(<l3int name="ge-0/0/1">
      <ipv4 value="10.0.0.1/24" /><ipv6 value="2001:db8::1" mask="64" />
      <ipv4 value="10.0.0.1/16" /><ipv4 value="10.9.0.1" />
    </l3int>)");
  L3Interface* iface = importXmlInterface(l3int, dev, net);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->name, "ge-0/0/1");
  EXPECT_EQ(iface->network, net);
  ASSERT_EQ(dev->interfaces.size(), 1u);
  ASSERT_EQ(iface->ipv4.size(), 2u);
  EXPECT_EQ(iface->ipv4[0].mask, 16);  // an address given again only takes the new mask
  // The address written without a mask gets 32.
  EXPECT_EQ(iface->ipv4[1].mask, 32);
  ASSERT_EQ(iface->ipv6.size(), 1u);
  EXPECT_EQ(iface->ipv6[0].prefix, 64);
  // The import also records addresses in the network, not just in the interface.
  EXPECT_FALSE(net->ipv4.empty());

  // The device's interface of that name is found again, not made twice.
  EXPECT_EQ(importXmlInterface(node(R"(<l3int name="ge-0/0/1" />)"), dev, net), iface);
  EXPECT_EQ(dev->interfaces.size(), 1u);
  // Once a connector carries it, no second connector may.
  L3Interface* slot = nullptr;
  // The slot stands for the pointer a connector keeps to its interface. It is passed as the
  // variable itself, so the same variable has to be used to let the interface go at the end.
  ASSERT_TRUE(setConnectorL3Interface(slot, 0x02000000, iface));
  EXPECT_EQ(importXmlInterface(node(R"(<l3int name="ge-0/0/1" />)"), dev, net), nullptr);

  // An IPv4 mask may not exceed 32. An IPv6 address needs its prefix in a mask attribute of its
  // own: it is refused without one, with 128 or -1, and when the value carries a /64 itself, even
  // if the mask agrees.
  for (const char* refused : {
           R"(<l3int />)",
           R"(<l3int name="a"><ipv4 value="10.0.0.1/33" /></l3int>)",
           R"(<l3int name="a"><ipv4 /></l3int>)",
           R"(<l3int name="a"><ipv6 value="::1" /></l3int>)",
           R"(<l3int name="a"><ipv6 value="::1" mask="128" /></l3int>)",
           R"(<l3int name="a"><ipv6 value="::1" mask="-1" /></l3int>)",
           R"(<l3int name="a"><ipv6 value="::1/64" mask="64" /></l3int>)",
       })
    EXPECT_EQ(importXmlInterface(node(refused), dev, net), nullptr) << refused;
  // The name alone would do, as the lookup above shows; what is refused here is a missing device,
  // then a missing network.
  EXPECT_EQ(importXmlInterface(node(R"(<l3int name="b" />)"), nullptr, net), nullptr);
  EXPECT_EQ(importXmlInterface(node(R"(<l3int name="b" />)"), dev, nullptr), nullptr);

  // Taken apart from the outside in: the slot points to the interface, the device lists the
  // interface, and the interface points to the network. Letting go in this order means that
  // nothing still in use refers to a freed record.
  setConnectorL3Interface(slot, 0x02000000, nullptr);
  destroyL3Device(dev);
  destroyL3Network(net);
}
