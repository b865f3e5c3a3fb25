#include "files/diagram_export.h"

#include <cstring>

#include <new>

#include "common/byte_io.h"
#include "files/drawio_writer.h"
#include "files/graphml_writer.h"
#include "files/svg_writer.h"

const ExportFormatInfo kExportFormats[kExportFormatCount] = {
    {ExportFormat::kDrawio, "drawio", ".drawio", "draw.io document created.",
     "There was an error exporting to draw.io."},
    {ExportFormat::kGraphml, "graphml", ".graphml", "GraphML document created.",
     "There was an error exporting to GraphML."},
    {ExportFormat::kSvg, "svg", ".svg", "SVG picture created.",
     "There was an error exporting to SVG."},
};

namespace {

constexpr size_t kPiece = size_t(1) << 20;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The title of a diagram: its file's name without folder and extension.
std::string titleOf(const Diagram& d) {
  std::string name = fileNameOf(d.fileName);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? "Diagram" : name;
}

}  // namespace

const ExportFormatInfo& exportFormatInfo(ExportFormat f) {
  for (const ExportFormatInfo& i : kExportFormats)
    if (i.format == f) return i;
  return kExportFormats[0];
}

bool exportFormatByName(const std::string& name, ExportFormat& out) {
  for (const ExportFormatInfo& i : kExportFormats)
    if (lower(name) == i.name) {
      out = i.format;
      return true;
    }
  return false;
}

bool exportFormatByPath(const std::string& path, ExportFormat& out) {
  const std::string name = lower(fileNameOf(path));
  for (const ExportFormatInfo& i : kExportFormats) {
    const std::string ext = i.extension;
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      out = i.format;
      return true;
    }
  }
  return false;
}

std::string exportPath(const std::string& path, ExportFormat f) {
  const std::string name = fileNameOf(path);
  // A leading dot starts a hidden file's name, not an extension.
  if (name.empty() || name.find('.', 1) != std::string::npos) return path;
  return path + exportFormatInfo(f).extension;
}

const char* refusedExportPath(const std::string& path) {
  const std::string name = lower(fileNameOf(path));
  for (const char* ext : {".m2d", ".m2m"}) {
    const size_t n = std::strlen(ext);
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0)
      return "An export is not written under the name of a diagram or mesh group (.m2d, .m2m).";
  }
  return nullptr;
}

void appendExportDocument(std::string& out, const TopView& v, ExportFormat f,
                          const std::string& title, TopViewSink sink) {
  switch (f) {
    case ExportFormat::kDrawio: appendDrawioDocument(out, v, title, sink); break;
    case ExportFormat::kGraphml: appendGraphmlDocument(out, v, sink); break;
    case ExportFormat::kSvg: appendSvgDocument(out, v, title, sink); break;
  }
}

std::string exportDocument(const TopView& v, ExportFormat f, const std::string& title) {
  std::string out;
  appendExportDocument(out, v, f, title);
  return out;
}

bool exportDiagram(const Diagram& d, const TopViewLibraries& libs, ExportFormat f,
                   const std::string& path, bool (*cancelled)()) {
  try {
    TopView v;
    // The SVG picture lists no properties.
    if (!buildTopView(d, libs, v, f != ExportFormat::kSvg)) return false;
    // Written in pieces of about a megabyte as the document grows, into the temporary file
    // that takes the target's place at the end.
    AtomicFileWriter file(exportPath(path, f));
    if (!file.ok()) return false;
    std::string text;
    text.reserve(kPiece + (size_t(1) << 16));
    const TopViewSink sink{[](std::string& t, void* w) {
                             if (t.size() < kPiece) return;
                             static_cast<AtomicFileWriter*>(w)->write(t.data(), t.size());
                             t.clear();
                           },
                           &file};
    appendExportDocument(text, v, f, titleOf(d), sink);
    if (!file.write(text.data(), text.size())) return false;
    if (cancelled && cancelled()) return false;  // the temporary file goes with the writer
    return file.commit();
  } catch (const std::bad_alloc&) {
    return false;
  }
}
