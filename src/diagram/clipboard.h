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
// The room a paste keeps from the copied items and from earlier pastes, in world units.
constexpr float kPasteGap = 0.5f;
// The clipboard's footprint on the floor: the extent in x and z of its elements' bounding
// boxes (scaled and turned as they stand) and of its connectors' points. Zero when empty.
struct PasteFootprint {
  float width = 0, depth = 0;
};
PasteFootprint clipboardFootprint(const Diagram& d);
// Where the next paste near target is centred: the target itself when a copy there keeps
// kPasteGap from the copied items and from every earlier paste of this clipboard (their
// footprints apart in x or in z); otherwise the first such place found going from the target
// along +x by the footprint's width and the gap at a time. So copies never lie on each other.
Vec3 pasteCentre(const Diagram& d, Vec3 target);
// Paste near target: the clipboard's elements, centred in x and z on pasteCentre(target), their
// lowest bottom on the target's height, re-made on the current layer with their names, data and
// remote-access lists; their bindings re-made (the later element snapped onto the earlier); the
// connectors between them re-made with their points shifted alike (none below the floor). The
// clipboard stays, so every paste makes a new copy, and remembers where it went. The number of
// elements made; 0 for an empty clipboard.
int32_t pasteClipboard(Diagram& d, const SceneLink* link, Vec3 target);
