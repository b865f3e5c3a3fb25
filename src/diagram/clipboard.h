#pragma once
// The clipboard's records: copies of elements and of the connectors and bindings between them,
// kept in the diagram until replaced. Inside the clipboard, element references are positions
// in its element list (records.h).
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"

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

// Copy: empties the clipboard, then copies each selected element (in selection order) with
// the bindings and the connectors between it and the elements copied before it. Connector and
// point ids in the selection are skipped, and so are connectors with a free end or an end on an
// element that is not copied. The number of elements copied.
int32_t copySelectionToClipboard(Diagram& d, const Selection& sel);
// Paste at target: the clipboard's elements, centred in x and z on the target, their lowest
// bottom on its height, re-made on the current layer with their names, data and remote-access
// lists; their bindings re-made (the later element snapped onto the earlier); the connectors
// between them re-made with their points shifted alike (none below the floor). The clipboard
// stays, so every paste makes a new copy. The number of elements made; 0 for an empty clipboard.
int32_t pasteClipboard(Diagram& d, const SceneLink* link, Vec3 target);
