// Whole discovery runs against a network of recorded answers: what each mode finds, which
// networks are swept, the status texts, pruning, the errors that end a run, and that releasing
// a job frees exactly what it still owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/fixed_text.h"
#include "discovery/discovery_job.h"
#include "discovery/discovery_records.h"
#include "discovery/fake_network.h"

namespace {

using fake::Interface;
using Groups = std::array<uint16_t, 8>;

const Groups kLoop6 = {0, 0, 0, 0, 0, 0, 0, 1};
const Groups kGlobal6 = {0x2001, 0xdb8, 1, 0, 0, 0, 0, 1};
const Groups kLink6 = {0xfe80, 0, 0, 0, 0, 0, 0, 1};

// Two routers joining three networks, hosts that answer SNMP, hosts that answer only pings,
// and one host known only from an ARP table.
//   core-1: 10.1.1.1/24 (eth-a), 10.1.2.1/24 (eth-b), a /16, a /31, a link that is down
//   core-2: 10.1.2.2/24 (eth-b), 10.1.3.1/24 (eth-c); answers the second community only
//   host-1: 10.1.1.20/24 over SNMP; 10.1.1.21 and 10.1.3.30 answer pings only;
//   10.1.3.40 is in core-2's ARP table and answers nothing.
struct Lab {
  fake::Network net;
  std::vector<std::string> communities = {"wrong", "lab-ro", "lab-rw"};

  Lab() {
    net.addAgent(fake::device("lab-ro", "core-1",
                              {Interface{1, "lo", true, {{"127.0.0.1", 8}}, {{kLoop6, 128}}},
                               Interface{2, "eth-a", true, {{"10.1.1.1", 24}},
                                         {{kGlobal6, 64}, {kLink6, 64}}},
                               Interface{3, "eth-b", true, {{"10.1.2.1", 24}}, {}},
                               Interface{4, "mgmt", true, {{"172.16.0.1", 16}}, {}},
                               Interface{5, "p2p", true, {{"10.9.9.0", 31}}, {}},
                               Interface{6, "eth-down", false, {{"10.1.5.1", 24}}, {}},
                               Interface{7, "unnumbered", true, {}, {}}},
                              {{2, "10.1.1.20"},
                               {2, "10.1.1.21"},
                               {3, "10.1.2.2"},
                               {2, "10.1.1.99", 4},
                               {2, "192.168.7.7"}}),
                 {"10.1.1.1", "10.1.2.1", "172.16.0.1"});
    net.addAgent(fake::device("lab-rw", "core-2",
                              {Interface{1, "lo", true, {{"127.0.0.1", 8}}, {}},
                               Interface{10, "eth-b", true, {{"10.1.2.2", 24}}, {}},
                               Interface{11, "eth-c", true, {{"10.1.3.1", 24}}, {}}},
                              {{10, "10.1.2.1"}, {11, "10.1.3.30"}, {11, "10.1.3.40"}}),
                 {"10.1.2.2", "10.1.3.1"});
    net.addAgent(fake::device("lab-ro", "host-1",
                              {Interface{1, "lo", true, {{"127.0.0.1", 8}}, {}},
                               Interface{2, "eth0", true, {{"10.1.1.20", 24}}, {}}}),
                 {"10.1.1.20"});
    net.addLive({"10.1.1.1", "10.1.1.20", "10.1.1.21", "10.1.2.1", "10.1.2.2", "10.1.3.1",
                 "10.1.3.30"});
  }
};

// What the lab's devices and first networks are found as (see records::deviceText).
const std::string kCore1 =
    "core-1 | eth-a 10.1.1.1/24 2001:DB8:1:0:0:0:0:1/64 FE80:0:0:0:0:0:0:1/64 @10.1.1.0/24 | "
    "eth-b 10.1.2.1/24 @10.1.2.0/24";
const std::string kCore2 =
    "core-2 | eth-b 10.1.2.2/24 @10.1.2.0/24 | eth-c 10.1.3.1/24 @10.1.3.0/24";
const std::string kHost1 = "host-1 | eth0 10.1.1.20/24 @10.1.1.0/24";
const std::string kPinged21 = "10.1.1.21 | ping 10.1.1.21/24 @10.1.1.0/24";
const std::string kLanA =
    "10.1.1.0/24 2001:DB8:1:0:0:0:0:0/64 FE80:0:0:0:0:0:0:0/64 "
    "[core-1:eth-a host-1:eth0 10.1.1.21:ping]";
const std::string kLanB = "10.1.2.0/24 [core-1:eth-b core-2:eth-b]";

// Starts the job and waits (with a deadline) for its worker to end; returns the final status.
std::string run(DiscoveryJob& job, fake::Network& net, int32_t mode, const char* address,
                const std::vector<std::string>& communities,
                const SnmpProfiles* profiles = nullptr) {
  std::string text;
  EXPECT_TRUE(fake::runToEnd(job, net, mode, address, communities, text, profiles)) << text;
  return text;
}

}  // namespace

TEST(DiscoveryRun, PingingNetworksSweepsEachNetworkOfMask22To30Once) {
  Lab lab;
  DiscoveryJob job;
  EXPECT_EQ(run(job, lab.net, kDiscoveryPing, "10.1.1.1", lab.communities),
            "AutoDiscovery finished.");
  EXPECT_EQ(job.success.load(), 1);
  // The initial device alone, then each /24 once, though several devices report them; the
  // /16, the /31 and the network of the link that is down are never swept.
  EXPECT_EQ(lab.net.swept(),
            (std::vector<std::string>{"10.1.1.1/32", "10.1.1.1/24", "10.1.2.1/24", "10.1.3.1/24"}));
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{
                kCore1,
                kHost1,
                kPinged21,
                kCore2,
                "10.1.3.30 | ping 10.1.3.30/24 @10.1.3.0/24",
            }));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{
                kLanA,
                kLanB,
                "10.1.3.0/24 [core-2:eth-c 10.1.3.30:ping]",
            }));
  EXPECT_EQ(job.devices[0]->community, "lab-ro");
  EXPECT_EQ(job.devices[3]->community, "lab-rw") << "communities are tried in order";
  EXPECT_EQ(job.devices[2]->interfaces[0]->ifIndex, -1);
  EXPECT_EQ(lab.net.statuses(),
            (std::vector<std::string>{
                "Pinging device 10.1.1.1.", "Scanning device 10.1.1.1.",
                "Pinging network 10.1.1.0/24.", "Scanning device 10.1.1.20.",
                "Scanning device 10.1.1.21.", "Pinging network 10.1.2.0/24.",
                "Scanning device 10.1.2.2.", "Pinging network 10.1.3.0/24.",
                "Scanning device 10.1.3.30."}));
}

TEST(DiscoveryRun, UsingArpTablesFollowsDynamicNeighboursWithTheirInterfacesMask) {
  Lab lab;
  DiscoveryJob job;
  EXPECT_EQ(run(job, lab.net, kDiscoveryArp, "10.1.1.1", lab.communities),
            "AutoDiscovery finished.");
  EXPECT_EQ(lab.net.sweeps.load(), 0) << "nothing is pinged";
  // The static entry (10.1.1.99) is not followed. A neighbour outside the network of its
  // interface is visited with mask 32; alone on its network, it loses that interface.
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{
                kCore1,
                kHost1,
                kPinged21,
                "192.168.7.7",
                kCore2,
                "10.1.3.30 | ping 10.1.3.30/24 @10.1.3.0/24",
                "10.1.3.40 | ping 10.1.3.40/24 @10.1.3.0/24",
            }));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{
                kLanA,
                kLanB,
                "10.1.3.0/24 [core-2:eth-c 10.1.3.30:ping 10.1.3.40:ping]",
            }));
  std::vector<std::string> list;
  for (const PingEntry& e : job.pingList.entries)
    list.push_back(std::to_string(e.address[0]) + "." + std::to_string(e.address[1]) + "." +
                   std::to_string(e.address[2]) + "." + std::to_string(e.address[3]) + "/" +
                   std::to_string(e.mask));
  // In the order of the ARP table: by interface index, then address.
  EXPECT_EQ(list, (std::vector<std::string>{"10.1.1.1/32", "10.1.1.20/24", "10.1.1.21/24",
                                            "192.168.7.7/32", "10.1.2.2/24", "10.1.2.1/24",
                                            "10.1.3.30/24", "10.1.3.40/24"}));
}

TEST(DiscoveryRun, AnArpListThatGrowsFarWhileItIsReadStaysSound) {
  // Hundreds of neighbours make the list reallocate many times while the run walks it.
  fake::Network net;
  std::vector<fake::Arp> arp;
  for (int i = 2; i < 402; ++i)
    arp.push_back({1, "10.50." + std::to_string(i / 256) + "." + std::to_string(i % 256)});
  net.addAgent(fake::device("c", "hub", {Interface{1, "eth0", true, {{"10.50.0.1", 22}}, {}}}, arp),
               {"10.50.0.1"});
  DiscoveryJob job;
  EXPECT_EQ(run(job, net, kDiscoveryArp, "10.50.0.1", {"c"}), "AutoDiscovery finished.");
  ASSERT_EQ(job.devices.size(), 401u);
  ASSERT_EQ(job.networks.size(), 1u);
  EXPECT_EQ(job.networks[0]->interfaces.size(), 401u);
  EXPECT_EQ(records::deviceText(*job.devices.back()), "10.50.1.145 | ping 10.50.1.145/22 @10.50.0.0/22");
}

TEST(DiscoveryRun, OneDeviceReadsOnlyThatDeviceAndPrunesNothing) {
  Lab lab;
  DiscoveryJob job;
  EXPECT_EQ(run(job, lab.net, kDiscoveryOneDevice, "10.1.2.2", {"lab-rw"}),
            "AutoDiscovery finished.");
  EXPECT_EQ(lab.net.sweeps.load(), 0);
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{kCore2}));
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{"10.1.2.0/24 [core-2:eth-b]", "10.1.3.0/24 [core-2:eth-c]"}));
  EXPECT_EQ(job.devices[0]->arp.size(), 3u);
  EXPECT_EQ(job.devices[0]->scanned, 1);
}

TEST(DiscoveryRun, LocalNetworksNeverJoinDevices) {
  // Two devices that share only a link-local network and one real one.
  fake::Network net;
  net.addAgent(fake::device("c", "a",
                            {Interface{1, "ll", true, {{"169.254.1.1", 16}}, {}},
                             Interface{2, "lan", true, {{"10.7.0.1", 24}}, {}}},
                            {{2, "10.7.0.2"}, {1, "169.254.1.2"}}),
               {"10.7.0.1"});
  net.addAgent(fake::device("c", "b",
                            {Interface{1, "ll", true, {{"169.254.1.2", 16}}, {}},
                             Interface{2, "lan", true, {{"10.7.0.2", 24}}, {}}}),
               {"10.7.0.2", "169.254.1.2"});
  DiscoveryJob job;
  EXPECT_EQ(run(job, net, kDiscoveryArp, "10.7.0.1", {"c"}), "AutoDiscovery finished.");
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{"a | lan 10.7.0.1/24 @10.7.0.0/24",
                                      "b | lan 10.7.0.2/24 @10.7.0.0/24"}))
      << "each link-local interface got a network of its own, pruned with it";
  EXPECT_EQ(records::networks(job.networks),
            (std::vector<std::string>{"10.7.0.0/24 [a:lan b:lan]"}));
}

TEST(DiscoveryRun, FailuresAreNeverReportedAsSuccess) {
  struct Case {
    const char* what;
    int32_t mode;
    const char* address;
    int pingError;
    const char* status;
  } cases[] = {
      {"initial device silent to pings", kDiscoveryPing, "10.1.9.9", 0,
       "Device 10.1.9.9 does not answer the ping."},
      {"no ICMP socket", kDiscoveryPing, "10.1.1.1", EPERM,
       "Error pinging 10.1.1.1 (network). No ICMP socket: Operation not permitted."},
      {"initial device silent to SNMP", kDiscoveryArp, "10.1.1.21", 0,
       "Device 10.1.1.21 does not answer SNMP."},
      {"initial device answering pings but not SNMP", kDiscoveryPing, "10.1.1.21", 0,
       "Device 10.1.1.21 does not answer SNMP."},
      {"scanned device silent to SNMP", kDiscoveryOneDevice, "10.1.3.30", 0,
       "Device 10.1.3.30 does not answer SNMP."},
  };
  for (const Case& c : cases) {
    Lab lab;
    if (c.pingError) lab.net.failPings(c.pingError);
    DiscoveryJob job;
    EXPECT_EQ(run(job, lab.net, c.mode, c.address, lab.communities), c.status) << c.what;
    EXPECT_EQ(job.success.load(), 0) << c.what;
  }
}

TEST(DiscoveryRun, ATableOfTheWrongTypeEndsTheInitialScanWithAnErrorInEveryMode) {
  for (int32_t mode : {kDiscoveryOneDevice, kDiscoveryArp, kDiscoveryPing}) {
    fake::Network net;
    auto agent = fake::device("c", "odd", {Interface{1, "eth0", true, {{"10.8.0.1", 24}}, {}}});
    agent->mib[fake::arcs(".1.3.6.1.2.1.2.2.1.1.1")] = fake::text("one");
    net.addAgent(agent, {"10.8.0.1"});
    net.addLive({"10.8.0.1"});
    DiscoveryJob job;
    EXPECT_EQ(run(job, net, mode, "10.8.0.1", {"c"}), "Error reading the SNMP tables of 10.8.0.1.")
        << "mode " << mode;
    EXPECT_EQ(job.success.load(), 0) << "mode " << mode;
  }
}

TEST(DiscoveryRun, ADeviceThatCannotBeReadKeepsTheAddressWhereItWasFound) {
  // In the middle of a run a host answers the community but its interface table is broken.
  Lab lab;
  auto agent = fake::device("lab-ro", "broken", {Interface{1, "eth0", true, {{"10.1.1.21", 24}}, {}}});
  agent->mib[fake::arcs(".1.3.6.1.2.1.2.2.1.1.1")] = fake::text("one");
  lab.net.addAgent(agent, {"10.1.1.21"});
  DiscoveryJob job;
  EXPECT_EQ(run(job, lab.net, kDiscoveryPing, "10.1.1.1", lab.communities),
            "AutoDiscovery finished.");
  ASSERT_GE(job.devices.size(), 3u);
  EXPECT_EQ(records::deviceText(*job.devices[2]), "broken | ping 10.1.1.21/24 @10.1.1.0/24");
  EXPECT_EQ(job.devices[2]->answered, 1);
}

TEST(DiscoveryRun, ReleasingTheJobFreesExactlyWhatItStillOwns) {
  // The drawing step hands some records to elements and connectors; the job then releases the
  // rest. Under AddressSanitizer a record freed twice, or not at all, fails this test.
  Lab lab;
  auto job = std::make_unique<DiscoveryJob>();
  ASSERT_EQ(run(*job, lab.net, kDiscoveryPing, "10.1.1.1", lab.communities),
            "AutoDiscovery finished.");
  ASSERT_EQ(job->devices.size(), 5u);
  ASSERT_EQ(job->networks.size(), 3u);
  // Stand-ins for the element records (only their addresses are used) and a connector's id.
  alignas(8) char deviceElement[8], networkElement[8];
  const int32_t connector = 0x02000001;
  ElementL3 drawnDevice, drawnNetwork;
  L3Device* core1 = job->devices[0];
  L3Network* lanA = job->networks[0];
  L3Interface* carried = core1->interfaces[0];  // eth-a, on lanA
  L3Interface* slot = nullptr;
  setElementL3Device(drawnDevice, reinterpret_cast<Element*>(deviceElement), core1);
  setElementL3Network(drawnNetwork, reinterpret_cast<Element*>(networkElement), lanA);
  ASSERT_TRUE(setConnectorL3Interface(slot, connector, carried));
  const std::vector<L3Interface*> found = core1->interfaces;
  ASSERT_GT(found.size(), 1u);
  std::vector<bool> onLanA;
  for (const L3Interface* i : found) onLanA.push_back(i->network == lanA);

  discoveryRelease(*job);
  EXPECT_TRUE(job->devices.empty());
  EXPECT_TRUE(job->networks.empty());
  // The drawn device keeps every interface it was found with: those on the drawn network stay
  // on it, the others lose the networks that went.
  ASSERT_EQ(core1->interfaces, found);
  EXPECT_EQ(slot, carried);
  for (size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i]->network, onLanA[i] ? lanA : nullptr) << found[i]->name;
  for (const L3Interface* i : lanA->interfaces)
    EXPECT_EQ(i->device, core1) << "the other devices' interfaces on it were released";
  job.reset();  // a second release finds nothing left to free

  // The diagram side lets go of its records as it would when the elements are deleted.
  setConnectorL3Interface(slot, connector, nullptr);
  removeElementL3(drawnDevice);
  removeElementL3(drawnNetwork);
  EXPECT_EQ(slot, nullptr);
}

namespace {

// SNMPv3 profiles of those names (authPriv, SHA-256 and AES; the fake agents do not check
// keys, the session and the live tests do).
SnmpProfiles profilesNamed(std::initializer_list<const char*> names) {
  SnmpProfiles list;
  for (const char* name : names) {
    SnmpProfile p;
    copyFixed(p.name, name);
    copyFixed(p.user, "operator");
    copyFixed(p.authPass, "auth-passphrase");
    copyFixed(p.privPass, "priv-passphrase");
    putSnmpProfile(list, p);
  }
  return list;
}

}  // namespace

TEST(DiscoveryRun, ADeviceFoundWithAProfileKeepsItsNameAndIsReadWithIt) {
  fake::Network net;
  auto agent = fake::device("not-a-community-we-try", "secure",
                            {Interface{1, "eth0", true, {{"10.8.0.1", 24}}, {}}});
  agent->v3Profile = "lab";
  net.addAgent(agent, {"10.8.0.1"});
  const SnmpProfiles profiles = profilesNamed({"other", "lab", "unused"});
  DiscoveryJob job;
  EXPECT_EQ(run(job, net, kDiscoveryOneDevice, "10.8.0.1", {"public", "v3:other", "v3:lab"},
                &profiles),
            "AutoDiscovery finished.");
  ASSERT_EQ(job.devices.size(), 1u);
  EXPECT_EQ(job.devices[0]->community, "v3:lab");  // a name, never a secret
  EXPECT_EQ(records::deviceText(*job.devices[0]), "secure | eth0 10.8.0.1/24 @10.8.0.0/24");
  // Everything after the community's silence went with a profile: "other" once, then "lab".
  EXPECT_EQ(net.gets + net.getNexts + net.getBulks - 1, net.v3Requests - 1);
  // Only the profiles the credentials name came along; their passphrases are gone once the
  // worker made their keys.
  EXPECT_EQ(job.v3.users.size(), 2u);
  EXPECT_EQ(job.profiles.count, 0);
}

TEST(DiscoveryRun, ARefusedProfileEndsTheRunOfTheInitialDeviceSayingWhy) {
  struct Case {
    SnmpRefusal refusal;
    const char* text;
  } cases[] = {
      {SnmpRefusal::UnknownUser, "Device 10.8.0.1, SNMPv3 profile lab: wrong user."},
      {SnmpRefusal::WrongPassword, "Device 10.8.0.1, SNMPv3 profile lab: wrong password."},
      {SnmpRefusal::UnsupportedLevel,
       "Device 10.8.0.1, SNMPv3 profile lab: unsupported security level."},
  };
  const SnmpProfiles profiles = profilesNamed({"lab"});
  for (const Case& c : cases) {
    for (int32_t mode : {kDiscoveryOneDevice, kDiscoveryArp, kDiscoveryPing}) {
      fake::Network net;
      auto agent = fake::device("c", "secure", {Interface{1, "eth0", true, {{"10.8.0.1", 24}}, {}}});
      agent->v3Refusals["lab"] = c.refusal;
      net.addAgent(agent, {"10.8.0.1"});
      net.addLive({"10.8.0.1"});
      DiscoveryJob job;
      EXPECT_EQ(run(job, net, mode, "10.8.0.1", {"public", "v3:lab"}, &profiles), c.text)
          << "mode " << mode;
      EXPECT_EQ(job.success.load(), 0) << "mode " << mode;
    }
  }
}

TEST(DiscoveryRun, ANeighbourThatRefusesAProfileIsKeptAndTheStatusSaysWhy) {
  fake::Network net;
  net.addAgent(fake::device("c", "core", {Interface{1, "eth0", true, {{"10.8.0.1", 24}}, {}}},
                            {{1, "10.8.0.2"}}),
               {"10.8.0.1"});
  auto neighbour = fake::device("other", "edge", {Interface{1, "eth0", true, {{"10.8.0.2", 24}}, {}}});
  neighbour->v3Refusals["lab"] = SnmpRefusal::WrongPassword;
  net.addAgent(neighbour, {"10.8.0.2"});
  const SnmpProfiles profiles = profilesNamed({"lab"});
  DiscoveryJob job;
  job.keepStatusTexts = true;
  EXPECT_EQ(run(job, net, kDiscoveryArp, "10.8.0.1", {"c", "v3:lab"}, &profiles),
            "AutoDiscovery finished.");
  std::vector<std::string> statuses;
  discoveryTakeStatusTexts(job, statuses, 0);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                      "Device 10.8.0.2, SNMPv3 profile lab: wrong password."),
            statuses.end());
  ASSERT_EQ(job.devices.size(), 2u);
  EXPECT_EQ(records::deviceText(*job.devices[1]), "10.8.0.2 | ping 10.8.0.2/24 @10.8.0.0/24");
  EXPECT_EQ(job.devices[1]->community, "");
}

TEST(DiscoveryRun, ARunIsNotStartedWithAProfileItWasNotGiven) {
  const SnmpProfiles profiles = profilesNamed({"lab"});
  const auto a = fake::ip("10.8.0.1");
  for (const SnmpProfiles* given : {&profiles, static_cast<const SnmpProfiles*>(nullptr)}) {
    DiscoveryJob job;
    EXPECT_EQ(discoveryStart(job, kDiscoveryOneDevice, a.data(), {"c", "v3:missing"}, given),
              DiscoveryStart::NoProfile);
    EXPECT_EQ(job.mode.load(), kDiscoveryIdle);
    EXPECT_EQ(job.profiles.count, 0);
  }
}
