/*
 * Two fixed tables answer, by number, which built-in mesh files to load: one gives the set for a
 * kind of diagram, the other a single file. Both lookups check the number before indexing, so any
 * int32_t may be passed.
 */
#include "files/templates.h"

namespace {

struct Kind {
  int32_t count;
  const char* files[kMaxKindLibraries];
};

// A kind's number is its row, so the rows must stay in the order of DiagramKind.
constexpr Kind kKinds[] = {
    {0, {}},  // Empty
    {5, {"/meshes/sites.m2m", "/meshes/ldevices.m2m", "/meshes/odevices.m2m", "/meshes/areas.m2m",
         "/meshes/textbox.m2m"}},
    {5, {"/meshes/racks.m2m", "/meshes/servers.m2m", "/meshes/network.m2m", "/meshes/walls.m2m",
         "/meshes/textbox.m2m"}},
    {5, {"/meshes/walls.m2m", "/meshes/floor.m2m", "/meshes/decoration.m2m",
         "/meshes/odevices.m2m", "/meshes/network.m2m"}},
    {1, {"/meshes/textbox.m2m"}},
};

constexpr const char* kPredefined[kPredefinedLibraryCount] = {
    "/meshes/areas.m2m",   "/meshes/decoration.m2m", "/meshes/floor.m2m",
    "/meshes/ldevices.m2m", "/meshes/network.m2m",   "/meshes/odevices.m2m",
    "/meshes/racks.m2m",   "/meshes/servers.m2m",    "/meshes/sites.m2m",
    "/meshes/textbox.m2m", "/meshes/walls.m2m",
};

}  // namespace

int32_t kindLibraries(int32_t kind, const char* (&files)[kMaxKindLibraries]) {
  if (kind < 0 || kind >= int32_t(sizeof kKinds / sizeof kKinds[0])) return 0;
  const Kind& k = kKinds[kind];
  // Entries past the returned count stay as they were, so the caller must read only that many.
  for (int32_t i = 0; i < k.count; ++i) files[i] = k.files[i];
  return k.count;
}

const char* predefinedLibrary(int32_t index) {
  if (index < 0 || index >= kPredefinedLibraryCount) return nullptr;
  return kPredefined[index];
}
