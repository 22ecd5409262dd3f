/*
 * Splits file bytes into lines, cuts fields by position and reads small numbers from them.
 */
#include "runtime/field_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/text_file.h"

std::vector<std::string> TextLines(std::string_view bytes, std::size_t maxLength,
                                   std::size_t maxLines) {
  std::vector<std::string> lines;
  bytes = TextPart(bytes);
  std::size_t position = 0;
  while (position < bytes.size() && lines.size() < maxLines)
    lines.emplace_back(NextLine(bytes, position, maxLength));
  return lines;
}

int IntegerValue(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  int value = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never exceeds 327679 and cannot overflow int, however long
    // the text.
    if (value > INT16_MAX) return 0;
  }
  return value;
}

std::string CutField(std::string_view text, std::size_t first, std::size_t last) {
  // Positions count from 1, so first must not be 0: first - 1 would wrap.
  if (first > text.size()) return {};
  return std::string(text.substr(first - 1, last - first + 1));
}
