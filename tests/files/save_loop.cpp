// Saves two different diagrams over one file, turn about, until it is killed: the stand-in for
// a program interrupted in the middle of "Save". The diagrams are largeDiagram(n, 1), saved
// first, and largeDiagram(n, 0). Prints "ready" once both are built and it is about to save;
// stops by itself after a few thousand saves.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/diagram_file.h"
#include "files/sample_diagram.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s file elements\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int32_t elements = std::atoi(argv[2]);
  std::unique_ptr<Diagram> diagrams[2] = {largeDiagram(elements, 0), largeDiagram(elements, 1)};
  const std::vector<StoredLibrary> libraries = sampleLibraries();
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 5000; ++i)
    if (!saveDiagram(*diagrams[(i + 1) % 2], path, libraries)) return 1;
  return 0;
}
