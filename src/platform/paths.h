#pragma once
// Where the program finds its installation data and where the user keeps documents.
#include <string>

// The installation directory: $QUORVANDEL_HOME when set and not empty, made absolute (links
// resolved) against the current directory at the time of the call; else the data directory
// installed beside the executable (<exe dir>/../share/quorvandel), found from the executable's
// own location so an installed tree can be moved; else the executable's directory. Empty when
// none can be determined.
std::string findInstallDir();

// The data directory relative to an executable directory, as installed.
std::string installedDataDir(const std::string& exeDir);

// The user's home directory ($HOME, else the password database); empty when unknown.
std::string homeDir();

// The user's documents folder: XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs (with $HOME
// expanded), else <home>/Documents. Empty when the home directory is unknown.
std::string documentsDir();

// Parses the value of XDG_DOCUMENTS_DIR out of a user-dirs.dirs text; empty when absent.
std::string parseUserDirsDocuments(const std::string& text, const std::string& home);

// The program's folder of user settings: $QUORVANDEL_CONFIG_HOME when set and not empty (for
// tests and scripts); else <$XDG_CONFIG_HOME>/quorvandel when XDG_CONFIG_HOME is an absolute
// path; else <home>/.config/quorvandel. Empty when none can be determined. It need not exist.
std::string configDir();
