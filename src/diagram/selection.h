#pragma once
// The selection (held by the application beside the diagram): selecting elements, connectors
// and connector points by node id, highlighting them, the move set, and deleting what is
// selected.
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// Selects the element, connector or connector point that a node id names. Ignored (false) when
// 100 ids are selected, the id is already there (a connector counts as there when it is
// selected through any of its segments), or it names no live item. An element is kept as its
// body id, selected, highlighted with its handles shown, and joins the move set unless an
// element of its binding tree is there already; a connector id joins the move set too, and
// selects (highlights) that point or the whole connector.
bool select(Diagram& d, Selection& sel, const SceneLink* link, int32_t id);
// Undoes every flag and highlight of the selection; both counts become 0.
void clearSelection(Diagram& d, Selection& sel, const SceneLink* link);
// Whether the id (an element's as its body id) is selected.
bool isSelected(const Selection& sel, int32_t id);

// Deletes what is selected: the elements (with their connectors), the whole connectors that
// are still there, then the selected points of connectors that are still there, from the last
// point of each connector to the first, so that every selected id keeps meaning what it meant
// when it was selected; each point by the point-removal rules. Then clears the selection.
void deleteSelection(Diagram& d, Selection& sel, const SceneLink* link);
