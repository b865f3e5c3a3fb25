#pragma once
// "Help": the user manual and the project's page, both opened in the desktop's web browser
// through xdg-open (an argument vector, never a shell). Where they are is set here and nowhere
// else.
#include <string>

// The manual, relative to the installation data directory: installed, the data lives in
// <prefix>/share/quorvandel and the manual in <prefix>/share/doc/quorvandel; the build tree
// keeps a copy at the same place relative to its data.
extern const char* const kManualFromData;
// The project's page, opened by the About window's "OK".
extern const char* const kProjectPageUrl;

// The manual's absolute path for a data directory; empty when there is no manual there.
std::string manualPath(const std::string& installDir);

// Opens the manual; false when it is missing or the browser opener could not be started.
bool openManual(const std::string& installDir);
// Opens the project's page; false when the opener could not be started.
bool openProjectPage();
