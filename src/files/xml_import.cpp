#include "files/xml_import.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "common/byte_io.h"
#include "common/address.h"

void setXmlImportError(XmlImport& imp, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(imp.error, sizeof imp.error, format, args);
  va_end(args);
}

bool openXmlImport(XmlImport& imp, const std::string& path) {
  setXmlImportError(imp, "Error opening file");
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes, kXmlMaxFileSize)) return false;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return openXmlImportBytes(imp, bytes.data(), bytes.size(), folder);
}

bool openXmlImportBytes(XmlImport& imp, const uint8_t* data, size_t size,
                        const std::string& folder) {
  setXmlImportError(imp, "Error processing file");
  imp.diagram = nullptr;
  imp.libraryCount = 0;
  imp.elementSlots.clear();
  imp.folder = folder;
  int32_t line = 0;
  if (!parseXml(data, size, imp.root, line)) {
    setXmlImportError(imp, "Error in file. Line: %i", line);
    return false;
  }
  return true;
}

std::string xmlLibraryPath(const std::string& folder, const char* file) {
  std::string path = file ? file : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.starts_with('/') || folder.empty()) return path;
  return folder.ends_with('/') ? folder + path : folder + "/" + path;
}

bool readXmlLibrarySources(XmlImport& imp, std::vector<XmlLibrarySource>& out) {
  setXmlImportError(imp, "Error loading meshgroups");
  out.clear();
  imp.libraryCount = 0;
  imp.diagram = xmlChild(imp.root, "diagram");
  if (!imp.diagram) return false;
  const XmlNode* set = xmlChild(*imp.diagram, "meshgroupset");
  if (!set) return true;
  std::vector<XmlLibrarySource> sources;
  try {
    for (const XmlNode& mg : set->children) {
      if (mg.name != "mg") continue;
      XmlLibrarySource source;
      if (const char* file = xmlAttribute(mg, "file")) {
        source.path = xmlLibraryPath(imp.folder, file);
      } else if (!parseDecimal(xmlAttribute(mg, "predef"), source.predefined) ||
                 source.predefined < 0) {
        return false;
      }
      sources.push_back(std::move(source));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (sources.empty()) return false;
  imp.libraryCount = static_cast<int32_t>(sources.size());
  out.swap(sources);
  return true;
}

bool beginXmlElements(XmlImport& imp, const XmlNode*& elements) {
  setXmlImportError(imp, "Error loading elements");
  imp.elementSlots.clear();
  elements = nullptr;
  if (!imp.diagram || !xmlChild(*imp.diagram, "meshgroupset")) return true;
  const XmlNode* found = xmlChild(*imp.diagram, "elements");
  if (!found) return true;
  try {
    imp.elementSlots.assign(static_cast<size_t>(xmlChildCount(*found, "e")), -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  elements = found;
  return true;
}

const XmlNode* beginXmlConnectors(XmlImport& imp) {
  setXmlImportError(imp, "Error loading connectors");
  const XmlNode* connectors = imp.diagram ? xmlChild(*imp.diagram, "connectors") : nullptr;
  if (connectors) setXmlImportError(imp, "Error processing connectors");
  return connectors;
}

const XmlNode* beginXmlBindings(XmlImport& imp) {
  setXmlImportError(imp, "Error loading bindings");
  return imp.diagram ? xmlChild(*imp.diagram, "bindings") : nullptr;
}

void setXmlElementSlot(XmlImport& imp, int32_t index, int32_t slot) {
  if (index >= 0 && static_cast<size_t>(index) < imp.elementSlots.size())
    imp.elementSlots[static_cast<size_t>(index)] = slot < 0 ? -1 : slot;
}

int32_t xmlElementSlot(const XmlImport& imp, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= imp.elementSlots.size()) return -1;
  return imp.elementSlots[static_cast<size_t>(index)];
}

const XmlNode* xmlTemplate(const XmlImport& imp, const char* set, const char* item, int32_t id) {
  if (!imp.diagram) return nullptr;
  const XmlNode* templates = xmlChild(*imp.diagram, set);
  return templates ? xmlChild(*templates, item, id) : nullptr;
}
