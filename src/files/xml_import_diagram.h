#pragma once
// An XML diagram import carried into a diagram: the file's libraries loaded, then its
// elements, connectors and bindings made through the diagram operations the editing tools use.
//
// The diagram is expected empty, with no libraries loaded (the caller resets it first), so the
// n-th library of the file becomes loaded library n. The libraries themselves are the caller's
// to load (the engine holds them); the import asks through an XmlLibraryLoader and learns each
// mesh's bounds, size and hooks through the scene link. On failure the error text of
// imp (files/xml_import.h) names the stage reached and the diagram holds part of the file: the
// caller throws it away.
//
// Positions in the file, of elements and of connector points alike, are half the world units
// (the units the editor's readout shows): both are doubled.
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"
#include "files/xml_import.h"

struct XmlLibraryLoader {
  void* context = nullptr;
  // Loads the library as the next loaded library; false when it cannot.
  bool (*load)(void* context, const XmlLibrarySource& source) = nullptr;
  // The number of meshes in loaded library index (0 for none).
  int32_t (*meshCount)(void* context, int32_t library) = nullptr;
};

// Imports the file already opened into imp (openXmlImport) into d: libraries, elements (an
// element the diagram refuses is skipped, and so is every later reference to it), connectors
// and bindings. A connector whose end names a hook its element does not have, which the
// diagram refuses, or whose points do not fit the world fails, as does a binding the diagram
// refuses.
bool importXmlIntoDiagram(XmlImport& imp, Diagram& d, const SceneLink* link,
                          const XmlLibraryLoader& loader);
