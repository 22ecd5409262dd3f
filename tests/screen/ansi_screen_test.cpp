// The console model against what ANSI.SYS does with the programs' stream: feed bytes, then ask
// for the cursor, the cells and the colours.
#include "screen/ansi_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct CursorCase {
  const char* name;
  std::string bytes;  // fed with the cursor at column 20, row 10
  int col, row;
};

class AnsiScreenCursor : public testing::TestWithParam<CursorCase> {};

// The starting point lies away from every edge, so a move that is ignored differs from one that is
// clamped. The sequence gives row before column, the reverse of the order of col and row in
// CursorCase.
TEST_P(AnsiScreenCursor, EndsWhereAnsiSysPutsIt) {
  AnsiScreen screen;
  screen.Feed("\x1b[10;20H");
  screen.Feed(GetParam().bytes);
  EXPECT_EQ(screen.CursorCol(), GetParam().col);
  EXPECT_EQ(screen.CursorRow(), GetParam().row);
}

// Tab stops lie at columns 1, 9, 17, 25 and so on: from column 20 a tab goes to 25, and from 78,
// where the next stop would be 81, it halts at 80. Moves clamp at the edges and never scroll or
// wrap. A number too big for an integer must clamp to row 25 as 99 does, not overflow into some
// other row. Sequences that are not understood are swallowed to their final byte and leave the
// cursor alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiScreenCursor,
    testing::Values(
        CursorCase{"Home", "\x1b[H", 1, 1},
        CursorCase{"RowThenColumn", "\x1b[5;10H", 10, 5},
        CursorCase{"FormsF", "\x1b[5;10f", 10, 5},
        CursorCase{"MissingRowIsOne", "\x1b[;10H", 10, 1},
        CursorCase{"MissingColumnIsOne", "\x1b[5H", 1, 5},
        CursorCase{"ZeroIsOne", "\x1b[0;0H", 1, 1},
        CursorCase{"ClampedToScreen", "\x1b[99;200H", 80, 25},
        CursorCase{"ExtraParameterIgnored", "\x1b[5;10;3H", 10, 5},
        CursorCase{"HugeNumber", "\x1b[99999999999999999999;3H", 3, 25},
        CursorCase{"UpOne", "\x1b[A", 20, 9},
        CursorCase{"UpThree", "\x1b[3A", 20, 7},
        CursorCase{"UpZeroIsOne", "\x1b[0A", 20, 9},
        CursorCase{"UpStopsAtTop", "\x1b[50A", 20, 1},
        CursorCase{"DownOne", "\x1b[B", 20, 11},
        CursorCase{"DownStopsAtBottom", "\x1b[40B", 20, 25},
        CursorCase{"RightFive", "\x1b[5C", 25, 10},
        CursorCase{"RightStopsAtEdgeNoWrap", "\x1b[99C", 80, 10},
        CursorCase{"LeftOne", "\x1b[D", 19, 10},
        CursorCase{"LeftStopsAtEdge", "\x1b[99D", 1, 10},
        CursorCase{"CarriageReturn", "\r", 1, 10},
        CursorCase{"LineFeedKeepsColumn", "\n", 20, 11},
        CursorCase{"Backspace", "\b", 19, 10},
        CursorCase{"BackspaceNoWrapBack", "\x1b[10;1H\b", 1, 10},
        CursorCase{"TabFromColumnOne", "\x1b[10;1H\t", 9, 10},
        CursorCase{"TabFromTabStop", "\x1b[10;9H\t", 17, 10},
        CursorCase{"TabMidway", "\t", 25, 10},
        CursorCase{"TabStopsAtLastColumn", "\x1b[10;78H\t", 80, 10},
        CursorCase{"SaveAndRestore", "\x1b[s\x1b[1;1H\x1b[u", 20, 10},
        CursorCase{"ClearHomes", "\x1b[2J", 1, 1},
        CursorCase{"GlyphsAdvance", "AB", 22, 10},
        CursorCase{"BellDoesNotMove", "\a", 20, 10},
        CursorCase{"UnknownFinalDropped", "\x1b[5X", 20, 10},
        CursorCase{"PrivateModeDropped", "\x1b[?25l", 20, 10},
        CursorCase{"AnsiSysModeDropped", "\x1b[=7h", 20, 10},
        CursorCase{"EscapeThenLetterIsTheLetter", "\x1bZ", 21, 10},
        CursorCase{"DoubleEscapeStillASequence", "\x1b\x1b[3C", 23, 10}),
    [](const testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// The wrap is not put off until the next glyph, as many terminals do: the cursor is already on row
// 2 before Y arrives. Programs that draw in column 80 depend on this.
TEST(AnsiScreen, GlyphInColumn80WrapsAtOnce) {
  AnsiScreen screen;
  screen.Feed("\x1b[1;80HX");
  EXPECT_EQ(screen.At(80, 1).glyph, 'X');
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 2);
  screen.Feed("Y");
  EXPECT_EQ(screen.At(1, 2).glyph, 'Y');
}

// Filling the last cell costs the top row: "top" is lost and "second" moves from row 2 to row 1.
TEST(AnsiScreen, WrapOnRow25ScrollsTheWholeScreen) {
  AnsiScreen screen;
  screen.Feed("\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;79H\x1b[44mAB");
  // B went into column 80 of row 25, the wrap scrolled it up one row.
  EXPECT_EQ(screen.Text(1, 1, 6), "second");
  // Text takes the row first and then the column, while At takes the column first.
  EXPECT_EQ(screen.Text(24, 79, 2), "AB");
  EXPECT_EQ(screen.Text(25), std::string(80, ' '));
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
  // The new row is blank in the current attribute, as 2J and K clear.
  EXPECT_EQ(screen.At(1, 25).attribute, 0x17);
}

// "last" starts in column 5 and leaves the cursor in column 9. The line feed scrolls but keeps
// that column, since only a carriage return goes back to column 1.
TEST(AnsiScreen, LineFeedOnRow25ScrollsCursorMovesDoNot) {
  AnsiScreen screen;
  screen.Feed("\x1b[1;1Hfirst\x1b[25;5Hlast\x1b[5B");
  EXPECT_EQ(screen.Text(1, 1, 5), "first");  // cursor-down stops at row 25
  screen.Feed("\n");
  EXPECT_EQ(screen.Text(24, 5, 4), "last");
  EXPECT_EQ(screen.Text(1, 1, 5), std::string(5, ' '));
  EXPECT_EQ(screen.CursorCol(), 9);
  EXPECT_EQ(screen.CursorRow(), 25);
}

// The attribute is the PC text byte: the low three bits are the foreground, 0x08 makes it bright,
// the next three bits are the background and 0x80 is blink.
struct ColourCase {
  std::string bytes;
  uint8_t attribute;
};

class AnsiScreenColour : public testing::TestWithParam<ColourCase> {};

// Checks the attribute twice, as the state the stream left behind and as stored in the cell,
// because the glyph must be drawn with the colours set before it.
TEST_P(AnsiScreenColour, GlyphTakesThePcAttribute) {
  AnsiScreen screen;
  screen.Feed(GetParam().bytes + "X");
  EXPECT_EQ(screen.CurrentAttribute(), GetParam().attribute);
  EXPECT_EQ(screen.At(1, 1).attribute, GetParam().attribute);
}

// Parameters apply from left to right. In "0;1;33;44" the 0 resets to 0x07, 1 adds 0x08, 33 makes
// the foreground 6 and 44 the background 1, which gives 0x1E. Brightness outlives a change of
// colour: 1;32 followed by 35 gives 0x0D, not 0x05.
INSTANTIATE_TEST_SUITE_P(
    Sgr, AnsiScreenColour,
    testing::Values(ColourCase{"", 0x07}, ColourCase{"\x1b[30m", 0x00},
                    ColourCase{"\x1b[31m", 0x04},  // ANSI red is PC 4
                    ColourCase{"\x1b[32m", 0x02}, ColourCase{"\x1b[33m", 0x06},  // brown
                    ColourCase{"\x1b[34m", 0x01}, ColourCase{"\x1b[35m", 0x05},
                    ColourCase{"\x1b[36m", 0x03}, ColourCase{"\x1b[37m", 0x07},
                    ColourCase{"\x1b[1;31m", 0x0C}, ColourCase{"\x1b[41m", 0x47},
                    ColourCase{"\x1b[44m", 0x17}, ColourCase{"\x1b[46m", 0x37},
                    ColourCase{"\x1b[0;1;33;44m", 0x1E}, ColourCase{"\x1b[47;30m", 0x70},
                    ColourCase{"\x1b[5m", 0x87}, ColourCase{"\x1b[1;32m\x1b[35m", 0x0D},
                    ColourCase{"\x1b[1;5;36;41m\x1b[0m", 0x07},
                    ColourCase{"\x1b[1;32m\x1b[m", 0x07},  // no parameter is 0
                    ColourCase{"\x1b[0;31;47m", 0x74},     // the inactivity message
                    ColourCase{"\x1b[44m\x1b[7;8;22m", 0x17}),  // unknown numbers ignored
    // Named by the sequences' parameters and the attribute: "\x1b[1;31m" gives "Sgr1_31Is0C".
    [](const testing::TestParamInfo<ColourCase>& info) {
      // Empty bytes would otherwise leave nothing before "Is"; that case is named "NoneIs07".
      std::string name = info.param.bytes.empty() ? "None" : "";
      for (char c : info.param.bytes) {
        // An escape met while the name is still empty opens the first sequence, and a later one
        // adds "ThenSgr". Brackets and the final m are dropped because test names take no
        // punctuation but the underscore.
        if (c == '\x1b') name += name.empty() ? "Sgr" : "ThenSgr";
        if (c == ';') name += '_';
        if (c >= '0' && c <= '9') name += c;
      }
      const char* hex = "0123456789ABCDEF";
      // High half first, so the attribute reads as it does in the table: 0x1E ends the name in
      // "1E".
      return name + "Is" + hex[info.param.attribute >> 4] + hex[info.param.attribute & 15];
    });

// The colours are set before the clear, so each cell must take 0x1E, including those that held
// "text".
TEST(AnsiScreen, ClearUsesTheCurrentAttributeAndHomes) {
  AnsiScreen screen;
  screen.Feed("\x1b[5;5Htext\x1b[1;33;44m\x1b[2J");
  for (int row = 1; row <= AnsiScreen::kRows; ++row) {
    for (int col = 1; col <= AnsiScreen::kColumns; ++col) {
      // ASSERT stops at the first wrong cell; EXPECT could report 2000 of them.
      ASSERT_EQ(screen.At(col, row), (AnsiScreen::Cell{' ', 0x1E})) << col << "," << row;
    }
  }
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(AnsiScreen, EraseLineClearsFromTheCursorToTheEnd) {
  AnsiScreen screen;
  const std::string full(80, '#');
  // The 240 glyphs run on through rows 4, 5 and 6 by wrapping at column 80. The rows above and
  // below the erased one are thus full and would show an erase that went too far.
  screen.Feed("\x1b[4;1H" + full + full + full + "\x1b[5;10H\x1b[42m\x1b[K");
  EXPECT_EQ(screen.Text(5, 1, 9), std::string(9, '#'));
  // Columns 10 to 80 are 71 cells, so the cell under the cursor is erased as well.
  EXPECT_EQ(screen.Text(5, 10), std::string(71, ' '));
  EXPECT_EQ(screen.At(10, 5).attribute, 0x27);
  EXPECT_EQ(screen.At(80, 5).attribute, 0x27);
  EXPECT_EQ(screen.At(9, 5).attribute, 0x07);
  EXPECT_EQ(screen.Text(4), full);
  EXPECT_EQ(screen.Text(6), full);
  EXPECT_EQ(screen.CursorCol(), 10);
  EXPECT_EQ(screen.CursorRow(), 5);
}

TEST(AnsiScreen, ControlRangeGlyphsAreDrawn) {
  AnsiScreen screen;
  // The triangles, the section sign, the house, the block, 0x9B (no 8-bit CSI on a PC).
  const std::string glyphs = "\x10\x11\x15\x1e\x1f\x01\x7f\xdb\x9b\xff";
  screen.Feed(glyphs);
  // Ten bytes must fill ten cells and leave the cursor in column 11; a byte taken as a control
  // would shift the rest.
  EXPECT_EQ(screen.Text(1, 1, static_cast<int>(glyphs.size())), glyphs);
  EXPECT_EQ(screen.CursorCol(), static_cast<int>(glyphs.size()) + 1);
}

TEST(AnsiScreen, BellIsCountedNotDrawn) {
  AnsiScreen screen;
  screen.Feed("A\aB\a");
  // The blank third column shows that the bells between the letters took no cell.
  EXPECT_EQ(screen.Text(1, 1, 3), "AB ");
  EXPECT_EQ(screen.BellCount(), 2);
}

struct GarbageCase {
  const char* name;
  std::string bytes;
  std::string row1;  // first columns of row 1 afterwards
  int col;           // cursor column afterwards (row stays 1)
};

class AnsiScreenGarbage : public testing::TestWithParam<GarbageCase> {};

// A broken sequence must change neither the row nor the colours, and the text after it must still
// be drawn.
TEST_P(AnsiScreenGarbage, IsDroppedWithoutLosingText) {
  AnsiScreen screen;
  screen.Feed(GetParam().bytes);
  EXPECT_EQ(screen.Text(1, 1, static_cast<int>(GetParam().row1.size())), GetParam().row1);
  EXPECT_EQ(screen.CursorCol(), GetParam().col);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CurrentAttribute(), 0x07);
}

// In ControlBreaksSequence the carriage return ends the sequence and still takes effect: the
// cursor goes from column 3 to 1 and X replaces the a, leaving "Xb" with the cursor in column 2. A
// glyph that breaks a sequence is drawn. An overlong sequence is swallowed up to its final byte
// without moving, so Q lands in column 1 and no stray digits appear.
INSTANTIATE_TEST_SUITE_P(
    Streams, AnsiScreenGarbage,
    testing::Values(
        GarbageCase{"ControlBreaksSequence", "ab\x1b[12\rX", "Xb", 2},
        GarbageCase{"GlyphBreaksSequence", "\x1b[3\xdbZ", "\xdbZ", 3},
        GarbageCase{"OverlongParameters", "\x1b[" + std::string(500, '1') + "CQ", "Q", 2},
        GarbageCase{"ManyParameters", "\x1b[" + std::string(300, ';') + "1;1;1HQ", "Q", 2},
        GarbageCase{"IntermediateByte", "\x1b[1 qQ", "Q", 2},
        GarbageCase{"EscapeAtEndThenText", "A\x1b", "A", 2},
        GarbageCase{"LoneBracket", "[1m", "[1m", 4}),
    [](const testing::TestParamInfo<GarbageCase>& info) { return std::string(info.param.name); });

// Compares the glyph and attribute of each cell, then the cursor, current attribute and bell
// count. Cursor visibility and wiped rows are not part of the comparison.
bool SameScreen(const AnsiScreen& a, const AnsiScreen& b) {
  for (int row = 1; row <= AnsiScreen::kRows; ++row) {
    for (int col = 1; col <= AnsiScreen::kColumns; ++col) {
      if (!(a.At(col, row) == b.At(col, row))) return false;
    }
  }
  return a.CursorCol() == b.CursorCol() && a.CursorRow() == b.CursorRow() &&
         a.CurrentAttribute() == b.CurrentAttribute() && a.BellCount() == b.BellCount();
}

// Serial input arrives in pieces: every split of the stream must draw the same screen.
TEST(AnsiScreen, SequencesSplitAnywhereDrawTheSame) {
  // Holds moves, colours, save and restore, erases, a wrap that scrolls from row 25, a missing
  // parameter and a private mode, so that the cuts below fall inside each kind.
  const std::string stream =
      "\x1b[12;34H\x1b[1;33;44mHi\x1b[s\x1b[3A\x1b[0;35mup\x1b[K\x1b[u\x1b[2C!\a"
      "\x1b[25;80H\x1b[46mW\x1b[;5f\x1b[2Jz\x1b[?7l\x1b[99D\x1b[1;36mend";
  AnsiScreen whole;
  whole.Feed(stream);
  // Starts at 1 and stops before the end so that both pieces hold bytes. A cut inside a sequence
  // works only if the parser keeps its state from one Feed to the next.
  for (size_t split = 1; split < stream.size(); ++split) {
    AnsiScreen pieces;
    pieces.Feed(stream.substr(0, split));
    pieces.Feed(stream.substr(split));
    ASSERT_TRUE(SameScreen(whole, pieces)) << "split at " << split;
  }
  // One byte per call interrupts each sequence at every point, where two pieces can interrupt only
  // one.
  AnsiScreen bytes;
  for (char ch : stream) bytes.Feed(std::string_view(&ch, 1));
  EXPECT_TRUE(SameScreen(whole, bytes));
}

TEST(AnsiScreen, DirectOutputLeavesCursorAndAttribute) {
  AnsiScreen screen;
  screen.Feed("\x1b[7;7H\x1b[1;32m");
  // Columns 75 to 80 take the six glyphs "HelloW", and the other four go on at column 1 of row 4.
  screen.WriteDirect(75, 3, 0x1E, "HelloWorld");
  EXPECT_EQ(screen.Text(3, 75), "HelloW");
  EXPECT_EQ(screen.Text(4, 1, 4), "orld");
  EXPECT_EQ(screen.At(76, 3).attribute, 0x1E);
  EXPECT_EQ(screen.At(4, 4).attribute, 0x1E);
  EXPECT_EQ(screen.CursorCol(), 7);
  EXPECT_EQ(screen.CursorRow(), 7);
  // 0x0A is bright (8) plus green (2), as the stream set it; the 0x1E of the direct write must not
  // leak into it.
  EXPECT_EQ(screen.CurrentAttribute(), 0x0A);
  // The stream goes on where it was.
  screen.Feed("x");
  EXPECT_EQ(screen.At(7, 7), (AnsiScreen::Cell{'x', 0x0A}));
}

TEST(AnsiScreen, DirectOutputTakesEveryByteAsAGlyphAndNeverScrolls) {
  AnsiScreen screen;
  screen.Feed("top");
  // Only five cells remain from column 76, so the escape, "[2J" and the carriage return fill them
  // and the rest is dropped. Had the clear been obeyed or the screen scrolled, "top" would no
  // longer be on row 1.
  screen.WriteDirect(76, 25, 0x4F, "\x1b[2J\r\nXYZ");
  EXPECT_EQ(screen.Text(25, 76), "\x1b[2J\r");
  EXPECT_EQ(screen.Text(1, 1, 3), "top");
  EXPECT_EQ(screen.At(1, 25).glyph, ' ');
}

TEST(AnsiScreen, ResetAndClear) {
  AnsiScreen screen;
  // Leaves something in each piece of state: a saved cursor, bright red, a bell and a sequence cut
  // off after its 3.
  screen.Feed("\x1b[5;5H\x1b[s\x1b[1;31mabc\a\x1b[3");
  screen.Clear();
  EXPECT_EQ(screen.Text(5, 5, 3), "   ");
  // Clear blanks in 0x07 although the stream last chose bright red, unlike the stream's own 2J,
  // which fills with the current attribute.
  EXPECT_EQ(screen.At(5, 5).attribute, 0x07);
  EXPECT_EQ(screen.CursorCol(), 1);
  screen.Reset();
  screen.Feed("H\x1b[u");  // the unfinished sequence is gone, the saved cursor is home
  // If the cut-off sequence had survived Reset, the H would have ended it as a cursor move and
  // would not have been drawn.
  EXPECT_EQ(screen.Text(1, 1, 1), "H");
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CurrentAttribute(), 0x07);
  EXPECT_EQ(screen.BellCount(), 0);
}

// The local programs' own console procedures: cursor placed and hidden, a line deleted.
TEST(AnsiScreen, CursorPlacedDirectlyIsWhereTheStreamGoesOn) {
  AnsiScreen screen;
  // Column first, then row: the text is looked for on row 22 from column 25.
  screen.MoveCursor(25, 22);
  screen.Feed("ab");
  EXPECT_EQ(screen.Text(22, 25, 2), "ab");
  screen.MoveCursor(0, 99);  // kept on the screen
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_TRUE(screen.CursorVisible());
  screen.SetCursorVisible(false);
  EXPECT_FALSE(screen.CursorVisible());
  screen.Clear();
  EXPECT_FALSE(screen.CursorVisible());  // a clear leaves it hidden
  screen.Reset();
  EXPECT_TRUE(screen.CursorVisible());
}

TEST(AnsiScreen, DeletedLineMovesTheRowsBelowUp) {
  AnsiScreen screen;
  // Each row gets its own number as attribute, so a row that moves can be told by its colours as
  // well as its text.
  for (int row = 1; row <= 25; ++row)
    screen.WriteDirect(1, row, static_cast<uint8_t>(row), "row " + std::to_string(row));
  screen.MoveCursor(7, 3);
  // Row 3 is removed, rows 4 to 25 move up by one and row 25 becomes blank in the colour passed
  // here. The cursor stays where it was put.
  screen.DeleteLine(3, 0x1F);
  EXPECT_EQ(screen.Text(2, 1, 5), "row 2");
  EXPECT_EQ(screen.Text(3, 1, 5), "row 4");
  EXPECT_EQ(screen.At(1, 3).attribute, 4);  // the cells move with their colours
  EXPECT_EQ(screen.Text(24, 1, 6), "row 25");
  EXPECT_EQ(screen.Text(25), std::string(80, ' '));
  EXPECT_EQ(screen.At(80, 25).attribute, 0x1F);
  EXPECT_EQ(screen.CursorCol(), 7);
  EXPECT_EQ(screen.CursorRow(), 3);
  // Twenty-five deletions of the top line leave a blank screen in the last colour.
  for (int i = 0; i < 25; ++i) screen.DeleteLine(1, 0x0F);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Text(row), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 1).attribute, 0x0F);
  screen.DeleteLine(26, 0x70);  // no such row: nothing happens
  // Still the colour of the last valid deletion; a row number clamped to 25 would have left 0x70
  // here.
  EXPECT_EQ(screen.At(1, 25).attribute, 0x0F);
}

// Rows the stream wiped, for the rows the local screen keeps for the sysop.
struct WipeCase {
  const char* name;
  std::string bytes;
  uint32_t rows;  // bit r-1 for row r
};

class AnsiScreenWipe : public testing::TestWithParam<WipeCase> {};

// Taking the rows also clears them, so a caller that needs the answer twice must keep it.
TEST_P(AnsiScreenWipe, ReportsTheRowsTheStreamWiped) {
  AnsiScreen screen;
  screen.Feed(GetParam().bytes);
  EXPECT_EQ(screen.TakeWipedRows(), GetParam().rows);
  EXPECT_EQ(screen.TakeWipedRows(), 0u);  // taken once
}

// Bits 0 to 24, one for each of the 25 rows.
constexpr uint32_t kAllRows = (1u << 25) - 1;

// An erase marks its whole row even when it starts at column 70 and leaves 69 columns standing. A
// scroll marks every row, since each one changes. 1J and 0J are not acted on, so they mark
// nothing, and neither does plain text.
INSTANTIATE_TEST_SUITE_P(
    Stream, AnsiScreenWipe,
    testing::Values(WipeCase{"Clear", "\x1b[5;5Hx\x1b[2J", kAllRows},
                    WipeCase{"EraseOnRow24", "\x1b[24;70H\x1b[K", 1u << 23},
                    WipeCase{"EraseOnTwoRows", "\x1b[3;1H\x1b[K\x1b[25;1H\x1b[K",
                             (1u << 2) | (1u << 24)},
                    WipeCase{"ScrollFromRow25", "\x1b[25;1H\n", kAllRows},
                    WipeCase{"TextAndMoves", "\x1b[24;1Habc\x1b[25;80H\x1b[1J\x1b[0J", 0u}),
    [](const testing::TestParamInfo<WipeCase>& info) { return std::string(info.param.name); });

TEST(AnsiScreen, DirectOutputAndClearWipeNothingForTheStream) {
  AnsiScreen screen;
  // 160 blanks cover rows 24 and 25 completely, yet nothing is reported: only wipes that come
  // through Feed count.
  screen.WriteDirect(1, 24, 0x70, std::string(160, ' '));
  screen.DeleteLine(1, 0x07);
  screen.Clear();
  EXPECT_EQ(screen.TakeWipedRows(), 0u);
  screen.Feed("\x1b[2J");
  // Reset also forgets a wipe that was reported by the stream but not yet taken.
  screen.Reset();
  EXPECT_EQ(screen.TakeWipedRows(), 0u);
}

TEST(AnsiScreen, AnsiToPcColourOrder) {
  // ANSI has red in bit 0 and blue in bit 2, the PC the other way round. Swapping those bits turns
  // 1 into 4 and 3 into 6, while 0, 2, 5 and 7 stay as they are.
  const uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int ansi = 0; ansi < 8; ++ansi) EXPECT_EQ(AnsiScreen::AnsiToPcColour(ansi), pc[ansi]);
}

TEST(AnsiScreen, ReadsOutsideTheScreenAreBlank) {
  AnsiScreen screen;
  // Colours the whole screen 0x17, so that a cell read from inside it can be told from the default
  // cell that a read outside returns.
  screen.Feed("\x1b[44m\x1b[2J");
  EXPECT_EQ(screen.At(0, 1), AnsiScreen::Cell{});
  EXPECT_EQ(screen.At(81, 25), AnsiScreen::Cell{});
  EXPECT_EQ(screen.Text(26), "");
  // Without a count Text runs to the end of the row, here columns 79 and 80.
  EXPECT_EQ(screen.Text(1, 79), "  ");
}

// Random bytes, weighted towards the parser's interesting ones: nothing may crash and the
// cursor must stay on the screen.
TEST(AnsiScreen, RandomStreamsKeepTheCursorOnTheScreen) {
  // The fixed seed gives the same streams on each run, so a failure can be repeated.
  std::mt19937 random(20240501);
  const std::string interesting = "\x1b[;0123456789HfABCDJKmsu\r\n\b\t\a?=";
  AnsiScreen screen;
  std::string chunk;
  for (int round = 0; round < 20000; ++round) {
    chunk.clear();
    const int length = static_cast<int>(random() % 32);
    for (int i = 0; i < length; ++i) {
      // About two bytes in three come from the list, enough to form real sequences; the rest may
      // be any of the 256 values.
      chunk += random() % 3 ? interesting[random() % interesting.size()]
                            : static_cast<char>(random() % 256);
    }
    screen.Feed(chunk);
    if (round % 97 == 0) {
      // Columns run from -10 to 89 and rows from -10 to 29, so direct writes also start beyond
      // each edge of the screen.
      screen.WriteDirect(static_cast<int>(random() % 100) - 10,
                         static_cast<int>(random() % 40) - 10,
                         static_cast<uint8_t>(random()), chunk);
    }
    ASSERT_GE(screen.CursorCol(), 1);
    ASSERT_LE(screen.CursorCol(), AnsiScreen::kColumns);
    ASSERT_GE(screen.CursorRow(), 1);
    ASSERT_LE(screen.CursorRow(), AnsiScreen::kRows);
  }
  // Still a working screen afterwards.
  screen.Feed("\x1b[0m\x1b[3;4Hok");
  // The random stream may have stopped inside a sequence, so the escape that begins the last feed
  // must start a new one for "ok" to land here.
  EXPECT_EQ(screen.Text(3, 4, 2), "ok");
}

// A screen that keeps no cells (nobody shows it) still follows the stream as one that does in
// all the programs read: cursor, attribute, bells, wiped rows; its cells stay blank.
TEST(AnsiScreen, WithoutItsCellsTheCursorAndTheWipedRowsAreTheSame) {
  std::mt19937 random(20270103);
  const std::string interesting = "\x1b[;0123456789HfABCDJKmsu\r\n\b\t\a?=";
  AnsiScreen kept, cursorOnly;
  // Set before the first byte, so this screen never stores a glyph from the stream.
  cursorOnly.KeepCells(false);
  for (int round = 0; round < 5000; ++round) {
    std::string chunk;
    const int length = static_cast<int>(random() % 48);
    for (int i = 0; i < length; ++i) {
      chunk += random() % 3 ? interesting[random() % interesting.size()]
                            : static_cast<char>(random() % 256);
    }
    kept.Feed(chunk);
    cursorOnly.Feed(chunk);
    // Both screens get the same direct writes and deletions, which must not bring cells back to
    // the one without them or make the two drift apart.
    if (round % 89 == 0) {
      kept.WriteDirect(5, 5, 0x1E, chunk);
      cursorOnly.WriteDirect(5, 5, 0x1E, chunk);
      kept.DeleteLine(3, 0x07);
      cursorOnly.DeleteLine(3, 0x07);
    }
    ASSERT_EQ(cursorOnly.CursorCol(), kept.CursorCol()) << round;
    ASSERT_EQ(cursorOnly.CursorRow(), kept.CursorRow()) << round;
    ASSERT_EQ(cursorOnly.CurrentAttribute(), kept.CurrentAttribute()) << round;
    ASSERT_EQ(cursorOnly.BellCount(), kept.BellCount()) << round;
    // Taken from both in each round, which empties both together; a difference then points to the
    // round that caused it.
    ASSERT_EQ(cursorOnly.TakeWipedRows(), kept.TakeWipedRows()) << round;
  }
  for (int row = 1; row <= AnsiScreen::kRows; ++row)
    EXPECT_EQ(cursorOnly.Text(row), std::string(AnsiScreen::kColumns, ' ')) << row;
  // Guards the comparison itself: if the kept screen were blank too, the check above would prove
  // nothing.
  EXPECT_NE(kept.Text(1) + kept.Text(12), std::string(2 * AnsiScreen::kColumns, ' '));
}

}  // namespace
