#pragma once
// Breaking a text into the lines a box of a given width shows, for texts that must be read
// whole (the message box). The width of a piece of text comes from the caller, so the rule
// tests without an engine.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Pixel width of the first n characters of a one-line text.
using TextWidthFn = std::function<int32_t(const char* text, int32_t n)>;

// The lines of text in a box maxWidth pixels wide: a line ends at each "\n" or "\r" ("\r\n"
// counts once), else before the word that would pass the box's edge; a word wider than the
// box alone is broken where it must be. Blanks where a line was broken are dropped. No line is
// longer than maxChars characters (the room of the widget that shows it). At least one line,
// empty for an empty text.
std::vector<std::string> wrapText(const char* text, int32_t maxWidth, int32_t maxChars,
                                  const TextWidthFn& width);
