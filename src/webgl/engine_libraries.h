#pragma once
// The engine side of the web export: the render context's loaded libraries in the plain form
// the export writes, and the export as the program's command runs it.
#include <string>

#include "diagram/records.h"
#include "meshgroup/mesh_library.h"
#include "render/render_context.h"
#include "webgl/library_script.h"

// Every entry's first mesh buffer (positions, normals, texture coordinates, indices), its
// texture index, and the library's texture records.
void webglLibraryOf(const MeshLibrary& lib, WebGlLibrary& out);
// The global library, the SNMP library (empty when one is not loaded) and the diagram's list.
void collectWebGlLibraries(const RenderContext& rc, WebGlLibraries& out);

// Exports the diagram with the render context's libraries and the page files of the
// installation directory into directory. False on any failure (see webgl/export.h); the
// caller shows kWebGlDoneText or kWebGlErrorText.
bool exportWebGL(const Diagram& d, const RenderContext& rc, const std::string& directory,
                 const std::string& installDir);
