// SNMPv3 in a lab of network namespaces (see discovery_lab.h, V3Lab): an agent that speaks
// SNMPv3 only, one that knows a community only and one with another user, found with one
// profile and one community; each refusal of the initial device ending with its own status;
// and what went on the wire to the SNMPv3 agent. Also built with ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/fixed_text.h"
#include "discovery/discovery_job.h"
#include "discovery/discovery_lab.h"
#include "discovery/discovery_records.h"

namespace {

using lab::V3Lab;

const uint8_t kSec[4] = {10, 84, 1, 1};

SnmpProfile profile(const char* name, const char* user, UsmLevel level, const char* authPass,
                    const char* privPass) {
  SnmpProfile p;
  copyFixed(p.name, name);
  copyFixed(p.user, user);
  p.level = level;
  p.auth = UsmAuth::Sha256;
  p.priv = level == UsmLevel::AuthPriv ? UsmPriv::Aes128 : UsmPriv::None;
  copyFixed(p.authPass, authPass);
  if (level == UsmLevel::AuthPriv) copyFixed(p.privPass, privPass);
  return p;
}

class SnmpV3Lab : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = live::namespacesUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    lab_ = std::make_unique<V3Lab>();
    ASSERT_TRUE(lab_->ok()) << lab_->error;
  }

  // Runs the job from the workstation with the profile; every status text set goes into
  // texts. Returns the final status.
  std::string run(DiscoveryJob& job, int32_t mode, const std::vector<std::string>& credentials,
                  const SnmpProfile& p, std::vector<std::string>& texts) {
    SnmpProfiles profiles;
    putSnmpProfile(profiles, p);
    std::string final;
    job.keepStatusTexts = true;
    EXPECT_TRUE(lab_->ws->run([&] {
      ASSERT_EQ(discoveryStart(job, mode, kSec, credentials, &profiles), DiscoveryStart::Started);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
      while (discoveryTakeStatusTexts(job, texts, 50)) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the run did not end";
          discoveryRelease(job);
          return;
        }
      }
      EXPECT_TRUE(discoveryEnded(job));
      char text[kDiscoveryStatusSize];
      discoveryPoll(job, text, sizeof text);
      final = text;
    }));
    wipeSnmpProfiles(profiles);
    return final;
  }

  SnmpProfile secure() const {
    return profile("sec", V3Lab::kUser, UsmLevel::AuthPriv, V3Lab::kAuthPass, V3Lab::kPrivPass);
  }

  std::unique_ptr<V3Lab> lab_;
};

bool has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

TEST_F(SnmpV3Lab, OneProfileAndOneCommunityFindExactlyTheDevicesTheyOpen) {
  DiscoveryJob job;
  std::vector<std::string> texts;
  EXPECT_EQ(run(job, kDiscoveryArp, {"v3:sec", V3Lab::kCommunity}, secure(), texts),
            "AutoDiscovery finished.");
  EXPECT_EQ(records::devices(job.devices),
            (std::vector<std::string>{
                "lab-sec | brV 10.84.1.1/24 @10.84.1.0/24",
                "10.84.1.10 | ping 10.84.1.10/24 @10.84.1.0/24",
                "lab-plain | " + lab_->plainIf + " 10.84.1.30/24 @10.84.1.0/24",
                "10.84.1.40 | ping 10.84.1.40/24 @10.84.1.0/24"}));
  ASSERT_EQ(job.devices.size(), 4u);
  EXPECT_EQ(job.devices[0]->community, "v3:sec");
  EXPECT_EQ(job.devices[2]->community, V3Lab::kCommunity);
  EXPECT_EQ(job.devices[3]->community, "");
  // The agents that do not know the profile's user said so; the run went on.
  EXPECT_TRUE(has(texts, "Device 10.84.1.30, SNMPv3 profile sec: wrong user."));
  EXPECT_TRUE(has(texts, "Device 10.84.1.40, SNMPv3 profile sec: wrong user."));
}

TEST_F(SnmpV3Lab, EachRefusalOfTheInitialDeviceEndsTheRunWithItsOwnStatus) {
  struct Case {
    const char* what;
    SnmpProfile p;
    const char* status;
  } cases[] = {
      {"a wrong passphrase",
       profile("p", V3Lab::kUser, UsmLevel::AuthPriv, "not-the-auth-pass", V3Lab::kPrivPass),
       "Device 10.84.1.1, SNMPv3 profile p: wrong password."},
      {"a wrong privacy passphrase",
       profile("p", V3Lab::kUser, UsmLevel::AuthPriv, V3Lab::kAuthPass, "not-the-priv-pass"),
       "Device 10.84.1.1, SNMPv3 profile p: wrong password."},
      {"a user the agent does not have",
       profile("p", "qvnobody", UsmLevel::AuthPriv, V3Lab::kAuthPass, V3Lab::kPrivPass),
       "Device 10.84.1.1, SNMPv3 profile p: wrong user."},
      {"a level the agent refuses",
       profile("p", V3Lab::kUser, UsmLevel::AuthNoPriv, V3Lab::kAuthPass, ""),
       "Device 10.84.1.1, SNMPv3 profile p: unsupported security level."},
  };
  for (const Case& c : cases) {
    DiscoveryJob job;
    std::vector<std::string> texts;
    EXPECT_EQ(run(job, kDiscoveryOneDevice, {"v3:p"}, c.p, texts), c.status) << c.what;
    EXPECT_EQ(job.success.load(), 0) << c.what;
  }
}

TEST_F(SnmpV3Lab, NoCommunityPassphraseOrAnswerGoesToOrFromTheSecureAgentInClear) {
  live::Capture capture;
  ASSERT_TRUE(capture.start(*lab_->sec, "brV", "10.84.1.1")) << capture.error;
  DiscoveryJob job;
  std::vector<std::string> texts;
  EXPECT_EQ(run(job, kDiscoveryArp, {"v3:sec", V3Lab::kCommunity}, secure(), texts),
            "AutoDiscovery finished.");
  const std::string wire = capture.stop();
  ASSERT_GT(wire.size(), 24u) << "no packet captured";
  // The user name travels in clear (RFC 3414): the packets were captured whole.
  EXPECT_NE(wire.find(V3Lab::kUser), std::string::npos);
  for (const char* secret : {V3Lab::kCommunity, V3Lab::kAuthPass, V3Lab::kPrivPass, "lab-sec"})
    EXPECT_EQ(wire.find(secret), std::string::npos) << secret << " shows on the wire";
  ASSERT_FALSE(job.devices.empty());
  EXPECT_EQ(job.devices[0]->name, "lab-sec") << "what the agent said came, encrypted";
}
