#pragma once
// The caller's terminal for end-to-end tests: an 80x25 VT-style screen fed the bytes the door
// sent down the caller's line, kept apart from the door's own console model so that the two can
// be held against each other.
//
// It follows VT100 / ECMA-48 for what it knows: printable characters with the SGR pen (0 reset,
// 1 bold, 5 blink, 30-37 and 40-47, 22/25/39/49 undo them), CUP and HVP, CUU/CUD/CUF/CUB, ED,
// EL, CR, LF (scrolling at the bottom), BS, TAB (stops every 8 columns), BEL (counted). Erasing
// and scrolling fill with the pen's colours, as colour terminals do. Where the callers' PC
// terminals behave otherwise and the door relies on it, it takes their way: CSI 2J also homes the
// cursor, CSI s / CSI u save and restore the cursor, and a character written in column 80 moves
// the cursor to the next line at once. Unknown sequences are read to their end and dropped.
//
// The stream is code page 437 (every byte a PC glyph, control bytes other than BEL, BS, TAB, LF,
// CR and ESC included) or UTF-8 (control bytes without a meaning here are dropped, as a VT
// drops them). A sequence may be split across Feed calls anywhere.
#include <string>
#include <string_view>

class VtScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  enum class Encoding { kCp437, kUtf8 };

  // Colours are ANSI numbers 0-7; the terminal's own are light grey on black.
  struct Cell {
    char32_t glyph = U' ';
    int foreground = 7, background = 0;
    bool bold = false, blink = false;
    bool operator==(const Cell&) const = default;
  };

  explicit VtScreen(Encoding encoding = Encoding::kCp437);

  void Feed(std::string_view bytes);

  // 1-based, as the door addresses the screen.
  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  int CursorCol() const { return col_; }
  int CursorRow() const { return row_; }
  int Bells() const { return bells_; }
  // Glyphs as UTF-8: one cell's, `count` cells' from (col, row) on, a whole row's (trailing
  // blanks kept).
  std::string CellText(int col, int row) const { return Text(col, row, 1); }
  std::string Text(int col, int row, int count) const;
  std::string RowText(int row) const { return Text(1, row, kColumns); }
  // The first row that shows `text`, 0 when none does.
  int RowWith(std::string_view text) const;

 private:
  enum class State { kGround, kEscape, kCsi };
  struct Pen {
    int foreground = 7, background = 0;
    bool bold = false, blink = false;
  };

  void Byte(unsigned char byte);
  // A control byte's action; false when the byte is no control this terminal acts on.
  bool Control(unsigned char byte);
  void Print(char32_t glyph);
  void LineFeed();
  void Erase(int fromCol, int fromRow, int toCol, int toRow);
  void Csi(char final);
  void Sgr();
  // The n-th parameter of the sequence being read; `fallback` when it is missing or 0.
  int Parameter(std::size_t n, int fallback) const;

  Encoding encoding_;
  Cell cells_[kRows][kColumns];
  int col_ = 1, row_ = 1;
  int savedCol_ = 1, savedRow_ = 1;
  Pen pen_;
  int bells_ = 0;
  State state_ = State::kGround;
  std::string parameters_;  // of the CSI being read: digits, ';' and any private marks
  char32_t utf8Code_ = 0;   // the UTF-8 character being read and how many bytes it still needs
  int utf8Left_ = 0;
};
