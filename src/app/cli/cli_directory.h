#pragma once
// The directories "export-webgl" writes: the page is made in a fresh directory beside its
// target, then moved in. A missing target becomes that directory by one rename. Into an
// existing one each new file takes the place of the old one of its name (sub-directories are
// merged, files the target holds besides stay) while the old files wait in a second directory
// beside it; when a step fails every step before it is undone, so the target ends either as
// it was or with the whole page.
#include <filesystem>
#include <string>

// A new, empty directory beside target named ".NAME.TAG-XXXXXX" (six random letters), made by
// mkdir with mode 0777, so it gets the mode any new directory there gets (the umask, a default
// ACL). Empty on failure, errno telling why.
std::filesystem::path makeDirectoryBeside(const std::filesystem::path& target, const char* tag);

// Moves the complete tree `from` into target as above (from then no longer holds it). False
// with the reason in error, which names the path concerned; should undoing fail too (the disk
// went away), error also names the directory beside target that keeps the old files.
bool moveTreeInto(const std::filesystem::path& from, const std::filesystem::path& target,
                  std::string& error);
