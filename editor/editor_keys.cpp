#include "editor/editor_keys.h"

#include <algorithm>

#include "platform/ansi_screen.h"
#include "platform/platform.h"
#include "platform/text_file.h"

char KeyChar = 0;
uint8_t ScanCode = 0;

namespace {

// The key wait sleeps in the platform until a key comes; the timeout only bounds each sleep.
constexpr int kKeyWaitMs = 1000;
constexpr int kScreenCells = AnsiScreen::kColumns * AnsiScreen::kRows;

int textForeground = 15;
int textBackground = 0;

uint8_t NextKeyByte() {
  while (!LocalKeyPressed()) WaitForInput(kKeyWaitMs);
  return NextLocalKeyByte();
}

char UpperCase(uint8_t key) {
  return static_cast<char>((key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key);
}

bool Printable(uint8_t key) { return key >= 32 && key != 127; }

// Cell number (0-based, row by row) to screen column and row.
int CellCol(int cell) { return cell % AnsiScreen::kColumns + 1; }
int CellRow(int cell) { return cell / AnsiScreen::kColumns + 1; }

}  // namespace

void ReadLocalKey() {
  const uint8_t key = NextKeyByte();
  KeyChar = UpperCase(key);
  if (key == 0) ScanCode = NextKeyByte();
}

void SetTextColours(int fg, int bg) {
  textForeground = fg;
  textBackground = bg;
}

std::string ReadLine() {
  const AnsiScreen& screen = LocalScreen();
  const int start = (screen.CursorRow() - 1) * AnsiScreen::kColumns + screen.CursorCol() - 1;
  std::string line;
  for (;;) {
    const uint8_t key = NextKeyByte();
    if (key == 0) {
      NextKeyByte();  // a two-byte key's second byte
      continue;
    }
    if (key == '\r') return line;
    const int end = start + static_cast<int>(line.size());
    if (key == kBackspaceKey) {
      if (line.empty()) continue;
      line.pop_back();
      if (end - 1 < kScreenCells) {
        LocalWrite(CellCol(end - 1), CellRow(end - 1), textForeground, textBackground, " ");
        LocalCursorTo(CellCol(end - 1), CellRow(end - 1));
      }
      continue;
    }
    if (!Printable(key) || line.size() >= kMaxLineLength) continue;
    line += static_cast<char>(key);
    // Past the screen's last cell the text is still taken, only no longer shown.
    if (end < kScreenCells) {
      LocalWrite(CellCol(end), CellRow(end), textForeground, textBackground,
                 std::string_view(line).substr(line.size() - 1));
      if (end + 1 < kScreenCells) LocalCursorTo(CellCol(end + 1), CellRow(end + 1));
    }
  }
}

void WriteText(int col, int row, int fg, int bg, std::string_view text) {
  // Cut at the end of the row: a long name must not run on into the rows below.
  const std::size_t room = static_cast<std::size_t>(AnsiScreen::kColumns - col + 1);
  if (text.size() > room) text = text.substr(0, room);
  LocalWrite(col, row, fg, bg, text);
  LocalCursorTo(std::min<int>(col + static_cast<int>(text.size()), AnsiScreen::kColumns), row);
}

void WritePieces(int col, int row, int bg, std::initializer_list<TextPiece> pieces) {
  for (const TextPiece& piece : pieces) {
    WriteText(col, row, piece.fg, bg, piece.text);
    col += static_cast<int>(piece.text.size());
    if (col > AnsiScreen::kColumns) break;
  }
}

void ResetEditorKeys() {
  KeyChar = 0;
  ScanCode = 0;
  textForeground = 15;
  textBackground = 0;
}
