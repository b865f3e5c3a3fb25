// The whole diagram file reader on arbitrary bytes. A refused file leaves nothing; an accepted
// one must write back, and what it writes must read again and write the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/diagram_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DiagramFileContents first;
  if (!decodeDiagram(data, size, first)) {
    if (first.diagram || !first.libraries.empty()) __builtin_trap();
    return 0;
  }
  std::vector<uint8_t> once;
  if (!encodeDiagram(*first.diagram, first.libraries, once)) __builtin_trap();
  DiagramFileContents second;
  if (!decodeDiagram(once.data(), once.size(), second)) __builtin_trap();
  std::vector<uint8_t> twice;
  if (!encodeDiagram(*second.diagram, second.libraries, twice) || twice != once) __builtin_trap();
  return 0;
}
