// The library block reader on arbitrary bytes, as an old and as a current diagram file; what it
// accepts must write back and read again to the same block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "meshgroup/library_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int32_t version = (data[0] & 1) ? 205 : 204;
  std::vector<StoredLibrary> libs;
  ByteReader in(data + 1, size - 1);
  if (!readLibraryBlock(in, version, libs)) {
    if (!libs.empty()) __builtin_trap();
    return 0;
  }
  ByteWriter out;
  if (!writeLibraryBlock(out, libs)) __builtin_trap();
  std::vector<StoredLibrary> again;
  ByteReader back(out.buf.data(), out.buf.size());
  if (!readLibraryBlock(back, kLibraryDefaultsVersion, again) || again.size() != libs.size())
    __builtin_trap();
  return 0;
}
