#pragma once
// The stored form of a window (the data template of a mesh in mesh-group files, old element
// windows in diagram files): title, id, rectangle and every widget with its payload.
#include "common/byte_io.h"

struct GuiWindow;
struct Element;

// Replaces the window's widgets with the stored ones; the window becomes created, unfocused,
// unmanaged and bound to element. A record that is short, holds a text without its zero, a
// count that the rest of the input cannot hold, or an inconsistent list block fails, leaving
// the window without widgets.
bool readWindow(ByteReader& in, GuiWindow& w, Element* element);
void writeWindow(ByteWriter& out, const GuiWindow& w);
