#pragma once
// The engine side of the top view: the names and thumbnails of the render context's loaded
// libraries (the diagram's list and the SNMP library) in the plain form files/top_view.h
// takes.
//
// A thumbnail is the entry's preview as its library holds it. Files written where nothing
// could draw (on the NULL driver) hold a blank picture in its place: such a preview, or one
// the driver cannot give back, is drawn afresh where the driver can draw. Only the meshes the
// diagram's elements use get a thumbnail; where none can be had it stays empty.
#include "diagram/records.h"
#include "files/top_view.h"
#include "render/render_context.h"

void collectTopViewLibraries(RenderContext& rc, const Diagram& d, TopViewLibraries& out);
