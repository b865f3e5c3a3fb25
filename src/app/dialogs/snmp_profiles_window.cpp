#include "app/dialogs/snmp_profiles_window.h"

#include <cstring>
#include <new>
#include <string>

#include "app/quorvandel.h"
#include "common/fixed_text.h"

namespace {

constexpr const char* kMessageTitle = "SNMP PROFILES ERROR";

// The options of the lists, in their order.
const UsmLevel kLevels[] = {UsmLevel::NoAuthNoPriv, UsmLevel::AuthNoPriv, UsmLevel::AuthPriv};
const UsmAuth kAuths[] = {UsmAuth::Sha1,   UsmAuth::Sha224, UsmAuth::Sha256,
                          UsmAuth::Sha384, UsmAuth::Sha512, UsmAuth::Md5};
constexpr int kDefaultAuth = 2;  // sha256

void say(Quorvandel& app, const std::string& text) {
  app.showMessage(kMessageTitle, text.c_str(), "CLOSE", false);
  app.dialogState = DS_MESSAGE;
}

// An EditField emptied so that no secret stays in it.
void clearField(GuiWindow& w, int16_t id) {
  if (EditFieldData* f = widgetData<EditFieldData>(w, id)) {
    usmWipe(f->text, sizeof f->text);
    f->cursor = 0;
  }
}

void setField(GuiWindow& w, int16_t id, const char* text) {
  if (EditFieldData* f = widgetData<EditFieldData>(w, id)) {
    copyFixed(f->text, text);
    f->cursor = int32_t(std::strlen(f->text));
  }
}

const char* fieldText(GuiWindow& w, int16_t id) {
  const EditFieldData* f = widgetData<EditFieldData>(w, id);
  return f ? f->text : "";
}

int32_t chosen(GuiWindow& w, int16_t id) {
  const OptionListData* o = widgetData<OptionListData>(w, id);
  return o ? o->selected : 0;
}

void choose(GuiWindow& w, int16_t id, int32_t option) {
  if (OptionListData* o = widgetData<OptionListData>(w, id)) o->selected = option;
}

// The list shows each profile with its user and level; `select` is the row to select.
void showList(SnmpProfilesWindow& s, int32_t select) {
  ListBoxData* list = widgetData<ListBoxData>(s.window, SPW_LIST);
  if (!list) return;
  std::vector<uint8_t> items;
  for (int32_t i = 0; i < s.profiles->count; ++i) {
    const SnmpProfile& p = s.profiles->profiles[i];
    const std::string row =
        std::string(p.name) + " (" + p.user + ", " + snmpLevelName(p.level) + ")";
    listAppendItem(items, 0xFF, row.c_str());
  }
  list->items.swap(items);
  list->count = s.profiles->count;
  list->selected = select >= 0 && select < list->count ? select : -1;
  list->firstVisible = 0;
  list->lastClicked = -1;
}

int32_t selectedRow(SnmpProfilesWindow& s) {
  const ListBoxData* list = widgetData<ListBoxData>(s.window, SPW_LIST);
  return list && list->selected >= 0 && list->selected < s.profiles->count ? list->selected : -1;
}

// The fields show the selected profile; its passphrases are never put back into them.
void showSelected(SnmpProfilesWindow& s) {
  GuiWindow& w = s.window;
  clearField(w, SPW_AUTH_PASS);
  clearField(w, SPW_PRIV_PASS);
  const int32_t row = selectedRow(s);
  if (row < 0) return;
  const SnmpProfile& p = s.profiles->profiles[row];
  setField(w, SPW_NAME, p.name);
  setField(w, SPW_USER, p.user);
  for (int32_t i = 0; i < 3; ++i)
    if (kLevels[i] == p.level) choose(w, SPW_LEVEL, i);
  choose(w, SPW_AUTH, kDefaultAuth);
  for (int32_t i = 0; i < 6; ++i)
    if (kAuths[i] == p.auth) choose(w, SPW_AUTH, i);
  choose(w, SPW_PRIV, 0);
}

// The profile the fields describe. For CHANGE (`old` given) an empty passphrase field keeps
// the old profile's passphrase.
SnmpProfile fromFields(GuiWindow& w, const SnmpProfile* old) {
  SnmpProfile p;
  copyFixed(p.name, fieldText(w, SPW_NAME));
  copyFixed(p.user, fieldText(w, SPW_USER));
  const int32_t level = chosen(w, SPW_LEVEL), auth = chosen(w, SPW_AUTH);
  p.level = kLevels[level >= 0 && level < 3 ? level : 2];
  const bool withAuth = p.level != UsmLevel::NoAuthNoPriv, withPriv = p.level == UsmLevel::AuthPriv;
  p.auth = withAuth ? kAuths[auth >= 0 && auth < 6 ? auth : kDefaultAuth] : UsmAuth::None;
  p.priv = withPriv ? UsmPriv::Aes128 : UsmPriv::None;
  if (withAuth) {
    const char* typed = fieldText(w, SPW_AUTH_PASS);
    copyFixed(p.authPass, typed[0] || !old ? typed : old->authPass);
  }
  if (withPriv) {
    const char* typed = fieldText(w, SPW_PRIV_PASS);
    copyFixed(p.privPass, typed[0] || !old ? typed : old->privPass);
  }
  return p;
}

// Writes the list to the file; on failure the list is read back from the file as it is.
bool save(Quorvandel& app, SnmpProfilesWindow& s) {
  std::string error;
  if (writeSnmpProfiles(snmpProfilesPath(), *s.profiles, error)) return true;
  std::string ignored;
  readSnmpProfiles(snmpProfilesPath(), *s.profiles, ignored);
  showList(s, -1);
  say(app, "The SNMPv3 profiles could not be saved: " + error);
  return false;
}

// Puts p in the place of the profile at row (-1: adds it), saves, and shows it selected.
void store(Quorvandel& app, SnmpProfilesWindow& s, SnmpProfile& p, int32_t row) {
  const int32_t same = findSnmpProfile(*s.profiles, p.name);
  if (same >= 0 && same != row) {
    say(app, std::string("There is a profile named ") + p.name +
                 " already: choose it and press CHANGE to change it.");
  } else if (const std::string problem = snmpProfileProblem(p); !problem.empty()) {
    say(app, "The profile cannot be kept: " + problem + ".");
  } else {
    bool kept = true;
    if (row >= 0) {
      wipeSnmpProfile(s.profiles->profiles[row]);
      s.profiles->profiles[row] = p;
    } else {
      kept = putSnmpProfile(*s.profiles, p);
      if (!kept) say(app, "There are " + std::to_string(kSnmpProfileMax) + " profiles already.");
    }
    if (kept && save(app, s)) {
      showList(s, findSnmpProfile(*s.profiles, p.name));
      showSelected(s);
    }
  }
  wipeSnmpProfile(p);
}

void build(SnmpProfilesWindow& s) {
  GuiWindow& w = s.window;
  w.clear();
  w.create("SNMP Profiles", kWindowSnmpProfiles, 230, 100, 710, 480);
  w.addLabel(5, 10, 5, 200, 20, "Profiles:");
  w.addListBox(SPW_LIST, 10, 20, 200, 315, 0, -1, nullptr, 0);
  w.addLabel(5, 210, 5, 470, 20, "Name:");
  w.addEditField(SPW_NAME, 210, 20, 470, 35, "", EV_TEXT, 0, 0);
  w.addLabel(5, 210, 40, 470, 55, "User:");
  w.addEditField(SPW_USER, 210, 55, 470, 70, "", EV_TEXT, 0, 0);
  w.addLabel(5, 210, 75, 330, 90, "Security Level:");
  auto levels = optionTexts({"noAuthNoPriv", "authNoPriv", "authPriv"});
  w.addOptionList(SPW_LEVEL, 210, 90, 330, 135, 3, 2, levels.data());
  w.addLabel(5, 340, 75, 470, 90, "Privacy:");
  auto privs = optionTexts({"aes128"});
  w.addOptionList(SPW_PRIV, 340, 90, 470, 105, 1, 0, privs.data());
  w.addLabel(5, 210, 140, 470, 155, "Authentication:");
  auto auths = optionTexts({"sha", "sha224", "sha256", "sha384", "sha512", "md5"});
  w.addOptionList(SPW_AUTH, 210, 155, 330, 245, 6, kDefaultAuth, auths.data());
  w.addLabel(5, 210, 250, 470, 265, "Authentication Passphrase:");
  w.addEditField(SPW_AUTH_PASS, 210, 265, 470, 280, "", EV_TEXT, 0, 0);
  w.addLabel(5, 210, 285, 470, 300, "Privacy Passphrase:");
  w.addEditField(SPW_PRIV_PASS, 210, 300, 470, 315, "", EV_TEXT, 0, 0);
  for (int16_t secret : {SPW_AUTH_PASS, SPW_PRIV_PASS})
    if (EditFieldData* f = widgetData<EditFieldData>(w, secret)) f->masked = 1;
  w.addLabel(5, 10, 320, 470, 335, "CHANGE keeps a passphrase left empty.");
  w.addButton(SPW_ADD, 10, 340, 110, 360, "ADD", "ADD");
  w.addButton(SPW_CHANGE, 130, 340, 230, 360, "CHANGE", "CHANGE");
  w.addButton(SPW_REMOVE, 250, 340, 350, 360, "REMOVE", "REMOVE");
  w.addButton(SPW_CLOSE, 370, 340, 470, 360, "CLOSE", "CLOSE");
}

// The window goes, and every secret it held with it.
void close(Quorvandel& app) {
  SnmpProfilesWindow& s = app.snmpProfiles;
  if (s.window.created) {
    clearField(s.window, SPW_AUTH_PASS);
    clearField(s.window, SPW_PRIV_PASS);
    app.gui->closeWindow(&s.window);
    s.window.clear();
  }
  if (s.profiles) wipeSnmpProfiles(*s.profiles);
  s.profiles.reset();
}

}  // namespace

void openSnmpProfilesWindow(Quorvandel& app) {
  SnmpProfilesWindow& s = app.snmpProfiles;
  if (s.window.created && app.gui->isOnStack(&s.window)) return;
  std::unique_ptr<SnmpProfiles> profiles(new (std::nothrow) SnmpProfiles());
  std::string error;
  if (!profiles) return say(app, "No memory for the SNMPv3 profiles.");
  if (snmpProfilesPath().empty())
    return say(app, "No folder for the SNMPv3 profiles is known (no home folder).");
  if (!readSnmpProfiles(snmpProfilesPath(), *profiles, error)) return say(app, error);
  s.profiles = std::move(profiles);
  build(s);
  showList(s, s.profiles->count > 0 ? 0 : -1);
  showSelected(s);
  app.gui->openWindow(&s.window);
  app.redraw = true;
}

void snmpProfilesClick(Quorvandel& app, int widget) {
  SnmpProfilesWindow& s = app.snmpProfiles;
  if (!s.profiles || !s.window.created) return;
  GuiWindow& w = s.window;
  const int32_t row = selectedRow(s);
  switch (widget) {
    case SPW_LIST: showSelected(s); break;
    case SPW_ADD: {
      SnmpProfile p = fromFields(w, nullptr);
      store(app, s, p, -1);
      break;
    }
    case SPW_CHANGE: {
      if (row < 0) return say(app, "Choose the profile to change in the list.");
      SnmpProfile p = fromFields(w, &s.profiles->profiles[row]);
      store(app, s, p, row);
      break;
    }
    case SPW_REMOVE:
      if (row < 0) return say(app, "Choose the profile to remove in the list.");
      removeSnmpProfile(*s.profiles, s.profiles->profiles[row].name);
      if (save(app, s)) {
        showList(s, row < s.profiles->count ? row : s.profiles->count - 1);
        showSelected(s);
      }
      break;
    case SPW_CLOSE: close(app); break;
    default: return;
  }
  w.releaseButtons();
  app.redraw = true;
}

void snmpProfilesClosed(Quorvandel& app) { close(app); }
