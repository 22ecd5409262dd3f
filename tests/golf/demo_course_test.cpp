// The course that comes with the game: its files are hole files the game and the course editor
// read, and every hole can be played into the cup within two strokes over par by the real
// motion engine, aiming only where the keypad accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "golf/ball_motion.h"
#include "golf/hole_display.h"
#include "golf/round.h"
#include "golf/stroke_play.h"
#include "runtime/drop_file.h"
#include "runtime/speed_file.h"
#include "tests/harness/door_session.h"

namespace {

constexpr int kHoles = 9;
constexpr std::string_view kCourseNumber = "1";
constexpr std::size_t kMaxCourseName = 20;
constexpr std::size_t kGridLineLength = kHoleColumns * kCellCodeLength;  // 96
constexpr int kHoleFileLines = 1 + kHoleRows;

// The strength bar gives 4 per cell drawn, 48 cells at most.
constexpr int kEnergyPerBarCell = 4;
constexpr int kBarCells = 48;
// The search may use par plus this many strokes.
constexpr int kStrokesOverPar = 2;
// Resting cells tried per stroke count, nearest to the cup first: a quarter of this finds every
// hole's way in, and the cap keeps the whole course under a second.
constexpr int kCellsPerStroke = 24;

std::string HoleDigit(int hole) { return std::to_string(hole); }

std::string CourseFileName(int hole) {
  return "course" + std::string(kCourseNumber) + ".00" + HoleDigit(hole);
}

std::string CoursePath(const std::string& name) {
  return std::string(TEVORAN_SOURCE_DIR) + "/courses/" + name;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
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
  file.found = ReadBytes(CoursePath(CourseFileName(hole)), bytes);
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
  ASSERT_TRUE(ReadBytes(CoursePath("Course" + std::string(kCourseNumber) + ".dat"), record));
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

// The keypad's eight directions and the cell the aiming pointer stands on, relative to the ball.
struct Aim {
  std::string_view Direction;
  int PointerCol, PointerRow;
};
constexpr std::array<Aim, 8> kAims = {{
    {"N", 0, -1}, {"NE", 2, -1}, {"E", 1, 0}, {"SE", 2, 1},
    {"S", 0, 1}, {"SW", -2, 1}, {"W", -1, 0}, {"NW", -2, -1},
}};

// Aiming beeps instead of pointing outside the playing area or onto a wall, half wall or water.
bool AimAccepted(CellPosition ball, const Aim& aim) {
  const int col = ball.col + aim.PointerCol;
  const int row = ball.row + aim.PointerRow;
  if (!InPlayingArea(col, row)) return false;
  const std::string_view code = CellCode(col, row);
  return code != "WL" && code != "Lg" && code != "Gl" && code != "WT";
}

constexpr int kFar = 1 << 20;

// Cells a ball may stand on are those that are neither wall nor water.
bool Standable(int col, int row) {
  if (!InPlayingArea(col, row)) return false;
  const std::string_view code = CellCode(col, row);
  return code != "WL" && code != "WT";
}

// Steps from each cell to the nearest cup over cells a ball may stand on, a tunnel entrance as
// near as the tunnel exit: the order in which the search tries resting cells.
class CupDistance {
 public:
  CupDistance() {
    for (auto& row : steps_) row.fill(kFar);
    std::deque<CellPosition> queue;
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        if (CellCode(col, row) == "HO") {
          cups_.push_back(CellPosition{col, row});
          Reach(CellPosition{col, row}, 0, queue, false);
        }
    while (!queue.empty()) {
      const CellPosition cell = queue.front();
      queue.pop_front();
      const int steps = At(cell);
      if (HasTunnelExit() && cell == TunnelExit) {
        for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
          for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
            if (CellCode(col, row) == "T1") Reach(CellPosition{col, row}, steps, queue, true);
      }
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
          if (Standable(cell.col + dc, cell.row + dr))
            Reach(CellPosition{cell.col + dc, cell.row + dr}, steps + 1, queue, false);
    }
  }
  // A cell with no such way is ranked behind all others by its straight distance to a cup.
  int At(CellPosition cell) const {
    if (!InPlayingArea(cell.col, cell.row)) return 2 * kFar;
    const int steps = steps_[cell.row - kFirstHoleRow][cell.col - kFirstHoleCol];
    if (steps < kFar) return steps;
    int straight = kFar;
    for (const CellPosition cup : cups_) {
      const int apart = std::max(std::abs(cup.col - cell.col), std::abs(cup.row - cell.row));
      straight = std::min(straight, apart);
    }
    return kFar + straight;
  }
  static bool WalledOff(int steps) { return steps >= kFar; }

 private:
  void Reach(CellPosition cell, int steps, std::deque<CellPosition>& queue, bool front) {
    int& known = steps_[cell.row - kFirstHoleRow][cell.col - kFirstHoleCol];
    if (steps >= known) return;
    known = steps;
    if (front) {
      queue.push_front(cell);
    } else {
      queue.push_back(cell);
    }
  }
  std::array<std::array<int, kHoleColumns>, kHoleRows> steps_{};
  std::vector<CellPosition> cups_;
};

struct StrokeResult {
  CellPosition rest;
  int strokes = 1;  // the stroke and its water penalties
  bool holed = false;
};

// What the search found: the fewest strokes into the cup (0: none within the limit), where it
// got nearest otherwise, and resting cells from which no direction can be aimed.
struct SearchResult {
  int strokes = 0;
  std::string line;
  CellPosition nearest;
  int nearestSteps = 3 * kFar;
  int nearestStrokes = 0;
  int rolls = 0;
  std::vector<CellPosition> cannotAim;
};

class DemoHoleTest : public ::testing::TestWithParam<int> {
 protected:
  DemoHoleTest() {
    CallerInfo.ConnectSpeed = "0 BA";
    CallerInfo.FirstName = "Ann";
    BarDelay = 40;
  }

  // The hole read and drawn the way a round does it, from a copy in the session's directory.
  bool LoadCourseHole(int hole, int& par) {
    std::string bytes;
    if (!ReadBytes(CoursePath(CourseFileName(hole)), bytes)) return false;
    door_.WriteFile(CourseFileName(hole), bytes);
    CourseNumber = std::string(kCourseNumber);
    LoadHole(CourseNumber, HoleDigit(hole));
    par = !ParText.empty() && ParText[0] >= '0' && ParText[0] <= '9' ? ParText[0] - '0' : 0;
    return true;
  }

  StrokeResult Play(CellPosition from, std::string_view direction, int energy) {
    BallCol = static_cast<int16_t>(from.col);
    BallRow = static_cast<int16_t>(from.row);
    RollDirection = std::string(direction);
    BallEnergy = static_cast<int16_t>(energy);
    StrokeCount = 1;
    HoleDone = false;
    PlayStroke();
    door_.Platform().TakeConsoleBytes();  // the animation is not looked at; keep memory flat
    return StrokeResult{CellPosition{BallCol, BallRow}, StrokeCount, HoleDone};
  }

  // Breadth first over the ball's resting cell: every resting cell first reached with k
  // strokes (penalties counted) is played on with every accepted direction and strength before
  // any cell reached with more, so the first stroke that drops gives the fewest strokes among
  // the cells tried.
  SearchResult Search(int maxStrokes) {
    SearchResult result;
    const CupDistance distance;
    const CellPosition pad{BallCol, BallRow};
    std::vector<std::vector<CellPosition>> reachedWith(maxStrokes + 1);
    std::vector<std::string> lineTo(kHoleRows * kHoleColumns);
    std::vector<int> fewest(kHoleRows * kHoleColumns, kFar);
    auto index = [](CellPosition cell) {
      return (cell.row - kFirstHoleRow) * kHoleColumns + (cell.col - kFirstHoleCol);
    };
    reachedWith[0].push_back(pad);
    fewest[index(pad)] = 0;

    for (int played = 0; played < maxStrokes; ++played) {
      std::vector<CellPosition>& cells = reachedWith[played];
      std::stable_sort(cells.begin(), cells.end(), [&](CellPosition a, CellPosition b) {
        return distance.At(a) < distance.At(b);
      });
      int tried = 0;
      for (const CellPosition from : cells) {
        if (tried == kCellsPerStroke) break;
        ++tried;
        bool canAim = false;
        for (const Aim& aim : kAims) {
          if (!AimAccepted(from, aim)) continue;
          canAim = true;
          for (int cellsDrawn = 1; cellsDrawn <= kBarCells; ++cellsDrawn) {
            const int energy = cellsDrawn * kEnergyPerBarCell;
            const StrokeResult stroke = Play(from, aim.Direction, energy);
            ++result.rolls;
            const std::string line = lineTo[index(from)] + " " + std::string(aim.Direction) +
                                     std::to_string(energy);
            if (stroke.holed) {
              result.strokes = played + stroke.strokes;
              result.line = line;
              return result;
            }
            const int strokes = played + stroke.strokes;
            if (!InPlayingArea(stroke.rest.col, stroke.rest.row)) {
              ADD_FAILURE() << "the ball left the playing area: " << line;
              continue;
            }
            const int steps = distance.At(stroke.rest);
            if (steps < result.nearestSteps) {
              result.nearestSteps = steps;
              result.nearest = stroke.rest;
              result.nearestStrokes = strokes;
            }
            // A cell reached with the last stroke allowed cannot lead into the cup in time.
            if (strokes >= maxStrokes || strokes >= fewest[index(stroke.rest)]) continue;
            fewest[index(stroke.rest)] = strokes;
            lineTo[index(stroke.rest)] = line;
            reachedWith[strokes].push_back(stroke.rest);
          }
        }
        if (!canAim) result.cannotAim.push_back(from);
      }
      // Cells reached again with fewer strokes stay in the later list; drop them there.
      for (int later = played + 1; later <= maxStrokes; ++later) {
        std::vector<CellPosition>& list = reachedWith[later];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](CellPosition cell) { return fewest[index(cell)] != later; }),
                   list.end());
      }
    }
    return result;
  }

  DoorSession door_;
};

std::string Where(CellPosition cell) {
  return "(" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + ")";
}

TEST_P(DemoHoleTest, CanBeHoledWithinTwoOverPar) {
  const int hole = GetParam();
  int par = 0;
  ASSERT_TRUE(LoadCourseHole(hole, par)) << CourseFileName(hole) << " is missing";
  ASSERT_GE(par, 2) << "hole " << hole << " has par text \"" << ParText << "\"";

  const SearchResult found = Search(par + kStrokesOverPar);
  const std::string nearest =
      CupDistance::WalledOff(found.nearestSteps)
          ? "the cup is walled off from every resting cell, nearest " + Where(found.nearest)
          : "nearest rest " + Where(found.nearest) + ", " + std::to_string(found.nearestSteps) +
                " cells from the cup";
  EXPECT_GT(found.strokes, 0) << "hole " << hole << " (par " << par << "): no way into the cup in "
                              << par + kStrokesOverPar << " strokes; " << nearest << ", after "
                              << found.nearestStrokes << " strokes (" << found.rolls
                              << " strokes tried)";
  // Kept in the XML report (--gtest_output=xml) for whoever tunes the holes.
  RecordProperty("strokes", found.strokes);
  RecordProperty("shots", found.line);
  for (const CellPosition cell : found.cannotAim)
    ADD_FAILURE() << "hole " << hole << ": the ball can rest on " << Where(cell)
                  << " where every direction is refused";
}

INSTANTIATE_TEST_SUITE_P(Course1, DemoHoleTest, ::testing::Range(1, kHoles + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Hole" + std::to_string(info.param);
                         });

}  // namespace
