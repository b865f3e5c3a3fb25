#include "files/diagram_file.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "common/byte_io.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "files/diagram_records.h"

namespace {

constexpr size_t kVersionBytes = 3;

int32_t versionOf(const uint8_t* data, size_t size) {
  if (size < kVersionBytes) return 0;
  struct Known {
    const char* text;
    int32_t version;
  };
  for (Known k : {Known{"201", 201}, Known{"204", 204}, Known{"205", kDiagramVersion}})
    if (std::memcmp(data, k.text, kVersionBytes) == 0) return k.version;
  return 0;
}

// The two slot counts and every slot. Each stored slot takes at least its inUse byte, so the
// counts together can never exceed the bytes left.
bool readSlots(ByteReader& in, int32_t version, Diagram& d) {
  const int32_t elements = in.i32();
  const int32_t connectors = in.i32();
  if (!in.ok() || elements < 0 || elements > kMaxDiagramSlots || connectors < 0 ||
      connectors > kMaxDiagramSlots || size_t(elements) + size_t(connectors) > in.remaining())
    return false;
  if (!growElementTable(d, elements) || !growConnectorTable(d, connectors)) return false;
  for (int32_t slot = 0; slot < elements; ++slot)
    if (!readElementRecord(in, version, d, slot)) return false;
  for (int32_t slot = 0; slot < connectors; ++slot)
    if (!readConnectorRecord(in, version, d, slot)) return false;
  return true;
}

bool decodeInto(const uint8_t* data, size_t size, DiagramFileContents& out) {
  out.stage = DiagramLoadStage::kVersion;
  const int32_t version = versionOf(data, size);
  if (version == 0) return false;
  ByteReader in(data + kVersionBytes, size - kVersionBytes);

  out.stage = DiagramLoadStage::kLibraries;
  std::vector<StoredLibrary> libraries;
  if (!readLibraryBlock(in, version, libraries)) return false;

  out.stage = DiagramLoadStage::kRecords;
  std::unique_ptr<Diagram> d = createDiagram();
  if (!d || !readSlots(in, version, *d)) return false;

  copyFixed(d->statusText, diagramLoadText(DiagramLoadStage::kFinished));
  out.diagram = std::move(d);
  out.libraries = std::move(libraries);
  out.version = version;
  out.stage = DiagramLoadStage::kFinished;
  return true;
}

// The file is written in pieces of about this size, so saving a large diagram never holds its
// whole image in memory.
constexpr size_t kPieceBytes = size_t(1) << 20;

// Builds the file image into w, handing it to flush whenever it holds pieceBytes or more and
// once at the end. False when a record cannot be written, flush fails or memory runs out.
template <typename Flush>
bool encodeInPieces(const Diagram& d, const std::vector<StoredLibrary>& libraries,
                    ByteWriter& w, size_t pieceBytes, Flush flush) {
  try {
    w.bytes("205", kVersionBytes);
    if (!writeLibraryBlock(w, libraries)) return false;
    w.i32(d.elementCapacity());
    w.i32(d.connectorCapacity());
    for (int32_t slot = 0; slot < d.elementCapacity(); ++slot)
      if (!writeElementRecord(w, d, slot) || (w.buf.size() >= pieceBytes && !flush(w)))
        return false;
    for (int32_t slot = 0; slot < d.connectorCapacity(); ++slot)
      if (!writeConnectorRecord(w, d, slot) || (w.buf.size() >= pieceBytes && !flush(w)))
        return false;
    return flush(w);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

const char* diagramLoadText(DiagramLoadStage stage) {
  switch (stage) {
    case DiagramLoadStage::kOpening: return "UNABLE TO OPEN FILE";
    case DiagramLoadStage::kVersion: return "FILE VERSION MISMATCH";
    case DiagramLoadStage::kLibraries: return "MESHGROUP LOAD ERROR";
    case DiagramLoadStage::kRecords: return "FILE CORRUPTED";
    case DiagramLoadStage::kFinished: return "FINISHED";
  }
  return "";
}

bool decodeDiagram(const uint8_t* data, size_t size, DiagramFileContents& out) {
  out.diagram.reset();
  out.libraries.clear();
  out.version = 0;
  bool ok = false;
  try {
    ok = decodeInto(data, size, out);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (!ok) {
    out.diagram.reset();
    out.libraries.clear();
    out.version = 0;
  }
  return ok;
}

bool loadDiagram(const std::string& path, DiagramFileContents& out) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) {
    out.diagram.reset();
    out.libraries.clear();
    out.version = 0;
    out.stage = DiagramLoadStage::kOpening;
    return false;
  }
  if (!decodeDiagram(bytes.data(), bytes.size(), out)) return false;
  try {
    out.diagram->fileName = path;
  } catch (const std::bad_alloc&) {
    out.diagram.reset();
    out.libraries.clear();
    out.stage = DiagramLoadStage::kOpening;
    return false;
  }
  return true;
}

bool encodeDiagram(const Diagram& d, const std::vector<StoredLibrary>& libraries,
                   std::vector<uint8_t>& out) {
  ByteWriter whole;
  if (!encodeInPieces(d, libraries, whole, size_t(-1), [](ByteWriter&) { return true; }))
    return false;
  out.swap(whole.buf);
  return true;
}

std::string diagramSavePath(const std::string& fileName) {
  if (fileName.size() < 4 || fileName[fileName.size() - 4] != '.') return fileName + ".m2d";
  return fileName;
}

bool saveDiagram(Diagram& d, const std::string& fileName,
                 const std::vector<StoredLibrary>& libraries) {
  try {
    std::string path = diagramSavePath(fileName);
    AtomicFileWriter file(path);
    ByteWriter piece;
    piece.buf.reserve(kPieceBytes + kPieceBytes / 4);
    auto toFile = [&file](ByteWriter& w) {
      const bool written = file.write(w.buf.data(), w.buf.size());
      w.buf.clear();
      return written;
    };
    if (!file.ok() || !encodeInPieces(d, libraries, piece, kPieceBytes, toFile) ||
        !file.commit())
      return false;
    d.fileName.swap(path);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
