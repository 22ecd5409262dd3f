// How much longer a roll takes on the real clock than the sum of its pauses: the cost of drawing
// each step (console model, terminal painting) on top of the animation's own timing.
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
#include "runtime/drop_file.h"
#include "runtime/speed_file.h"

namespace {

// The Linux platform with every pause added up.
class PauseCounter : public Platform {
 public:
  explicit PauseCounter(LinuxPlatform& real) : real_(real) {}
  void ShowLocalScreen() override { real_.ShowLocalScreen(); }
  bool LocalKeyPressed() override { return real_.LocalKeyPressed(); }
  uint8_t NextLocalKeyByte() override { return real_.NextLocalKeyByte(); }
  void Tone(int hz, int ms) override { real_.Tone(hz, ms); }
  WallClock Now() override { return real_.Now(); }
  int64_t MonotonicMs() override { return real_.MonotonicMs(); }
  void Pause(int ms) override {
    pausedMs += ms;
    pauses.push_back(ms);
    real_.Pause(ms);
  }
  void WaitForInput(int ms) override { real_.WaitForInput(ms); }
  UartHardware& SerialHardware() override { return real_.SerialHardware(); }
  [[noreturn]] void Exit(int code) override {
    real_.Exit(code);
    std::abort();  // Exit never returns
  }
  int64_t pausedMs = 0;
  std::vector<int> pauses;

 private:
  LinuxPlatform& real_;
};

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

LinuxPlatform linuxPlatform;
PauseCounter counter(linuxPlatform);

// A ball struck east with the full bar along an open row between two walls: long runs, bounces.
void RollAcrossTheHole(benchmark::State& state, const char* direction) {
  CallerInfo.ConnectSpeed = "0 BA";
  BarDelay = static_cast<int16_t>(state.range(0));
  FillHoleMap("GR");
  for (int row = 2; row <= 19; ++row) {
    SetCellCode(2, row, "WL");
    SetCellCode(49, row, "WL");
  }
  double overshootMs = 0, pausedMs = 0, wallMs = 0, cpuMs = 0, bareMs = 0;
  for (auto _ : state) {
    BallCol = 25;
    BallRow = 10;
    RollDirection = direction;
    BallEnergy = 192;
    HoleDone = false;
    counter.pausedMs = 0;
    counter.pauses.clear();
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    RollBall();
    cpuMs += ProcessCpuMs() - cpuStart;
    auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    wallMs += wall.count();
    overshootMs += wall.count() - static_cast<double>(counter.pausedMs);
    pausedMs += static_cast<double>(counter.pausedMs);
    // The floor: the same pauses one after the other with nothing drawn between them, which is
    // what the kernel's sleeps alone cost on this machine.
    auto bare = std::chrono::steady_clock::now();
    for (int ms : counter.pauses) linuxPlatform.Pause(ms);
    bareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bare).count();
  }
  state.counters["paused_ms"] = benchmark::Counter(pausedMs, benchmark::Counter::kAvgIterations);
  state.counters["overshoot_ms"] =
      benchmark::Counter(overshootMs, benchmark::Counter::kAvgIterations);
  // What of the overshoot the program itself spent (drawing, the screen model); the rest is the
  // kernel waking the sleeps late.
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
  // The figure that counts: wall time over the sum of the pauses (1.0 is the floor).
  state.counters["ratio"] = pausedMs > 0 ? wallMs / pausedMs : 0;
  state.counters["floor_ratio"] = pausedMs > 0 ? bareMs / pausedMs : 0;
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
  InstallPlatform(&counter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  linuxPlatform.RestoreLocalTerminal();
  return 0;
}
