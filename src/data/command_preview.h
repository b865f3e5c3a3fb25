#pragma once
// How a command is shown to the user before it runs: the exact argument vector, the program
// and each argument on a line of its own. A button's caption can say anything (a diagram may
// come from someone else), so what it will start is shown as it is before the user starts it.
//
// The shown texts are the program's 8-bit texts, which the fonts draw one byte a character.
// Nothing in an argument may look like something else there: a byte that is no printable ASCII
// and no part of valid UTF-8 shows as \xNN, and a character that is invisible or looks blank
// (controls, C1 controls, no-break and other spaces, the soft hyphen, joiners and direction
// marks) shows as \u{NNNN}. Printable Latin-1 letters and signs given in UTF-8 show as
// themselves; every other character beyond them (the fonts have no glyph for it) shows as
// \u{NNNN} too.
#include <cstddef>
#include <string>
#include <vector>

#include "data/remote_command.h"

// One argument as shown: as it is, or, when it is empty or holds a blank, a double quote, a
// backslash or anything that is shown escaped (above), in double quotes with the escapes \",
// \\, \xNN and \u{NNNN}; so a shown argument never begins with a blank and stands for exactly
// one argument.
std::string shownArgument(const std::string& argument);

// The shown arguments separated by blanks.
std::string commandLineText(const ArgVector& argv);

// The lines of the preview: each shown argument begins a line; one longer than width
// characters (at least 12, room for the longest escape) goes on over further lines, each
// indented by two blanks. An escape is never cut between lines.
std::vector<std::string> commandLineLines(const ArgVector& argv, size_t width);
