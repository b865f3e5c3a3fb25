#pragma once
// The clipboard's records: copies of elements and of the connectors and bindings between them,
// kept in the diagram until replaced. Inside the clipboard, element references are positions
// in its element list (records.h).
#include <cstdint>

#include "diagram/records.h"

void clearClipboard(Diagram& d);
// A copy of live element slot: same id, position, rotation, scale, colour, mesh and name, its
// data and remote-access lists; name position Top, no 3D text, no bindings, no layer-3 record.
// Its position in the clipboard, or -1.
int32_t copyElementToClipboard(Diagram& d, int32_t slot);
// A copy of live connector slot (type, colour, width, hooks, points) between the clipboard
// elements at end1 and end2 (positions in the clipboard, -1 for a free end). Its position, or
// -1.
int32_t copyConnectorToClipboard(Diagram& d, int32_t slot, int32_t end1, int32_t end2);
// A binding between two clipboard elements (both entries); refused like bind refuses.
bool bindInClipboard(Diagram& d, int32_t a, int32_t b, int32_t hookA, int32_t hookB);
// Whether a clipboard element shows a mesh of the library.
bool clipboardUsesLibrary(const Diagram& d, int32_t groupIndex);
