// The pauses' schedule on the virtual clock: a late wake-up or the work between two pauses is
// taken out of the next pause, a stall starts a new schedule, a key wait or a tone ends one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/program_state.h"
#include "tests/harness/test_platform.h"

namespace {

// A machine whose next wake-up comes late (or, cut short, early) by a given time.
class UnevenPlatform : public TestPlatform {
 public:
  void Pause(int ms) override {
    asked.push_back(ms);
    TestPlatform::Pause(ms + nextError);
    nextError = 0;
  }
  std::vector<int> asked;  // what each pause asked the machine to sleep
  int nextError = 0;
};

class PauseSchedule : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = InstallPlatform(&platform_);
    ResetProgramState();
  }
  void TearDown() override {
    ResetProgramState();
    InstallPlatform(previous_);
  }
  UnevenPlatform platform_;
  Platform* previous_ = nullptr;
};

TEST_F(PauseSchedule, ALateWakeUpIsTakenOutOfTheNextPauseAndNeverAddsUp) {
  const int64_t start = MonotonicMs();
  for (int step = 0; step < 10; ++step) {
    platform_.nextError = 3;  // every wake-up 3 ms late
    Pause(20);
  }
  // Only the last lateness remains: 200 ms planned, 203 ms taken (203 + 9 x 3 without it).
  EXPECT_EQ(MonotonicMs() - start, 203);
  EXPECT_EQ(platform_.asked, (std::vector<int>{20, 17, 17, 17, 17, 17, 17, 17, 17, 17}));
}

TEST_F(PauseSchedule, TheWorkBetweenPausesIsPartOfThem) {
  const int64_t start = MonotonicMs();
  Pause(20);
  platform_.Advance(5);  // drawing a step
  Pause(20);
  platform_.Advance(25);  // more than the pause: it returns at once, the schedule holds
  Pause(20);
  Pause(20);
  EXPECT_EQ(platform_.asked, (std::vector<int>{20, 15, 0, 15}));
  EXPECT_EQ(MonotonicMs() - start, 80);
}

TEST_F(PauseSchedule, AStallLongerThanAPauseStartsANewScheduleWithoutRacing) {
  Pause(20);
  platform_.Advance(100);  // a slow disk: five pauses' worth
  Pause(20);
  Pause(20);
  EXPECT_EQ(platform_.asked, (std::vector<int>{20, 20, 20}));
}

TEST_F(PauseSchedule, AKeyWaitOrAToneEndsTheScheduleAndACutPauseEndsItWhereItStopped) {
  Pause(20);
  WaitForInput(10);  // the caller takes 10 ms to press a key
  Pause(20);         // as long as asked: the key wait is not part of the animation
  Tone(440, 10);
  Pause(20);
  platform_.nextError = -15;  // cut short after 5 ms (a hang-up)
  Pause(20);
  Pause(20);  // not stretched by the 15 ms the last one did not sleep
  EXPECT_EQ(platform_.asked, (std::vector<int>{20, 20, 20, 20, 20}));
}

TEST_F(PauseSchedule, APauseIsNeverLongerThanAskedWhateverTheClockDid) {
  platform_.Advance(1000000);
  Pause(20);
  // Another platform stands in, its clock far behind (the course check's search does this).
  TestPlatform standIn;
  InstallPlatform(&standIn);
  Pause(20);
  EXPECT_EQ(standIn.MonotonicMs(), 20);
  InstallPlatform(&platform_);
  Pause(20);
  EXPECT_EQ(platform_.asked, (std::vector<int>{20, 20}));
}

}  // namespace
