#include "course/cell_look.h"


// A split cell is a half block (code 220 lower, 223 upper) in one terrain's colour over the other
// terrain's background. Slopes are triangles pointing downhill; the tunnel glyph, code 21, is
// the section sign.
const std::array<CellLookRow, kCellLookCount> CellLook = {{
    // code  colour       glyph   editor fg, bg
    {"GR", "0;30;42m", ' ', 0, 2},
    {"WT", "0;44m", ' ', 0, 1},
    {"SA", "0;43m", ' ', 0, 6},
    {"WL", "0;47m", ' ', 0, 7},
    {"DL", "0;30;42m", '\x11', 0, 2},
    {"DR", "0;30;42m", '\x10', 0, 2},
    {"DT", "0;30;42m", '\x1e', 0, 2},
    {"DB", "0;30;42m", '\x1f', 0, 2},
    {"HO", "0;30;42m", 'O', 0, 2},
    {"Gw", "0;34;42m", '\xdc', 1, 2},
    {"Wg", "0;34;42m", '\xdf', 1, 2},
    {"Gs", "0;33;42m", '\xdc', 6, 2},
    {"Sg", "0;33;42m", '\xdf', 6, 2},
    {"Ws", "0;33;44m", '\xdc', 6, 1},
    {"Sw", "0;33;44m", '\xdf', 6, 1},
    {"Gl", "0;37;42m", '\xdc', 7, 2},
    {"Lg", "0;37;42m", '\xdf', 7, 2},
    {"SP", "1;37;40m", ' ', 15, 0},
    {"T1", "1;32;42m", '\x15', 10, 2},
    {"T2", "0;30;42m", '\x15', 0, 2},
}};

const CellLookRow* FindCellLook(std::string_view code) {
  for (const CellLookRow& row : CellLook)
    if (row.Code == code) return &row;
  return nullptr;
}

void AddLongForm(AnsiPiece& text, const CellLookRow& look, CellPosition cell) {
  text.AddColour(look.Colour).AddPosition(cell.row, cell.col).Add(look.Glyph);
}
