// The caller's time warnings on a hole, in a whole door run.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"
#include "tests/session/fixture_course.h"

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

}  // namespace
