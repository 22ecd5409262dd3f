// The ball engine's speed with nothing drawn and no pause: the demo course's nine holes searched
// through (every aim by every strength from every resting cell, each stroke played by
// PlayStroke), reported as strokes per second and as the time of one ball step; beside it its
// floor, a bare loop of the same search shape on a byte grid, so that one run gives the ratio.
//
//   build/stroke_rate                  (bench/run.sh strokes runs it with repetitions)
//
// The floor plays, from each resting cell the search found, every direction the aiming accepts
// by every strength of the bar: a ball stepping through the hole's code numbers as bytes, the
// direction table's step and cost, sand's extra cost, turned back by whatever is not grass,
// ended by water or by the cup taking a slow ball. It has no turn rules, tunnels or slopes, so
// its count of steps is close to the engine's but not the same: each reports its own count.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "golf/aiming.h"
#include "golf/ball_state.h"
#include "golf/course_search.h"

namespace {

// A copy of the demo course to run in: loading a hole writes "hole.ans" where it runs.
std::filesystem::path CourseCopy() {
  namespace fs = std::filesystem;
  const fs::path copy = fs::temp_directory_path() / ("stroke_rate." + std::to_string(getpid()));
  fs::create_directories(copy);
  for (const fs::directory_entry& entry : fs::directory_iterator(TEVORAN_SOURCE_DIR "/courses"))
    fs::copy_file(entry.path(), copy / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  return copy;
}

// Runs `body` in a copy of the demo course.
template <typename Body>
void InCourseCopy(Body body) {
  const std::filesystem::path copy = CourseCopy();
  std::filesystem::current_path(copy);
  body();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(copy);
}

void ReportSteps(benchmark::State& state, int64_t strokes, int64_t steps) {
  state.SetItemsProcessed(strokes);
  state.counters["strokes"] =
      benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kAvgIterations);
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["step_time"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DemoCourseSearch(benchmark::State& state) {
  int64_t strokes = 0, steps = 0;
  InCourseCopy([&] {
    for (auto _ : state) {
      for (char hole = '1'; hole <= '9'; ++hole) {
        HoleSearch search;
        if (!SearchCourseHole("1", std::string(1, hole), search)) {
          state.SkipWithError("the demo course's hole files are missing");
          return;
        }
        strokes += search.StrokesPlayed;
        steps += search.BallSteps;
        benchmark::DoNotOptimize(search.Fewest.data());
      }
    }
  });
  ReportSteps(state, strokes, steps);
}

// ---- The floor -------------------------------------------------------------------------------

// The hole's code numbers with a border of kOtherCode wide enough for any step.
constexpr int kBorder = 2;
constexpr int kGridWidth = kHoleColumns + 2 * kBorder;
constexpr int kGridHeight = kHoleRows + 2 * kBorder;

struct FloorAim {
  int cell;       // index into the grid
  int direction;  // number in the direction table
};

struct FloorHole {
  std::array<uint8_t, kGridWidth * kGridHeight> grid{};
  std::vector<FloorAim> aims;
};

int GridIndex(CellPosition cell) {
  return (cell.row - kFirstHoleRow + kBorder) * kGridWidth + (cell.col - kFirstHoleCol + kBorder);
}

// The hole in HoleMap and every aim the search takes from its resting cells.
FloorHole FloorOf(const HoleSearch& search) {
  FloorHole hole;
  hole.grid.fill(kOtherCode);
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
      hole.grid[GridIndex({col, row})] = CellNumber(col, row);
  for (const int place : search.Rests) {
    const CellPosition cell = CellOf(place);
    for (const DirectionRow& row : AllDirections())
      if (AimAccepted(cell, row.Name)) hole.aims.push_back({GridIndex(cell), DirectionIndex(row)});
  }
  return hole;
}

struct FloorDirection {
  int step;  // grid offset
  int cost;
  int back;  // the direction a bounce turns to
};

std::array<FloorDirection, kDirectionCount> FloorDirections() {
  std::array<FloorDirection, kDirectionCount> directions{};
  const auto rows = AllDirections();
  for (int d = 0; d < kDirectionCount; ++d)
    directions[d] = {rows[d].StepRow * kGridWidth + rows[d].StepCol, rows[d].EnergyPerStep,
                     (d + kDirectionCount / 2) % kDirectionCount};
  return directions;
}

constexpr int kFloorSandCost = 20;
constexpr int kFloorCupRefuses = 13;

// One stroke of the floor: its count of steps.
int64_t FloorStroke(const FloorHole& hole, const std::array<FloorDirection, kDirectionCount>& dirs,
                    FloorAim aim, int energy) {
  int64_t steps = 0;
  int at = aim.cell, direction = aim.direction;
  while (energy > 0) {
    ++steps;
    const FloorDirection& d = dirs[direction];
    const uint8_t code = hole.grid[at + d.step];
    if (code == kWT || (code == kHO && energy < kFloorCupRefuses)) break;
    if (code == kGR || code == kSA || code == kSP) {
      at += d.step;
      energy -= d.cost + (code == kSA ? kFloorSandCost : 0);
    } else {
      direction = d.back;
      energy -= d.cost;
    }
  }
  return steps;
}

void BareLoopFloor(benchmark::State& state) {
  std::vector<FloorHole> holes;
  InCourseCopy([&] {
    for (char hole = '1'; hole <= '9'; ++hole) {
      HoleSearch search;
      if (!SearchCourseHole("1", std::string(1, hole), search)) {
        state.SkipWithError("the demo course's hole files are missing");
        return;
      }
      holes.push_back(FloorOf(search));  // HoleMap still holds the hole searched
    }
  });
  const auto directions = FloorDirections();
  int64_t strokes = 0, steps = 0;
  for (auto _ : state) {
    for (const FloorHole& hole : holes)
      for (const FloorAim aim : hole.aims)
        for (int cellsDrawn = 1; cellsDrawn <= kBarCells; ++cellsDrawn) {
          steps += FloorStroke(hole, directions, aim, cellsDrawn * kEnergyPerBarCell);
          ++strokes;
        }
    benchmark::DoNotOptimize(steps);
  }
  ReportSteps(state, strokes, steps);
}

}  // namespace

BENCHMARK(DemoCourseSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareLoopFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
