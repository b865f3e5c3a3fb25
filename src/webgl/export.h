#pragma once
// Exporting a diagram as a web page that shows it in 3D with WebGL, into one directory D:
//   D/index.html, D/glMatrix-0.9.5.min.js      the page and its matrix library (fixed files)
//   D/webgl.js      the diagram's arrays (webgl/diagram_script.h), then the navigation code
//   D/meshgroups.js the libraries' arrays and the font table (webgl/library_script.h), then
//                   the viewer code
//   D/images.js     every image below as a data URL, which a browser accepts as a WebGL
//                   texture also when the page is opened from disk
//   D/img/          one PNG per library texture ("gimg", "simg", "img_%.3i" prefixes), the
//                   glyph atlas "fontwebgl.png" and the picture "quorvandel.png" that the
//                   page shows when the browser has no WebGL
// Every file is written under a temporary name and renamed when complete, so a file of D is
// either the old one or the whole new one; the renames come at the end, after one flush to the
// disk for all the files (common/byte_io.h, AtomicFileSet). Files written before a failure
// take their places all the same; index.html comes last, so a new folder the export failed
// in holds no page. A texture's PNG is made once while its library stays loaded
// (webgl/image_data.h, texturePng).
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/records.h"
#include "webgl/library_script.h"

// The messages the command shows afterwards (title "Info" or "Error", button "OK").
constexpr const char* kWebGlDoneText = "WebGL document created.";
constexpr const char* kWebGlErrorText = "There was an error exporting to WebGL.";

// The fixed files of the page, read from the installation data: "/webgl/index.html",
// "/webgl/glMatrix-0.9.5.min.js", "/webgl/navigation.js", "/webgl/viewer.js",
// "/webgl/quorvandel.png" and the glyph atlas "/fonts/fontwebgl.png".
struct WebGlPageFiles {
  std::string indexHtml;
  std::string glMatrix;
  std::string navigationCode;
  std::string viewerCode;
  std::vector<uint8_t> fontAtlas;
  std::vector<uint8_t> fallbackImage;
};
// False when one of them cannot be read.
bool loadWebGlPageFiles(const std::string& installDir, WebGlPageFiles& out);

// The whole export. D is created when missing (its parent must exist). False when D cannot
// be created or is not a directory, when a texture cannot become a PNG, and when any file
// cannot be written completely (a full disk included).
bool exportWebGL(const Diagram& d, const WebGlLibraries& libs, const std::string& directory,
                 const WebGlPageFiles& page);

// The text of "webgl.js" and of "meshgroups.js".
std::string webglScript(const Diagram& d, const WebGlLibraries& libs, const WebGlPageFiles& page);
std::string meshGroupsScript(const WebGlLibraries& libs, const WebGlPageFiles& page);
