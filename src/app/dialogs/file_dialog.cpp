// The file dialog works on the process's working directory, as the rest of the program does, but
// reads it and lists it through the platform layer rather than the engine's file system: the
// engine cannot report a working directory that has vanished, and its listing has no room for
// the names the GUI cannot show. A listing keeps every real name, so list item i always opens
// entries[i] whatever its text looks like.
#include "app/dialogs/file_dialog.h"

#include <sys/stat.h>

#include "app/quorvandel.h"
#include "common/atomic_save.h"
#include "common/fixed_text.h"
#include "platform/paths.h"

namespace {

constexpr int kLoadFileId = kWindowLoadFile;
constexpr int kSaveFileId = kWindowSaveFile;
constexpr int kIconDirectory = 26, kIconFile = 27, kIconImage = 28, kIconMeshGroup = 29,
              kIconDiagram = 30;

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A path the user typed: "~" and "~/..." stand for the home directory; other relative paths are
// relative to the listed directory.
std::string typedPath(const std::string& dir, const std::string& typed) {
  if (typed == "~" || typed.rfind("~/", 0) == 0) return homeDir() + typed.substr(1);
  if (!typed.empty() && typed[0] == '/') return typed;
  return joinPath(dir, typed);
}

// The working directory; when it cannot be had (it was removed, say) the dialog starts over in
// the documents folder, the home directory or the root.
std::string workingDirectory() {
  std::string dir = currentDirectory();
  if (!dir.empty()) return dir;
  for (const std::string& d : {documentsDir(), homeDir(), std::string("/")})
    if (changeDirectory(d) && !(dir = currentDirectory()).empty()) return dir;
  return "/";
}

std::string displayText(const std::string& name) {
  std::string text;
  displayFileName(name, text);
  return text;
}

const char* fieldText(GuiWindow& w, int16_t id) {
  const auto* f = widgetData<EditFieldData>(w, id);
  return f ? f->text : "";
}

// Lists the working directory into the open dialog: the directory field and the file list are
// made again; in "Save File" the "File Name" field too, holding name.
void fill(Quorvandel& app, bool saving, const std::string& name) {
  GuiWindow& w = app.fixedWindows[saving ? FW_SAVE_FILE : FW_LOAD_FILE];
  FileDialogListing& shown = app.fileListing;
  shown.directory = workingDirectory();
  DirListing listing;
  listDirectory(shown.directory, listing);
  shown.entries.clear();
  std::vector<uint8_t> items;
  for (DirEntry& e : listing.entries) {
    if (!saving && !e.isDirectory && !filterAdmits(app.fileDialogFilter, e.name)) continue;
    // A save in progress (or one that was killed) is nothing to open or to save over.
    if (!e.isDirectory && isSaveTemporaryName(e.name.c_str())) continue;
    listAppendItem(items, uint8_t(fileListIcon(e)), displayText(e.name).c_str());
    shown.entries.push_back(std::move(e));
  }
  w.removeWidget(FD_DIRECTORY_FIELD);
  w.removeWidget(FD_FILE_LIST);
  w.addEditField(FD_DIRECTORY_FIELD, 10, 25, 370, 45, displayText(shown.directory).c_str(), EV_TEXT,
                 0, 0);
  shown.directoryText = fieldText(w, FD_DIRECTORY_FIELD);  // as cut to the field
  const int32_t count = int32_t(shown.entries.size());
  w.addListBox(FD_FILE_LIST, 10, 50, 390, 370, count, count > 0 ? 0 : -1, items.data(),
               items.size());
  if (saving) {
    w.removeWidget(FD_NAME_FIELD);
    w.addEditField(FD_NAME_FIELD, 100, 375, 300, 390, name.c_str(), EV_TEXT, 0, 0);
  }
  app.redraw = true;
}

bool saving(Quorvandel& app) {
  return app.gui->modal == &app.fixedWindows[FW_SAVE_FILE];
}

// Fills the open dialog again, keeping a typed file name.
void refill(Quorvandel& app) {
  if (saving(app)) fill(app, true, fieldText(app.fixedWindows[FW_SAVE_FILE], FD_NAME_FIELD));
  else fill(app, false, "");
}

// The selected item of the file list, or null.
const DirEntry* selectedEntry(Quorvandel& app, GuiWindow& w) {
  const auto* list = widgetData<ListBoxData>(w, FD_FILE_LIST);
  if (!list || list->selected < 0 || size_t(list->selected) >= app.fileListing.entries.size())
    return nullptr;
  return &app.fileListing.entries[size_t(list->selected)];
}

// Enters a directory and lists it; a directory that cannot be entered changes nothing, unless
// the listed directory itself has vanished: then the dialog starts over.
void enter(Quorvandel& app, const std::string& dir) {
  if (changeDirectory(dir) || currentDirectory().empty()) refill(app);
}

// "GO": the directory field names the directory to list. Its text unchanged stands for the
// listed directory itself, even when the field could not show that directory's name exactly.
void go(Quorvandel& app, GuiWindow& w) {
  const FileDialogListing& shown = app.fileListing;
  const char* text = fieldText(w, FD_DIRECTORY_FIELD);
  if (shown.directoryText == text) enter(app, shown.directory);
  else enter(app, typedPath(shown.directory, fileNameFromText(text)));
}

}  // namespace

int fileListIcon(const DirEntry& e) {
  if (e.isDirectory) return kIconDirectory;
  const std::string ext = fileExtension(e.name);
  if (ext == "png" || ext == "jpg" || ext == "bmp") return kIconImage;
  if (ext == "m2m") return kIconMeshGroup;
  if (ext == "m2d") return kIconDiagram;
  return kIconFile;
}

bool filterAdmits(const std::string& filter, const std::string& name) {
  if (filter.empty()) return true;
  if (name.find('.') == std::string::npos) return false;
  const std::string ext = fileExtension(name);
  size_t start = 0;
  while (start < filter.size()) {
    size_t end = filter.find(';', start);
    if (end == std::string::npos) end = filter.size();
    if (filter.compare(start, end - start, ext) == 0 && end > start) return true;
    start = end + 1;
  }
  return false;
}

void openLoadDialog(Quorvandel& app, const char* filter) {
  app.fileDialogFilter = filter ? filter : "";
  fill(app, false, "");
  app.gui->setModal(&app.fixedWindows[FW_LOAD_FILE]);
}

void openSaveDialog(Quorvandel& app) {
  app.gui->setModal(&app.fixedWindows[FW_SAVE_FILE]);
  fill(app, true, "");
}

bool chosenLoadPath(Quorvandel& app, std::string& path) {
  const DirEntry* e = selectedEntry(app, app.fixedWindows[FW_LOAD_FILE]);
  if (!e) return false;
  const std::string full = joinPath(app.fileListing.directory, e->name);
  if (e->isDirectory) {
    enter(app, full);
    return false;
  }
  path = full;
  return true;
}

bool chosenSavePath(Quorvandel& app, std::string& path) {
  const char* text = fieldText(app.fixedWindows[FW_SAVE_FILE], FD_NAME_FIELD);
  if (!*text) return false;
  const std::string full = typedPath(app.fileListing.directory, fileNameFromText(text));
  if (isDirectory(full)) {
    if (changeDirectory(full)) fill(app, true, "");
    return false;
  }
  path = full;
  return true;
}

void takeSaveName(Quorvandel& app) {
  GuiWindow& w = app.fixedWindows[FW_SAVE_FILE];
  const DirEntry* e = selectedEntry(app, w);
  if (!e) return;
  if (e->isDirectory) {
    enter(app, joinPath(app.fileListing.directory, e->name));
    return;
  }
  w.removeWidget(FD_NAME_FIELD);
  w.addEditField(FD_NAME_FIELD, 100, 375, 300, 390, displayText(e->name).c_str(), EV_TEXT, 0, 0);
}

void fileDialogButton(Quorvandel& app, int windowId, int widget) {
  std::string path;
  if (windowId == kLoadFileId) {
    GuiWindow& w = app.fixedWindows[FW_LOAD_FILE];
    if (widget == FD_GO) go(app, w);
    else if (widget == FD_LOAD && chosenLoadPath(app, path)) loadFileChosen(app, path);
  } else if (windowId == kSaveFileId) {
    GuiWindow& w = app.fixedWindows[FW_SAVE_FILE];
    if (widget == FD_GO) go(app, w);
    else if (widget == FD_SAVE && chosenSavePath(app, path)) saveFileChosen(app, path);
  }
}

void fileListDoubleClick(Quorvandel& app, int windowId) {
  if (windowId == kLoadFileId) fileDialogButton(app, windowId, FD_LOAD);
  else if (windowId == kSaveFileId) takeSaveName(app);
}

void fileDialogReturn(Quorvandel& app) {
  GuiWindow* w = app.gui->modal;
  if (!w || (w->id != kLoadFileId && w->id != kSaveFileId)) return;
  const int focused = w->focusedWidgetId();
  if (focused == FD_DIRECTORY_FIELD) fileDialogButton(app, w->id, FD_GO);
  else if (focused == FD_FILE_LIST) fileListDoubleClick(app, w->id);
  else if (w->id == kSaveFileId && focused == FD_NAME_FIELD) fileDialogButton(app, w->id, FD_SAVE);
}

void fileDialogCancelled(Quorvandel& app) {
  const int state = app.dialogState;
  app.gui->clearModal();
  app.dialogState = DS_NONE;
  fileDialogDropped(app, state);
}
