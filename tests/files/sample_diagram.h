#pragma once
// Diagrams and files for the diagram file's tests, its fuzz seeds, the interrupted-save helper
// and the benchmark: a diagram that uses every record kind, large diagrams, small stored
// libraries, and files of the old versions written field by field.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "diagram/records.h"
#include "meshgroup/library_block.h"

// Meshes the sample's elements show (library << 16 | entry); the first has three hooks.
constexpr MeshRef kRouterMesh = (0 << 16) | 0;
constexpr MeshRef kCloudMesh = (0 << 16) | 1;
constexpr MeshRef kRackMesh = (1 << 16) | 0;
constexpr MeshRef kSnmpRouterMesh = (0x7FFF << 16) | 2;

// Slots of the sample diagram.
struct SampleSlots {
  int32_t router = -1;    // L3 device with three interfaces, one carried; data, commands, text
  int32_t network = -1;   // L3 network
  int32_t rackA = -1;     // slot 2, bound to rackB in slot 5
  int32_t snmp = -1;      // an element of the SNMP library
  int32_t freed = -1;     // a free slot between live ones
  int32_t rackB = -1;     // slot 5
  int32_t carrier = -1;   // connector from the router to the network with the interface
  int32_t looseEnds = -1; // connector with both ends free
  std::vector<int32_t> connectors;  // one of each type, all live connectors
};

// The carrier connector's colour, which no other record uses: tests find the record by it.
constexpr int32_t kCarrierColour[3] = {21, 41, 201};

struct ModelScene;  // diagram/model_env.h

// The meshes of the sample libraries as the model sees them, for a test scene link.
void addSampleMeshes(ModelScene& s);

// Two stored libraries of small meshes (the first with hooks), for the file's library block.
std::vector<StoredLibrary> sampleLibraries();

// A diagram with every record kind: elements with data of all five kinds (an IPv6 field with
// prefix 48), remote-access commands, an L3 device and an L3 network, a binding between slots 2
// and 5, a 3D text, SNMP-library and second-library elements, layers, a free slot, connectors
// of every type with points and hooks, one carrying an interface with IPv4 and IPv6 addresses.
std::unique_ptr<Diagram> sampleDiagram(SampleSlots* slots = nullptr);

// A diagram of n elements in rows (every fourth an L3 device with the router's default data
// and commands, the others a rack with a description) and n - 1 connectors from each element
// to the next with one bend; seed varies the positions so two diagrams differ.
std::unique_ptr<Diagram> largeDiagram(int32_t n, int32_t seed = 0);

// The file image of a diagram; empty when it cannot be written.
std::vector<uint8_t> fileImage(const Diagram& d, const std::vector<StoredLibrary>& libs);

// A version 201 or 204 file written field by field: one library in its old form, an element
// with its old property window holding a 3D-text area ("Old text" at offset 1, 2, 3, turned
// 10, 20, 30), a second element bound to it, and a connector between them with a window.
std::vector<uint8_t> oldVersionFile(const char* version);

// The position of the only occurrence of needle in hay; -1 when missing or not unique.
long findUnique(const std::vector<uint8_t>& hay, const void* needle, size_t n);
