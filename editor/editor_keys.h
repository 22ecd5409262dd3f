#pragma once
// The editor's keyboard and its line on the local screen: the local keyboard only (the editor
// never talks to a caller), and direct output in the PC palette.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

extern char& KeyChar;      // the last key, upper-cased; NUL for a two-byte key
extern uint8_t& ScanCode;  // the second byte of the last two-byte key; ordinary keys leave it

constexpr char kEnterKey = '\r';
constexpr char kEscapeKey = 27;
constexpr char kBackspaceKey = 8;

// Waits for a local key and stores it in KeyChar (and a two-byte key's second byte in ScanCode).
void ReadLocalKey();

// The colours the editor's typed text is echoed in (the console's text colour in force).
void SetTextColours(int fg, int bg);

// A line typed at the cursor (ReadLocalLine), in the colours in force: printable characters
// are echoed, Backspace erases the last one, Enter ends it; two-byte keys are ignored. At most
// 255 characters.
std::string ReadLine();

// Text written as the console writes it: from (col, row) in these colours, the cursor left
// after it. Pieces of one line in their own colours follow each other.
struct TextPiece {
  std::string_view text;
  int fg;
};
void WriteText(int col, int row, int fg, int bg, std::string_view text);
void WritePieces(int col, int row, int bg, std::initializer_list<TextPiece> pieces);
