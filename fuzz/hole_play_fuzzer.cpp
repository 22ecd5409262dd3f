// A hole file on any bytes, loaded as a round loads it and played: from where the ball starts,
// every direction the aiming accepts at a weak, a middling and the strongest stroke. The
// damaged hole must neither crash, hang (libFuzzer's timeout) nor end the program, and every
// roll ends in the cup or on a cell of the playing area, with at most the water's one-stroke
// penalty. Runs in a directory of its own, on a platform with no screen and a clock that only
// moves when paused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "golf/aiming.h"
#include "golf/ball_motion.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "platform/unwatched/unwatched_platform.h"
#include "runtime/drop_file.h"
#include "runtime/speed_file.h"

namespace {

// Nothing may end the program while a damaged hole is played.
class QuietPlatform : public UnwatchedPlatform {
 public:
  [[noreturn]] void Exit(int code) override {
    std::fprintf(stderr, "the hole ended the program with code %d\n", code);
    std::abort();
  }
};

QuietPlatform platform;

constexpr int kEnergies[] = {4, 96, 192};  // one, 24 and all 48 cells of the strength bar

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkInFreshDirectory("tevoran-hole-play");
  InstallPlatform(&platform);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  {
    std::ofstream hole("course1.001", std::ios::binary | std::ios::trunc);
    hole.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(hole.good());
  }
  ResetProgramState();
  CallerInfo.ConnectSpeed = "0 BA";  // at the console: nothing goes to a serial port
  BarDelay = 10;
  CourseNumber = "1";
  LoadHole("1", "1");
  const CellPosition start{BallCol, BallRow};
  FUZZ_CHECK(InPlayingArea(start.col, start.row));

  for (const DirectionRow& direction : AllDirections()) {
    if (!AimAccepted(start, direction.Name)) continue;
    for (int energy : kEnergies) {
      BallCol = static_cast<int16_t>(start.col);
      BallRow = static_cast<int16_t>(start.row);
      RollDirection = std::string(direction.Name);
      BallEnergy = static_cast<int16_t>(energy);
      StrokeCount = 1;
      HoleDone = false;
      PlayStroke();
      FUZZ_CHECK(HoleDone || InPlayingArea(BallCol, BallRow));
      FUZZ_CHECK(StrokeCount == 1 || StrokeCount == 2);
    }
  }
  return 0;
}
