// "Options" > "SNMP Profiles" through the running application (NULL driver, events through
// OnEvent): the list of the file's profiles, ADD, CHANGE and REMOVE saved at once, masked
// passphrase fields that never show a stored passphrase and are emptied, and the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/dialogs/snmp_profiles_window.h"
#include "common/fixed_text.h"

namespace {

namespace fs = std::filesystem;

SnmpProfile profile(const char* name, const char* user, UsmLevel level, UsmAuth auth,
                    const char* authPass, const char* privPass) {
  SnmpProfile p;
  copyFixed(p.name, name);
  copyFixed(p.user, user);
  p.level = level;
  p.auth = auth;
  p.priv = level == UsmLevel::AuthPriv ? UsmPriv::Aes128 : UsmPriv::None;
  copyFixed(p.authPass, authPass);
  copyFixed(p.privPass, privPass);
  return p;
}

struct ProfilesDriver : AppDriver {
  fs::path config = home.dir / "qv-config";
  fs::path file = config / "snmp-profiles";

  ProfilesDriver() { setenv("QUORVANDEL_CONFIG_HOME", config.c_str(), 1); }
  ~ProfilesDriver() { unsetenv("QUORVANDEL_CONFIG_HOME"); }

  GuiWindow& w() { return app->snmpProfiles.window; }
  void open() { menu(2, 5); }  // Options > SNMP Profiles
  void press(int16_t button) { clickWidget(w(), button); }
  // The field emptied and the text typed in.
  void retype(int16_t id, const char* text) {
    clickWidget(w(), id);
    key(0x23);  // End
    for (int i = 0; i < 40; ++i) key(0x08);
    type(text);
  }
  // Option k of an option list (15 pixels a line).
  void option(int16_t id, int k) {
    const GuiWidget* wd = w().widget(id);
    ASSERT_NE(wd, nullptr);
    click(w().x1 + wd->x1 + 20, w().y1 + kClientTop + wd->y1 + 15 * k + 7);
  }
  // Row k of the list.
  void row(int k) {
    const GuiWidget* wd = w().widget(SPW_LIST);
    ASSERT_NE(wd, nullptr);
    click(w().x1 + wd->x1 + 30, w().y1 + kClientTop + wd->y1 + 15 * k + 7);
    ASSERT_EQ(widgetData<ListBoxData>(w(), SPW_LIST)->selected, k);
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    const ListBoxData* l = widgetData<ListBoxData>(w(), SPW_LIST);
    for (int32_t i = 0; l && i < l->count; ++i) out.push_back(listItemText(*l, i));
    return out;
  }
  const char* field(int16_t id) { return widgetData<EditFieldData>(w(), id)->text; }
  int32_t chosen(int16_t id) { return widgetData<OptionListData>(w(), id)->selected; }
  SnmpProfiles stored() {
    SnmpProfiles p;
    std::string error;
    EXPECT_TRUE(readSnmpProfiles(file.string(), p, error)) << error;
    return p;
  }
  void closeMessage() { clickWidget(fixed(FW_MESSAGE), 10); }
};

TEST(SnmpProfilesWindow, ListsTheFileAndAddsChangesAndRemovesProfiles) {
  ProfilesDriver d;
  {
    SnmpProfiles start;
    putSnmpProfile(start, profile("lab", "alice", UsmLevel::AuthPriv, UsmAuth::Sha256,
                                  "alice-auth-pass", "alice-priv-pass"));
    std::string error;
    ASSERT_TRUE(writeSnmpProfiles(d.file.string(), start, error)) << error;
  }
  d.open();
  ASSERT_TRUE(d.gui().isOnStack(&d.w()));
  EXPECT_EQ(d.rows(), std::vector<std::string>{"lab (alice, authPriv)"});
  EXPECT_STREQ(d.field(SPW_NAME), "lab");
  EXPECT_STREQ(d.field(SPW_USER), "alice");
  EXPECT_EQ(d.chosen(SPW_LEVEL), 2);
  EXPECT_EQ(d.chosen(SPW_AUTH), 2);  // sha256
  for (int16_t secret : {SPW_AUTH_PASS, SPW_PRIV_PASS}) {
    EXPECT_STREQ(d.field(secret), "") << "a stored passphrase is never put into a field";
    EXPECT_EQ(widgetData<EditFieldData>(d.w(), secret)->masked, 1);
  }

  // ADD: a second profile, authenticated with SHA-512.
  d.retype(SPW_NAME, "core");
  d.retype(SPW_USER, "bob");
  d.option(SPW_LEVEL, 1);  // authNoPriv
  d.option(SPW_AUTH, 4);   // sha512
  d.retype(SPW_AUTH_PASS, "bob-auth-pass");
  char shown[kTextSize];
  EXPECT_STREQ(editFieldShownText(*widgetData<EditFieldData>(d.w(), SPW_AUTH_PASS), shown),
               "*************");
  d.press(SPW_ADD);
  EXPECT_NE(d.app->dialogState, DS_MESSAGE) << d.messageText();
  EXPECT_EQ(d.rows(), (std::vector<std::string>{"lab (alice, authPriv)", "core (bob, authNoPriv)"}));
  EXPECT_STREQ(d.field(SPW_AUTH_PASS), "") << "emptied once saved";
  SnmpProfiles s = d.stored();
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.profiles[1].auth, UsmAuth::Sha512);
  EXPECT_STREQ(s.profiles[1].authPass, "bob-auth-pass");
  struct stat st {};
  stat(d.file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // CHANGE: another user for "lab"; its passphrase fields left empty keep its passphrases.
  d.row(0);
  EXPECT_STREQ(d.field(SPW_USER), "alice");
  d.retype(SPW_USER, "carol");
  d.press(SPW_CHANGE);
  s = d.stored();
  ASSERT_EQ(s.count, 2);
  EXPECT_STREQ(s.profiles[0].user, "carol");
  EXPECT_STREQ(s.profiles[0].authPass, "alice-auth-pass");
  EXPECT_STREQ(s.profiles[0].privPass, "alice-priv-pass");
  // A passphrase typed in replaces the old one.
  d.retype(SPW_PRIV_PASS, "new-priv-pass");
  d.press(SPW_CHANGE);
  EXPECT_STREQ(d.stored().profiles[0].privPass, "new-priv-pass");

  // REMOVE "core".
  d.row(1);
  d.press(SPW_REMOVE);
  EXPECT_EQ(d.rows(), std::vector<std::string>{"lab (carol, authPriv)"});
  EXPECT_EQ(d.stored().count, 1);

  // CLOSE: the window goes and the profiles it read leave memory.
  d.retype(SPW_AUTH_PASS, "half-typed");
  d.press(SPW_CLOSE);
  EXPECT_FALSE(d.gui().isOnStack(&d.w()));
  EXPECT_EQ(d.app->snmpProfiles.profiles, nullptr);
  EXPECT_EQ(d.w().widget(SPW_AUTH_PASS), nullptr);
}

TEST(SnmpProfilesWindow, WhatCannotBeKeptIsSaidAndTheFileStaysAsItWas) {
  ProfilesDriver d;
  d.open();
  ASSERT_TRUE(d.gui().isOnStack(&d.w()));
  EXPECT_TRUE(d.rows().empty());
  struct Case {
    const char* what;
    const char* name;
    const char* pass;
    int16_t button;
    const char* says;
  } cases[] = {
      {"a short passphrase", "lab", "short", SPW_ADD, "at least 8"},
      {"no name", "", "long-enough-pass", SPW_ADD, "profile name"},
      {"a change without a profile chosen", "lab", "long-enough-pass", SPW_CHANGE,
       "Choose the profile to change"},
      {"a removal without a profile chosen", "lab", "long-enough-pass", SPW_REMOVE,
       "Choose the profile to remove"},
  };
  for (const Case& c : cases) {
    d.retype(SPW_NAME, c.name);
    d.retype(SPW_USER, "u");
    d.option(SPW_LEVEL, 2);
    d.retype(SPW_AUTH_PASS, c.pass);
    d.retype(SPW_PRIV_PASS, c.pass);
    d.press(c.button);
    ASSERT_EQ(d.app->dialogState, DS_MESSAGE) << c.what;
    EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "SNMP PROFILES ERROR") << c.what;
    EXPECT_NE(d.messageText().find(c.says), std::string::npos) << c.what << ": " << d.messageText();
    d.closeMessage();
    EXPECT_FALSE(fs::exists(d.file)) << c.what;
  }
  // A name that is there already is not added twice.
  d.retype(SPW_NAME, "lab");
  d.retype(SPW_AUTH_PASS, "long-enough-pass");
  d.retype(SPW_PRIV_PASS, "long-enough-pass");
  d.press(SPW_ADD);
  ASSERT_NE(d.app->dialogState, DS_MESSAGE) << d.messageText();
  d.retype(SPW_USER, "other");
  d.retype(SPW_AUTH_PASS, "other-long-pass");
  d.retype(SPW_PRIV_PASS, "other-long-pass");
  d.press(SPW_ADD);
  EXPECT_TRUE(d.messageSays("There is a profile named lab already: choose it and press CHANGE to change it."))
      << d.messageText();
  d.closeMessage();
  EXPECT_STREQ(d.stored().profiles[0].user, "u");
}

TEST(SnmpProfilesWindow, AFileOthersMayReadIsSaidAndNotShown) {
  ProfilesDriver d;
  fs::create_directories(d.config);
  {
    SnmpProfiles start;
    putSnmpProfile(start, profile("lab", "alice", UsmLevel::AuthNoPriv, UsmAuth::Sha1,
                                  "alice-auth-pass", ""));
    std::string error;
    ASSERT_TRUE(writeSnmpProfiles(d.file.string(), start, error)) << error;
  }
  chmod(d.file.c_str(), 0644);
  d.open();
  EXPECT_FALSE(d.gui().isOnStack(&d.w()));
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_NE(d.messageText().find("can be read by other users"), std::string::npos)
      << d.messageText();
}

}  // namespace
