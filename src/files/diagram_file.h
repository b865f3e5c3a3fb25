#pragma once
// The diagram file (.m2d): the three characters "205" ("201" and "204" are read too), the mesh
// libraries the diagram uses (meshgroup/library_block.h), s32 element and connector slot
// counts (each at least 5), then every element slot and every connector slot in slot order
// (files/diagram_records.h), so slots and ids survive a save and an open unchanged. The file
// ends with the last slot.
//
// No engine here: the libraries travel in their stored form. Reading goes into a diagram of
// its own, handed over only when the whole file was good, so a refused file never leaves half
// a diagram anywhere. A file is read only as far as its records go: one of another version is
// refused after its first three bytes. Saving goes through a temporary file renamed over the
// target: the old file stays complete until the new one is. Diagrams keep SNMP communities in
// clear, so a new file that holds any is readable by its owner only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagram/records.h"
#include "meshgroup/library_block.h"

// How far reading a file got; the status text a diagram keeps of its last load.
enum class DiagramLoadStage {
  kOpening,     // "UNABLE TO OPEN FILE"
  kVersion,     // "FILE VERSION MISMATCH"
  kLibraries,   // "MESHGROUP LOAD ERROR"
  kRecords,     // "FILE CORRUPTED"
  kFinished,    // "FINISHED"
};
const char* diagramLoadText(DiagramLoadStage stage);

// What a diagram file holds, read and checked, not yet shown anywhere.
struct DiagramFileContents {
  std::unique_ptr<Diagram> diagram;      // null unless the whole file was good
  std::vector<StoredLibrary> libraries;  // empty unless the whole file was good
  int32_t version = 0;                   // 201, 204 or 205
  DiagramLoadStage stage = DiagramLoadStage::kOpening;
};

// Reads a whole file image. On success out holds the diagram (its status text "FINISHED",
// current layer 0, nothing selected) and its libraries; on failure both are empty and
// out.stage tells where the file went wrong. Besides damaged records, it refuses slot counts
// below 5, bytes after the last slot (so a library count that does not match the libraries
// present cannot pass either), and more memory than the image's size accounts for
// (ByteReader::spend).
bool decodeDiagram(const uint8_t* data, size_t size, DiagramFileContents& out);
// Reads the file at path the same way (a regular file only, opened without blocking); the
// diagram's file name becomes path.
bool loadDiagram(const std::string& path, DiagramFileContents& out);

// The file image of version 205. False (out untouched) when a record or a library holds what
// the format cannot carry, or memory runs out.
bool encodeDiagram(const Diagram& d, const std::vector<StoredLibrary>& libraries,
                   std::vector<uint8_t>& out);

// The path a save under fileName writes: ".m2d" appended unless the fourth character from the
// end is "." (so "plan" gives "plan.m2d" and "plan.xml" stays as it is).
std::string diagramSavePath(const std::string& fileName);

// Writes the diagram to diagramSavePath(fileName) (through a symbolic link to the file it
// points to). An existing file keeps its mode; a new one gets the umask's permissions, or is
// readable by its owner only when the diagram holds an SNMP community. On success the
// diagram's file name becomes that path; on failure the file and the file name are as they
// were.
bool saveDiagram(Diagram& d, const std::string& fileName,
                 const std::vector<StoredLibrary>& libraries);
// The same with libraries kept elsewhere (none null), as the loaded ones keep their stored form.
bool saveDiagramWithLibraries(Diagram& d, const std::string& fileName,
                              const std::vector<const StoredLibrary*>& libraries);
