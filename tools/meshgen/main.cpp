// Generates the installed mesh libraries from the descriptions in lib_*.cpp:
//   qv_meshgen <output dir>
#include <cstdio>
#include <filesystem>

#include "builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    // Wrong usage exits with 2, so a calling script can tell it from 1, a library that failed to
    // write.
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  std::error_code ec;
  // Given an error_code, this overload reports trouble through ec instead of throwing, and a
  // directory that already exists is no error.
  std::filesystem::create_directories(dir, ec);
  struct Entry {
    const char* file;
    const char* name;
    void (*build)(LibraryBuilder&);
  };
  // Rows are built and written in this order.
  const Entry entries[] = {
      {"globalMeshes.m2m", "global", buildGlobal},
      {"snmp.m2m", "SNMP", buildSnmp},
      {"areas.m2m", "Areas", buildAreas},
      {"decoration.m2m", "Decoration", buildDecoration},
      {"floor.m2m", "Floor", buildFloor},
      {"ldevices.m2m", "Logical Devices", buildLogicalDevices},
      {"network.m2m", "Network", buildNetwork},
      {"odevices.m2m", "Office Devices", buildOfficeDevices},
      {"racks.m2m", "Racks", buildRacks},
      {"servers.m2m", "Servers", buildServers},
      {"sites.m2m", "Sites", buildSites},
      {"textbox.m2m", "Text Boxes", buildTextbox},
      {"walls.m2m", "Walls", buildWalls},
  };
  bool ok = true;
  for (const Entry& e : entries) {
    auto* b = new LibraryBuilder(e.name);  // large: keep it off the stack
    e.build(*b);
    // The write stands left of the &&, so it still runs after an earlier failure; one bad library
    // costs the exit code, not the remaining files.
    ok = b->write(dir, e.file) && ok;
    delete b;
  }
  return ok ? 0 : 1;
}
