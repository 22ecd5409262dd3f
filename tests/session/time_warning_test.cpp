// The caller's time warnings on a hole, in a whole door run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/time_text.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

// The local time can be put back (summer time ends, the sysop corrects the clock), so the
// minutes left can come by 3 again: each warning is given once in a run all the same.
TEST(TimeWarning, IsGivenOncePerRunEvenWhenItsMinuteComesBack) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 8);  // 6 minutes left at 10:22, 3 at 10:25
  door.SetClock(10, 22, 30);
  WriteFixtureCourse(door);
  int warnings = 0;
  door.Platform().OnPause = [&](int ms) {
    if (ms == 3000 && door.Text(1, 15, 24) == "Three Minutes Remaining!") ++warnings;
  };
  door.Keys("P").Keys("1").Idle(3 * 60 * 1000).AtWait([&] {
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(door.Text(13, 69, 2), "3 ");
    door.SetClock(10, 24, 0);
  });
  door.Keys("5").Idle(90 * 1000).AtWait([&] {  // a key, so that inactivity starts again
    EXPECT_EQ(door.Text(13, 69, 2), "3 ");      // 4, then 3 again
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(door.Text(1, 15, 24), std::string(24, '\xC4'));
  });
  EXPECT_FALSE(door.Run().ended);
}

// A call that starts two and a half minutes before midnight with 4 minutes: the one-minute
// warning at 23:59 and the time up at midnight, where the minutes left reach 0.
TEST(TimeWarning, TheTimeIsUpAtMidnightForACallStartedJustBefore) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 4);  // 2 minutes left at 23:58, while the menu stands
  door.SetClock(23, 58, 30, 1999, 12, 31);
  WriteFixtureCourse(door);
  std::vector<std::string> warnings;
  std::string timeUp;
  door.Platform().OnPause = [&](int ms) {
    if (ms == 3000) warnings.push_back(door.Text(1, 14, 23));
    if (ms == 5000) timeUp = door.Text(1, 15, 24) + " " + DateText() + " " + TimeText();
  };
  door.Keys("P").Keys("1").Idle(3 * 60 * 1000);
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"Only One Minute Left!!!"});
  EXPECT_EQ(timeUp, "Sorry - Your time is up! 01-01-2000 00:00");
}

}  // namespace
