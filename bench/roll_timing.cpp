// How much longer a roll takes on the real clock than its planned pauses (the same roll on a
// clock that moves only when paused): drawing each step and waking late, on top of the
// animation's own timing, which the pauses' schedule takes out of the next pause.
//
//   build/roll_timing --benchmark_out=roll.json     (run it in an 80x25 terminal, e.g. tmux,
//                                                   so that the painting is part of the cost;
//                                                   bench/run.sh roll does that)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "course/hole_file.h"
#include "golf/ball_motion.h"
#include "golf/round_figures.h"
#include "platform/linux/linux_platform.h"
#include "platform/unwatched/unwatched_platform.h"
#include "runtime/drop_file.h"
#include "runtime/speed_file.h"

namespace {

// The same roll on a clock that moves only when paused: every pause as long as the roll asks,
// which is the roll's planned time.
class PauseRecorder : public UnwatchedPlatform {
 public:
  // Every step's pause as the roll asks for it, not added up.
  bool ClockMovesOnlyWhenPaused() const override { return false; }
  void Pause(int ms) override {
    pauses.push_back(ms);
    UnwatchedPlatform::Pause(ms);
  }
  std::vector<int> pauses;
};

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

LinuxPlatform linuxPlatform;

void StartRoll(const char* direction) {
  BallCol = 25;
  BallRow = 10;
  RollDirection = direction;
  BallEnergy = 192;
  HoleDone = false;
}

// A ball struck east with the full bar along an open row between two walls: long runs, bounces.
void RollAcrossTheHole(benchmark::State& state, const char* direction) {
  CallerInfo.ConnectSpeed = "0 BA";
  BarDelay = static_cast<int16_t>(state.range(0));
  FillHoleMap("GR");
  for (int row = 2; row <= 19; ++row) {
    SetCellCode(2, row, "WL");
    SetCellCode(49, row, "WL");
  }
  PauseRecorder planner;
  InstallPlatform(&planner);
  StartRoll(direction);
  RollBall();
  InstallPlatform(&linuxPlatform);
  double planned = 0;
  for (int ms : planner.pauses) planned += ms;

  double overshootMs = 0, wallMs = 0, cpuMs = 0, bareMs = 0, runs = 0;
  for (auto _ : state) {
    StartRoll(direction);
    WaitForInput(0);  // as the key that struck the ball: a new schedule of pauses
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    RollBall();
    cpuMs += ProcessCpuMs() - cpuStart;
    auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    wallMs += wall.count();
    overshootMs += wall.count() - planned;
    runs += 1;
    // The floor: the same pauses with nothing drawn between them, which is what the system's
    // sleeps alone cost on this machine.
    WaitForInput(0);
    auto bare = std::chrono::steady_clock::now();
    for (int ms : planner.pauses) Pause(ms);
    bareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bare).count();
  }
  state.counters["paused_ms"] = planned;
  state.counters["overshoot_ms"] =
      benchmark::Counter(overshootMs, benchmark::Counter::kAvgIterations);
  // What of the overshoot the program itself spent (drawing, the screen model); the rest is the
  // system waking the sleeps late.
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
  // The figure that counts: wall time over the roll's planned pauses (1.0 is the floor).
  state.counters["ratio"] = planned > 0 ? wallMs / (planned * runs) : 0;
  state.counters["floor_ratio"] = planned > 0 ? bareMs / (planned * runs) : 0;
}

void EastWest(benchmark::State& state) { RollAcrossTheHole(state, "E"); }
void Diagonal(benchmark::State& state) { RollAcrossTheHole(state, "NE"); }

}  // namespace

// Every bar delay of the speed table (the defaults: 15 at 1200, 65, 80 local, 85, 90) and 10,
// the shortest a sysop is likely to set.
void SpeedTable(benchmark::internal::Benchmark* bench) {
  for (int delay : {10, 15, 65, 80, 85, 90}) bench->Arg(delay);
}

BENCHMARK(EastWest)->Apply(SpeedTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Diagonal)->Apply(SpeedTable)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  linuxPlatform.Start();
  InstallPlatform(&linuxPlatform);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  linuxPlatform.RestoreLocalTerminal();
  return 0;
}
