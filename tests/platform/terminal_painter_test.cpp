// Drawing the console model on the local terminal: the bytes the terminal gets, and a small
// terminal (positioning, colours, wrap off, UTF-8) that must end up showing the model.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/ansi_screen.h"
#include "platform/cp437.h"
#include "platform/terminal_painter.h"

namespace {

// The part of an ANSI terminal the painter may rely on. A glyph in the last column with wrap
// off stays there; anything the painter must not send fails the test.
class FakeTerminal {
 public:
  // The defaults are those of a reset terminal, grey on black. Colours are ANSI numbers 0 to 7 and
  // brightness is held apart, so ExpectShows has to convert them before comparing with a PC
  // attribute.
  struct Cell {
    int glyph = ' ';  // code page 437 byte read back from the UTF-8
    int foreground = 7, background = 0;
    bool bright = false, blink = false;
  };

  // Escape sequences go to Sequence and anything else must decode to one glyph. A failed ASSERT
  // returns only from the function it stands in, so after one inside Sequence this loop still goes
  // on to the next bytes.
  void Receive(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char b = bytes[i];
      if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences";
        // The first byte in 0x40 to 0x7E ends the sequence. For "\x1b[5;10H" at i = 0, end is 6,
        // the parameters are "5;10" and the final byte is 'H'.
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "unfinished sequence";
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " sent to the terminal";
      // The lead byte gives the UTF-8 length; three bytes are enough for any code page 437 glyph,
      // such as E2 96 88 for the full block.
      size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
      const int glyph = Utf8ToCp437(bytes.substr(i, length));
      ASSERT_NE(glyph, -1) << "not a code page 437 glyph";
      ASSERT_FALSE(wrap_) << "glyph written with wrap on";
      cells_[row_ - 1][col_ - 1] = Cell{glyph, fg_, bg_, bright_, blink_};
      // At column 80 the cursor stays, so another glyph without a new position would overwrite the
      // last cell and show up as a mismatch.
      if (col_ < 80) ++col_;
      i += length;
    }
  }

  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  int col_ = 1, row_ = 1;
  bool cursorVisible_ = true;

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
      ASSERT_TRUE(row_ >= 1 && row_ <= 25 && col_ >= 1 && col_ <= 80);
    } else if (final == 'J' && parameters == "2") {
      // An erase fills with the current colours but neither bright nor blink, and leaves the
      // cursor where it is.
      for (auto& line : cells_) {
        for (Cell& cell : line) cell = Cell{' ', fg_, bg_, false, false};
      }
    } else if (final == 'm') {
      size_t start = 0;
      // The <= lets an empty parameter list through once, as the 0 that resets; after the last
      // parameter start is size + 1, which ends the loop.
      while (start <= parameters.size()) {
        size_t end = parameters.find(';', start);
        if (end == std::string::npos) end = parameters.size();
        const int v = end > start ? std::stoi(parameters.substr(start, end - start)) : 0;
        if (v == 0) {
          fg_ = 7, bg_ = 0, bright_ = blink_ = false;
        } else if (v == 5) {
          blink_ = true;
        } else if (v >= 30 && v <= 37) {
          // Plain colours switch bright off and 90 to 97 switch it on. SGR 1 is refused below, so
          // brightness can only come with the colour.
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
  // These last from one Receive to the next, as on a real terminal. Wrap starts on, so a painter
  // that never turns it off fails at its first glyph.
  int fg_ = 7, bg_ = 0;
  bool bright_ = false, blink_ = false, wrap_ = true;
};

// The terminal shows the model: glyphs, PC colours in ANSI order, bright, blink, cursor.
void ExpectShows(const FakeTerminal& terminal, const AnsiScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const AnsiScreen::Cell& cell = screen.At(col, row);
      const FakeTerminal::Cell& shown = terminal.At(col, row);
      // The model may hold glyph 0, which must appear as a blank.
      const int glyph = cell.glyph == 0 ? ' ' : cell.glyph;
      ASSERT_EQ(shown.glyph, glyph) << col << "," << row;
      // Attribute bits 0 to 2 are the foreground, 3 bright, 4 to 6 the background and 7 blink.
      // Bright yellow on blue is 0x1E: foreground 6, bright, background 1.
      ASSERT_EQ(AnsiScreen::AnsiToPcColour(shown.foreground), cell.attribute & 7)
          << col << "," << row;
      ASSERT_EQ(AnsiScreen::AnsiToPcColour(shown.background), (cell.attribute >> 4) & 7);
      ASSERT_EQ(shown.bright, (cell.attribute & 0x08) != 0) << col << "," << row;
      ASSERT_EQ(shown.blink, (cell.attribute & 0x80) != 0) << col << "," << row;
    }
  }
  EXPECT_EQ(terminal.col_, screen.CursorCol());
  EXPECT_EQ(terminal.row_, screen.CursorRow());
  EXPECT_TRUE(terminal.cursorVisible_);
}

TEST(TerminalPainter, FirstPaintDrawsEverythingThenNothingIsResent) {
  AnsiScreen screen;
  screen.Feed("\x1b[1;44m\x1b[2J\x1b[3;5H\xc9\xcd\xbb\x10\x1e\xfe");
  TerminalPainter painter;
  FakeTerminal terminal;
  const std::string first = painter.Paint(screen);
  // With position 0, rfind can match only at the very start.
  EXPECT_EQ(first.rfind("\x1b[?7l", 0), 0u) << "wrap goes off before anything is drawn";
  terminal.Receive(first);
  ExpectShows(terminal, screen);
  EXPECT_EQ(painter.Paint(screen), "");
}

TEST(TerminalPainter, OnlyChangedCellsAreWritten) {
  AnsiScreen screen;
  TerminalPainter painter;
  // This first paint is thrown away: it only gives the painter a drawn screen to compare with, so
  // the strings below hold nothing but the changes.
  painter.Paint(screen);
  screen.Feed("\x1b[5;10H\x1b[1;33;44mA");
  // The cursor is hidden while drawing, then put where the model has it, one column after the A.
  // The model's 1;33 goes out as 93.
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
  // Changes go out from the top row down, not in the order written. The direct writes left the
  // model's cursor at 1;1, so it returns there.
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[1;1H\x1b[0;37;40ma\x1b[25;79HYZ\x1b[1;1H\x1b[?25h");
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

TEST(TerminalPainter, Cp437BytesWhereTheLocaleIsNotUtf8) {
  AnsiScreen screen;
  // The literal is split because "\x7fa" would be read as one longer hex escape.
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
  // Without this the second paint would send no cells, nor the wrap-off that the new terminal
  // needs before its first glyph.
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
  // The cursor is left on row 20, and that does not count as use either.
  EXPECT_EQ(painter.LastUsedRow(), 12);  // a coloured blank is drawing, grey blanks are not
}

// Random screens drawn one after another: after each step the terminal must show the model,
// whatever was drawn before.
TEST(TerminalPainter, RandomUpdatesKeepTheTerminalEqualToTheModel) {
  std::mt19937 random(77);
  AnsiScreen screen;
  TerminalPainter painter;
  FakeTerminal terminal;
  for (int step = 0; step < 300; ++step) {
    // Rows run from 0 to 26 and columns from 0 to 81, one past each edge, so the model's limits
    // are tried too.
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
    // A fatal failure in the helpers does not leave this test by itself; stopping here keeps one
    // mismatch from being reported again at each later step.
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
