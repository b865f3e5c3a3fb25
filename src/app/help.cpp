#include "app/help.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "data/remote_launch.h"

#ifndef QV_MANUAL_FROM_DATA
#define QV_MANUAL_FROM_DATA "../doc/quorvandel/manual.html"
#endif

const char* const kManualFromData = QV_MANUAL_FROM_DATA;
const char* const kProjectPageUrl = "https://quorvandel.org/";

std::string manualPath(const std::string& installDir) {
  if (installDir.empty()) return {};
  const std::string path = installDir + "/" + kManualFromData;
  char real[PATH_MAX];
  if (!realpath(path.c_str(), real)) return {};
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return real;
}

bool openManual(const std::string& installDir) {
  const std::string path = manualPath(installDir);
  if (path.empty()) return false;
  return startArgVector({kUrlOpener, path});
}

bool openProjectPage() { return startArgVector({kUrlOpener, kProjectPageUrl}); }
