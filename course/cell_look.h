#pragma once
// How every terrain code looks: the colour and glyph the game sends for it, and the same look as
// a pair of console colours for the course editor, which shows each cell exactly as callers
// will see it.
#include <array>
#include <cstddef>
#include <string_view>

#include "course/hole_file.h"
#include "screen/ansi_text.h"

struct CellLookRow {
  std::string_view Code;
  std::string_view Colour;  // parameters of the colour sequence, "m" included: CSI + Colour
  char Glyph;               // one code page 437 character
  int EditorForeground;     // 16-colour console palette
  int EditorBackground;
};

constexpr std::size_t kCellLookCount = 20;
extern const std::array<CellLookRow, kCellLookCount> CellLook;

// The row of `code`, or nullptr: a code without a look is drawn as nothing.
const CellLookRow* FindCellLook(std::string_view code);

// The long form of a cell: CSI + colour + CSI + row ";" col "H" + glyph.
void AddLongForm(AnsiPiece& text, const CellLookRow& look, CellPosition cell);
