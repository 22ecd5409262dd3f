// Drawing the console model on the local terminal: the bytes the terminal gets, and a small
// terminal (positioning, colours, wrap off, UTF-8, cursor shown or hidden, bells) that must end
// up showing the model, or what fits of it when the terminal is smaller than 80x25.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "screen/ansi_screen.h"
#include "screen/cp437.h"
#include "screen/terminal_painter.h"

namespace {

// The part of an ANSI terminal the painter may rely on. A glyph in the last column with wrap
// off stays there; anything the painter must not send fails the test, and so does a position
// beyond the terminal's size.
class FakeTerminal {
 public:
  explicit FakeTerminal(int columns = 80, int rows = 25) : columns_(columns), rows_(rows) {}

  struct Cell {
    int glyph = ' ';  // code page 437 byte read back from the UTF-8
    int foreground = 7, background = 0;
    bool bright = false, blink = false;
  };

  void Receive(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char b = bytes[i];
      if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences";
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "unfinished sequence";
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      if (b == 0x07) {
        ++bells_;
        ++i;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " sent to the terminal";
      size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
      const int glyph = Utf8ToCp437(bytes.substr(i, length));
      ASSERT_NE(glyph, -1) << "not a code page 437 glyph";
      ASSERT_FALSE(wrap_) << "glyph written with wrap on";
      cells_[row_ - 1][col_ - 1] = Cell{glyph, fg_, bg_, bright_, blink_};
      if (col_ < columns_) ++col_;
      i += length;
    }
  }

  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  int col_ = 1, row_ = 1;
  bool cursorVisible_ = true;
  int bells_ = 0;
  const int columns_, rows_;

 private:
  void Sequence(const std::string& parameters, char final) {
    if (parameters == "?7" && (final == 'l' || final == 'h')) {
      wrap_ = final == 'h';
    } else if (parameters == "?25" && (final == 'l' || final == 'h')) {
      cursorVisible_ = final == 'h';
    } else if (final == 'H') {
      const size_t semicolon = parameters.find(';');
      ASSERT_NE(semicolon, std::string::npos);
      row_ = std::stoi(parameters.substr(0, semicolon));
      col_ = std::stoi(parameters.substr(semicolon + 1));
      ASSERT_TRUE(row_ >= 1 && row_ <= rows_ && col_ >= 1 && col_ <= columns_)
          << "position " << row_ << ";" << col_ << " on a terminal of " << columns_ << "x" << rows_;
    } else if (final == 'J' && parameters == "2") {
      for (auto& line : cells_) {
        for (Cell& cell : line) cell = Cell{' ', fg_, bg_, false, false};
      }
    } else if (final == 'm') {
      size_t start = 0;
      while (start <= parameters.size()) {
        size_t end = parameters.find(';', start);
        if (end == std::string::npos) end = parameters.size();
        const int v = end > start ? std::stoi(parameters.substr(start, end - start)) : 0;
        if (v == 0) {
          fg_ = 7, bg_ = 0, bright_ = blink_ = false;
        } else if (v == 5) {
          blink_ = true;
        } else if (v >= 30 && v <= 37) {
          fg_ = v - 30, bright_ = false;
        } else if (v >= 90 && v <= 97) {
          fg_ = v - 90, bright_ = true;
        } else if (v >= 40 && v <= 47) {
          bg_ = v - 40;
        } else {
          ADD_FAILURE() << "SGR " << v;
        }
        start = end + 1;
      }
    } else {
      ADD_FAILURE() << "sequence " << parameters << final;
    }
  }

  Cell cells_[25][80];
  int fg_ = 7, bg_ = 0;
  bool bright_ = false, blink_ = false, wrap_ = true;
};

// The terminal shows the model, as far as it reaches: glyphs, PC colours in ANSI order, bright,
// blink, the cursor (on the terminal's last row or column when the model's lies beyond), its
// visibility, and one bell for each of the model's.
void ExpectShows(const FakeTerminal& terminal, const AnsiScreen& screen) {
  for (int row = 1; row <= std::min(terminal.rows_, 25); ++row) {
    for (int col = 1; col <= std::min(terminal.columns_, 80); ++col) {
      const AnsiScreen::Cell& cell = screen.At(col, row);
      const FakeTerminal::Cell& shown = terminal.At(col, row);
      const int glyph = cell.glyph == 0 ? ' ' : cell.glyph;
      ASSERT_EQ(shown.glyph, glyph) << col << "," << row;
      ASSERT_EQ(AnsiScreen::AnsiToPcColour(shown.foreground), cell.attribute & 7)
          << col << "," << row;
      ASSERT_EQ(AnsiScreen::AnsiToPcColour(shown.background), (cell.attribute >> 4) & 7);
      ASSERT_EQ(shown.bright, (cell.attribute & 0x08) != 0) << col << "," << row;
      ASSERT_EQ(shown.blink, (cell.attribute & 0x80) != 0) << col << "," << row;
    }
  }
  EXPECT_EQ(terminal.col_, std::min(screen.CursorCol(), terminal.columns_));
  EXPECT_EQ(terminal.row_, std::min(screen.CursorRow(), terminal.rows_));
  EXPECT_EQ(terminal.cursorVisible_, screen.CursorVisible());
  EXPECT_EQ(terminal.bells_, screen.BellCount());
}

TEST(TerminalPainter, FirstPaintDrawsEverythingThenNothingIsResent) {
  AnsiScreen screen;
  screen.Feed("\x1b[1;44m\x1b[2J\x1b[3;5H\xc9\xcd\xbb\x10\x1e\xfe");
  TerminalPainter painter;
  FakeTerminal terminal;
  const std::string first = painter.Paint(screen);
  EXPECT_EQ(first.rfind("\x1b[?7l", 0), 0u) << "wrap goes off before anything is drawn";
  terminal.Receive(first);
  ExpectShows(terminal, screen);
  EXPECT_EQ(painter.Paint(screen), "");
}

TEST(TerminalPainter, OnlyChangedCellsAreWritten) {
  AnsiScreen screen;
  TerminalPainter painter;
  painter.Paint(screen);
  screen.Feed("\x1b[5;10H\x1b[1;33;44mA");
  EXPECT_EQ(painter.Paint(screen), "\x1b[?25l\x1b[5;10H\x1b[0;93;44mA\x1b[5;11H\x1b[?25h");
  screen.Feed("\x1b[3;3H");
  EXPECT_EQ(painter.Paint(screen), "\x1b[3;3H");  // a cursor move is only a cursor move
  screen.Feed("\x1b[0;5;31;42mBC");
  EXPECT_EQ(painter.Paint(screen), "\x1b[?25l\x1b[3;3H\x1b[0;5;31;42mBC\x1b[3;5H\x1b[?25h");
}

TEST(TerminalPainter, LastCellOfTheScreenIsPositionedNeverWrapped) {
  AnsiScreen screen;
  TerminalPainter painter;
  painter.Paint(screen);
  screen.WriteDirect(79, 25, 0x07, "YZ");
  screen.WriteDirect(1, 1, 0x07, "a");
  const std::string bytes = painter.Paint(screen);
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[1;1H\x1b[0;37;40ma\x1b[25;79HYZ\x1b[1;1H\x1b[?25h");
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

TEST(TerminalPainter, Cp437BytesWhereTheLocaleIsNotUtf8) {
  AnsiScreen screen;
  screen.Feed("\xdb\xc4\x10\x1e\x7f" "a");
  TerminalPainter utf8(true), raw(false);
  const std::string utf8Bytes = utf8.Paint(screen), rawBytes = raw.Paint(screen);
  EXPECT_NE(utf8Bytes.find("█─►▲⌂a"), std::string::npos);
  // Bytes below 32 would be controls on such a terminal: they go as look-alikes.
  EXPECT_NE(rawBytes.find("\xdb\xc4>^^a"), std::string::npos);
  for (char ch : rawBytes) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == 0x1B);
}

TEST(TerminalPainter, InvalidateRedrawsAll) {
  AnsiScreen screen;
  screen.Feed("hello");
  TerminalPainter painter;
  painter.Paint(screen);
  painter.Invalidate();
  FakeTerminal terminal;  // a terminal that lost its picture
  terminal.Receive(painter.Paint(screen));
  ExpectShows(terminal, screen);
}

TEST(TerminalPainter, LastUsedRowIsBelowTheDrawing) {
  AnsiScreen screen;
  TerminalPainter painter;
  painter.Paint(screen);
  EXPECT_EQ(painter.LastUsedRow(), 0);
  screen.Feed("\x1b[7;3Hx\x1b[12;1H\x1b[41m \x1b[0m\x1b[20;1H   ");
  painter.Paint(screen);
  EXPECT_EQ(painter.LastUsedRow(), 12);  // a coloured blank is drawing, grey blanks are not
}

TEST(TerminalPainter, EveryBellOfTheScreenRingsTheTerminalOnce) {
  AnsiScreen screen;
  TerminalPainter painter;
  FakeTerminal terminal;
  terminal.Receive(painter.Paint(screen));
  screen.Feed("\a");
  const std::string bell = painter.Paint(screen);
  EXPECT_EQ(bell, "\a");  // a bell alone is only a bell
  terminal.Receive(bell);
  screen.Feed("x\a\ay");
  const std::string bytes = painter.Paint(screen);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 2);
  terminal.Receive(bytes);
  EXPECT_EQ(painter.Paint(screen), "");  // rung once, never again
  painter.Invalidate();                  // a redraw rings nothing
  terminal.Receive(painter.Paint(screen));
  ExpectShows(terminal, screen);
}

TEST(TerminalPainter, TheTerminalsCursorIsShownOrHiddenAsTheScreensIs) {
  AnsiScreen screen;
  TerminalPainter painter;
  FakeTerminal terminal;
  terminal.Receive(painter.Paint(screen));
  screen.SetCursorVisible(false);
  std::string bytes = painter.Paint(screen);
  EXPECT_EQ(bytes, "\x1b[?25l");
  terminal.Receive(bytes);
  screen.Feed("\x1b[4;4Hhidden");  // drawing while hidden does not show it
  bytes = painter.Paint(screen);
  EXPECT_EQ(bytes.find("\x1b[?25h"), std::string::npos);
  terminal.Receive(bytes);
  ExpectShows(terminal, screen);
  painter.Invalidate();  // a terminal that lost its picture is hidden again
  FakeTerminal fresh;
  fresh.Receive(painter.Paint(screen));
  ExpectShows(fresh, screen);
  screen.SetCursorVisible(true);
  screen.MoveCursor(9, 9);
  EXPECT_EQ(painter.Paint(screen), "\x1b[9;9H\x1b[?25h");
}

TEST(TerminalPainter, DeletedLinesAreDrawnAsTheyMoveUp) {
  AnsiScreen screen;
  for (int row = 1; row <= 25; ++row)
    screen.WriteDirect(1, row, static_cast<uint8_t>(0x10 + row), "line " + std::to_string(row));
  TerminalPainter painter;
  FakeTerminal terminal;
  terminal.Receive(painter.Paint(screen));
  for (int i = 0; i < 25; ++i) {
    screen.DeleteLine(1, 0x0F);
    terminal.Receive(painter.Paint(screen));
    ExpectShows(terminal, screen);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// A terminal smaller than the screen gets what fits: no cell beyond its last row or column
// (FakeTerminal refuses such positions), the rest as the model has it, the cursor on its edge.
struct SmallTerminal {
  const char* name;
  int columns, rows;
};

class TerminalPainterSmall : public testing::TestWithParam<SmallTerminal> {};

TEST_P(TerminalPainterSmall, DrawsNothingBeyondTheTerminal) {
  const SmallTerminal size = GetParam();
  AnsiScreen screen;
  TerminalPainter painter;
  painter.SetSize(size.columns, size.rows);
  EXPECT_TRUE(painter.SmallerThanScreen());
  FakeTerminal terminal(size.columns, size.rows);
  screen.Feed("\x1b[1;37;44m\x1b[2J");
  screen.WriteDirect(1, 24, 0x70, " Current Player");
  screen.WriteDirect(1, 25, 0x7E, " Ann Smith");
  screen.WriteDirect(75, 10, 0x1E, "right edge");
  screen.MoveCursor(80, 25);
  terminal.Receive(painter.Paint(screen));
  ExpectShows(terminal, screen);
  if (size.rows >= 24) {  // row 25 never lands on row 24
    EXPECT_EQ(terminal.At(2, 24).glyph, 'C');
  }
  std::mt19937 random(5);
  for (int step = 0; step < 100; ++step) {
    screen.WriteDirect(1 + random() % 80, 1 + random() % 25, random() % 256, "cells");
    screen.MoveCursor(1 + random() % 80, 1 + random() % 25);
    terminal.Receive(painter.Paint(screen));
    ExpectShows(terminal, screen);
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_LE(painter.LastUsedRow(), size.rows);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalPainterSmall,
                         testing::Values(SmallTerminal{"Rows24", 80, 24},
                                         SmallTerminal{"Columns60", 60, 25},
                                         SmallTerminal{"Tiny20x6", 20, 6}),
                         [](const testing::TestParamInfo<SmallTerminal>& info) {
                           return std::string(info.param.name);
                         });

TEST(TerminalPainter, ALargerOrUnknownSizeDrawsTheWholeScreen) {
  for (const auto& [columns, rows] : {std::pair{132, 50}, std::pair{80, 25}, std::pair{0, 0}}) {
    AnsiScreen screen;
    screen.WriteDirect(80, 25, 0x1E, "Z");
    TerminalPainter painter;
    painter.SetSize(columns, rows);
    EXPECT_FALSE(painter.SmallerThanScreen()) << columns << "x" << rows;
    FakeTerminal terminal;  // the top-left 80x25 of the terminal
    terminal.Receive(painter.Paint(screen));
    ExpectShows(terminal, screen);
    EXPECT_EQ(terminal.At(80, 25).glyph, 'Z') << columns << "x" << rows;
  }
}

// Random screens drawn one after another: after each step the terminal must show the model,
// whatever was drawn before.
TEST(TerminalPainter, RandomUpdatesKeepTheTerminalEqualToTheModel) {
  std::mt19937 random(77);
  AnsiScreen screen;
  TerminalPainter painter;
  FakeTerminal terminal;
  for (int step = 0; step < 300; ++step) {
    std::string stream = "\x1b[" + std::to_string(random() % 27) + ";" +
                         std::to_string(random() % 82) + "H";
    stream += "\x1b[" + std::to_string(random() % 2) + ";" + std::to_string(30 + random() % 8) +
              ";" + std::to_string(40 + random() % 8) + (random() % 5 ? "m" : ";5m");
    const int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i) stream += static_cast<char>(random() % 256);
    screen.Feed(stream);
    if (step % 7 == 0)
      screen.WriteDirect(1 + random() % 80, 1 + random() % 25, random() % 256, "direct");
    terminal.Receive(painter.Paint(screen));
    ExpectShows(terminal, screen);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
