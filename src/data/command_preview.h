#pragma once
// How a command is shown to the user before it runs: the exact argument vector, the program
// and each argument on a line of its own. A button's caption can say anything (a diagram may
// come from someone else), so what it will start is shown as it is before the user starts it.
#include <cstddef>
#include <string>
#include <vector>

#include "data/remote_command.h"

// One argument as shown: as it is, or, when it is empty or holds a blank, a double quote, a
// backslash or a control character, in double quotes with the escapes \", \\ and \xNN; so a
// shown argument never begins with a blank and stands for exactly one argument.
std::string shownArgument(const std::string& argument);

// The shown arguments separated by blanks.
std::string commandLineText(const ArgVector& argv);

// The lines of the preview: each shown argument begins a line; one longer than width
// characters (at least 3) goes on over further lines, each indented by two blanks.
std::vector<std::string> commandLineLines(const ArgVector& argv, size_t width);
