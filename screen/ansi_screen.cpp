#include "screen/ansi_screen.h"

#include <algorithm>

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr int kTabWidth = 8;

// ANSI colour number (30-37 / 40-47 order: black red green yellow blue magenta cyan white) to
// the PC's colour number (black blue green cyan red magenta brown grey). The mapping is its own
// inverse, so the local terminal uses it the other way round as well.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameter larger than any screen coordinate means the same as the largest one; capping it
// while digits arrive keeps a long run of digits from overflowing.
constexpr int kParameterCap = 9999;

enum ParserState { kText = 0, kAfterEscape = 1, kInSequence = 2 };

// Every byte but the controls the console acts on is a glyph (code page 437 draws 0-31 too).
constexpr bool IsGlyph(uint8_t byte) {
  return byte != kEscape && byte != kCarriageReturn && byte != kLineFeed &&
         byte != kBackspace && byte != kBell && byte != kTab;
}

const AnsiScreen::Cell kOffScreenCell{};

constexpr uint32_t kAllRows = (uint32_t{1} << AnsiScreen::kRows) - 1;
constexpr uint32_t RowBit(int row) { return uint32_t{1} << (row - 1); }

}  // namespace

AnsiScreen::AnsiScreen() { Reset(); }

void AnsiScreen::Reset() {
  Clear();
  savedCol_ = savedRow_ = 1;
  attribute_ = kDefaultAttribute;
  cursorVisible_ = true;
  bells_ = 0;
  wipedRows_ = 0;
  parserState_ = kText;
  StartSequence();
}

void AnsiScreen::StartSequence() {
  parameterBytes_ = 0;
  sequenceDropped_ = false;
  parameterCount_ = 0;
  parameterValue_ = -1;
}

void AnsiScreen::TakeParameterByte(uint8_t byte) {
  if (++parameterBytes_ > kMaxParameterBytes) sequenceDropped_ = true;
  if (sequenceDropped_) return;
  if (byte >= '0' && byte <= '9') {
    parameterValue_ =
        std::min((parameterValue_ < 0 ? 0 : parameterValue_) * 10 + (byte - '0'), kParameterCap);
  } else if (byte == ';') {
    if (parameterCount_ < kMaxParameters) parameters_[parameterCount_++] = parameterValue_;
    parameterValue_ = -1;
  } else {
    sequenceDropped_ = true;
  }
}

void AnsiScreen::Clear() {
  if (cellsKept_)
    for (auto& row : cells_) row.fill(Cell{});
  cursorCol_ = cursorRow_ = 1;
}

void AnsiScreen::MoveCursor(int col, int row) {
  cursorCol_ = std::clamp(col, 1, kColumns);
  cursorRow_ = std::clamp(row, 1, kRows);
}

void AnsiScreen::DeleteLine(int row, uint8_t attribute) {
  if (row < 1 || row > kRows || !cellsKept_) return;
  std::move(cells_.begin() + row, cells_.end(), cells_.begin() + (row - 1));
  cells_[kRows - 1].fill(Cell{' ', attribute});
}

uint32_t AnsiScreen::TakeWipedRows() {
  const uint32_t rows = wipedRows_;
  wipedRows_ = 0;
  return rows;
}

uint8_t AnsiScreen::AnsiToPcColour(int ansiColour) { return kAnsiToPc[ansiColour & 7]; }

const AnsiScreen::Cell& AnsiScreen::At(int col, int row) const {
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return kOffScreenCell;
  return cells_[row - 1][col - 1];
}

std::string AnsiScreen::Text(int row, int col, int length) const {
  std::string text;
  if (row < 1 || row > kRows) return text;
  for (int c = std::max(col, 1); c < col + length && c <= kColumns; ++c) {
    text += static_cast<char>(cells_[row - 1][c - 1].glyph);
  }
  return text;
}

void AnsiScreen::Feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const uint8_t byte = static_cast<uint8_t>(bytes[at]);
    if (parserState_ == kText && !cellsKept_ && IsGlyph(byte)) {
      // Without cells, a run of glyphs only moves the cursor: all of it at once.
      std::size_t end = at + 1;
      while (end < bytes.size() && IsGlyph(static_cast<uint8_t>(bytes[end]))) ++end;
      SkipGlyphs(end - at);
      at = end - 1;
      continue;
    }
    if (parserState_ == kAfterEscape) {
      if (byte == '[') {
        parserState_ = kInSequence;
        StartSequence();
        continue;
      }
      // ESC followed by anything but '[' is no sequence: the ESC is dropped and the byte is
      // taken as it would be on its own, so no text is lost.
      parserState_ = kText;
    } else if (parserState_ == kInSequence) {
      if (byte >= 0x40 && byte <= 0x7E) {
        parserState_ = kText;
        if (!sequenceDropped_) RunSequence(static_cast<char>(byte));
        continue;
      }
      if (byte >= 0x20 && byte <= 0x3F) {
        TakeParameterByte(byte);
        continue;
      }
      // A control byte or a glyph inside a sequence breaks it off; the byte itself counts.
      parserState_ = kText;
    }

    switch (byte) {
      case kEscape:
        parserState_ = kAfterEscape;
        break;
      case kCarriageReturn:
        cursorCol_ = 1;
        break;
      case kLineFeed:
        LineFeed();
        break;
      case kBackspace:
        if (cursorCol_ > 1) --cursorCol_;
        break;
      case kBell:
        ++bells_;
        break;
      case kTab:
        cursorCol_ = std::min(((cursorCol_ - 1) / kTabWidth + 1) * kTabWidth + 1, kColumns);
        break;
      default:
        PutGlyph(byte);
        break;
    }
  }
}

void AnsiScreen::SkipGlyphs(std::size_t count) {
  // As PutGlyph that many times: each glyph in column 80 wraps, each wrap is a line feed.
  const std::size_t cells = static_cast<std::size_t>(cursorCol_ - 1) + count;
  cursorCol_ = static_cast<int>(cells % kColumns) + 1;
  const std::size_t wraps = cells / kColumns;
  if (wraps == 0) return;
  if (wraps > static_cast<std::size_t>(kRows - cursorRow_)) {
    cursorRow_ = kRows;
    wipedRows_ = kAllRows;  // scrolled
  } else {
    cursorRow_ += static_cast<int>(wraps);
  }
}

void AnsiScreen::PutGlyph(uint8_t glyph) {
  if (cellsKept_) cells_[cursorRow_ - 1][cursorCol_ - 1] = Cell{glyph, attribute_};
  if (++cursorCol_ > kColumns) {
    cursorCol_ = 1;
    LineFeed();
  }
}

void AnsiScreen::LineFeed() {
  if (cursorRow_ < kRows) {
    ++cursorRow_;
    return;
  }
  if (cellsKept_) {
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_[kRows - 1].fill(Cell{' ', attribute_});
  }
  wipedRows_ = kAllRows;
}

void AnsiScreen::WriteDirect(int col, int row, uint8_t attribute, std::string_view bytes) {
  if (!cellsKept_) return;
  col = std::clamp(col, 1, kColumns);
  row = std::clamp(row, 1, kRows);
  for (char ch : bytes) {
    // Text that runs past the last cell of the screen is dropped: direct output never scrolls.
    if (row > kRows) break;
    cells_[row - 1][col - 1] = Cell{static_cast<uint8_t>(ch), attribute};
    if (++col > kColumns) {
      col = 1;
      ++row;
    }
  }
}

void AnsiScreen::RunSequence(char final) {
  if (parameterCount_ < kMaxParameters) parameters_[parameterCount_++] = parameterValue_;
  const int count = parameterCount_;
  const auto& values = parameters_;

  // A missing or zero count or coordinate means 1.
  auto at_least_one = [&](int index) {
    return index < count && values[index] > 0 ? values[index] : 1;
  };

  switch (final) {
    case 'H':
    case 'f':
      cursorRow_ = std::min(at_least_one(0), kRows);
      cursorCol_ = std::min(at_least_one(1), kColumns);
      break;
    case 'A':
      cursorRow_ = std::max(cursorRow_ - at_least_one(0), 1);
      break;
    case 'B':
      cursorRow_ = std::min(cursorRow_ + at_least_one(0), kRows);
      break;
    case 'C':
      cursorCol_ = std::min(cursorCol_ + at_least_one(0), kColumns);
      break;
    case 'D':
      cursorCol_ = std::max(cursorCol_ - at_least_one(0), 1);
      break;
    case 'J':
      // ANSI.SYS clears with the current attribute (a blue background set before 2J gives a
      // blue screen) and homes the cursor.
      if (values[0] == 2) {
        if (cellsKept_)
          for (auto& row : cells_) row.fill(Cell{' ', attribute_});
        cursorCol_ = cursorRow_ = 1;
        wipedRows_ = kAllRows;
      }
      break;
    case 'K':
      if (cellsKept_)
        for (int c = cursorCol_; c <= kColumns; ++c)
          cells_[cursorRow_ - 1][c - 1] = Cell{' ', attribute_};
      wipedRows_ |= RowBit(cursorRow_);
      break;
    case 'm':
      for (int i = 0; i < count; ++i) {
        const int v = values[i] < 0 ? 0 : values[i];
        if (v == 0) {
          attribute_ = kDefaultAttribute;
        } else if (v == 1) {
          attribute_ |= 0x08;
        } else if (v == 5) {
          attribute_ |= 0x80;
        } else if (v >= 30 && v <= 37) {
          attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | AnsiToPcColour(v - 30));
        } else if (v >= 40 && v <= 47) {
          attribute_ = static_cast<uint8_t>((attribute_ & ~0x70) | (AnsiToPcColour(v - 40) << 4));
        }
      }
      break;
    case 's':
      savedCol_ = cursorCol_;
      savedRow_ = cursorRow_;
      break;
    case 'u':
      cursorCol_ = savedCol_;
      cursorRow_ = savedRow_;
      break;
    default:
      break;
  }
}
