#pragma once
// Lines of a multi-line text: "\n" and "\r" each end a line (a "\r\n" pair is two breaks). The
// one scanner that drawing, measuring and key handling share, so the cursor, the lines drawn
// and the lines measured always agree.
#include <cstddef>
#include <cstdint>

bool isLineBreak(char c);
// Length of the line starting at text: up to the next break or the terminating zero.
size_t lineLength(const char* text);
// Start of the line holding position pos (just after the previous break, or 0).
int32_t lineStartOf(const char* text, int32_t pos);
// End of the line holding position pos: the next break at or after pos, or len.
int32_t lineEndOf(const char* text, int32_t len, int32_t pos);
