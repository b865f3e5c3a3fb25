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
  // Only a missing path leads to mkdir; another error, such as a denied search permission, fails
  // here.
  if (errno != ENOENT) return false;
  // mkdir makes just the last part of the path, so a missing parent directory is a failure.
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // The path may have appeared between stat and mkdir; that is accepted if it is a directory.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The images of the page, collected while their files are written, for images.js.
struct ImageScript {
  std::string text = "var qvImages = {};\n";
  void add(const std::string& name, const std::vector<uint8_t>& png) {
    text += "qvImages[\"";
    text += name;
    text += "\"] = \"";
    text += pngDataUrl(png);
    text += "\";\n";
  }
};

// The files of one export, written into their temporary files as they are made and put in
// place together at the end.
struct PageFiles {
  const std::string& dir;
  AtomicFileSet set;
  ImageScript images;

  bool text(const char* name, const std::string& text) {
    return set.add(dir + "/" + name, text.data(), text.size());
  }
  bool image(const std::string& name, const std::vector<uint8_t>& png) {
    if (!set.add(dir + "/" + name, png.data(), png.size())) return false;
    images.add(name, png);
    return true;
  }
  bool libraryImages(const WebGlLibrary& lib, const std::string& prefix) {
    for (size_t t = 0; t < lib.textures.size(); ++t) {
      const std::shared_ptr<const std::vector<uint8_t>> png = texturePng(lib.textures[t]);
      if (!png || !image(imageFileName(prefix, int32_t(t)), *png)) return false;
    }
    return true;
  }
};

// Every file but the page, in the order they take their places.
bool writeScriptsAndImages(PageFiles& files, const Diagram& d, const WebGlLibraries& libs,
                           const WebGlPageFiles& page) {
  if (!files.text("glMatrix-0.9.5.min.js", page.glMatrix) ||
      !files.text("webgl.js", webglScript(d, libs, page)))
    return false;
  if (!ensureDirectory(files.dir + "/img")) return false;
  if (!files.libraryImages(libs.global, "gimg") || !files.libraryImages(libs.snmp, "simg"))
    return false;
  for (size_t k = 0; k < libs.diagram.size(); ++k)
    if (!files.libraryImages(libs.diagram[k], diagramImagePrefix(int32_t(k)))) return false;
  return files.image("img/fontwebgl.png", page.fontAtlas) &&
         files.image("img/quorvandel.png", page.fallbackImage) &&
         files.text("images.js", files.images.text) &&
         files.text("meshgroups.js", meshGroupsScript(libs, page));
}

}  // namespace

bool loadWebGlPageFiles(const std::string& installDir, WebGlPageFiles& out) {
  const std::string web = installDir + "/webgl/";
  // Reading stops at the first file that fails, so after false, out may be partly filled.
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
  // The arrays precede the navigation code, so they are already set when that code runs.
  appendDiagramArrays(s, d, libs.global);
  s += page.navigationCode;
  return s;
}

std::string meshGroupsScript(const WebGlLibraries& libs, const WebGlPageFiles& page) {
  std::string s;
  // As in webglScript, data comes first and the code after it.
  appendLibraryArrays(s, libs);
  s += page.viewerCode;
  return s;
}

bool exportWebGL(const Diagram& d, const WebGlLibraries& libs, const std::string& directory,
                 const WebGlPageFiles& page) {
  try {
    if (!ensureDirectory(directory)) return false;
    PageFiles files{directory, {}, {}};
    // The page last, and only when everything else was written: a folder the export failed in
    // holds no page. What was written before a failure takes its place all the same.
    const bool written =
        writeScriptsAndImages(files, d, libs, page) && files.text("index.html", page.indexHtml);
    const bool placed = files.set.commit();
    return written && placed;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
