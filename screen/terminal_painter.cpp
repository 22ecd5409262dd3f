#include "screen/terminal_painter.h"

#include <algorithm>

#include "screen/ansi_text.h"
#include "screen/cp437.h"

namespace {

// Glyphs of the control range as ASCII look-alikes, for a terminal that takes code page 437
// bytes: bytes 0-31 would be controls there. Byte 127 is the house.
constexpr char kControlStandIns[33] = " oo****.#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kHouseStandIn = '^';

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// SGR for a PC attribute; starts from 0 so that nothing of the previous colours remains.
void AppendAttribute(std::string& out, uint8_t attribute) {
  const int foreground = AnsiScreen::AnsiToPcColour(attribute & 0x07);  // PC to ANSI order
  const int background = AnsiScreen::AnsiToPcColour((attribute >> 4) & 0x07);
  out += "\x1b[0;";
  if (attribute & 0x80) out += "5;";
  AppendNumber(out, (attribute & 0x08 ? 90 : 30) + foreground);
  out += ';';
  AppendNumber(out, 40 + background);
  out += 'm';
}

}  // namespace

void TerminalPainter::SetSize(int columns, int rows) {
  columns_ = columns > 0 ? columns : AnsiScreen::kColumns;
  rows_ = rows > 0 ? rows : AnsiScreen::kRows;
  Invalidate();
}

bool TerminalPainter::SmallerThanScreen() const {
  return columns_ < AnsiScreen::kColumns || rows_ < AnsiScreen::kRows;
}

std::string TerminalPainter::Paint(const AnsiScreen& screen) {
  std::string out;
  const bool everything = !painted_;
  if (everything) out += "\x1b[?7l\x1b[0m\x1b[2J";
  // Cells beyond the terminal's last column or row are not drawn: a terminal would put them
  // over its last cell.
  const int lastCol = std::min(columns_, AnsiScreen::kColumns);
  const int lastRow = std::min(rows_, AnsiScreen::kRows);
  int terminalCol = 0, terminalRow = 0;  // 0: not known
  int terminalAttribute = -1;
  bool drawn = false;
  for (int row = 1; row <= lastRow; ++row) {
    for (int col = 1; col <= lastCol; ++col) {
      const AnsiScreen::Cell& cell = screen.At(col, row);
      AnsiScreen::Cell& shown = shown_[row - 1][col - 1];
      if (!everything && cell == shown) continue;
      if (!drawn) {
        // No cursor flying over the screen while it is drawn.
        if (cursorShown_) out += "\x1b[?25l";
        cursorShown_ = false;
        drawn = true;
      }
      if (col != terminalCol || row != terminalRow) out += CursorTo(row, col);
      if (cell.attribute != terminalAttribute) {
        AppendAttribute(out, cell.attribute);
        terminalAttribute = cell.attribute;
      }
      if (utf8_) {
        out += Cp437ToUtf8(cell.glyph);
      } else if (cell.glyph < 0x20) {
        out += kControlStandIns[cell.glyph];
      } else {
        out += static_cast<char>(cell.glyph == 0x7F ? kHouseStandIn : cell.glyph);
      }
      shown = cell;
      terminalRow = row;
      terminalCol = col + 1;  // after the last column the next cell is on another row: positioned
    }
  }
  painted_ = true;
  if (drawn || screen.CursorCol() != shownCol_ || screen.CursorRow() != shownRow_) {
    out += CursorTo(std::min(screen.CursorRow(), lastRow), std::min(screen.CursorCol(), lastCol));
    shownCol_ = screen.CursorCol();
    shownRow_ = screen.CursorRow();
  }
  if (screen.CursorVisible() != cursorShown_) {
    out += screen.CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = screen.CursorVisible();
  }
  // Every bell the screen received since the last drawing rings the terminal.
  if (screen.BellCount() < bellsRung_) bellsRung_ = 0;  // the screen was reset
  out.append(static_cast<size_t>(screen.BellCount() - bellsRung_), '\a');
  bellsRung_ = screen.BellCount();
  return out;
}

int TerminalPainter::LastUsedRow() const {
  for (int row = std::min(rows_, AnsiScreen::kRows); row >= 1; --row) {
    for (const AnsiScreen::Cell& cell : shown_[row - 1]) {
      const bool blank = (cell.glyph == ' ' || cell.glyph == 0 || cell.glyph == 0xFF) &&
                         (cell.attribute & 0x70) == 0;
      if (!blank) return row;
    }
  }
  return 0;
}
