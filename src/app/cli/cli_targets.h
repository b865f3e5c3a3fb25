#pragma once
// What a subcommand may write. Its output must not be one of its inputs (the same path, or the
// same file by device and inode, a hard or symbolic link to it included), must carry the
// extension of what is written, and "-" stands for the standard streams only where a command
// says so: a file named "-" is never written (name it "./-").
#include <string>
#include <vector>

// The name "-" given for the standard input or output.
bool isStandardStream(const std::string& name);

// Why output may not be written by a command that reads inputs, or "" when it may. extension
// is what the output must end with (".png", ".m2d"; compared without regard to case), or null
// for a directory; kind names what is written ("a PNG picture"). A "-" input is the standard
// input and is no file.
std::string refuseOutput(const std::string& output, const std::vector<std::string>& inputs,
                         const char* extension = nullptr, const char* kind = nullptr);

// Why name may not be read as an input file: "-" where the standard input is not read.
std::string refuseStandardInput(const std::string& name);

