// The course that comes with the game: its files are hole files the game and the course editor
// read, and every hole, searched through with the real motion engine from every cell the ball
// can come to rest on, aiming only where the keypad accepts, never leaves the ball inside a wall
// or where the cup is out of reach, and can be holed within two strokes over par.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "golf/course_search.h"
#include "platform/text_file.h"
#include "tests/harness/door_session.h"

namespace {

constexpr int kHoles = 9;
constexpr std::string_view kCourseNumber = "1";
constexpr std::size_t kMaxCourseName = 20;
constexpr std::size_t kGridLineLength = kHoleColumns * kCellCodeLength;  // 96
constexpr int kHoleFileLines = 1 + kHoleRows;

// The fewest strokes into the cup may be par plus this many, and par lies at most this many
// above them (a par of 4 on a hole that two strokes can win asks too little).
constexpr int kStrokesOverPar = 2;
constexpr int kParOverFewest = 1;

std::string HoleDigit(int hole) { return std::to_string(hole); }

std::string CourseFileName(int hole) { return HoleFileName(kCourseNumber, HoleDigit(hole)); }

std::string CoursePath(const std::string& name) {
  return std::string(TEVORAN_SOURCE_DIR) + "/courses/" + name;
}

// The lines of a file whose every line ends with CR LF; false when any does not.
bool SplitCrLfLines(std::string_view bytes, std::vector<std::string>& lines) {
  lines.clear();
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    lines.emplace_back(line);
    bytes.remove_prefix(end + 2);
  }
  return true;
}

std::string_view CodeInLine(std::string_view gridLine, int col) {
  return gridLine.substr((col - kFirstHoleCol) * kCellCodeLength, kCellCodeLength);
}

// ---- The files ------------------------------------------------------------------------------

struct CourseFile {
  bool found = false;
  bool crLf = false;
  std::vector<std::string> lines;
};

CourseFile LoadCourseFile(int hole) {
  CourseFile file;
  std::string bytes;
  file.found = ReadWholeFile(CoursePath(CourseFileName(hole)), bytes);
  file.crLf = file.found && SplitCrLfLines(bytes, file.lines);
  return file;
}

TEST(DemoCourse, HoleFilesHaveTheLayoutTheGameReads) {
  std::string courseName;
  for (int hole = 1; hole <= kHoles; ++hole) {
    SCOPED_TRACE(CourseFileName(hole));
    const CourseFile file = LoadCourseFile(hole);
    ASSERT_TRUE(file.found);
    ASSERT_TRUE(file.crLf) << "every line ends with CR LF";
    ASSERT_EQ(file.lines.size(), static_cast<std::size_t>(kHoleFileLines));

    const HoleHeader header = SplitHoleHeader(file.lines[0]);
    EXPECT_EQ(std::count(file.lines[0].begin(), file.lines[0].end(), ':'), 3);
    EXPECT_FALSE(header.CourseName.empty());
    EXPECT_LE(header.CourseName.size(), kMaxCourseName);
    if (!header.CourseName.empty()) {
      EXPECT_TRUE(header.CourseName[0] >= 'A' && header.CourseName[0] <= 'Z');
    }
    if (hole == 1) courseName = header.CourseName;
    EXPECT_EQ(header.CourseName, courseName) << "one name for the whole course";
    EXPECT_EQ(header.CourseNumber, kCourseNumber);
    EXPECT_EQ(header.HoleNumber, HoleDigit(hole));
    ASSERT_EQ(header.ParText.size(), 1u);
    EXPECT_TRUE(header.ParText[0] >= '2' && header.ParText[0] <= '9') << header.ParText;

    int pads = 0, padRow = 0, padFirst = 0, padLast = 0, cups = 0, entrances = 0, exits = 0;
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
      const std::string& line = file.lines[row - 1];
      ASSERT_EQ(line.size(), kGridLineLength) << "row " << row;
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) {
        const std::string_view code = CodeInLine(line, col);
        EXPECT_NE(FindCellLook(code), nullptr) << "row " << row << " col " << col << ": " << code;
        if (code == "HO") ++cups;
        if (code == "T1") ++entrances;
        if (code == "T2") ++exits;
        if (code != "SP") continue;
        if (pads++ == 0) {
          padRow = row;
          padFirst = col;
        }
        EXPECT_EQ(row, padRow) << "the pad lies in one row";
        padLast = col;
      }
    }
    EXPECT_EQ(pads, 3) << "one starting pad of three cells";
    EXPECT_EQ(padLast - padFirst, 2) << "its cells side by side";
    EXPECT_GE(cups, 1);
    if (entrances > 0) {
      EXPECT_GE(exits, 1) << "a tunnel needs its exit";
    }
  }

  std::string record;
  ASSERT_TRUE(ReadWholeFile(CoursePath("Course" + std::string(kCourseNumber) + ".dat"), record));
  EXPECT_EQ(record, courseName + "\r\n") << "a new record file holds only the course name";
}

TEST(DemoCourse, UsesEveryCellCode) {
  std::set<std::string> used;
  for (int hole = 1; hole <= kHoles; ++hole) {
    const CourseFile file = LoadCourseFile(hole);
    ASSERT_EQ(file.lines.size(), static_cast<std::size_t>(kHoleFileLines)) << CourseFileName(hole);
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        used.emplace(CodeInLine(file.lines[row - 1], col));
  }
  for (const CellLookRow& look : CellLook)
    EXPECT_TRUE(used.count(std::string(look.Code))) << look.Code << " is not on the course";
}

// ---- Playing the holes ----------------------------------------------------------------------

class DemoHoleTest : public ::testing::TestWithParam<int> {
 protected:
  // The hole searched the way a round loads it, from a copy in the session's directory.
  bool SearchCourseFileHole(int hole, HoleSearch& search, int& par) {
    std::string bytes;
    if (!ReadWholeFile(CoursePath(CourseFileName(hole)), bytes)) return false;
    door_.WriteFile(CourseFileName(hole), bytes);
    if (!SearchCourseHole(std::string(kCourseNumber), HoleDigit(hole), search)) return false;
    par = !ParText.empty() && ParText[0] >= '0' && ParText[0] <= '9' ? ParText[0] - '0' : 0;
    return true;
  }

  DoorSession door_;
};

// One search per hole (it plays a few hundred thousand strokes), then everything asked of it.
TEST_P(DemoHoleTest, ExhaustiveSearchFromThePad) {
  const int hole = GetParam();
  int par = 0;
  HoleSearch search;
  ASSERT_TRUE(SearchCourseFileHole(hole, search, par)) << CourseFileName(hole) << " is missing";
  ASSERT_GE(par, 2) << "hole " << hole << " has par text \"" << ParText << "\"";

  for (const CellPosition cell : search.WallRests)
    ADD_FAILURE() << "hole " << hole << ": the ball rests on \"WL\" at " << CellText(cell)
                  << " " << search.WayTo(PlaceOf(cell));
  for (const CellPosition cell : search.WaterRests)
    ADD_FAILURE() << "hole " << hole << ": the ball rests on \"WT\" at " << CellText(cell)
                  << " " << search.WayTo(PlaceOf(cell));
  for (const CellPosition cell : search.DeadRests)
    ADD_FAILURE() << "hole " << hole << ": no strokes lead from " << CellText(cell)
                  << " into the cup; the ball gets there " << search.WayTo(PlaceOf(cell));
  for (const CellPosition cell : search.CannotAim)
    ADD_FAILURE() << "hole " << hole << ": the ball can rest on " << CellText(cell)
                  << " where every direction is refused";
  for (const CellPosition cell : search.LeftArea)
    ADD_FAILURE() << "hole " << hole << ": a stroke from " << CellText(cell)
                  << " left the playing area";

  ASSERT_TRUE(search.CupReached()) << "hole " << hole << ": no way into the cup";
  const int fewest = search.FewestStrokes();
  EXPECT_LE(fewest, par + kStrokesOverPar)
      << "hole " << hole << " (par " << par << "): the fewest strokes are " << fewest << ", "
      << search.WayTo(kCupPlace);
  EXPECT_GE(fewest, par - kParOverFewest)
      << "hole " << hole << " (par " << par << ") can be holed in " << fewest << ", "
      << search.WayTo(kCupPlace);

  // Kept in the XML report (--gtest_output=xml) for whoever tunes the holes.
  RecordProperty("strokes", fewest);
  RecordProperty("shots", search.WayTo(kCupPlace));
  RecordProperty("resting_cells", static_cast<int>(search.Rests.size()));
  RecordProperty("strokes_played", search.StrokesPlayed);
  RecordProperty("half_wall_rests", CellListText(search.HalfWallRests));
}

INSTANTIATE_TEST_SUITE_P(Course1, DemoHoleTest, ::testing::Range(1, kHoles + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Hole" + std::to_string(info.param);
                         });

}  // namespace
