// The 80x25 console model on any stream bytes: the cursor on the screen after every byte, and the
// same screen whether the bytes arrive whole or one at a time (a sequence may come in pieces).
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "screen/ansi_screen.h"

namespace {

void CheckCursor(const AnsiScreen& screen) {
  FUZZ_CHECK(screen.CursorCol() >= 1 && screen.CursorCol() <= AnsiScreen::kColumns);
  FUZZ_CHECK(screen.CursorRow() >= 1 && screen.CursorRow() <= AnsiScreen::kRows);
}

bool SameScreen(const AnsiScreen& a, const AnsiScreen& b) {
  for (int row = 1; row <= AnsiScreen::kRows; ++row)
    for (int col = 1; col <= AnsiScreen::kColumns; ++col)
      if (!(a.At(col, row) == b.At(col, row))) return false;
  return a.CursorCol() == b.CursorCol() && a.CursorRow() == b.CursorRow() &&
         a.CurrentAttribute() == b.CurrentAttribute() && a.BellCount() == b.BellCount() &&
         a.CursorVisible() == b.CursorVisible();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes = InputText(data, size);
  static AnsiScreen whole;
  static AnsiScreen piecewise;
  whole.Reset();
  piecewise.Reset();
  whole.Feed(bytes);
  CheckCursor(whole);
  uint32_t wiped = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    piecewise.Feed(bytes.substr(i, 1));
    CheckCursor(piecewise);
    wiped |= piecewise.TakeWipedRows();
  }
  FUZZ_CHECK(SameScreen(whole, piecewise));
  FUZZ_CHECK(whole.TakeWipedRows() == wiped);
  FUZZ_CHECK(wiped < (uint32_t{1} << AnsiScreen::kRows));
  return 0;
}
