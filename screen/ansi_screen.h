#pragma once
// An 80x25 model of the DOS console driven through ANSI.SYS: cells of (byte, attribute), the
// cursor, the current attribute and the saved cursor. Attributes are PC text attributes:
// bits 0-2 foreground (PC order: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 grey), bit 3 bright, bits 4-6 background, bit 7 blink.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class AnsiScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint8_t kDefaultAttribute = 0x07;  // grey on black

  struct Cell {
    uint8_t glyph = ' ';
    uint8_t attribute = kDefaultAttribute;
    bool operator==(const Cell&) const = default;
  };

  AnsiScreen();
  void Reset();  // blank screen, cursor home and shown, attribute grey on black, parser idle

  // Whether the cells are kept. A screen nobody shows (a door with no local terminal) keeps
  // only what the programs read of it: the cursor and its visibility, the attribute, the saved
  // cursor, the bells and the wiped rows; its cells stay as they were. Reset leaves this as set.
  void KeepCells(bool keep) { cellsKept_ = keep; }

  // Interprets the console stream: CSI row;col H/f, A B C D, 2J, K, m (0 1 5 30-37 40-47),
  // s u; CR LF BS BEL TAB; every other byte is a glyph. A sequence may arrive in pieces.
  void Feed(std::string_view bytes);

  // Direct output: writes glyphs with the attribute from (col, row) on, wrapping at column 80,
  // without moving the cursor or changing the current attribute.
  void WriteDirect(int col, int row, uint8_t attribute, std::string_view bytes);
  void Clear();  // all cells blank in grey on black, cursor home
  // The cursor to (col, row), kept on the screen; the stream's next text starts there.
  void MoveCursor(int col, int row);
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Removes row `row`: the rows below move up one and row 25 comes in blank in `attribute`.
  // The cursor stays where it is.
  void DeleteLine(int row, uint8_t attribute);

  // Rows whose text the console stream wiped (a clear, an erase to the end of the line, a
  // scroll) since the last call, bit r-1 for row r; the call forgets them. Direct output and
  // Clear do not count.
  uint32_t TakeWipedRows();

  // 1-based column and row of the cursor.
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  bool CursorVisible() const { return cursorVisible_; }
  uint8_t CurrentAttribute() const { return attribute_; }
  int BellCount() const { return bells_; }

  const Cell& At(int col, int row) const;
  // The bytes of row `row` from `col` on, `length` cells (to the end of the row by default).
  std::string Text(int row, int col = 1, int length = kColumns) const;
  uint8_t Foreground(int col, int row) const { return At(col, row).attribute & 0x0F; }
  uint8_t Background(int col, int row) const { return (At(col, row).attribute >> 4) & 0x07; }

  // PC attribute from ANSI colour numbers 0-7 (30-37 / 40-47 order) and the bright flag.
  static uint8_t AnsiToPcColour(int ansiColour);

 private:
  void PutGlyph(uint8_t glyph);
  void SkipGlyphs(std::size_t count);  // PutGlyph's cursor moves alone, for a screen without cells
  void LineFeed();
  void RunSequence(char final);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  bool cellsKept_ = true;
  int cursorCol_ = 1, cursorRow_ = 1;
  int savedCol_ = 1, savedRow_ = 1;
  uint8_t attribute_ = kDefaultAttribute;
  bool cursorVisible_ = true;
  int bells_ = 0;
  uint32_t wipedRows_ = 0;
  // Parser: 0 text, 1 after ESC, 2 inside CSI collecting parameters, taken as their bytes
  // arrive. A sequence whose parameters outgrow kMaxParameterBytes is garbage: it is read to
  // its final byte and dropped; one with a private or intermediate byte ('?', '=', ' ' ...) is
  // one ANSI.SYS does not know, dropped as well.
  void StartSequence();
  void TakeParameterByte(uint8_t byte);
  static constexpr std::size_t kMaxParameterBytes = 64;
  static constexpr int kMaxParameters = 16;
  int parserState_ = 0;
  std::size_t parameterBytes_ = 0;
  bool sequenceDropped_ = false;
  int parameterCount_ = 0;  // parameters ended by ';' so far, at most kMaxParameters
  int parameterValue_ = -1;  // the one being read; -1: no digits yet, which means its default
  std::array<int, kMaxParameters> parameters_{};
};
