// The ball engine's speed with nothing drawn and no pause: the demo course's nine holes searched
// through (every aim by every strength from every resting cell, each stroke played by
// PlayStroke), reported as strokes per second.
//
//   build/stroke_rate                  (bench/run.sh strokes runs it with repetitions)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "golf/course_search.h"

namespace {

void DemoCourseSearch(benchmark::State& state) {
  std::filesystem::current_path(TEVORAN_SOURCE_DIR "/courses");
  int64_t strokes = 0;
  for (auto _ : state) {
    for (char hole = '1'; hole <= '9'; ++hole) {
      HoleSearch search;
      if (!SearchCourseHole("1", std::string(1, hole), search)) {
        state.SkipWithError("the demo course's hole files are missing");
        return;
      }
      strokes += search.StrokesPlayed;
      benchmark::DoNotOptimize(search.Fewest.data());
    }
  }
  state.SetItemsProcessed(strokes);
  state.counters["strokes"] =
      benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(DemoCourseSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
