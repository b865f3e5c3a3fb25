#pragma once
// The program's own file dialog: "Load File" and "Save File" list the working directory with
// its folders and (through a filter of extensions) its files, let the user move between
// folders, and hand the chosen path to whatever opened the dialog, by the dialog state.
#include <string>
#include <vector>

#include "platform/dir_list.h"

class Quorvandel;

// What the open dialog lists: item i of the file list is entries[i].
struct FileDialogListing {
  std::vector<DirEntry> entries;
  std::string directory;      // the directory listed
  std::string directoryText;  // the directory field's text as the dialog filled it
};

// Widget ids inside both dialogs.
enum FileDialogWidget : int {
  FD_DIRECTORY_FIELD = 10,
  FD_GO = 11,
  FD_FILE_LIST = 12,
  FD_LOAD = 13,       // "Load File"
  FD_NAME_FIELD = 13, // "Save File"
  FD_SAVE = 14,
};

// The icon (GUI texture) of a list entry: directory 26, "png"/"jpg"/"bmp" 28, "m2m" 29,
// "m2d" 30, any other file 27. Extensions compare ignoring ASCII case.
int fileListIcon(const DirEntry& e);
// Whether a filter ("m2d;" or "bmp;jpg;png;"; empty admits everything) admits a file name.
bool filterAdmits(const std::string& filter, const std::string& name);

// Opens "Load File" on the working directory with the filter and makes it modal.
void openLoadDialog(Quorvandel& app, const char* filter);
// Opens "Save File" on the working directory with an empty name and makes it modal.
void openSaveDialog(Quorvandel& app);

// "Load": the full path of the selected file; a selected directory is entered instead (the
// dialog is filled again and false returned).
bool chosenLoadPath(Quorvandel& app, std::string& path);
// "Save": the path the "File Name" field names in the working directory (an absolute name or
// one starting with "~/" stands for itself); a name that is an existing directory is entered
// instead. False when nothing is to be saved yet.
bool chosenSavePath(Quorvandel& app, std::string& path);
// The selected item of "Save File": a file's name goes into the "File Name" field, a directory
// is entered.
void takeSaveName(Quorvandel& app);

// Clicks of the dialogs' buttons by window id and widget: "GO", "Load" and "Save". A click on
// any other widget only does what the widget itself does (a list item is selected).
void fileDialogButton(Quorvandel& app, int windowId, int widget);
// A double click on an item of the file list: in "Load File" as "Load", in "Save File" the item
// is taken (takeSaveName).
void fileListDoubleClick(Quorvandel& app, int windowId);
// Return in the dialogs: in the directory field as "GO", in the "File Name" field as "Save", on
// the file list as a double click.
void fileDialogReturn(Quorvandel& app);
// The dialog was closed with its close box: nothing is chosen.
void fileDialogCancelled(Quorvandel& app);

// What a chosen file does, by the dialog state that opened the dialog (file_dialog_actions.cpp):
// the one place where the dialog meets the features that use it.
void loadFileChosen(Quorvandel& app, const std::string& path);
void saveFileChosen(Quorvandel& app, const std::string& path);
// The same states when the dialog is cancelled.
void fileDialogDropped(Quorvandel& app, int dialogState);
