#pragma once
// How the door's readers take the text of their files: lines, fields cut by character position,
// numbers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The value of a text read as a 16-bit integer: digits after optional leading spaces. Anything
// else (empty text, a sign, a letter or space after the digits) or a value above 32767 gives 0.
int IntegerValue(std::string_view text);

// The first maxLines lines of a file's bytes as the door's readers take them: ended by LF or
// CR LF, the last one possibly without an end, each cut to at most maxLength bytes (the rest of a
// longer line is skipped, it never becomes a line of its own). A Ctrl-Z ends the text.
std::vector<std::string> TextLines(std::string_view bytes, std::size_t maxLength,
                                   std::size_t maxLines);

// Characters first..last (1-based) of text; a shorter text gives fewer, or none.
std::string CutField(std::string_view text, std::size_t first, std::size_t last);
