#pragma once
// The file system's side of a save that replaces its target whole (AtomicFileWriter,
// common/byte_io.h): which file a path really names, the temporary file beside that file,
// the stale temporary files earlier saves left behind, the mode, owner and group the new file
// takes, and flushing the folder.
//
// A temporary file is named ".NAME.qvsave-PID-XXXXXX": hidden, after the file it will
// become, and carrying the process that writes it, so that the program knows its own and can
// tell when one has been abandoned.
#include <string>

// The folder part of a path ("" for a bare name, "/" for a file in the root).
std::string folderOf(const std::string& path);

// The file a save to path replaces: path itself, or where the chain of symbolic links that
// path names ends (that file need not exist yet). False when the chain does not end (a loop,
// more than 40 links) or a link cannot be read.
bool saveTarget(const std::string& path, std::string& target);

// Whether a name (without its folder) is that of a save's temporary file; pid, when given,
// gets the process that made it.
bool isSaveTemporaryName(const char* name, long* pid = nullptr);

// Creates an empty temporary file for a save of target in target's folder (readable by its
// owner only until giveSavedFileMode); its path in tmp. The descriptor, or -1.
int createSaveTemporary(const std::string& target, std::string& tmp);

// Removes the temporary files of earlier saves in folder ("" for the working directory) that
// are stale: last written more than an hour ago, or made by a process that is gone. Only this
// user's regular files are touched; the number removed.
int removeStaleSaveTemporaries(const std::string& folder);

// Gives the new file fd the mode of the file at target that it is to replace, and that file's
// owner and group where the process may set them; where the group cannot be kept, members of
// the new group get no more than the old group and everyone else had. With no file at target:
// 0666 less the umask, or 0600 less the umask when privateIfNew.
void giveSavedFileMode(int fd, const std::string& target, bool privateIfNew);

// Flushes folder's entries to the disk, so that a rename in it survives a crash. False only
// on an input/output error (a file system that cannot flush folders is no failure).
bool syncFolder(const std::string& folder);
