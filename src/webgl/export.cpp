#include "webgl/export.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/byte_io.h"
#include "webgl/diagram_script.h"
#include "webgl/image_data.h"
#include "webgl/script_text.h"

namespace {

bool readText(const std::string& path, std::string& out) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// D itself: made when missing, else it must be a directory.
bool ensureDirectory(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeText(const std::string& path, const std::string& text) {
  return writeFileAtomic(path, text.data(), text.size());
}

// The images of the page, collected while their files are written, for images.js.
struct ImageScript {
  std::string text = "var qvImages = {};\n";
  void add(const std::string& name, const std::vector<uint8_t>& png) {
    appendFormat(text, "qvImages[\"%s\"] = \"", name.c_str());
    text += pngDataUrl(png);
    text += "\";\n";
  }
};

bool writeImage(const std::string& dir, const std::string& name, const std::vector<uint8_t>& png,
                ImageScript& images) {
  if (!writeFileAtomic(dir + "/" + name, png)) return false;
  images.add(name, png);
  return true;
}

bool writeLibraryImages(const std::string& dir, const WebGlLibrary& lib, const std::string& prefix,
                        ImageScript& images) {
  std::vector<uint8_t> png;
  for (size_t t = 0; t < lib.textures.size(); ++t) {
    if (!encodeTexturePng(lib.textures[t], png)) return false;
    if (!writeImage(dir, imageFileName(prefix, int32_t(t)), png, images)) return false;
  }
  return true;
}

}  // namespace

bool loadWebGlPageFiles(const std::string& installDir, WebGlPageFiles& out) {
  const std::string web = installDir + "/webgl/";
  return readText(web + "index.html", out.indexHtml) &&
         readText(web + "glMatrix-0.9.5.min.js", out.glMatrix) &&
         readText(web + "navigation.js", out.navigationCode) &&
         readText(web + "viewer.js", out.viewerCode) &&
         readWholeFile(web + "quorvandel.png", out.fallbackImage) &&
         readWholeFile(installDir + "/fonts/fontwebgl.png", out.fontAtlas);
}

std::string webglScript(const Diagram& d, const WebGlLibraries& libs,
                        const WebGlPageFiles& page) {
  std::string s;
  appendDiagramArrays(s, d, libs.global);
  s += page.navigationCode;
  return s;
}

std::string meshGroupsScript(const WebGlLibraries& libs, const WebGlPageFiles& page) {
  std::string s;
  appendLibraryArrays(s, libs);
  s += page.viewerCode;
  return s;
}

bool exportWebGL(const Diagram& d, const WebGlLibraries& libs, const std::string& directory,
                 const WebGlPageFiles& page) {
  try {
    const std::string& dir = directory;
    if (!ensureDirectory(dir)) return false;
    if (!writeText(dir + "/glMatrix-0.9.5.min.js", page.glMatrix)) return false;
    if (!writeText(dir + "/webgl.js", webglScript(d, libs, page))) return false;

    if (!ensureDirectory(dir + "/img")) return false;
    ImageScript images;
    if (!writeLibraryImages(dir, libs.global, "gimg", images)) return false;
    if (!writeLibraryImages(dir, libs.snmp, "simg", images)) return false;
    for (size_t k = 0; k < libs.diagram.size(); ++k)
      if (!writeLibraryImages(dir, libs.diagram[k], diagramImagePrefix(int32_t(k)), images))
        return false;
    if (!writeImage(dir, "img/fontwebgl.png", page.fontAtlas, images)) return false;
    if (!writeImage(dir, "img/quorvandel.png", page.fallbackImage, images)) return false;
    if (!writeText(dir + "/images.js", images.text)) return false;
    if (!writeText(dir + "/meshgroups.js", meshGroupsScript(libs, page))) return false;
    // Last: a folder the export failed in holds no page to open.
    return writeText(dir + "/index.html", page.indexHtml);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
