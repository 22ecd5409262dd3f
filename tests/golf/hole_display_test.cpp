#include "golf/hole_display.h"

#include <gtest/gtest.h>

#include <random>

#include "course/cell_look.h"
#include "platform/text_file.h"
#include "screen/ansi_screen.h"
#include "tests/harness/fixture_hole.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string E = "\x1b[";

std::string Spaces(int n) { return std::string(n, ' '); }

std::vector<std::string> DrawingFileLines() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile("hole.ans", bytes));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The screen row as it must look: every cell of the map drawn on its own in its long form.
AnsiScreen ExpectedHole() {
  AnsiScreen screen;
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
      if (const CellLookRow* look = FindCellLook(CellCode(col, row))) {
        AnsiPiece cell;
        AddLongForm(cell, *look, {col, row});
        screen.Feed(cell.View());
      }
  return screen;
}

void ExpectHoleOnScreen(int row, const AnsiScreen& expected) {
  for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) {
    SCOPED_TRACE("column " + std::to_string(col) + ", row " + std::to_string(row));
    EXPECT_EQ(LocalScreen().At(col, row).glyph, expected.At(col, row).glyph);
    EXPECT_EQ(LocalScreen().At(col, row).attribute, expected.At(col, row).attribute);
  }
}

class HoleDisplayTest : public GolfTest {
 protected:
  void Load(const std::string& course = "1", const std::string& hole = "1") {
    ClearOutput();
    LoadHole(course, hole);
  }
};

TEST(CellLook, EveryCodeHasOneLookAndOthersNone) {
  const char* codes[] = {"GR", "WT", "SA", "WL", "DL", "DR", "DT", "DB", "HO", "Gw",
                         "Wg", "Gs", "Sg", "Ws", "Sw", "Gl", "Lg", "SP", "T1", "T2"};
  for (const char* code : codes) {
    const CellLookRow* look = FindCellLook(code);
    ASSERT_NE(look, nullptr) << code;
    EXPECT_EQ(look->Code, code);
  }
  for (const char* none : {"", "G", "gr", "GW", "ZZ", "GR "}) {
    EXPECT_EQ(FindCellLook(none), nullptr) << none;
  }
  AnsiPiece text;
  AddLongForm(text, *FindCellLook("T1"), {7, 12});
  EXPECT_EQ(text.View(), E + "1;32;42m" + E + "12;7H\x15");
}

TEST_F(HoleDisplayTest, DrawsRunsInTwoPiecesPerRowWithExactBytes) {
  door_.WriteFile("course1.001", "Links:1:1:3\r\n" + GridLine("") + "\r\n" + GridLine("#") +
                                     "\r\n" + GridLine("......................#OO") + "\r\n" +
                                     GridLine("?.") + "\r\n" +
                                     GridLine("..................PPP") + "\r\n");
  Load();

  std::vector<std::string> pieces = {
      // row 2, all "GR": one long form, then bare glyphs; the second piece goes on from column 25
      E + "0;30;42m" + E + "2;2H" + Spaces(23), Spaces(25),
      // row 3: a wall at column 2
      E + "0;47m" + E + "3;2H " + E + "0;30;42m" + E + "3;3H" + Spaces(22), Spaces(25),
      // row 4: the second piece starts with a long form where the code changes at column 25
      E + "0;30;42m" + E + "4;2H" + Spaces(22) + E + "0;47m" + E + "4;24H ",
      E + "0;30;42m" + E + "4;25HOO" + E + "0;30;42m" + E + "4;27H" + Spaces(23),
      // row 5: a code without a look draws nothing, so column 3 is positioned itself
      E + "0;30;42m" + E + "5;3H" + Spaces(22), Spaces(25),
      // row 6: the starting pad at columns 20-22
      E + "0;30;42m" + E + "6;2H" + Spaces(18) + E + "1;37;40m" + E + "6;20H   " + E +
          "0;30;42m" + E + "6;23H  ",
      Spaces(25),
  };
  for (int missing = 7; missing <= 19; ++missing) {  // lines missing at the end: nothing drawn
    pieces.push_back("");
    pieces.push_back("");
  }
  std::string expected = E + "1;33;47m" + E + "1;15H Loading Hole # 1 ";
  for (const std::string& piece : pieces) expected += piece;
  expected += E + "1;37;47m" + E + "1;15H" + std::string(26, '\xc4');
  expected += E + "1;37;40m" + E + "6;21Ho";
  expected += E + "0;30;47m" + E + "22;2H" + Spaces(48);
  EXPECT_EQ(Output(), expected);
  EXPECT_EQ(DrawingFileLines(), pieces);

  EXPECT_EQ(CourseName, "Links");
  EXPECT_EQ(ParText, "3");
  EXPECT_EQ(BallCol, 21);
  EXPECT_EQ(BallRow, 6);
  EXPECT_EQ(CellCode(25, 4), "HO");
  EXPECT_EQ(CellCode(2, 5), "ZZ");
}

TEST_F(HoleDisplayTest, ALongHalfRowIsCutIntoMorePiecesAndStillLandsRight) {
  // Row 10, columns 25-49: six wall-grass pairs, a wall, then a run of grass. The second piece
  // is full (255 bytes) just before column 49, a glyph that continues the run.
  std::vector<std::string_view> rows(18, "");
  rows[8] = ".......................#.#.#.#.#.#.#............";
  // Row 12: every cell differs from its neighbour, in both halves.
  rows[10] = "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.";
  door_.WriteFile("course1.001", HoleFileText("Cut:1:1:3", PictureCells(rows)));
  Load();

  std::vector<std::string> lines = DrawingFileLines();
  ASSERT_EQ(lines.size(), 36u + 1u + 2u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 255u);
  // Row 10 is lines 17, 18 (first half) and 19, 20 (second half cut in two).
  EXPECT_EQ(lines[17].size(), 255u);
  EXPECT_EQ(lines[18], E + "0;30;42m" + E + "10;49H ");
  EXPECT_EQ(lines[22].substr(0, 2), E);  // row 12's extra pieces start with a long form
  EXPECT_EQ(lines[24].substr(0, 2), E);

  const AnsiScreen expected = ExpectedHole();
  ExpectHoleOnScreen(10, expected);
  ExpectHoleOnScreen(12, expected);
}

// Every node rewrites the drawing file without a lock: a temporary of it a minute old is what a
// killed node left, and goes with the next hole drawn; a fresh one may be another node's.
TEST_F(HoleDisplayTest, DrawingFileLeftoversGoWhenAMinuteOld) {
  door_.WriteFile("course1.001", HoleFileText("Left:1:1:3"));
  door_.WriteFile(".hole.ans.k1LLed", "half a drawing");
  door_.WriteFile(".hole.ans.wr1tes", "another node's drawing");
  door_.WriteFile(".hole.ans.k1LLe", "not a temporary of it");
  ASSERT_TRUE(MakeOlder(door_.Directory() + "/.hole.ans.k1LLed", 61));
  ASSERT_TRUE(MakeOlder(door_.Directory() + "/.hole.ans.k1LLe", 61));
  Load();
  EXPECT_FALSE(door_.HasFile(".hole.ans.k1LLed"));
  EXPECT_TRUE(door_.HasFile(".hole.ans.wr1tes"));
  EXPECT_TRUE(door_.HasFile(".hole.ans.k1LLe"));
  EXPECT_FALSE(DrawingFileLines().empty());
}

TEST_F(HoleDisplayTest, BallStartsOnThePadOrStaysWhereItWas) {
  door_.WriteFile("course1.001",
                  HoleFileText("Pad:1:1:3", PictureCells({"", "", "", "", "", "", "", "", "", "", "",
                                                          "", "", "", "", "..................PPP"})));
  Load();
  EXPECT_EQ(BallCol, 21);
  EXPECT_EQ(BallRow, 17);
  EXPECT_EQ(LocalScreen().At(21, 17).glyph, 'o');
  EXPECT_EQ(LocalScreen().Foreground(21, 17), kBrightWhite);
  EXPECT_EQ(LocalScreen().Background(21, 17), kBlack);

  // A redraw during the hole puts the ball back on its cell, white on green.
  PlaceBall({30, 8});
  KeepBallPosition = true;
  Load();
  EXPECT_EQ(BallCol, 30);
  EXPECT_EQ(BallRow, 8);
  EXPECT_NE(Output().find(E + "0;1;37;42m" + E + "8;30Ho"), std::string::npos);
  EXPECT_EQ(LocalScreen().Background(30, 8), kGreen);
  EXPECT_EQ(LocalScreen().At(21, 17).glyph, ' ');
}

TEST_F(HoleDisplayTest, WithoutAUsablePadTheBallStartsOnTheFirstGrassCell) {
  struct Case {
    const char* name;
    std::vector<std::string_view> rows;
    CellPosition ball;
  } cases[] = {
      {"no pad", {"################################################", "###.#"}, {5, 3}},
      {"a lone pad cell at column 2", {"P#....."}, {4, 2}},
      {"no grass at all", {}, {25, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = HoleFileText("NoPad:1:1:3", PictureCells(c.rows));
    if (c.rows.empty()) text = "NoPad:1:1:3\r\n";
    door_.WriteFile("course1.001", text);
    PlaceBall({0, 0});
    LocalScreen().Reset();
    Load();
    EXPECT_EQ(BallCol, c.ball.col);
    EXPECT_EQ(BallRow, c.ball.row);
    EXPECT_EQ(BallsOnScreen(), std::vector<CellPosition>{c.ball});
  }
}

TEST_F(HoleDisplayTest, TunnelExitIsTheLastT2NotRightOfAnother) {
  struct Case {
    const char* name;
    std::vector<std::string_view> rows;
    bool found;
    CellPosition exit;
  } cases[] = {
      {"two separate exits", {"...2", "", ".........2"}, true, {11, 4}},
      {"two side by side", {"", ".....22"}, true, {7, 3}},
      {"none", {"..1"}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TunnelExit = CellPosition{20, 19};  // left by an earlier hole
    door_.WriteFile("course1.001", HoleFileText("T:1:1:3", PictureCells(c.rows)));
    Load();
    EXPECT_EQ(HasTunnelExit(), c.found);
    if (c.found) {
      EXPECT_EQ(TunnelExit, c.exit);
    }
  }
  // Two "T1" side by side both show the tunnel symbol.
  door_.WriteFile("course1.001", HoleFileText("T:1:1:3", PictureCells({"..11"})));
  Load();
  EXPECT_EQ(LocalScreen().At(4, 2).glyph, 0x15);
  EXPECT_EQ(LocalScreen().At(5, 2).glyph, 0x15);
}

TEST_F(HoleDisplayTest, HeaderCourseNumberNamesTheNextHoleFile) {
  door_.WriteFile("course4.001", HoleFileText("Moved:5:1:4"));
  door_.WriteFile("course5.002", HoleFileText("Five:5:2:3"));
  door_.WriteFile("course01.003", HoleFileText("Zero:01:3:2"));
  door_.WriteFile("course01.004", HoleFileText("Junk:x1:4:2"));
  CourseNumber = "4";
  Load(CourseNumber, "1");
  EXPECT_EQ(CourseNumber, "5");
  Load(CourseNumber, "2");
  EXPECT_EQ(CourseName, "Five");
  CourseNumber = "01";
  Load(CourseNumber, "3");
  EXPECT_EQ(CourseNumber, "01");
  Load(CourseNumber, "4");
  EXPECT_EQ(CourseNumber, "01");  // junk in the header keeps the number in force
  EXPECT_EQ(CourseName, "Junk");
}

TEST_F(HoleDisplayTest, MissingHoleHaltsWithTwoMessages) {
  CourseName = "Seaside";
  ClearOutput();
  try {
    LoadHole("2", "4");
    FAIL() << "the program goes on without its hole";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(Output(), E + "0;31;47m" + E + "1;5HSeaside: Hole# 4 missing!" + E + "0;31;47m" + E +
                          "1;5H            Program Halting!!             " + E + "0m" + E + "2J");
  EXPECT_EQ(PauseLengths(), (std::vector<int>{1500, 1500}));
}

TEST_F(HoleDisplayTest, DamagedFilesNeverCrash) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    int length = static_cast<int>(random() % 3000);
    for (int i = 0; i < length; ++i) {
      // Mostly cell letters and line ends, so that some codes are real ones.
      const char alphabet[] = "GRWTSALDBHOPglwsT12:\r\n\x1b\xff";
      bytes += random() % 4 == 0 ? static_cast<char>(random())
                                 : alphabet[random() % (sizeof alphabet - 1)];
    }
    door_.WriteFile("course1.001", bytes);
    CourseNumber = "1";
    KeepBallPosition = round % 2 == 0;
    LocalScreen().Reset();
    Load(CourseNumber, "1");
    EXPECT_TRUE(InPlayingArea(BallCol, BallRow));
    for (const std::string& line : DrawingFileLines()) EXPECT_LE(line.size(), 255u);
    const AnsiScreen expected = ExpectedHole();
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        if (CellPosition{col, row} != CellPosition{BallCol, BallRow}) {
          ASSERT_EQ(LocalScreen().At(col, row), expected.At(col, row)) << col << "," << row;
        }
  }
}

TEST_F(HoleDisplayTest, RedrawCellSendsTheLongFormInsideTheMapOnly) {
  PaintHole({":", "v", "?"}, 10, 5);
  ClearOutput();
  RedrawCell(10, 5);
  RedrawCell(10, 6);
  RedrawCell(10, 7);   // a code without a look
  RedrawCell(1, 5);    // the frame
  RedrawCell(10, 20);  // below the map, no tunnel exit there
  EXPECT_EQ(Output(), E + "0;43m" + E + "5;10H " + E + "0;30;42m" + E + "6;10H\x1f");

  // Below the map with the tunnel exit on row 19: the cursor is parked right of the exit.
  TunnelExit = CellPosition{30, 19};
  ClearOutput();
  RedrawCell(30, 20);
  EXPECT_EQ(Output(), E + "0;30;42m" + E + "20;31H");
  EXPECT_EQ(LocalScreen().CursorRow(), 20);
  EXPECT_EQ(LocalScreen().CursorCol(), 31);
}

}  // namespace
