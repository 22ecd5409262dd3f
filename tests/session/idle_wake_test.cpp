// How often an idle program wakes: a key wait sleeps until the wall clock's next minute change,
// input or a hang-up, and still does its minute's work at the change itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/fixture_course.h"

namespace {

constexpr int64_t kMinuteMs = 60 * 1000;

struct IdleCase {
  const char* name;
  bool remote;
  bool onHole;  // the aiming wait of hole 1 instead of the main menu
  int startSecond;
};

class IdleKeyWait : public ::testing::TestWithParam<IdleCase> {};

// Four idle minutes (the fifth change would end the call): at most two wakes a minute, and
// every minute change still reaches the status bar and, on a hole, the caller's panel.
TEST_P(IdleKeyWait, WakesAtMostTwiceAMinuteAndShowsEveryMinute) {
  const IdleCase& c = GetParam();
  DoorSession door;
  if (c.remote) {
    door.RemoteCaller("Ann", "Smith", 60);
  } else {
    door.LocalCaller("Ann", "Smith", 60);
  }
  door.SetClock(10, 0, c.startSecond);
  WriteFixtureCourse(door);
  if (c.onHole) door.Keys("P").Keys("1");
  int wakesBefore = -1;
  door.AtWait([&] {
    wakesBefore = door.IdleWaits();
    EXPECT_EQ(door.Text(25, 42, 3), "58 ");
  });
  constexpr int kMinutes = 4;
  door.Idle(kMinutes * kMinuteMs).AtWait([&] {
    EXPECT_LE(door.IdleWaits() - wakesBefore, 2 * kMinutes);
    EXPECT_EQ(door.Text(25, 42, 3), "54 ");
    if (c.onHole && c.remote) {
      EXPECT_EQ(door.CallerScreen().Text(13, 69, 3), "54 ");
    }
  });
  EXPECT_FALSE(door.Run().ended);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, IdleKeyWait,
    ::testing::Values(IdleCase{"LocalMenu", false, false, 0},
                      IdleCase{"RemoteMenuMidMinute", true, false, 37},
                      IdleCase{"RemoteHole", true, true, 0},
                      IdleCase{"RemoteHoleLastSecond", true, true, 59}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// Inactivity falls on the fifth minute change itself, wherever in its minute the wait began.
TEST(IdleKeyWaitTiming, InactivityAtTheFifthChangeFromAnySecond) {
  for (int startSecond : {1, 30, 59}) {
    SCOPED_TRACE(startSecond);
    DoorSession door;
    door.RemoteCaller();
    door.SetClock(10, 0, startSecond);
    door.Idle(10 * kMinuteMs);
    int64_t disconnectedAt = -1;
    std::string message;
    door.Platform().OnPause = [&](int ms) {
      if (ms != 3000 || disconnectedAt >= 0) return;
      disconnectedAt = door.Platform().MonotonicMs();
      message = door.Text(1, 14, 30);
    };
    SessionResult result = door.Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(message, "Disconnected due to Inactivity");
    EXPECT_EQ(disconnectedAt, 5 * kMinuteMs - startSecond * 1000);  // 10:05:00
  }
}

// The wall clock set forward while the door sleeps (the sysop, a time step) is seen at the next
// wake, within a minute.
TEST(IdleKeyWaitTiming, AWallClockSetForwardIsSeenWithinAMinute) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 60);
  door.SetClock(10, 0, 0);
  door.AtWait([&] { door.SetClock(10, 20, 30); });  // the sleep under way was for 10:01:00
  door.Idle(kMinuteMs).AtWait([&] { EXPECT_EQ(door.Text(25, 42, 3), "37 "); });  // 10:21:30
  EXPECT_FALSE(door.Run().ended);
}

// The sysop's programs have no clock to keep: their key waits sleep a minute at a time.
TEST(IdleLineInput, TheEditorMenuWakesAtMostOnceAMinute) {
  EditorSession editor;
  editor.LocalNode();
  int wakesBefore = -1;
  editor.AtWait([&] { wakesBefore = editor.IdleWaits(); });
  editor.Idle(10 * kMinuteMs).AtWait([&] {
    EXPECT_LE(editor.IdleWaits() - wakesBefore, 11);
    EXPECT_EQ(editor.Text(4, 60, 11), "For Tevoran");  // the menu still stands
  });
  EXPECT_FALSE(editor.Run().ended);
}

}  // namespace
