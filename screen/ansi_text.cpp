/*
 * Builds ANSI sequences as new strings or in a piece's fixed buffer, where every append ends in
 * Add(string_view), which alone checks the room.
 */
#include "screen/ansi_text.h"

#include <algorithm>

const std::string CSI = "\x1b[";

std::string CursorTo(int row, int col) {
  return CSI + std::to_string(row) + ";" + std::to_string(col) + "H";
}

AnsiPiece& AnsiPiece::Add(std::string_view text) {
  std::size_t count = std::min(text.size(), Room());
  std::copy_n(text.data(), count, bytes_.data() + size_);
  size_ += count;
  return *this;
}

AnsiPiece& AnsiPiece::AddNumber(int value) {
  char digits[12];
  std::size_t count = 0;
  // Negated as unsigned because the lowest int has no positive counterpart; 205 is stored as 5, 0,
  // 2 and added backwards.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) Add('-');
  while (count > 0) Add(digits[--count]);
  return *this;
}

AnsiPiece& AnsiPiece::AddColour(std::string_view colour) { return Add(CSI).Add(colour); }

// Row 5, column 12 takes 7 bytes; with less room the sequence loses its final H.
AnsiPiece& AnsiPiece::AddPosition(int row, int col) {
  return Add(CSI).AddNumber(row).Add(';').AddNumber(col).Add('H');
}
