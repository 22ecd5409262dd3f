// holewright --check on small fixture courses: one line per hole with the fewest strokes or the
// unreachable cup, the rests inside a wall and the cells with no way left into the cup (counted,
// in reading order, with what mends them); the course numbers callers cannot choose; the exit
// code; an empty hole file, missing hole files and bad course numbers. And the search on its
// own, on the holes that need its full bar and its cheaper of two strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "editor/course_check.h"
#include "golf/course_search.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_hole.h"

namespace {

using Picture = std::vector<std::string>;

// The cell of `picture` at screen position `cell`, the picture's first character being cell
// (2, 2). Every cell right of a picture row repeats the row's last character, every row below
// the picture the last row's, so a hole framed in water or walls stays closed.
char PictureCell(const Picture& picture, CellPosition cell) {
  const std::size_t r = cell.row - kFirstHoleRow, c = cell.col - kFirstHoleCol;
  if (r >= picture.size()) return picture.back().back();
  return c < picture[r].size() ? picture[r][c] : picture[r].back();
}

// The hole file of `picture` with that padding.
std::string PictureHoleFile(const std::string& header, const Picture& picture) {
  std::vector<HoleCell> cells;
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
      cells.push_back({col, row, FixtureCode(PictureCell(picture, CellPosition{col, row}))});
  return HoleFileText(header, cells);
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
// The ball starts on (8, 6); the cup (5, 4) is a putt north from (5, 6), the last cell before
// the water. Going east the ball bounces off the wall and rolls back west into the water, which
// leaves it on (5, 6) a stroke dearer; a putt west of 4 stops there dry. Only the dry stroke
// makes the hole in 2; a search that kept the wet one, the first found, would say 3.
const Picture kWetOrDryToTheSameCell = {"~~~~~~~~~~", "~~~~~~~~~~", "~~~O~~~~~~",
                                        "~~~.~~~~~~", "~~~....P.#", "~~~~~~~~~~"};

constexpr std::string_view kWallRestMend =
    " - usually mended by a half wall at the corner or a two-row-thick wall";
constexpr std::string_view kDeadRestMend = " - usually mended by an opening toward the cup";
const std::string kCellsNote = "Cells are (column, row) as on the editor's screen.";

std::string PlayableLine(int hole, int par) {
  return "Hole " + std::to_string(hole) + ", par " + std::to_string(par) +
         ": fewest strokes 1; rests inside a wall: none; no way to the cup from: none";
}

// The part of `line` after `label` up to the next ";" or the line's end.
std::string ListAfter(const std::string& line, const std::string& label) {
  const std::size_t start = line.find(label);
  if (start == std::string::npos) return "";
  const std::size_t from = start + label.size();
  const std::size_t end = line.find(';', from);
  return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The cells "(col, row)" listed after `label` up to the next ";" or the line's end.
std::vector<CellPosition> ListedCells(const std::string& line, const std::string& label) {
  std::vector<CellPosition> cells;
  const std::string list = ListAfter(line, label);
  static const std::regex kCell(R"(\((\d+), (\d+)\))");
  for (std::sregex_iterator match(list.begin(), list.end(), kCell), end; match != end; ++match)
    cells.push_back(CellPosition{std::stoi((*match)[1]), std::stoi((*match)[2])});
  return cells;
}

// A list of cells as the report gives it: "<n> cells" (or "1 cell") and then the cells, in
// reading order (by row, then column) and each once, then what usually mends them.
void ExpectReportedCells(const std::string& line, const std::string& label,
                         std::string_view mend) {
  SCOPED_TRACE(label);
  const std::string list = ListAfter(line, label);
  const std::vector<CellPosition> cells = ListedCells(line, label);
  ASSERT_FALSE(cells.empty()) << line;
  const std::string count =
      std::to_string(cells.size()) + (cells.size() == 1 ? " cell (" : " cells (");
  EXPECT_EQ(list.rfind(count, 0), 0u) << list.substr(0, 40);
  EXPECT_TRUE(list.ends_with(mend)) << list;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const CellPosition a = cells[i - 1], b = cells[i];
    EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col))
        << CellText(a) << " before " << CellText(b);
  }
}

struct CheckRun {
  int code = -1;
  std::vector<std::string> lines;
  std::string errors;
};

class CourseCheckTest : public ::testing::Test {
 protected:
  void WriteHole(int hole, const Picture& picture, int par = 3, const std::string& course = "1") {
    const std::string digit = std::to_string(hole);
    door_.WriteFile("course" + course + ".00" + digit,
                    PictureHoleFile("Fixture Marsh:" + course + ":" + digit + ":" +
                                        std::to_string(par),
                                    picture));
  }
  void WritePlayableCourse(const std::string& course) {
    for (int hole = 1; hole <= 9; ++hole) WriteHole(hole, kStraightToTheCup, 3, course);
  }
  void RemoveHoleFiles() {
    for (const std::string& name : FindFiles(door_.Directory(), "course*.00?"))
      std::filesystem::remove(std::filesystem::path(door_.Directory()) / name);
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

// A row of uphill slope from (2, 10) to the cup at its top, (49, 10), walled above and below:
// a ball climbing it is pulled back unless it has enough left. From the foot only the full bar
// (48 cells, energy 192) gets it into the cup in one stroke; without the full bar it takes a
// short stroke up the foot first, and 2 strokes.
TEST(CourseSearch, HoleInOneThatOnlyTheFullBarMakes) {
  DoorSession door;
  const std::string ramp = std::string(47, '<') + "O";
  const std::string walls(48, '#');
  PaintHole({walls, ramp, walls}, 2, 9);
  const HoleSearch search = SearchHole(CellPosition{2, 10});
  EXPECT_EQ(search.FewestStrokes(), 1);
  EXPECT_EQ(search.WayTo(kCupPlace), "after E192");
}

TEST_F(CourseCheckTest, PlayableCourseGivesOneLinePerHoleAndExitsZero) {
  for (int hole = 1; hole <= 9; ++hole) WriteHole(hole, kStraightToTheCup, 2 + hole % 3);
  const CheckRun run = Check("1");
  EXPECT_EQ(run.code, 0);
  ASSERT_EQ(run.lines.size(), 9u);
  for (int hole = 1; hole <= 9; ++hole)
    EXPECT_EQ(run.lines[hole - 1], PlayableLine(hole, 2 + hole % 3));
  EXPECT_EQ(run.errors, "");
  // The search loads each hole as a round does but draws it for nobody: the drawing file a
  // node on this board may be showing stays as it is.
  EXPECT_FALSE(door_.HasFile("hole.ans"));
}

// The cells of a fault are counted, listed in reading order and followed by what mends them;
// the note on how cells are written comes once, first.
TEST_F(CourseCheckTest, UnplayableHolesAreNamedWithTheirCells) {
  WritePlayableCourse("1");
  WriteHole(2, kCupWalledIn);
  WriteHole(3, kRoomInSolidWall);
  WriteHole(4, kTunnelToNowhere);
  door_.WriteFile("course1.005", "");  // no header, no grid, no cup
  const CheckRun run = Check("1");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.lines.size(), 10u);
  EXPECT_EQ(run.lines[0], kCellsNote);
  const std::vector<std::string> holeLines(run.lines.begin() + 1, run.lines.end());
  for (int hole : {1, 6, 7, 8, 9}) EXPECT_EQ(holeLines[hole - 1], PlayableLine(hole, 3));

  const std::string& walledIn = holeLines[1];
  EXPECT_EQ(walledIn.rfind("Hole 2, par 3: the cup cannot be reached; rests inside a wall: none;"
                           " no way to the cup from: ",
                           0),
            0u)
      << walledIn;
  ExpectReportedCells(walledIn, "no way to the cup from: ", kDeadRestMend);
  const std::vector<CellPosition> dead = ListedCells(walledIn, "no way to the cup from: ");
  EXPECT_NE(std::find(dead.begin(), dead.end(), CellPosition{5, 3}), dead.end())
      << "the pad itself has no way into the cup";

  const std::string& inWall = holeLines[2];
  EXPECT_EQ(inWall.rfind("Hole 3, par 3: fewest strokes 1; rests inside a wall: ", 0), 0u)
      << inWall;
  ExpectReportedCells(inWall, "rests inside a wall: ", kWallRestMend);
  const std::vector<CellPosition> wallRests = ListedCells(inWall, "rests inside a wall: ");
  EXPECT_GT(wallRests.size(), 1u) << "too few to show an order";
  for (const CellPosition cell : wallRests)
    EXPECT_EQ(PictureCell(kRoomInSolidWall, cell), '#') << CellText(cell) << " is no wall";

  const std::string& tunnel = holeLines[3];
  EXPECT_EQ(tunnel.rfind("Hole 4, par 3: fewest strokes 1; rests inside a wall: none;"
                         " no way to the cup from: ",
                         0),
            0u)
      << tunnel;
  ExpectReportedCells(tunnel, "no way to the cup from: ", kDeadRestMend);
  for (const CellPosition cell : ListedCells(tunnel, "no way to the cup from: ")) {
    EXPECT_EQ(cell.row, 6) << CellText(cell) << " is not on the tunnel exit's island";
    EXPECT_TRUE(cell.col >= 5 && cell.col <= 8) << CellText(cell);
  }

  EXPECT_EQ(holeLines[4].rfind("Hole 5, par (none): the cup cannot be reached; rests inside a "
                               "wall: none; no way to the cup from: ",
                               0),
            0u)
      << holeLines[4].substr(0, 200);
  ExpectReportedCells(holeLines[4], "no way to the cup from: ", kDeadRestMend);
}

TEST_F(CourseCheckTest, MissingHoleFileIsNamedAndFails) {
  for (int hole = 1; hole <= 9; ++hole)
    if (hole != 5) WriteHole(hole, kStraightToTheCup);
  const CheckRun run = Check("1");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.lines.size(), 9u);
  EXPECT_EQ(run.lines[4], "Hole 5: course1.005 is missing");
  EXPECT_EQ(run.lines[5], PlayableLine(6, 3)) << "the holes after it are checked all the same";
}

// The door offers one key, 1 to 9, counted over the hole-1 files it finds: a sound course it
// cannot offer, or can offer only by the luck of other files, still fails the check.
TEST_F(CourseCheckTest, CourseCallersCannotChooseIsNamedAndFails) {
  const struct {
    const char* name;
    std::string course;
    std::vector<std::string> others;  // courses with a hole-1 file beside it
    bool offered;
  } kCases[] = {
      {"course 12 beside course 1", "12", {"1"}, false},
      {"course 3 with no course 2", "3", {"1"}, false},
      {"course 3 with no course 1", "3", {"2", "4", "5"}, false},
      {"course 10 after 1 to 9", "10", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, false},
      {"course 1 alone", "1", {}, true},
      {"course 3 after 1 and 2", "3", {"1", "2"}, true},
      {"course 9 after 1 to 8", "9", {"1", "2", "3", "4", "5", "6", "7", "8"}, true},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    RemoveHoleFiles();
    WritePlayableCourse(test.course);
    for (const std::string& other : test.others)
      door_.WriteFile("course" + other + ".001",
                     PictureHoleFile("Other:" + other + ":1:3", kStraightToTheCup));
    const CheckRun run = Check(test.course.c_str());
    EXPECT_EQ(run.code, test.offered ? 0 : 1);
    ASSERT_EQ(run.lines.size(), test.offered ? 9u : 10u);
    for (int hole = 1; hole <= 9; ++hole) EXPECT_EQ(run.lines[hole - 1], PlayableLine(hole, 3));
    if (!test.offered) {
      EXPECT_EQ(run.lines[9], "Callers cannot choose course " + test.course +
                                  ": the door offers courses 1 to 9, numbered without a gap.");
    }
    EXPECT_EQ(CallersCanChooseCourse(test.course), test.offered);
  }
}

// The hole is made in 2 only by the dry one of two strokes that leave the ball on the same cell.
TEST_F(CourseCheckTest, FewestStrokesTakeTheDryOfTwoStrokesToTheSameCell) {
  WriteHole(1, kWetOrDryToTheSameCell, 2);
  const CheckRun run = Check("1");
  ASSERT_GE(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], "Hole 1, par 2: fewest strokes 2; rests inside a wall: none;"
                          " no way to the cup from: none");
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
      // A plain number with no files on disk: every hole is reported missing, and with no
      // course 1 on disk callers cannot choose it either.
      ASSERT_EQ(run.lines.size(), 10u);
      EXPECT_EQ(run.lines[0], std::string("Hole 1: course") + test.number + ".001 is missing");
      EXPECT_EQ(run.lines[9].rfind("Callers cannot choose course", 0), 0u);
    }
  }
}

}  // namespace
