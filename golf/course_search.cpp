#include "golf/course_search.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "golf/aiming.h"
#include "golf/ball_motion.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "platform/platform.h"
#include "platform/unwatched/unwatched_platform.h"
#include "runtime/drop_file.h"

namespace {

constexpr std::string_view kLocalSpeed = "0 BA";

// For the search's lifetime: the unwatched platform, a caller at the console, and afterwards
// the ball and the strokes as they were.
class SearchScope {
 public:
  // The initialisers copy the globals before the body changes anything. HoleMap and TunnelExit are
  // not saved, so a hole loaded inside the scope stays loaded.
  SearchScope()
      : ballCol_(BallCol), ballRow_(BallRow), direction_(RollDirection), energy_(BallEnergy),
        stepDelay_(StepDelay), runStart_(RunStart), ballShown_(BallShown),
        strokeCount_(StrokeCount), roundTotal_(RoundTotal), holeDone_(HoleDone),
        connectSpeed_(CallerInfo.ConnectSpeed) {
    outer_ = InstallPlatform(&platform_);
    platform_.StandIn(outer_);
    CallerInfo.ConnectSpeed = std::string(kLocalSpeed);
  }
  ~SearchScope() {
    BallCol = ballCol_;
    BallRow = ballRow_;
    RollDirection = direction_;
    BallEnergy = energy_;
    StepDelay = stepDelay_;
    RunStart = runStart_;
    BallShown = ballShown_;
    StrokeCount = strokeCount_;
    RoundTotal = roundTotal_;
    HoleDone = holeDone_;
    CallerInfo.ConnectSpeed = connectSpeed_;
    InstallPlatform(outer_);
  }
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;

 private:
  UnwatchedPlatform platform_;
  Platform* outer_ = nullptr;
  int16_t ballCol_, ballRow_;
  std::string direction_;
  int16_t energy_, stepDelay_;
  CellPosition runStart_;
  bool ballShown_;
  int16_t strokeCount_, roundTotal_;
  bool holeDone_;
  std::string connectSpeed_;
};

// One stroke as the round plays it: the roll with its turns, tunnels and cup, and a water
// sequence that takes the penalty and puts the ball back.
SearchShot Play(CellPosition from, std::string_view direction, int energy) {
  BallCol = static_cast<int16_t>(from.col);
  BallRow = static_cast<int16_t>(from.row);
  SetRollDirection(direction);
  BallEnergy = static_cast<int16_t>(energy);
  StrokeCount = 1;
  HoleDone = false;
  PlayStroke();
  SearchShot shot{direction, energy, kOutsidePlace, StrokeCount};
  if (HoleDone) {
    shot.To = kCupPlace;
  } else if (InPlayingArea(BallCol, BallRow)) {
    shot.To = PlaceOf(CellPosition{BallCol, BallRow});
  }
  return shot;
}

// Every resting cell reached from the start, each played with every direction the aiming
// accepts by every strength of the bar, until no new resting cell appears.
void FindRests(HoleSearch& search) {
  search.Shots.assign(kSearchCells, {});
  std::vector<bool> reached(kSearchCells, false);
  // The cheapest shot to each place from the cell being played, by place, and the places
  // reached from it: a new place is known by its Strokes of 0.
  std::vector<SearchShot> cheapest(kSearchCells + 1, SearchShot{{}, 0, kOutsidePlace, 0});
  std::vector<int> placesReached;
  const int64_t stepsBefore = BallStepsTaken();
  const int start = PlaceOf(search.Start);
  search.Rests.push_back(start);
  reached[start] = true;
  for (std::size_t next = 0; next < search.Rests.size(); ++next) {
    const int from = search.Rests[next];
    const CellPosition cell = CellOf(from);
    placesReached.clear();
    bool canAim = false;
    bool leftArea = false;
    // In the direction table's order, which decides which of two equally cheap shots is kept.
    for (const DirectionRow& row : AllDirections()) {
      const std::string_view direction = row.Name;
      if (!AimAccepted(cell, direction)) continue;
      canAim = true;
      for (int cellsDrawn = 1; cellsDrawn <= kBarCells; ++cellsDrawn) {
        const SearchShot shot = Play(cell, direction, cellsDrawn * kEnergyPerBarCell);
        ++search.StrokesPlayed;
        if (shot.To == kOutsidePlace) {
          leftArea = true;
          continue;
        }
        SearchShot& known = cheapest[shot.To];
        if (known.Strokes == 0) {
          placesReached.push_back(shot.To);
          known = shot;
        } else if (shot.Strokes < known.Strokes) {
          known = shot;
        }
        if (shot.To != kCupPlace && !reached[shot.To]) {
          reached[shot.To] = true;
          search.Rests.push_back(shot.To);
        }
      }
    }
    if (!canAim) search.CannotAim.push_back(cell);
    if (leftArea) search.LeftArea.push_back(cell);
    // By place, as the shots of each cell are kept.
    std::sort(placesReached.begin(), placesReached.end());
    for (const int place : placesReached) {
      search.Shots[from].push_back(cheapest[place]);
      cheapest[place].Strokes = 0;
    }
  }
  search.BallSteps = BallStepsTaken() - stepsBefore;
}

// Fewest strokes from the start to every place, each stroke costing 1 or, into water, 2.
void FindFewestStrokes(HoleSearch& search) {
  search.Fewest.assign(kSearchCells + 1, kNeverReached);
  search.CameFrom.assign(kSearchCells + 1, -1);
  search.LastShot.assign(kSearchCells + 1, SearchShot{});
  using Open = std::pair<int, int>;  // strokes, place
  std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
  search.Fewest[search.Rests.front()] = 0;
  open.emplace(0, search.Rests.front());
  while (!open.empty()) {
    const auto [strokes, place] = open.top();
    open.pop();
    // A cheaper way pushes a second entry and leaves the old one queued. If a cell is first
    // reached at 1 + 2 = 3 strokes and then at 1 + 1 = 2, the entry with 3 is skipped here. The
    // cup is skipped because Shots has no row for it.
    if (place == kCupPlace || strokes > search.Fewest[place]) continue;
    for (const SearchShot& shot : search.Shots[place]) {
      if (strokes + shot.Strokes >= search.Fewest[shot.To]) continue;
      search.Fewest[shot.To] = strokes + shot.Strokes;
      search.CameFrom[shot.To] = place;
      search.LastShot[shot.To] = shot;
      open.emplace(search.Fewest[shot.To], shot.To);
    }
  }
}

// The places from which some strokes drop: backwards from the cup.
void FindWaysIntoCup(HoleSearch& search) {
  std::vector<std::vector<int>> ledFrom(kSearchCells + 1);
  for (const int from : search.Rests)
    for (const SearchShot& shot : search.Shots[from]) ledFrom[shot.To].push_back(from);
  search.LeadsIntoCup.assign(kSearchCells + 1, false);
  search.LeadsIntoCup[kCupPlace] = true;
  std::vector<int> open{kCupPlace};
  while (!open.empty()) {
    const int place = open.back();
    open.pop_back();
    for (const int from : ledFrom[place]) {
      if (search.LeadsIntoCup[from]) continue;
      search.LeadsIntoCup[from] = true;
      open.push_back(from);
    }
  }
}

// The lists can overlap: a cell on "WL" with no way into the cup goes into both WallRests and
// DeadRests. The codes are those of the hole now loaded, which must still be the one searched.
void SortRests(HoleSearch& search) {
  for (const int place : search.Rests) {
    const CellPosition cell = CellOf(place);
    const std::string_view code = CellCode(cell.col, cell.row);
    if (code == "WL") search.WallRests.push_back(cell);
    if (code == "WT") search.WaterRests.push_back(cell);
    if (code == "Lg" || code == "Gl") search.HalfWallRests.push_back(cell);
    if (!search.LeadsIntoCup[place]) search.DeadRests.push_back(cell);
  }
}

HoleSearch SearchFrom(CellPosition start) {
  HoleSearch search;
  search.Start = start;
  search.ParText = ParText;
  FindRests(search);
  FindFewestStrokes(search);
  FindWaysIntoCup(search);
  SortRests(search);
  return search;
}

}  // namespace

// With 48 columns, a cell 2 rows below and 5 columns right of the first is 2 * 48 + 5 = 101;
// CellOf turns that back with 101 / 48 = 2 and 101 % 48 = 5. The range is not checked, so the cell
// must lie in the playing area.
int PlaceOf(CellPosition cell) {
  return (cell.row - kFirstHoleRow) * kHoleColumns + (cell.col - kFirstHoleCol);
}

CellPosition CellOf(int place) {
  return CellPosition{kFirstHoleCol + place % kHoleColumns, kFirstHoleRow + place / kHoleColumns};
}

std::string CellText(CellPosition cell) {
  return "(" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + ")";
}

std::string CellListText(const std::vector<CellPosition>& cells) {
  std::string text;
  for (const CellPosition cell : cells) text += (text.empty() ? "" : " ") + CellText(cell);
  return text;
}

std::string HoleSearch::WayTo(int place) const {
  std::vector<std::string> backwards;
  // Follows CameFrom back to the start, whose -1 ends the loop. A place never reached holds -1
  // too, so callers must check Fewest first to tell it from the pad.
  for (int at = place; CameFrom[at] >= 0; at = CameFrom[at]) {
    const SearchShot& shot = LastShot[at];
    backwards.push_back(std::string(shot.Direction) + std::to_string(shot.Energy));
  }
  std::string way;
  for (auto shot = backwards.rbegin(); shot != backwards.rend(); ++shot)
    way += (way.empty() ? "" : " ") + *shot;
  return way.empty() ? "on the pad" : "after " + way;
}

HoleSearch SearchHole(CellPosition start) {
  SearchScope scope;
  return SearchFrom(start);
}

bool SearchCourseHole(const std::string& courseNumber, const std::string& holeDigit,
                      HoleSearch& search) {
  HoleHeader header;
  // Tested first because LoadHole ends the program when it cannot open the file.
  if (!ReadHoleHeader(courseNumber, holeDigit, header)) return false;
  // Opened before LoadHole so that its screen output goes to the unwatched platform and the ball
  // it places is undone afterwards.
  SearchScope scope;
  LoadHole(courseNumber, holeDigit);
  search = SearchFrom(CellPosition{BallCol, BallRow});
  return true;
}
