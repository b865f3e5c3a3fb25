#pragma once
// Importing a diagram from an XML file: the state one import carries from stage to stage.
//
// An import reads the file into a tree, then loads the mesh libraries the file names, then
// makes elements, connectors and bindings, in that order. Each stage sets the error text the
// user sees should it fail ("Error loading meshgroups", "Error processing element %i" ...), so
// the text always names the stage reached. Elements, connectors and bindings name elements by
// their position among the file's "e" elements; since an element the diagram could not make
// is skipped, the import keeps a map from that position to the slot actually made, and a
// reference to an element that was not made is refused.
//
// The record readers are in files/xml_import_data.h, the per-item steps in
// files/xml_import_items.h. The diagram operations that place what they read are the caller's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/xml_reader.h"

constexpr size_t kXmlErrorSize = 128;
// Larger files are refused before they are read.
constexpr size_t kXmlMaxFileSize = size_t(64) << 20;

struct XmlImport {
  XmlNode root;                      // the whole file
  const XmlNode* diagram = nullptr;  // its "diagram" element, found by readXmlLibrarySources
  std::string folder;                // the file's folder: relative library paths start here
  char error[kXmlErrorSize] = {};    // the error text of the stage reached
  int32_t libraryCount = 0;          // "mg" elements in "meshgroupset"
  std::vector<int32_t> elementSlots;  // per "e" element: the slot made for it, -1 for none
};

// Sets the error text (printf format), cut to the buffer.
void setXmlImportError(XmlImport& imp, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Reads and parses the file at path. The error text is "Error opening file" while it is read,
// then "Error processing file"; a file the reader refuses gives "Error in file. Line: %i" with
// the 1-based line where the fault is.
bool openXmlImport(XmlImport& imp, const std::string& path);
// The same for a file already in memory; folder is where its relative library paths start.
bool openXmlImportBytes(XmlImport& imp, const uint8_t* data, size_t size,
                        const std::string& folder);

// A library the file asks for: an .m2m file, or a predefined library by its index.
struct XmlLibrarySource {
  std::string path;         // the .m2m file; empty for a predefined library
  int32_t predefined = -1;  // the predefined library's index, -1 for a file
};

// Error text "Error loading meshgroups". Finds the "diagram" element (there must be one) and
// lists its "meshgroupset" in order: "file" (which wins) gives a path, "predef" an index, an
// integer >= 0 (the loader refuses one it does not know); an "mg" with neither fails, as does a
// "meshgroupset" without "mg". No "meshgroupset" gives an empty list and success. The list's
// order is the libraries' order in the diagram, which element meshdata refers to.
bool readXmlLibrarySources(XmlImport& imp, std::vector<XmlLibrarySource>& out);

// A library file named by the XML file: backslashes become slashes; an absolute path stays as
// it is, a relative one is taken from folder (unchanged when folder is empty).
std::string xmlLibraryPath(const std::string& folder, const char* file);

// The "e" elements to import, error text "Error loading elements": null when the file has no
// "meshgroupset" or no "elements", then no element is imported. Sizes the slot map to the
// number of "e" elements, none made yet; false when memory runs out.
bool beginXmlElements(XmlImport& imp, const XmlNode*& elements);
// The "c" elements to import, error text "Error loading connectors", then "Error processing
// connectors" when there are any; null when the file has no "connectors".
const XmlNode* beginXmlConnectors(XmlImport& imp);
// The "b" elements to import, error text "Error loading bindings"; null without "bindings".
const XmlNode* beginXmlBindings(XmlImport& imp);
// Records the slot made for the element at index (-1 when it was skipped).
void setXmlElementSlot(XmlImport& imp, int32_t index, int32_t slot);
// The slot made for the element at index; -1 when the index names no element that was made.
int32_t xmlElementSlot(const XmlImport& imp, int32_t index);

// The template at position id of a template set ("datadefset" / "datadef", "radefset" /
// "radef"); null when the set or the position does not exist.
const XmlNode* xmlTemplate(const XmlImport& imp, const char* set, const char* item, int32_t id);
