/*
 * Turns local key bytes into KeyChar and ScanCode, and writes coloured text cut at the row's end.
 * SetTextColours only stores a pair for ReadLine's echo; WriteText and WritePieces take their
 * colours as arguments.
 */
#include "editor/editor_keys.h"

#include <algorithm>

#include "platform/line_input.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "runtime/last_key.h"
#include "screen/ansi_screen.h"

namespace {
struct EditorKeysState {
  char KeyChar = 0;
  uint8_t ScanCode = 0;
  // The colours ReadLine echoes in.
  int textForeground = 15;
  int textBackground = 0;
};
ProgramState<EditorKeysState> editorKeysState;
}  // namespace

char& KeyChar = editorKeysState->KeyChar;
uint8_t& ScanCode = editorKeysState->ScanCode;

void ReadLocalKey() {
  const uint8_t key = WaitLocalKeyByte();
  KeyChar = UpperKey(key);
  // A zero byte announces a two-byte key; its second byte, left unread, would pass for the next
  // key.
  if (key == 0) ScanCode = WaitLocalKeyByte();
}

void SetTextColours(int fg, int bg) {
  editorKeysState->textForeground = fg;
  editorKeysState->textBackground = bg;
}

std::string ReadLine() {
  return ReadLocalLine(editorKeysState->textForeground, editorKeysState->textBackground);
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
    // The column advances by the uncut length; further past the edge, WriteText's room would go
    // negative and wrap to a huge unsigned value.
    if (col > AnsiScreen::kColumns) break;
  }
}
