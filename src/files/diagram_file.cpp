#include "files/diagram_file.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "common/byte_io.h"
#include "common/fixed_text.h"
#include "data/l3.h"
#include "diagram/diagram.h"
#include "files/diagram_records.h"

namespace {

constexpr size_t kVersionBytes = 3;

// The version comes first, and nothing more of a file of another version is read.
int32_t readVersion(ByteReader& in) {
  char text[kVersionBytes];
  if (!in.bytes(text, kVersionBytes)) return 0;
  struct Known {
    const char* text;
    int32_t version;
  };
  for (Known k : {Known{"201", 201}, Known{"204", 204}, Known{"205", kDiagramVersion}})
    if (std::memcmp(text, k.text, kVersionBytes) == 0) return k.version;
  return 0;
}

// The two slot counts and every slot. A diagram never has fewer than kDiagramStartSlots slots
// of either kind; each stored slot takes at least its inUse byte, so the counts together can
// never exceed the bytes left; and the file ends with the last slot.
bool readSlots(ByteReader& in, int32_t version, Diagram& d) {
  const int32_t elements = in.i32();
  const int32_t connectors = in.i32();
  if (!in.ok() || elements < kDiagramStartSlots || elements > kMaxDiagramSlots ||
      connectors < kDiagramStartSlots || connectors > kMaxDiagramSlots ||
      size_t(elements) + size_t(connectors) > in.remaining() ||
      !in.spend(uint64_t(elements) * (sizeof(Element) + sizeof(void*)) +
                uint64_t(connectors) * (sizeof(Connector) + sizeof(void*))))
    return false;
  if (!growElementTable(d, elements) || !growConnectorTable(d, connectors)) return false;
  for (int32_t slot = 0; slot < elements; ++slot)
    if (!readElementRecord(in, version, d, slot)) return false;
  for (int32_t slot = 0; slot < connectors; ++slot)
    if (!readConnectorRecord(in, version, d, slot)) return false;
  return in.remaining() == 0;
}

bool decodeInto(ByteReader& in, DiagramFileContents& out) {
  out.stage = DiagramLoadStage::kVersion;
  const int32_t version = readVersion(in);
  if (version == 0) return false;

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
template <typename Libraries, typename Flush>
bool encodeInPieces(const Diagram& d, const Libraries& libraries, ByteWriter& w,
                    size_t pieceBytes, Flush flush) {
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

// Reads what in holds into out, or leaves out empty.
bool decode(ByteReader& in, DiagramFileContents& out) {
  out.diagram.reset();
  out.libraries.clear();
  out.version = 0;
  bool ok = false;
  try {
    ok = decodeInto(in, out);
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

// Whether any device of the diagram keeps an SNMP community.
bool holdsCommunity(const Diagram& d) {
  for (const auto& e : d.elements)
    if (e && e->inUse && e->l3.kind == kL3KindDevice && e->l3.device &&
        !e->l3.device->community.empty())
      return true;
  return false;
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
  ByteReader in(data, size);
  return decode(in, out);
}

bool loadDiagram(const std::string& path, DiagramFileContents& out) {
  FileBytes file;
  if (!file.open(path)) {
    out.diagram.reset();
    out.libraries.clear();
    out.version = 0;
    out.stage = DiagramLoadStage::kOpening;
    return false;
  }
  ByteReader in = file.reader();
  if (!decode(in, out)) return false;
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

namespace {

template <typename Libraries>
bool save(Diagram& d, const std::string& fileName, const Libraries& libraries) {
  try {
    std::string path = diagramSavePath(fileName);
    AtomicFileWriter file(path,
                          holdsCommunity(d) ? NewFileAccess::kPrivate : NewFileAccess::kUmask);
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

}  // namespace

bool saveDiagram(Diagram& d, const std::string& fileName,
                 const std::vector<StoredLibrary>& libraries) {
  return save(d, fileName, libraries);
}

bool saveDiagramWithLibraries(Diagram& d, const std::string& fileName,
                              const std::vector<const StoredLibrary*>& libraries) {
  return save(d, fileName, libraries);
}
