#pragma once
// Draws an AnsiScreen on an ANSI terminal, each cell at its absolute position in its PC colours
// (ANSI colour order, bright foreground as 90-97, blink as 5), with line wrap off so that the
// last cell of the screen never scrolls it. Only cells that differ from the last drawing are
// written. The screen goes in the terminal's top-left corner; what lies beyond a smaller
// terminal's last row or column is not drawn. The terminal's cursor is shown or hidden as the
// screen's, and every bell the screen receives rings the terminal.
#include <array>
#include <string>

#include "screen/ansi_screen.h"

class TerminalPainter {
 public:
  explicit TerminalPainter(bool utf8 = true) : utf8_(utf8) {}

  // UTF-8 for the glyphs, else the code page 437 bytes (control-range glyphs, which such a
  // terminal would take as controls, then go as ASCII look-alikes).
  void SetUtf8(bool utf8) { utf8_ = utf8; Invalidate(); }
  // The terminal's picture is unknown (first drawing, resize): the next Paint draws every cell.
  void Invalidate() {
    painted_ = false;
    cursorShown_ = true;  // not known either: hidden again before the drawing
  }
  bool HasPainted() const { return painted_; }
  // The terminal's size in cells (0: not known, taken as 80x25); the next Paint draws all.
  void SetSize(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // True when the terminal cannot show the whole 80x25 screen.
  bool SmallerThanScreen() const;

  // The bytes that bring the terminal from the last drawing to `screen`, ending with the
  // terminal's cursor at the screen's cursor (on the terminal's last row or column when the
  // screen's lies beyond) and a BEL for each new bell. Empty when nothing changed.
  std::string Paint(const AnsiScreen& screen);

  // The last row of the drawing that is not blank, 0 when all is blank: the program's end
  // leaves the terminal's cursor below it. Allocates nothing (called from signal handlers).
  int LastUsedRow() const;

 private:
  bool utf8_;
  bool painted_ = false;
  int columns_ = AnsiScreen::kColumns, rows_ = AnsiScreen::kRows;
  bool cursorShown_ = true;  // the terminal's cursor as the last drawing left it
  int bellsRung_ = 0;        // the screen's BellCount at the last drawing
  std::array<std::array<AnsiScreen::Cell, AnsiScreen::kColumns>, AnsiScreen::kRows> shown_{};
  int shownCol_ = 0, shownRow_ = 0;
};
