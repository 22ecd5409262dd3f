// The course that comes with the game: its files are hole files the game and the course editor
// read, and every hole, searched through with the real motion engine from every cell the ball
// can come to rest on, aiming only where the keypad accepts, never leaves the ball inside a wall
// or where the cup is out of reach, and can be holed within two strokes over par.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <queue>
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
// The fewest strokes into the cup may be par plus this many, and par lies at most this many
// above them (a par of 4 on a hole that two strokes can win asks too little).
constexpr int kStrokesOverPar = 2;
constexpr int kParOverFewest = 1;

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

// The places a stroke can end: the 864 cells, and the cup after them.
constexpr int kCells = kHoleRows * kHoleColumns;
constexpr int kCup = kCells;
constexpr int kOutside = -1;
constexpr int kNever = 1 << 20;

int PlaceOf(CellPosition cell) {
  return (cell.row - kFirstHoleRow) * kHoleColumns + (cell.col - kFirstHoleCol);
}
CellPosition CellOf(int place) {
  return CellPosition{kFirstHoleCol + place % kHoleColumns, kFirstHoleRow + place / kHoleColumns};
}

std::string Where(CellPosition cell) {
  return "(" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + ")";
}

// One stroke from a resting cell: where the ball ended and what it cost, the stroke and its
// water penalty.
struct Shot {
  std::string_view Direction;
  int Energy = 0;
  int To = kOutside;
  int Strokes = 1;
};

// Everything the ball can do on one hole: every resting cell reached from the pad, each played
// with every direction the aiming accepts by every strength of the bar, until no new resting
// cell appears.
struct HoleSearch {
  std::vector<int> rests;                // every resting cell reached, the pad first
  std::vector<std::vector<Shot>> shots;  // [cell]: for each place reached from it, its cheapest
  std::vector<int> fewest;               // [place]: fewest strokes from the pad, or kNever
  std::vector<int> cameFrom;             // [place]: the cell before it on such a way, or -1
  std::vector<Shot> lastShot;            // [place]: the shot from there
  std::vector<bool> leadsIntoCup;        // [place]: some strokes from here drop
  std::vector<CellPosition> leftArea;    // cells a stroke from which ended outside the area
  std::vector<CellPosition> cannotAim;   // resting cells where every direction is refused
  int strokesPlayed = 0;

  // The shots from the pad to `place` along a way of fewest strokes.
  std::string WayTo(int place) const {
    std::vector<std::string> backwards;
    for (int at = place; cameFrom[at] >= 0; at = cameFrom[at]) {
      const Shot& shot = lastShot[at];
      backwards.push_back(std::string(shot.Direction) + std::to_string(shot.Energy));
    }
    std::string way;
    for (auto shot = backwards.rbegin(); shot != backwards.rend(); ++shot)
      way += (way.empty() ? "" : " ") + *shot;
    return way.empty() ? "on the pad" : "after " + way;
  }
};

// Fewest strokes from the pad to every place, each stroke costing 1 or, into water, 2.
void FindFewestStrokes(HoleSearch& search) {
  search.fewest.assign(kCells + 1, kNever);
  search.cameFrom.assign(kCells + 1, -1);
  search.lastShot.assign(kCells + 1, Shot{});
  using Open = std::pair<int, int>;  // strokes, place
  std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
  search.fewest[search.rests.front()] = 0;
  open.emplace(0, search.rests.front());
  while (!open.empty()) {
    const auto [strokes, place] = open.top();
    open.pop();
    if (place == kCup || strokes > search.fewest[place]) continue;
    for (const Shot& shot : search.shots[place]) {
      if (strokes + shot.Strokes >= search.fewest[shot.To]) continue;
      search.fewest[shot.To] = strokes + shot.Strokes;
      search.cameFrom[shot.To] = place;
      search.lastShot[shot.To] = shot;
      open.emplace(search.fewest[shot.To], shot.To);
    }
  }
}

// The places from which some strokes drop: backwards from the cup.
void FindWaysIntoCup(HoleSearch& search) {
  std::vector<std::vector<int>> ledFrom(kCells + 1);
  for (const int from : search.rests)
    for (const Shot& shot : search.shots[from]) ledFrom[shot.To].push_back(from);
  search.leadsIntoCup.assign(kCells + 1, false);
  search.leadsIntoCup[kCup] = true;
  std::vector<int> open{kCup};
  while (!open.empty()) {
    const int place = open.back();
    open.pop_back();
    for (const int from : ledFrom[place]) {
      if (search.leadsIntoCup[from]) continue;
      search.leadsIntoCup[from] = true;
      open.push_back(from);
    }
  }
}

class DemoHoleTest : public ::testing::TestWithParam<int> {
 protected:
  DemoHoleTest() {
    CallerInfo.ConnectSpeed = "0 BA";
    CallerInfo.FirstName = "Ann";
    BarDelay = 40;
  }

  // The hole read and drawn the way a round does it, from a copy in the session's directory;
  // the ball stands on the pad.
  bool LoadCourseHole(int hole, int& par) {
    std::string bytes;
    if (!ReadBytes(CoursePath(CourseFileName(hole)), bytes)) return false;
    door_.WriteFile(CourseFileName(hole), bytes);
    CourseNumber = std::string(kCourseNumber);
    LoadHole(CourseNumber, HoleDigit(hole));
    par = !ParText.empty() && ParText[0] >= '0' && ParText[0] <= '9' ? ParText[0] - '0' : 0;
    return true;
  }

  // One stroke as the round plays it: the roll with its turns, tunnels and cup, and a water
  // sequence that takes the penalty and puts the ball back.
  Shot Play(CellPosition from, std::string_view direction, int energy) {
    BallCol = static_cast<int16_t>(from.col);
    BallRow = static_cast<int16_t>(from.row);
    RollDirection = std::string(direction);
    BallEnergy = static_cast<int16_t>(energy);
    StrokeCount = 1;
    HoleDone = false;
    PlayStroke();
    door_.Platform().TakeConsoleBytes();  // the animation is not looked at; keep memory flat
    Shot shot{direction, energy, kOutside, StrokeCount};
    if (HoleDone) {
      shot.To = kCup;
    } else if (InPlayingArea(BallCol, BallRow)) {
      shot.To = PlaceOf(CellPosition{BallCol, BallRow});
    }
    return shot;
  }

  HoleSearch Search() {
    HoleSearch search;
    search.shots.resize(kCells);
    std::vector<bool> reached(kCells, false);
    const int pad = PlaceOf(CellPosition{BallCol, BallRow});
    search.rests.push_back(pad);
    reached[pad] = true;
    for (std::size_t next = 0; next < search.rests.size(); ++next) {
      const int from = search.rests[next];
      std::map<int, Shot> cheapest;
      bool canAim = false;
      for (const Aim& aim : kAims) {
        if (!AimAccepted(CellOf(from), aim)) continue;
        canAim = true;
        for (int cellsDrawn = 1; cellsDrawn <= kBarCells; ++cellsDrawn) {
          const Shot shot = Play(CellOf(from), aim.Direction, cellsDrawn * kEnergyPerBarCell);
          ++search.strokesPlayed;
          if (shot.To == kOutside) {
            search.leftArea.push_back(CellOf(from));
            continue;
          }
          const auto [known, added] = cheapest.emplace(shot.To, shot);
          if (!added && shot.Strokes < known->second.Strokes) known->second = shot;
          if (shot.To != kCup && !reached[shot.To]) {
            reached[shot.To] = true;
            search.rests.push_back(shot.To);
          }
        }
      }
      if (!canAim) search.cannotAim.push_back(CellOf(from));
      for (const auto& [place, shot] : cheapest) search.shots[from].push_back(shot);
    }
    FindFewestStrokes(search);
    FindWaysIntoCup(search);
    return search;
  }

  DoorSession door_;
};

// One search per hole (it plays a few hundred thousand strokes), then everything asked of it.
TEST_P(DemoHoleTest, ExhaustiveSearchFromThePad) {
  const int hole = GetParam();
  int par = 0;
  ASSERT_TRUE(LoadCourseHole(hole, par)) << CourseFileName(hole) << " is missing";
  ASSERT_GE(par, 2) << "hole " << hole << " has par text \"" << ParText << "\"";
  const HoleSearch search = Search();

  std::string halfWallRests;
  for (const int place : search.rests) {
    const CellPosition cell = CellOf(place);
    const std::string_view code = CellCode(cell.col, cell.row);
    EXPECT_TRUE(code != "WL" && code != "WT")
        << "hole " << hole << ": the ball rests on \"" << code << "\" at " << Where(cell) << " "
        << search.WayTo(place);
    EXPECT_TRUE(search.leadsIntoCup[place])
        << "hole " << hole << ": no strokes lead from " << Where(cell)
        << " into the cup; the ball gets there " << search.WayTo(place);
    if (code == "Lg" || code == "Gl")
      halfWallRests += (halfWallRests.empty() ? "" : " ") + Where(cell);
  }
  for (const CellPosition cell : search.cannotAim)
    ADD_FAILURE() << "hole " << hole << ": the ball can rest on " << Where(cell)
                  << " where every direction is refused";
  for (const CellPosition cell : search.leftArea)
    ADD_FAILURE() << "hole " << hole << ": a stroke from " << Where(cell)
                  << " left the playing area";

  const int fewest = search.fewest[kCup];
  ASSERT_NE(fewest, kNever) << "hole " << hole << ": no way into the cup";
  EXPECT_LE(fewest, par + kStrokesOverPar)
      << "hole " << hole << " (par " << par << "): the fewest strokes are " << fewest << ", "
      << search.WayTo(kCup);
  EXPECT_GE(fewest, par - kParOverFewest)
      << "hole " << hole << " (par " << par << ") can be holed in " << fewest << ", "
      << search.WayTo(kCup);

  // Kept in the XML report (--gtest_output=xml) for whoever tunes the holes.
  RecordProperty("strokes", fewest);
  RecordProperty("shots", search.WayTo(kCup));
  RecordProperty("resting_cells", static_cast<int>(search.rests.size()));
  RecordProperty("strokes_played", search.strokesPlayed);
  RecordProperty("half_wall_rests", halfWallRests);
}

INSTANTIATE_TEST_SUITE_P(Course1, DemoHoleTest, ::testing::Range(1, kHoles + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Hole" + std::to_string(info.param);
                         });

}  // namespace
