/*
 * Turns a stream of terminal bytes into a grid of coloured cells that tests can read back. Feed
 * passes each byte to Byte, a state machine that prints glyphs, acts on controls, or collects an
 * escape sequence until its final byte sends it to Csi. All parsing state lives in members, so a
 * sequence or a UTF-8 character may end in a later Feed call. Print, Erase and LineFeed change the
 * cells with the current pen, and the moves keep the cursor within columns 1 to 80 and rows 1 to
 * 25, which the cell indexing depends on.
 */
#include "tests/e2e/vt_screen.h"

#include <algorithm>
#include <cstdlib>

#include "screen/cp437.h"

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr char32_t kReplacement = 0xFFFD;

// Picks the shortest UTF-8 form by size and cuts the code into six-bit groups: 0x25BA becomes E2
// 96 BA.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

VtScreen::VtScreen(Encoding encoding) : encoding_(encoding) {}

void VtScreen::Feed(std::string_view bytes) {
  for (char byte : bytes) Byte(static_cast<unsigned char>(byte));
}

std::string VtScreen::Text(int col, int row, int count) const {
  std::string text;
  // Stops at column 80 rather than running on into the next row; col and row themselves must be on
  // the screen.
  for (int i = col; i < col + count && i <= kColumns; ++i) AppendUtf8(text, At(i, row).glyph);
  return text;
}

int VtScreen::RowWith(std::string_view text) const {
  // Each row is searched separately, so text that wraps over two rows is not found; an empty text
  // matches row 1.
  for (int row = 1; row <= kRows; ++row)
    if (RowText(row).find(text) != std::string::npos) return row;
  return 0;
}

void VtScreen::Byte(unsigned char byte) {
  // ESC starts over whatever was being read; CAN and SUB abandon a sequence.
  if (byte == kEscape) {
    utf8Left_ = 0;
    state_ = State::kEscape;
    return;
  }
  // Only inside a sequence: in the ground state these two bytes go on to the encoding, and are
  // glyphs in code page 437.
  if (state_ != State::kGround && (byte == 0x18 || byte == 0x1A)) {
    state_ = State::kGround;
    return;
  }
  if (state_ == State::kEscape) {
    if (byte == '[') {
      parameters_.clear();
      state_ = State::kCsi;
    } else if (byte >= 0x20) {
      state_ = State::kGround;  // a two-byte escape this terminal does not act on
    } else {
      Control(byte);  // controls act even inside a sequence
    }
    return;
  }
  if (state_ == State::kCsi) {
    if (byte >= 0x40 && byte <= 0x7E) {
      state_ = State::kGround;
      Csi(static_cast<char>(byte));
    } else if (byte >= 0x20) {
      parameters_ += static_cast<char>(byte);
    } else {
      Control(byte);
    }
    return;
  }

  if (encoding_ == Encoding::kCp437) {
    // Control returns false for a byte it has no action for, which is then drawn as its glyph; a
    // zero byte takes no cell.
    if (byte == 0 || Control(byte)) return;
    Print(Cp437ToUnicode(byte));
    return;
  }
  // UTF-8: a broken character shows as the replacement glyph, and the byte that broke it is
  // read afresh.
  if (utf8Left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      // Each continuation byte adds six bits: E2 96 BA goes 0x2, 0x96, 0x25BA, and is printed when
      // none are left.
      utf8Code_ = (utf8Code_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) Print(utf8Code_);
      return;
    }
    // Cleared before going on, so that the tests below take this byte as the start of something
    // new.
    utf8Left_ = 0;
    Print(kReplacement);
  }
  if (byte < 0x20) {
    Control(byte);  // a control without a meaning here is dropped
  } else if (byte < 0x80) {
    Print(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    utf8Code_ = byte & 0x1F;
    utf8Left_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    utf8Code_ = byte & 0x0F;
    utf8Left_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    utf8Code_ = byte & 0x07;
    utf8Left_ = 3;
  } else {
    Print(kReplacement);
  }
}

bool VtScreen::Control(unsigned char byte) {
  switch (byte) {
    case 0x07:
      ++bells_;
      return true;
    case 0x08:
      if (col_ > 1) --col_;
      return true;
    case 0x09:
      // Stops are columns 1, 9, 17 and so on: from column 9, (8 / 8 + 1) * 8 + 1 gives 17. From 77
      // the sum is 81, held to 80.
      col_ = std::min(kColumns, ((col_ - 1) / 8 + 1) * 8 + 1);
      return true;
    case 0x0A:
      LineFeed();
      return true;
    case 0x0D:
      col_ = 1;
      return true;
    default:
      return false;
  }
}

void VtScreen::Print(char32_t glyph) {
  cells_[row_ - 1][col_ - 1] = Cell{glyph, pen_.foreground, pen_.background, pen_.bold, pen_.blink};
  if (col_ < kColumns) {
    ++col_;
  } else {
    // At the bottom right corner this also scrolls, so the glyph just written ends up in row 24.
    col_ = 1;
    LineFeed();
  }
}

void VtScreen::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Goes from the top down, so each row is copied up before it is overwritten itself.
  for (int row = 1; row < kRows; ++row)
    std::copy(std::begin(cells_[row]), std::end(cells_[row]), std::begin(cells_[row - 1]));
  Erase(1, kRows, kColumns, kRows);
}

// Clears a run in reading order, both ends included, not a rectangle: from (40, 12) to (80, 25)
// takes row 12 from column 40 and the whole of rows 13 to 25. The cursor stays put.
void VtScreen::Erase(int fromCol, int fromRow, int toCol, int toRow) {
  const Cell blank{U' ', pen_.foreground, pen_.background, false, false};
  for (int row = fromRow; row <= toRow; ++row) {
    const int first = row == fromRow ? fromCol : 1;
    const int last = row == toRow ? toCol : kColumns;
    for (int col = first; col <= last; ++col) cells_[row - 1][col - 1] = blank;
  }
}

int VtScreen::Parameter(std::size_t n, int fallback) const {
  std::size_t start = 0;
  // Skips n semicolons; atoi then stops at the next one. In "12;40" parameter 1 starts at index 3
  // and gives 40.
  for (std::size_t i = 0; i < n; ++i) {
    start = parameters_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  const int value = std::atoi(parameters_.c_str() + start);
  return value == 0 ? fallback : value;
}

void VtScreen::Csi(char final) {
  // Private sequences (CSI ? ..., CSI > ...) set modes this screen does not have.
  if (!parameters_.empty() && (parameters_[0] < '0' || parameters_[0] > ';')) return;
  const auto clampCol = [](int col) { return std::clamp(col, 1, kColumns); };
  const auto clampRow = [](int row) { return std::clamp(row, 1, kRows); };
  switch (final) {
    case 'H':
    case 'f':
      // The row comes first in the sequence, while the rest of the class takes the column first.
      row_ = clampRow(Parameter(0, 1));
      col_ = clampCol(Parameter(1, 1));
      break;
    case 'A':
      row_ = clampRow(row_ - Parameter(0, 1));
      break;
    case 'B':
      row_ = clampRow(row_ + Parameter(0, 1));
      break;
    case 'C':
      col_ = clampCol(col_ + Parameter(0, 1));
      break;
    case 'D':
      col_ = clampCol(col_ - Parameter(0, 1));
      break;
    case 'J':
      switch (Parameter(0, 0)) {
        case 0:
          Erase(col_, row_, kColumns, kRows);
          break;
        case 1:
          Erase(1, 1, col_, row_);
          break;
        case 2:
          Erase(1, 1, kColumns, kRows);
          col_ = row_ = 1;
          break;
      }
      break;
    case 'K':
      switch (Parameter(0, 0)) {
        case 0:
          Erase(col_, row_, kColumns, row_);
          break;
        case 1:
          Erase(1, row_, col_, row_);
          break;
        case 2:
          Erase(1, row_, kColumns, row_);
          break;
      }
      break;
    case 'm':
      Sgr();
      break;
    case 's':
      savedCol_ = col_;
      savedRow_ = row_;
      break;
    case 'u':
      // With nothing saved yet this goes to (1, 1), the initial saved position.
      col_ = savedCol_;
      row_ = savedRow_;
      break;
    default:
      break;
  }
}

void VtScreen::Sgr() {
  // One more than the semicolons, so an empty list still counts as one parameter, read as 0: a
  // bare CSI m resets the pen.
  std::size_t count = 1 + std::count(parameters_.begin(), parameters_.end(), ';');
  // Values apply from left to right, so in "0;1;33" the reset comes before bold and colour 3;
  // unlisted values change nothing.
  for (std::size_t i = 0; i < count; ++i) {
    const int value = Parameter(i, 0);
    if (value == 0) {
      pen_ = Pen{};
    } else if (value == 1) {
      pen_.bold = true;
    } else if (value == 5) {
      pen_.blink = true;
    } else if (value == 22) {
      pen_.bold = false;
    } else if (value == 25) {
      pen_.blink = false;
    } else if (value >= 30 && value <= 37) {
      pen_.foreground = value - 30;
    } else if (value == 39) {
      pen_.foreground = Pen{}.foreground;
    } else if (value >= 40 && value <= 47) {
      pen_.background = value - 40;
    } else if (value == 49) {
      pen_.background = Pen{}.background;
    }
  }
}
