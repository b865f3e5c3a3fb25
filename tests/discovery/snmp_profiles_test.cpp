// The SNMPv3 profiles file: what is written and read back, its private mode, the refusal of a
// file others may read, damaged files, and what makes a profile complete.
#include "discovery/snmp_profiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

SnmpProfile profile(const char* name, const char* user, UsmLevel level, UsmAuth auth,
                    const char* authPass, const char* privPass) {
  SnmpProfile p;
  std::strcpy(p.name, name);
  std::strcpy(p.user, user);
  p.level = level;
  p.auth = level == UsmLevel::NoAuthNoPriv ? UsmAuth::None : auth;
  p.priv = level == UsmLevel::AuthPriv ? UsmPriv::Aes128 : UsmPriv::None;
  std::strcpy(p.authPass, authPass);
  std::strcpy(p.privPass, privPass);
  return p;
}

class SnmpProfilesFile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-profiles-XXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string file(const std::string& text, mode_t mode) {
    const std::string path = root_ + "/snmp-profiles";
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
    return path;
  }

  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }

  std::string root_;
};

TEST_F(SnmpProfilesFile, ProfilesAreWrittenPrivatelyAndReadBack) {
  SnmpProfiles profiles;
  ASSERT_TRUE(putSnmpProfile(profiles, profile("lab", "alice", UsmLevel::AuthPriv, UsmAuth::Sha256,
                                               "pass with spaces ", "#not-a-comment")));
  ASSERT_TRUE(putSnmpProfile(profiles, profile("core.routers", "bob", UsmLevel::AuthNoPriv,
                                               UsmAuth::Sha512, "bob-auth-pass", "")));
  ASSERT_TRUE(putSnmpProfile(profiles, profile("open_1", "public user", UsmLevel::NoAuthNoPriv,
                                               UsmAuth::None, "", "")));
  // Folders that do not exist yet are made, private to the user.
  const std::string path = root_ + "/a/quorvandel/snmp-profiles";
  std::string error;
  ASSERT_TRUE(writeSnmpProfiles(path, profiles, error)) << error;
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(root_ + "/a/quorvandel"), 0700u);
  EXPECT_EQ(modeOf(root_ + "/a"), 0700u);

  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("[lab]\nuser = alice\nlevel = authPriv\nauth = sha256\npriv = aes128\n"
                            "auth-passphrase = pass with spaces \npriv-passphrase = #not-a-comment\n"),
            std::string::npos)
      << text.str();
  const std::string last = "[open_1]\nuser = public user\nlevel = noAuthNoPriv\n";
  EXPECT_EQ(text.str().substr(text.str().size() - last.size()), last)
      << "a profile without security has no protocol and no passphrase lines";

  SnmpProfiles back;
  ASSERT_TRUE(readSnmpProfiles(path, back, error)) << error;
  ASSERT_EQ(back.count, 3);
  for (int i = 0; i < 3; ++i) {
    const SnmpProfile &a = profiles.profiles[i], &b = back.profiles[i];
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.user, b.user);
    EXPECT_EQ(a.level, b.level) << a.name;
    EXPECT_EQ(a.auth, b.auth) << a.name;
    EXPECT_EQ(a.priv, b.priv) << a.name;
    EXPECT_STREQ(a.authPass, b.authPass);
    EXPECT_STREQ(a.privPass, b.privPass);
  }

  // A second save keeps the file private, and replaces what it held.
  ASSERT_TRUE(removeSnmpProfile(profiles, "core.routers"));
  ASSERT_TRUE(writeSnmpProfiles(path, profiles, error)) << error;
  EXPECT_EQ(modeOf(path), 0600u);
  ASSERT_TRUE(readSnmpProfiles(path, back, error)) << error;
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(findSnmpProfile(back, "core.routers"), -1);
}

TEST_F(SnmpProfilesFile, AFileOthersMayReadIsNeitherReadNorWritten) {
  const std::string good = "[lab]\nuser = alice\nlevel = authNoPriv\nauth = sha\n"
                           "auth-passphrase = 12345678\n";
  struct Case {
    mode_t mode;
    bool used;
  } cases[] = {{0600, true}, {0400, true}, {0700, true}, {0640, false}, {0604, false}, {0644, false}};
  for (const Case& c : cases) {
    const std::string path = file(good, c.mode);
    SnmpProfiles got;
    std::string error;
    EXPECT_EQ(readSnmpProfiles(path, got, error), c.used) << std::oct << c.mode;
    EXPECT_EQ(got.count, c.used ? 1 : 0) << std::oct << c.mode;
    if (!c.used) {
      EXPECT_NE(error.find("can be read by other users"), std::string::npos) << error;
      EXPECT_NE(error.find("chmod 600 " + path), std::string::npos) << error;
      SnmpProfiles none;
      EXPECT_FALSE(writeSnmpProfiles(path, none, error)) << std::oct << c.mode;
      std::stringstream text;
      text << std::ifstream(path).rdbuf();
      EXPECT_EQ(text.str(), good) << "a refused file stays as it was";
    }
  }
}

TEST_F(SnmpProfilesFile, AMissingFileHoldsNoProfilesAndAFolderIsNoFile) {
  SnmpProfiles got;
  std::string error;
  EXPECT_TRUE(readSnmpProfiles(root_ + "/none", got, error)) << error;
  EXPECT_EQ(got.count, 0);
  fs::create_directory(root_ + "/folder");
  EXPECT_FALSE(readSnmpProfiles(root_ + "/folder", got, error));
  EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
}

TEST_F(SnmpProfilesFile, ADamagedFileIsRefusedSayingWhere) {
  const std::string lab = "[lab]\nuser = alice\nlevel = authNoPriv\nauth = sha\nauth-passphrase = 12345678\n";
  struct Case {
    const char* what;
    std::string text;
    const char* says;  // "" when the file is good
  } cases[] = {
      {"comments, blank lines and Windows line ends", "# mine\n\r\n" + std::string("[lab]\r\nuser = alice\r\nlevel = authNoPriv\r\nauth = sha\r\nauth-passphrase = 12345678\r\n"), ""},
      {"a field before any profile", "user = alice\n" + lab, "line 1:"},
      {"an unknown field", lab + "colour = red\n", "line 6:"},
      {"a field given twice", lab + "user = bob\n", "line 6:"},
      {"a field without its \" = \"", "[lab]\nuser alice\n", "line 2:"},
      {"no level", "[lab]\nuser = alice\n", "the profile lab has no level"},
      {"an unknown level", "[lab]\nuser = a\nlevel = authAndMore\n", "line 3:"},
      {"a passphrase too short", "[lab]\nuser = a\nlevel = authNoPriv\nauth = sha\nauth-passphrase = 1234567\n",
       "at least 8"},
      {"privacy without authPriv", lab + "priv = aes128\n", "only authPriv takes privacy"},
      {"the same profile twice", lab + lab, "is there twice"},
      {"a name with a blank", "[my lab]\nuser = a\nlevel = noAuthNoPriv\n", "profile name"},
      {"an empty name", "[]\n", "line 1:"},
  };
  for (const Case& c : cases) {
    const std::string path = file(c.text, 0600);
    SnmpProfiles got;
    std::string error;
    const bool ok = readSnmpProfiles(path, got, error);
    EXPECT_EQ(ok, c.says[0] == 0) << c.what << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
      EXPECT_EQ(error.rfind(path, 0), 0u) << c.what << ": the message names the file: " << error;
      EXPECT_EQ(got.count, 0) << c.what;
    }
  }
}

TEST(SnmpProfile, AProfileIsCompleteForItsLevel) {
  struct Case {
    const char* what;
    SnmpProfile p;
    const char* problem;  // "" for none
  } cases[] = {
      {"authPriv", profile("a", "u", UsmLevel::AuthPriv, UsmAuth::Sha256, "12345678", "abcdefgh"), ""},
      {"authNoPriv", profile("a", "u", UsmLevel::AuthNoPriv, UsmAuth::Md5, "12345678", ""), ""},
      {"noAuthNoPriv", profile("a", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), ""},
      {"no name", profile("", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), "profile name"},
      {"a slash in the name", profile("a/b", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), "profile name"},
      {"a colon in the name", profile("v3:a", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), "profile name"},
      {"no user", profile("a", "", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), "user name"},
      {"a tab in the user", profile("a", "u\tv", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", ""), "control character"},
      {"a short privacy passphrase", profile("a", "u", UsmLevel::AuthPriv, UsmAuth::Sha1, "12345678", "abc"), "privacy passphrase"},
      {"a passphrase without security", profile("a", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "12345678", ""), "no passphrase"},
      {"a privacy passphrase without privacy", profile("a", "u", UsmLevel::AuthNoPriv, UsmAuth::Sha1, "12345678", "abcdefgh"), "privacy passphrase"},
  };
  for (const Case& c : cases) {
    const std::string problem = snmpProfileProblem(c.p);
    if (c.problem[0] == 0)
      EXPECT_EQ(problem, "") << c.what;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
  SnmpProfile noProtocol = profile("a", "u", UsmLevel::AuthNoPriv, UsmAuth::Sha1, "12345678", "");
  noProtocol.auth = UsmAuth::None;
  EXPECT_NE(snmpProfileProblem(noProtocol).find("authentication protocol"), std::string::npos);
}

TEST(SnmpProfile, NamesReadInAnyCaseAndNothingElse) {
  UsmLevel level;
  UsmAuth auth;
  UsmPriv priv;
  EXPECT_TRUE(parseSnmpLevel("AUTHPRIV", level));
  EXPECT_EQ(level, UsmLevel::AuthPriv);
  EXPECT_TRUE(parseSnmpAuth("SHA512", auth));
  EXPECT_EQ(auth, UsmAuth::Sha512);
  EXPECT_TRUE(parseSnmpAuth("md5", auth));  // only when asked for by its name
  EXPECT_EQ(auth, UsmAuth::Md5);
  EXPECT_TRUE(parseSnmpPriv("aes128", priv));
  EXPECT_FALSE(parseSnmpAuth("sha-256", auth));
  EXPECT_FALSE(parseSnmpPriv("des", priv));
  EXPECT_FALSE(parseSnmpLevel("", level));
  EXPECT_STREQ(snmpAuthName(UsmAuth::Sha1), "sha");
  EXPECT_STREQ(snmpLevelName(UsmLevel::NoAuthNoPriv), "noAuthNoPriv");
}

TEST(SnmpProfile, AProfileMakesItsUser) {
  SnmpProfiles list;
  for (int i = 0; i < kSnmpProfileMax; ++i) {
    const std::string name = "p" + std::to_string(i);
    ASSERT_TRUE(putSnmpProfile(list, profile(name.c_str(), "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", "")));
  }
  EXPECT_FALSE(putSnmpProfile(list, profile("one-more", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", "")));
  EXPECT_TRUE(putSnmpProfile(list, profile("p3", "bob", UsmLevel::NoAuthNoPriv, UsmAuth::None, "", "")))
      << "a profile of a name that is there replaces it";
  EXPECT_STREQ(list.profiles[findSnmpProfile(list, "p3")].user, "bob");
  EXPECT_FALSE(removeSnmpProfile(list, "nothing"));

  UsmUser user;
  EXPECT_TRUE(snmpProfileUser(profile("a", "alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "12345678", "abcdefgh"), user));
  EXPECT_EQ(user.nameLength, 5u);
  EXPECT_EQ(user.authKey.length, 32u);
  EXPECT_EQ(user.privKey.length, 32u);
  EXPECT_FALSE(snmpProfileUser(profile("a", "alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "1234", "abcdefgh"), user));
  EXPECT_EQ(user.nameLength, 0u);
}

}  // namespace
