#include "platform/terminal_painter.h"

#include "platform/cp437.h"

namespace {

// Glyphs of the control range as ASCII look-alikes, for a terminal that takes code page 437
// bytes: bytes 0-31 would be controls there. Byte 127 is the house.
constexpr char kControlStandIns[33] = " oo****.#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kHouseStandIn = '^';

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

void AppendCursorPosition(std::string& out, int col, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
}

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

std::string TerminalPainter::Paint(const AnsiScreen& screen) {
  std::string out;
  const bool everything = !painted_;
  if (everything) out += "\x1b[?7l\x1b[0m\x1b[2J";
  int terminalCol = 0, terminalRow = 0;  // 0: not known
  int terminalAttribute = -1;
  bool drawn = false;
  for (int row = 1; row <= AnsiScreen::kRows; ++row) {
    for (int col = 1; col <= AnsiScreen::kColumns; ++col) {
      const AnsiScreen::Cell& cell = screen.At(col, row);
      AnsiScreen::Cell& shown = shown_[row - 1][col - 1];
      if (!everything && cell == shown) continue;
      if (!drawn) {
        out += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
        drawn = true;
      }
      if (col != terminalCol || row != terminalRow) AppendCursorPosition(out, col, row);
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
      terminalCol = col + 1;  // after column 80 the next cell is on another row: positioned
    }
  }
  painted_ = true;
  if (drawn || screen.CursorCol() != shownCol_ || screen.CursorRow() != shownRow_) {
    AppendCursorPosition(out, screen.CursorCol(), screen.CursorRow());
    if (drawn) out += "\x1b[?25h";
    shownCol_ = screen.CursorCol();
    shownRow_ = screen.CursorRow();
  }
  return out;
}

int TerminalPainter::LastUsedRow() const {
  for (int row = AnsiScreen::kRows; row >= 1; --row) {
    for (const AnsiScreen::Cell& cell : shown_[row - 1]) {
      const bool blank = (cell.glyph == ' ' || cell.glyph == 0 || cell.glyph == 0xFF) &&
                         (cell.attribute & 0x70) == 0;
      if (!blank) return row;
    }
  }
  return 0;
}
