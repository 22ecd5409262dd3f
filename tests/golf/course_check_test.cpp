// holewright --check on small fixture courses: one line per hole with the fewest strokes or the
// unreachable cup, the rests inside a wall and the cells with no way left into the cup; the exit
// code; an empty hole file, missing hole files and bad course numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "editor/course_check.h"
#include "golf/course_search.h"
#include "platform/platform.h"
#include "tests/golf/fixture_hole.h"
#include "tests/harness/door_session.h"

namespace {

using Picture = std::vector<std::string>;

// Every cell right of a picture row repeats the row's last character, every row below the
// picture the last row's, so a hole framed in water or walls stays closed. The picture's first
// character is cell (2, 2).
std::string PictureHoleFile(const std::string& header, const Picture& picture) {
  std::string text = header + "\r\n";
  for (int r = 0; r < kHoleRows; ++r) {
    std::string row = r < static_cast<int>(picture.size()) ? picture[r] : "";
    row.resize(kHoleColumns, r < static_cast<int>(picture.size()) ? picture[r].back()
                                                                   : picture.back().back());
    for (const char c : row) text += FixtureCode(c);
    text += "\r\n";
  }
  return text;
}

// The cell of `picture` at screen position `cell`, with the padding PictureHoleFile gives.
char PictureCell(const Picture& picture, CellPosition cell) {
  const std::size_t r = cell.row - kFirstHoleRow, c = cell.col - kFirstHoleCol;
  if (r >= picture.size()) return picture.back().back();
  return c < picture[r].size() ? picture[r][c] : picture[r].back();
}

// The pad's middle, where the ball starts, is (5, 3); the cup is a stroke east of it.
const Picture kStraightToTheCup = {"~~~~~~~~~", "~.PPP.O.~", "~~~~~~~~~"};
// The cup inside a block of wall two cells thick all round.
const Picture kCupWalledIn = {"~~~~~~~~~~~~~~", "~.PPP........~", "~.......#####~",
                              "~.......#####~", "~.......##O##~", "~.......#####~",
                              "~.......#####~", "~~~~~~~~~~~~~~"};
// A room cut out of solid wall: a ball turned in its corners steps into the wall and stays.
const Picture kRoomInSolidWall = {"###########", "#.PPP..O..#", "#.........#", "###########"};
// A tunnel from the pad's island to one with no cup.
const Picture kTunnelToNowhere = {"~~~~~~~~~~~~~~", "~.PPP.O.1..~~~", "~~~~~~~~~~~~~~",
                                  "~~~~~~~~~~~~~~", "~~~.2..~~~~~~~", "~~~~~~~~~~~~~~"};

std::string PlayableLine(int hole, int par) {
  return "Hole " + std::to_string(hole) + ", par " + std::to_string(par) +
         ": fewest strokes 1; rests inside a wall: none; no way to the cup from: none";
}

// The cells "(col, row)" listed after `label` up to the next ";" or the line's end.
std::vector<CellPosition> ListedCells(const std::string& line, const std::string& label) {
  std::vector<CellPosition> cells;
  const std::size_t start = line.find(label);
  if (start == std::string::npos) return cells;
  const std::string list = line.substr(start + label.size(), line.find(';', start) - start);
  static const std::regex kCell(R"(\((\d+), (\d+)\))");
  for (std::sregex_iterator match(list.begin(), list.end(), kCell), end; match != end; ++match)
    cells.push_back(CellPosition{std::stoi((*match)[1]), std::stoi((*match)[2])});
  return cells;
}

struct CheckRun {
  int code = -1;
  std::vector<std::string> lines;
  std::string errors;
};

class CourseCheckTest : public ::testing::Test {
 protected:
  void WriteHole(int hole, const Picture& picture, int par = 3) {
    door_.WriteFile("course7.00" + std::to_string(hole),
                    PictureHoleFile("Fixture Marsh:7:" + std::to_string(hole) + ":" +
                                        std::to_string(par),
                                    picture));
  }

  CheckRun Check(const char* courseNumber) {
    std::ostringstream out, errors;
    CheckRun run;
    run.code = CheckCourse(courseNumber, out, errors);
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) run.lines.push_back(line);
    run.errors = errors.str();
    return run;
  }

  DoorSession door_;
};

// The search on its own, over the hole that stands in HoleMap: the game's state comes back as it
// was, a caller on the line included.
TEST(CourseSearch, SearchesTheHoleInHoleMapAndLeavesTheGameAsItWas) {
  DoorSession door;
  const CellPosition ball = PaintHole({"~~~~~~~", "~.o.O.~", "~~~~~~~"}, 2, 2, "WT");
  BallCol = 30;
  BallRow = 12;
  RollDirection = "W";
  StrokeCount = 4;
  RoundTotal = 30;
  CallerInfo.ConnectSpeed = "9600";
  const HoleSearch search = SearchHole(ball);
  EXPECT_EQ(search.FewestStrokes(), 1);
  EXPECT_EQ(search.WayTo(kCupPlace).rfind("after E", 0), 0u) << search.WayTo(kCupPlace);
  ASSERT_FALSE(search.Rests.empty());
  EXPECT_EQ(search.Rests.front(), PlaceOf(ball));
  EXPECT_TRUE(search.WallRests.empty());
  EXPECT_TRUE(search.DeadRests.empty());
  EXPECT_GT(search.StrokesPlayed, 0);

  EXPECT_EQ(BallCol, 30);
  EXPECT_EQ(BallRow, 12);
  EXPECT_EQ(RollDirection, "W");
  EXPECT_EQ(StrokeCount, 4);
  EXPECT_EQ(RoundTotal, 30);
  EXPECT_EQ(CallerInfo.ConnectSpeed, "9600");
  EXPECT_EQ(door.Platform().ConsoleBytes(), "");
  EXPECT_EQ(&ActivePlatform(), &door.Platform());
}

TEST_F(CourseCheckTest, PlayableCourseGivesOneLinePerHoleAndExitsZero) {
  for (int hole = 1; hole <= 9; ++hole) WriteHole(hole, kStraightToTheCup, 2 + hole % 3);
  const CheckRun run = Check("7");
  EXPECT_EQ(run.code, 0);
  ASSERT_EQ(run.lines.size(), 9u);
  for (int hole = 1; hole <= 9; ++hole)
    EXPECT_EQ(run.lines[hole - 1], PlayableLine(hole, 2 + hole % 3));
  EXPECT_EQ(run.errors, "");
}

TEST_F(CourseCheckTest, UnplayableHolesAreNamedWithTheirCells) {
  for (int hole = 1; hole <= 9; ++hole) WriteHole(hole, kStraightToTheCup);
  WriteHole(2, kCupWalledIn);
  WriteHole(3, kRoomInSolidWall);
  WriteHole(4, kTunnelToNowhere);
  door_.WriteFile("course7.005", "");  // no header, no grid, no cup
  const CheckRun run = Check("7");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.lines.size(), 9u);
  for (int hole : {1, 6, 7, 8, 9}) EXPECT_EQ(run.lines[hole - 1], PlayableLine(hole, 3));

  const std::string& walledIn = run.lines[1];
  EXPECT_EQ(walledIn.rfind("Hole 2, par 3: the cup cannot be reached; rests inside a wall: none;"
                           " no way to the cup from: (",
                           0),
            0u)
      << walledIn;
  const std::vector<CellPosition> dead = ListedCells(walledIn, "no way to the cup from: ");
  EXPECT_NE(std::find(dead.begin(), dead.end(), CellPosition{5, 3}), dead.end())
      << "the pad itself has no way into the cup";

  const std::string& inWall = run.lines[2];
  EXPECT_EQ(inWall.rfind("Hole 3, par 3: fewest strokes 1; rests inside a wall: (", 0), 0u)
      << inWall;
  const std::vector<CellPosition> wallRests = ListedCells(inWall, "rests inside a wall: ");
  EXPECT_FALSE(wallRests.empty());
  for (const CellPosition cell : wallRests)
    EXPECT_EQ(PictureCell(kRoomInSolidWall, cell), '#') << CellText(cell) << " is no wall";

  const std::string& tunnel = run.lines[3];
  EXPECT_EQ(tunnel.rfind("Hole 4, par 3: fewest strokes 1; rests inside a wall: none;"
                         " no way to the cup from: (",
                         0),
            0u)
      << tunnel;
  const std::vector<CellPosition> stranded = ListedCells(tunnel, "no way to the cup from: ");
  EXPECT_FALSE(stranded.empty());
  for (const CellPosition cell : stranded) {
    EXPECT_EQ(cell.row, 6) << CellText(cell) << " is not on the tunnel exit's island";
    EXPECT_TRUE(cell.col >= 5 && cell.col <= 8) << CellText(cell);
  }

  EXPECT_EQ(run.lines[4].rfind("Hole 5, par (none): the cup cannot be reached; rests inside a "
                               "wall: none; no way to the cup from: (",
                               0),
            0u)
      << run.lines[4].substr(0, 200);
}

TEST_F(CourseCheckTest, MissingHoleFileIsNamedAndFails) {
  for (int hole = 1; hole <= 9; ++hole)
    if (hole != 5) WriteHole(hole, kStraightToTheCup);
  const CheckRun run = Check("7");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.lines.size(), 9u);
  EXPECT_EQ(run.lines[4], "Hole 5: course7.005 is missing");
  EXPECT_EQ(run.lines[5], PlayableLine(6, 3)) << "the holes after it are checked all the same";
}

TEST_F(CourseCheckTest, CourseNumberMustBeOneToNinetyNine) {
  const struct {
    const char* number;
    int code;
  } kCases[] = {{"0", 2},  {"01", 2}, {"100", 2}, {"5a", 2}, {"", 2}, {" 5", 2},
                {"-1", 2}, {nullptr, 2}, {"9", 1}, {"10", 1}, {"99", 1}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.number == nullptr ? "(no argument)" : test.number);
    const CheckRun run = Check(test.number);
    EXPECT_EQ(run.code, test.code);
    if (test.code == 2) {
      EXPECT_TRUE(run.lines.empty());
      EXPECT_EQ(run.errors, "Invalid Course Number. Must be 1 to 99!\n");
    } else {
      // A plain number with no files on disk: every hole is reported missing.
      ASSERT_EQ(run.lines.size(), 9u);
      EXPECT_EQ(run.lines[0], std::string("Hole 1: course") + test.number + ".001 is missing");
    }
  }
}

}  // namespace
