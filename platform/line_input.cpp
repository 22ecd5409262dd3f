#include "platform/line_input.h"

#include <string_view>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "screen/ansi_screen.h"

namespace {

// The timeout only bounds each sleep of the key wait: nothing but a key has work for it (a
// termination request and a lost terminal end the sleep by themselves), so an idle sysop's
// program wakes once a minute.
constexpr int kKeyWaitMs = 60 * 1000;
constexpr int kScreenCells = AnsiScreen::kColumns * AnsiScreen::kRows;
constexpr uint8_t kBackspace = 8;

// Cell number (0-based, row by row) to screen column and row.
int CellCol(int cell) { return cell % AnsiScreen::kColumns + 1; }
int CellRow(int cell) { return cell / AnsiScreen::kColumns + 1; }

}  // namespace

uint8_t WaitLocalKeyByte() {
  while (!LocalKeyPressed()) WaitForInput(kKeyWaitMs);
  return NextLocalKeyByte();
}

std::string ReadLocalLine(int fg, int bg) {
  const AnsiScreen& screen = LocalScreen();
  const int start = (screen.CursorRow() - 1) * AnsiScreen::kColumns + screen.CursorCol() - 1;
  std::string line;
  for (;;) {
    const uint8_t key = WaitLocalKeyByte();
    if (key == 0) {
      WaitLocalKeyByte();  // a two-byte key's second byte
      continue;
    }
    if (key == '\r') return line;
    const int end = start + static_cast<int>(line.size());
    if (key == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      if (end - 1 < kScreenCells) {
        LocalWrite(CellCol(end - 1), CellRow(end - 1), fg, bg, " ");
        LocalCursorTo(CellCol(end - 1), CellRow(end - 1));
      }
      continue;
    }
    if (key < 32 || key == 127 || line.size() >= kMaxLineLength) continue;
    line += static_cast<char>(key);
    if (end < kScreenCells) {
      LocalWrite(CellCol(end), CellRow(end), fg, bg, std::string_view(line).substr(line.size() - 1));
      if (end + 1 < kScreenCells) LocalCursorTo(CellCol(end + 1), CellRow(end + 1));
    }
  }
}
