// The caller's emulated terminal on its own: cursor movement, the PC terminals' rules the door
// relies on, colours, erasing, both encodings, and sequences split between reads.
#include "tests/e2e/vt_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_util.h"

namespace {

struct CursorCase {
  const char* name;
  std::string bytes;
  int col, row;
};

class VtCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(VtCursor, EndsWhereTheSequenceLeavesIt) {
  VtScreen screen;
  screen.Feed(GetParam().bytes);
  EXPECT_EQ(screen.CursorCol(), GetParam().col);
  EXPECT_EQ(screen.CursorRow(), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, VtCursor,
    ::testing::Values(
        CursorCase{"CupRowFirst", "\x1b[12;40H", 40, 12},
        CursorCase{"HvpLikeCup", "\x1b[3;7f", 7, 3},
        CursorCase{"CupDefaultsHome", "\x1b[5;5H\x1b[H", 1, 1},
        CursorCase{"CupClampedToTheScreen", "\x1b[99;200H", 80, 25},
        CursorCase{"RelativeMovesClamped", "\x1b[10;10H\x1b[3A\x1b[2B\x1b[100C\x1b[5D", 75, 9},
        CursorCase{"ZeroCountMovesOne", "\x1b[10;10H\x1b[0A\x1b[0D", 9, 9},
        CursorCase{"ClearHomesTheCursor", "\x1b[20;30Hab\x1b[2J", 1, 1},
        CursorCase{"SaveAndRestore", "\x1b[4;9H\x1b[s\x1b[20;1Hxyz\x1b[u", 9, 4},
        CursorCase{"Column80WrapsAtOnce", "\x1b[5;80HX", 1, 6},
        CursorCase{"CrLfAndBackspace", "abc\r\n\x08\x08xy\x08", 2, 2},
        CursorCase{"TabStopsEveryEight", "a\tb\t", 17, 1},
        CursorCase{"TabStopsAtTheLastColumn", "\x1b[1;77H\t", 80, 1},
        CursorCase{"LineFeedKeepsTheColumn", "\x1b[3;30H\n", 30, 4},
        CursorCase{"UnknownSequencesDropped", "\x1b[?25l\x1b[5n\x1b" "7ab", 3, 1},
        CursorCase{"CancelAbandonsASequence", "\x1b[12\x18" "ab", 3, 1}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST(VtScreen, WritesGlyphsWithThePenAndErasesWithItsColours) {
  VtScreen screen;
  screen.Feed("\x1b[0;1;5;33;44mA\x1b[0mB\x1b[31;42m\x1b[3;1Hxxxxxx\x1b[3;3H\x1b[K");
  EXPECT_EQ(screen.At(1, 1), (VtScreen::Cell{U'A', 3, 4, true, true}));
  EXPECT_EQ(screen.At(2, 1), (VtScreen::Cell{U'B', 7, 0, false, false}));
  EXPECT_EQ(screen.At(2, 3), (VtScreen::Cell{U'x', 1, 2, false, false}));
  for (int col : {3, 80}) EXPECT_EQ(screen.At(col, 3), (VtScreen::Cell{U' ', 1, 2}));
  EXPECT_EQ(screen.CursorCol(), 3);  // erasing leaves the cursor

  screen.Feed("\x1b[46m\x1b[2J");
  EXPECT_EQ(screen.At(1, 1), (VtScreen::Cell{U' ', 1, 6}));
  EXPECT_EQ(screen.At(80, 25), (VtScreen::Cell{U' ', 1, 6}));

  // The last row's line feed scrolls, the new row in the pen's colours.
  screen.Feed("top\x1b[25;1Hend\n");
  EXPECT_EQ(screen.RowText(24).substr(0, 3), "end");
  EXPECT_EQ(screen.At(1, 25), (VtScreen::Cell{U' ', 1, 6}));
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(VtScreen, Cp437ShowsEveryByteAsItsGlyphButTheControls) {
  VtScreen screen;
  // Slopes, tunnel and box corner as the holes send them; BEL rings, CR and LF move.
  screen.Feed("\x10\x11\x1e\x1f\x15\xda\x07\x7f\r\n\x01");
  EXPECT_EQ(screen.RowText(1).substr(0, std::string("►◄▲▼§┌⌂").size()), "►◄▲▼§┌⌂");
  EXPECT_EQ(screen.CellText(1, 2), "☺");
  EXPECT_EQ(screen.Bells(), 1);
  EXPECT_EQ(screen.At(8, 1).glyph, U' ');
}

TEST(VtScreen, Utf8StreamDecodedAndStrayControlsDropped) {
  VtScreen screen(VtScreen::Encoding::kUtf8);
  screen.Feed("►§\x10\x1b[1;31m┌\x07\xff" "a\xe2\x94" "b");
  EXPECT_EQ(screen.CellText(1, 1), "►");
  EXPECT_EQ(screen.CellText(2, 1), "§");
  EXPECT_EQ(screen.At(3, 1), (VtScreen::Cell{U'┌', 1, 0, true, false}));  // 0x10 took no cell
  EXPECT_EQ(screen.Bells(), 1);
  // A byte that starts nothing, and a character cut short, show as the replacement glyph.
  EXPECT_EQ(screen.RowText(1).substr(0, std::string("►§┌\uFFFDa\uFFFDb").size()),
            "►§┌\uFFFDa\uFFFDb");
}

TEST(VtScreen, AStreamSplitAnywhereGivesTheSameScreen) {
  const std::string stream =
      "\x1b[2J\x1b[0;1;32;41m\x1b[12;34HHole\x1b[s\x1b[1;1H\xb0\xb1\x1b[u!\x1b[K\x07"
      "\x1b[5;80Hw\x1b[24;1H\r\nok";
  const std::string utf8 = "\x1b[3;4H┌─►\x1b[1;33m§";
  for (VtScreen::Encoding encoding : {VtScreen::Encoding::kCp437, VtScreen::Encoding::kUtf8}) {
    const std::string& bytes = encoding == VtScreen::Encoding::kCp437 ? stream : utf8;
    VtScreen whole(encoding);
    whole.Feed(bytes);
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      VtScreen parts(encoding);
      parts.Feed(bytes.substr(0, split));
      parts.Feed(bytes.substr(split));
      SCOPED_TRACE("split after byte " + std::to_string(split));
      ASSERT_EQ(parts.CursorCol(), whole.CursorCol());
      ASSERT_EQ(parts.CursorRow(), whole.CursorRow());
      ASSERT_EQ(parts.Bells(), whole.Bells());
      for (int row = 1; row <= VtScreen::kRows; ++row)
        for (int col = 1; col <= VtScreen::kColumns; ++col)
          ASSERT_EQ(parts.At(col, row), whole.At(col, row)) << col << "," << row;
    }
  }
  VtScreen whole;
  whole.Feed(stream);
  EXPECT_EQ(whole.RowText(12).substr(33, 5), "Hole!");
  EXPECT_EQ(whole.At(34, 12), (VtScreen::Cell{U'H', 2, 1, true, false}));
  EXPECT_EQ(whole.CellText(80, 5), "w");
  EXPECT_EQ(whole.RowText(25).substr(0, 2), "ok");
}

// Held against a window's capture, the emulated screen's differences name the cell and both
// sides; a blank's foreground is no difference once both are taken as seen.
TEST(VtScreenAgainstAWindow, DifferencesNameTheCellAndBothSides) {
  VtScreen caller;
  caller.Feed("\x1b[0;37;44m\x1b[2J\x1b[3;5H\x1b[1;33mA");
  std::string capture;
  for (int row = 1; row <= 25; ++row) {
    std::string line = "\x1b[0;94;44m" + std::string(80, ' ');  // bright blue blanks on blue
    if (row == 3) line.replace(line.size() - 76, 1, "\x1b[1;33mB\x1b[0;94;44m");
    capture += line + "\n";
  }
  const PaneScreen window = ParseCapture(capture);
  EXPECT_EQ(ComparePanes(AsSeen(PaneFromVt(caller)), "caller", AsSeen(window), "sysop"),
            "col 5 row 3: caller glyph 65 'A' fg 3+ bg 4, sysop glyph 66 'B' fg 3+ bg 4\n");
  EXPECT_NE(ComparePanes(PaneFromVt(caller), "caller", window, "sysop"), "");
}

}  // namespace
