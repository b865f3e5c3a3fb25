#pragma once
// Directory listings and file names for the program's own file dialog.
//
// File names on this system are bytes, normally UTF-8; the program's texts are Latin-1. A name
// is shown through its Latin-1 form, and the listing keeps the name itself, so a file whose
// name the GUI cannot show exactly still opens under its real name.
#include <cstddef>
#include <string>
#include <vector>

struct DirEntry {
  std::string name;  // as the file system gives it
  bool isDirectory = false;
};

struct DirListing {
  std::vector<DirEntry> entries;  // ".." first (unless at the root), directories, then files
  bool truncated = false;         // more entries than kMaxDirEntries: the rest are left out
};

// A listing never holds more entries than this, so a huge directory cannot stall the program.
constexpr size_t kMaxDirEntries = 100000;

// Lists dir. Directories come first, each group sorted by name ignoring ASCII case; "." is
// left out and ".." is always offered except at "/". Entries that vanish while being read are
// skipped. Returns false, with only ".." listed, when the directory cannot be read.
bool listDirectory(const std::string& dir, DirListing& out, size_t maxEntries = kMaxDirEntries);

// The Latin-1 text that shows a file name: UTF-8 sequences of U+0000..U+00FF become their
// byte; control characters, bytes that are not valid UTF-8 and characters beyond Latin-1 show
// as '?'. Returns whether the text names the file exactly (fileNameFromText gives it back).
bool displayFileName(const std::string& name, std::string& text);

// The file name a Latin-1 text of the program stands for: its UTF-8 form.
std::string fileNameFromText(const char* text);

// Extension of a name (the text after its last '.'), lower-cased for ASCII; empty without one.
std::string fileExtension(const std::string& name);

// The current working directory, or empty when it cannot be had (for example removed).
std::string currentDirectory();
// Changes the working directory; false (and nothing changed) when dir is not an enterable
// directory.
bool changeDirectory(const std::string& dir);
