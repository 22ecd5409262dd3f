#include "course/hole_file.h"

#include <gtest/gtest.h>

#include "platform/program_state.h"
#include "tests/harness/file_text.h"
#include "tests/harness/game_directory.h"

namespace {

TEST(HoleFileName, IsCourseNumberDotZeroZeroHole) {
  EXPECT_EQ(HoleFileName("12", "3"), "course12.003");
  EXPECT_EQ(HoleFileName("1", "9"), "course1.009");
  EXPECT_EQ(HoleFileName("01", "2"), "course01.002");
}

TEST(HoleHeader, SplitsAtTheFirstThreeColons) {
  struct Case {
    const char* line;
    const char* name;
    const char* number;
    const char* hole;
    const char* par;
  } cases[] = {
      {"Seaside:3:7:4", "Seaside", "3", "7", "4"},
      {"Seaside:3:7:10", "Seaside", "3", "7", "10"},       // the panel shows both digits
      {"Seaside:3:7:456", "Seaside", "3", "7", "45"},      // the game keeps two characters
      {"Sea:side:3:7:4", "Sea", "side", "3", "7:"},        // a colon in the name shifts the rest
      {"Seaside:3:7:", "Seaside", "3", "7", ""},
      {"Seaside:3", "Seaside", "", "", "3"},               // a missing colon leaves its field empty
      {"no colons at all", "", "", "", "no"},
      {"", "", "", "", ""},
      {":::", "", "", "", ""},
      // Control bytes go from the name and the par, which callers see; a colon after them
      // still ends the name, and the par keeps its two characters as they were cut.
      {"Evil\x1b]0;pwned\a\x1b[2J\x7f:1:1:2", "Evil]0;pwned[2J", "1", "1", "2"},
      {"\x01\t\r:5:3:4", "", "5", "3", "4"},
      {"Seaside:3:7:\x1b" "c", "Seaside", "3", "7", "c"},
      {"Seaside:3:7:4\a", "Seaside", "3", "7", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HoleHeader header = SplitHoleHeader(c.line);
    EXPECT_EQ(header.CourseName, c.name);
    EXPECT_EQ(header.CourseNumber, c.number);
    EXPECT_EQ(header.HoleNumber, c.hole);
    EXPECT_EQ(header.ParText, c.par);
  }
}

TEST(HoleHeader, CourseNumberIsTakenOnlyWhenItIsDigits) {
  struct Case {
    const char* field;
    const char* numberAfter;
  } cases[] = {
      {"5", "5"}, {"01", "01"}, {"12", "12"},
      {"", "4"}, {"5a", "4"}, {" 5", "4"}, {"-5", "4"}, {"../x", "4"}, {"5 ", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    CourseNumber = "4";
    TakeHoleHeader(HoleHeader{"Name", c.field, "1", "3"});
    EXPECT_EQ(CourseNumber, c.numberAfter);
    EXPECT_EQ(CourseName, "Name");
    EXPECT_EQ(ParText, "3");
  }
}

TEST(HoleMap, CellsOutsideThePlayingAreaReadAsEmpty) {
  FillHoleMap("GR");
  EXPECT_EQ(CellCode(2, 2), "GR");
  EXPECT_EQ(CellCode(49, 19), "GR");
  for (CellPosition outside : {CellPosition{1, 2}, CellPosition{50, 2}, CellPosition{2, 1},
                               CellPosition{2, 20}, CellPosition{-5, 40}, CellPosition{0, 0}}) {
    SCOPED_TRACE(outside.col * 100 + outside.row);
    EXPECT_EQ(CellCode(outside.col, outside.row), "");
    SetCellCode(outside.col, outside.row, "WL");  // ignored, and nothing else changes
  }
  EXPECT_EQ(CellCode(2, 2), "GR");
  EXPECT_EQ(CellCode(49, 19), "GR");
  SetCellCode(10, 10, "SPX");
  EXPECT_EQ(CellCode(10, 10), "SP");
  ResetProgramState();
}

TEST(HoleMap, GridLinesAreCutIntoTwoCharacterCodes) {
  std::string line = GridLine("#.~");
  ASSERT_EQ(line.size(), 96u);
  StoreGridLine(5, line);
  EXPECT_EQ(CellCode(2, 5), "WL");
  EXPECT_EQ(CellCode(3, 5), "GR");
  EXPECT_EQ(CellCode(4, 5), "WT");
  EXPECT_EQ(CellCode(49, 5), "GR");

  // A line of 90 characters leaves columns 47 to 49 empty; an odd length leaves half a code.
  StoreGridLine(6, line.substr(0, 90));
  EXPECT_EQ(CellCode(46, 6), "GR");
  EXPECT_EQ(CellCode(47, 6), "");
  EXPECT_EQ(CellCode(49, 6), "");
  StoreGridLine(7, line.substr(0, 95));
  EXPECT_EQ(CellCode(48, 7), "GR");
  EXPECT_EQ(CellCode(49, 7), "G");
  StoreGridLine(8, "");
  EXPECT_EQ(CellCode(2, 8), "");
  // Whatever follows column 49 is ignored.
  StoreGridLine(9, line + "WLWLWL");
  EXPECT_EQ(CellCode(49, 9), "GR");
  ResetProgramState();
}

TEST(HoleMap, EveryCellKeepsItsCodesNumberBesideItsText) {
  // Terrain codes by their own numbers; any other text as "other", a slope to the rules when
  // its first letter is "D".
  for (int number = kFirstTerrainCode; number < kCodeNumberCount; ++number)
    EXPECT_EQ(CodeNumberOf(kTerrainCodes[number]), number) << kTerrainCodes[number];
  struct Case {
    std::string_view text;
    CodeNumber number;
  } cases[] = {{"DX", kOtherSlopeCode}, {"D", kOtherSlopeCode}, {"G", kOtherCode},
               {"", kOtherCode},        {"gr", kOtherCode},     {"ZZ", kOtherCode}};
  for (const Case& c : cases) EXPECT_EQ(CodeNumberOf(c.text), c.number) << c.text;

  // Each way a cell is stored keeps the two together, damaged lines included; outside the
  // playing area every cell numbers as "other".
  FillHoleMap("WT");
  EXPECT_EQ(CellNumber(2, 2), kWT);
  StoreGridLine(5, "GRDXT1Lg");
  StoreGridLine(6, GridLine("#.~").substr(0, 95));
  SetCellCode(10, 10, "HOX");
  const uint64_t changes = HoleMapChanges();
  SetCellCode(11, 10, "SP");
  EXPECT_GT(HoleMapChanges(), changes);
  for (int row = kFirstHoleRow - 4; row <= kLastHoleRow + 4; ++row)
    for (int col = kFirstHoleCol - 8; col <= kLastHoleCol + 8; ++col)
      ASSERT_EQ(CellNumber(col, row), CodeNumberOf(CellCode(col, row))) << col << ", " << row;
  EXPECT_EQ(CellNumber(3, 5), kOtherSlopeCode);
  EXPECT_EQ(CellNumber(6, 5), kOtherCode);  // an empty code after the short line
  EXPECT_EQ(CellNumber(49, 6), kOtherCode);  // half a code
  EXPECT_EQ(CellNumber(10, 10), kHO);
  ResetProgramState();
}

// Hole files in a game directory of the test's own, the current one while it runs.
class HoleFileTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetProgramState(); }
  GameDirectory game_{"tevoran-hole-file", GameDirectory::kMakeCurrent};
};

TEST_F(HoleFileTest, ReadsHeaderAndGridFoundInAnyLetterCase) {
  game_.Write("COURSE3.007", HoleFileText("Dunes:3:7:5", PictureCells({"#~:", "", "PPP"})));
  HoleHeader header;
  ASSERT_TRUE(ReadHoleFile("3", "7", header));
  EXPECT_EQ(header.CourseName, "Dunes");
  EXPECT_EQ(header.ParText, "5");
  EXPECT_EQ(CellCode(2, 2), "WL");
  EXPECT_EQ(CellCode(3, 2), "WT");
  EXPECT_EQ(CellCode(4, 2), "SA");
  EXPECT_EQ(CellCode(4, 4), "SP");
  EXPECT_EQ(CellCode(49, 19), "GR");

  HoleHeader only;
  ASSERT_TRUE(ReadHoleHeader("3", "7", only));
  EXPECT_EQ(only.CourseName, "Dunes");
  EXPECT_FALSE(ReadHoleHeader("3", "8", only));
  EXPECT_FALSE(ReadHoleFile("4", "7", header));
}

TEST_F(HoleFileTest, DamagedFilesReadAsFarAsTheyGo) {
  // Three grid lines only, LF line ends, one of them overlong: the rest of the grid is empty.
  game_.Write("course2.001",
              "Short:2:1:3\n" + GridLine("..#") + "\n" + std::string(400, 'W') + "\n" + "GR");
  HoleHeader header;
  ASSERT_TRUE(ReadHoleFile("2", "1", header));
  EXPECT_EQ(CellCode(4, 2), "WL");
  EXPECT_EQ(CellCode(49, 3), "WW");
  EXPECT_EQ(CellCode(2, 4), "GR");
  EXPECT_EQ(CellCode(3, 4), "");
  EXPECT_EQ(CellCode(2, 5), "");
  EXPECT_EQ(CellCode(49, 19), "");

  // An empty file: header fields empty, grid empty.
  game_.Write("course2.002", "");
  ASSERT_TRUE(ReadHoleFile("2", "2", header));
  EXPECT_EQ(header.CourseName, "");
  EXPECT_EQ(CellCode(2, 2), "");
}

TEST_F(HoleFileTest, CtrlZEndsTheFile) {
  // The grid stops at the Ctrl-Z on row 3; rows after it read as missing lines.
  game_.Write("course2.001", "Ends:2:1:4\r\n" + GridLine("#") + "\r\n" +
                                 GridLine("~").substr(0, 6) + "\x1a\r\n" + GridLine("#") + "\r\n");
  HoleHeader header;
  ASSERT_TRUE(ReadHoleFile("2", "1", header));
  EXPECT_EQ(CellCode(2, 2), "WL");
  EXPECT_EQ(CellCode(4, 3), "GR");
  EXPECT_EQ(CellCode(5, 3), "");
  EXPECT_EQ(CellCode(2, 4), "");

  game_.Write("course2.002", "Ends:2:2:4\x1a\r\n" + GridLine("#") + "\r\n");
  ASSERT_TRUE(ReadHoleHeader("2", "2", header));
  EXPECT_EQ(header.ParText, "4");
  ASSERT_TRUE(ReadHoleFile("2", "2", header));
  EXPECT_EQ(header.ParText, "4");
  EXPECT_EQ(CellCode(2, 2), "");
}

}  // namespace
