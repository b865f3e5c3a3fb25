#pragma once
// "Options" > "SNMP Profiles": the window that lists the user's SNMPv3 profiles and adds,
// changes and removes them, each change saved to the profiles file at once
// (discovery/snmp_profiles.h). Passphrases are typed into masked fields and never shown; the
// fields are emptied after every save and when the window closes. CHANGE keeps a passphrase
// whose field was left empty.
#include <memory>

#include "app/window_ids.h"
#include "discovery/snmp_profiles.h"
#include "gui/window.h"

class Quorvandel;

constexpr int kCmdSnmpProfiles = 123;  // the "Options" menu entry

// The window's widgets.
enum SnmpProfilesWidget : int16_t {
  SPW_LIST = 10,
  SPW_NAME = 11,
  SPW_USER = 12,
  SPW_LEVEL = 13,
  SPW_AUTH = 14,
  SPW_AUTH_PASS = 15,
  SPW_PRIV = 16,
  SPW_PRIV_PASS = 17,
  SPW_ADD = 18,
  SPW_CHANGE = 19,
  SPW_REMOVE = 20,
  SPW_CLOSE = 21,
};

struct SnmpProfilesWindow {
  GuiWindow window;
  std::unique_ptr<SnmpProfiles> profiles;  // as the file holds them, while the window is open
};

// The menu entry: reads the file and opens the window; a file that cannot be used is said in
// a message and the window stays closed.
void openSnmpProfilesWindow(Quorvandel& app);
// A click on (or a key for) a widget of the window.
void snmpProfilesClick(Quorvandel& app, int widget);
// The window's close box: as CLOSE.
void snmpProfilesClosed(Quorvandel& app);
