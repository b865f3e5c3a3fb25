#pragma once
// New-diagram templates. A kind of new diagram ("Network", "Datacenter", "Office", "Flow",
// "Empty") is nothing but the list of built-in mesh libraries loaded into the new, empty
// diagram. Also the numbering of the eleven predefined libraries that the "Add MeshGroup"
// window's "Predefined" list and the XML import name. Paths are relative to the installation
// directory.
#include <cstdint>

enum DiagramKind : int32_t {
  kDiagramEmpty = 0,
  kDiagramNetwork = 1,
  kDiagramDatacenter = 2,
  kDiagramOffice = 3,
  kDiagramFlow = 4,
};

constexpr int32_t kMaxKindLibraries = 5;
constexpr int32_t kPredefinedLibraryCount = 11;

// The libraries of a kind, in load order; their number (0 for Empty and any unknown kind).
int32_t kindLibraries(int32_t kind, const char* (&files)[kMaxKindLibraries]);

// Predefined library 0..10 (" Areas" ... " Walls" in the "Add MeshGroup" window); null for any
// other index.
const char* predefinedLibrary(int32_t index);
