// The ball engine's speed with nothing drawn and no pause: the demo course's nine holes searched
// through (every aim by every strength from every resting cell, each stroke played by
// PlayStroke), reported as strokes per second.
//
//   build/stroke_rate                  (bench/run.sh strokes runs it with repetitions)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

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

void DemoCourseSearch(benchmark::State& state) {
  const std::filesystem::path copy = CourseCopy();
  std::filesystem::current_path(copy);
  int64_t strokes = 0;
  for (auto _ : state) {
    for (char hole = '1'; hole <= '9'; ++hole) {
      HoleSearch search;
      if (!SearchCourseHole("1", std::string(1, hole), search)) {
        state.SkipWithError("the demo course's hole files are missing");
        break;
      }
      strokes += search.StrokesPlayed;
      benchmark::DoNotOptimize(search.Fewest.data());
    }
  }
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(copy);
  state.SetItemsProcessed(strokes);
  state.counters["strokes"] =
      benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(DemoCourseSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
