// The clock check during play: warnings with their bells, time up, midnight, the status bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program_state.h"
#include "platform/version.h"
#include "runtime/clock.h"
#include "runtime/drop_file.h"
#include "runtime/terminal_output.h"
#include "screen/ansi_screen.h"
#include "serial/uart_driver.h"
#include "tests/harness/door_session.h"

namespace {

// The day and minute of a clock reading.
std::string Stamp(const WallClock& clock) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", clock.year, clock.month, clock.day,
                clock.hour, clock.minute);
  return text;
}

class ClockCheck : public ::testing::Test {
 protected:
  void SetUp() override { StartCall(); }

  // A caller at 10:00 with 30 minutes, the port open, in play: also after ResetProgramState.
  void StartCall() {
    CallerInfo.FirstName = "Ann";
    CallerInfo.LastName = "Smith";
    CallerInfo.ConnectSpeed = "9600";
    CallerInfo.MinutesAllowed = "30";
    ASSERT_EQ(OpenPort(1), 0);
    door.SetClock(10, 0, 0);
    SetTimeLimit();
    InPlay = true;
  }

  // The clock check at a given time of day, as a key wait would call it; returns what was
  // shown on row 1 while each pause held it.
  std::vector<std::string> CheckAt(int hour, int minute) {
    door.SetClock(hour, minute, 0);
    std::vector<std::string> held;
    // Row 1 has to be read during the pause, because the border is back by the time CheckClock
    // returns. A check that never pauses gives an empty vector.
    door.Platform().OnPause = [&](int) { held.push_back(door.Text(1, 14, 24)); };
    CheckClock();
    return held;
  }

  // Takes the sent bytes away, so each call counts the bells since the previous one; a call with
  // its result unused just resets the count.
  int Bells() {
    std::string sent = door.Platform().Uart().TakeSent();
    return static_cast<int>(std::count(sent.begin(), sent.end(), '\a'));
  }

  DoorSession door;
};

TEST_F(ClockCheck, TimeLimitKeepsTwoMinutesInHand) {
  // In minutes of the day: 10:00 is 600, plus the 30 allowed.
  EXPECT_EQ(TimeLimit, 630);
  CheckAt(10, 0);
  // 630 - 600 leaves 30, less the two kept in hand.
  EXPECT_EQ(MinutesLeftText, "28");
  EXPECT_EQ(door.Text(13, 69, 3), "28 ");
  EXPECT_EQ(door.Text(25, 42, 3), "28 ");
}

TEST_F(ClockCheck, WarningsAtThreeTwoAndOneMinutesWithTheirBells) {
  struct Case {
    int minute;
    const char* shown;  // row 1 from column 14 during the first pause
    int bells;
    int64_t pausedMs;
    int borderCol, borderLength;
  };
  // At 10:25 the figure is 630 - 625 - 2 = 3, then 2 and 1 in the next minutes. The three-minute
  // text starts at column 15, one later than the others, so its row begins with a border byte. The
  // last warning rings twice and pauses 100 ms longer.
  const Case cases[] = {
      {25, "\xC4Three Minutes Remaining", 1, 3000, 15, 24},
      {26, "Two Minutes Remaining!\xC4\xC4", 1, 3000, 14, 22},
      {27, "Only One Minute Left!!!\xC4", 2, 3100, 14, 23},
  };
  // Makes 10:24, with four minutes left, the last minute checked, so that each case below is a
  // step of one minute.
  CheckAt(10, 24);
  Bells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    // Row 1 holds the border before each warning; the cursor stands elsewhere.
    SendText(CSI + "1;1H" + CSI + "1;37;47m" + std::string(50, '\xC4') + CSI + "5;7H");
    // PausedMs is a running total, so each case measures the difference.
    int64_t before = door.Platform().PausedMs();
    std::vector<std::string> held = CheckAt(10, c.minute);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), std::string(c.shown).substr(0, 24));
    EXPECT_EQ(Bells(), c.bells);
    EXPECT_EQ(door.Platform().PausedMs() - before, c.pausedMs);
    EXPECT_EQ(door.Text(1, c.borderCol, c.borderLength), std::string(c.borderLength, '\xC4'));
    EXPECT_EQ(door.Screen().Foreground(c.borderCol, 1), kBrightWhite);
    EXPECT_EQ(door.Screen().CursorCol(), 7);  // back where it was
    EXPECT_EQ(door.Screen().CursorRow(), 5);
  }
}

TEST_F(ClockCheck, AMissedMinuteSkipsItsWarning) {
  CheckAt(10, 24);  // 4 left
  Bells();
  std::vector<std::string> held = CheckAt(10, 26);  // 2 left: the three-minute warning is gone
  EXPECT_EQ(Bells(), 1);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].substr(0, 22), "Two Minutes Remaining!");
}

TEST_F(ClockCheck, TimeUpWhilePlayingEndsTheProgram) {
  // One minute left; at 10:28 the figure is 630 - 628 - 2 = 0 and the time is up.
  CheckAt(10, 27);
  std::string shown;
  // Replaces the hook CheckAt installed and looks only at the five-second pause, which holds the
  // farewell.
  door.Platform().OnPause = [&](int ms) {
    if (ms == 5000) shown = door.Text(1, 15, 24);
  };
  door.SetClock(10, 28, 0);
  // The end of the program arrives as an exception, so the test can still inspect the screen and
  // files.
  EXPECT_THROW(CheckClock(), ProgramEnded);
  EXPECT_EQ(shown, "Sorry - Your time is up!");
  EXPECT_FALSE(door.HasFile("tevoran.log"));
}

// Calls that run into the next day or days, on a hole throughout: the minutes left go on
// falling one a minute through midnight, each warning comes once, and the time is up when the
// allowance is spent.
TEST_F(ClockCheck, TheCallersTimeRunsOnThroughMidnight) {
  struct Case {
    WallClock start;
    const char* allowed;
    int firstLeft;
    std::vector<std::string> warnedAt;  // the minutes left at each warning, in order
    WallClock timeUp;                   // the minute "Sorry - Your time is up!" is shown
  };
  const Case cases[] = {
      {{1999, 12, 31, 23, 58, 0}, "4", 2, {"2", "1"}, {2000, 1, 1, 0, 0}},
      {{1999, 12, 31, 23, 30, 0}, "60", 58, {"3", "2", "1"}, {2000, 1, 1, 0, 28}},
      {{1995, 3, 7, 23, 0, 0}, "9999", 9997, {"3", "2", "1"}, {1995, 3, 14, 21, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    ResetProgramState();
    StartCall();
    CallerInfo.MinutesAllowed = c.allowed;
    door.Platform().SetClock(c.start);
    SetTimeLimit();
    std::vector<std::string> warnedAt;
    WallClock timeUp{};
    door.Platform().OnPause = [&](int ms) {
      if (ms == 3000) warnedAt.push_back(MinutesLeftText);
      if (ms == 5000) timeUp = door.Platform().Now();
    };
    std::vector<int> left;  // after each check, a minute apart
    bool ended = false;
    for (int check = 0; check <= c.firstLeft && !ended; ++check) {
      try {
        CheckClock();
      } catch (const ProgramEnded&) {
        ended = true;
      }
      left.push_back(std::stoi(MinutesLeftText));
      door.Platform().Advance(60 * 1000);
    }
    std::vector<int> falling;
    for (int minutes = c.firstLeft; minutes >= 0; --minutes) falling.push_back(minutes);
    EXPECT_EQ(left, falling);
    EXPECT_TRUE(ended);
    EXPECT_EQ(warnedAt, c.warnedAt);
    EXPECT_EQ(Stamp(timeUp), Stamp(c.timeUp));
  }
}

// The wall clock set back or forward over midnight moves the minutes left by the time it was
// moved, each move one minute change.
TEST_F(ClockCheck, AClockMovedOverMidnightMovesTheMinutesLeftAsMuch) {
  struct Step {
    WallClock clock;
    int left;
  };
  const Step steps[] = {
      {{1999, 12, 31, 23, 50, 0}, 58},  // the call starts with 60 minutes
      {{2000, 1, 1, 0, 10, 0}, 38},
      {{1999, 12, 31, 23, 55, 0}, 53},  // set back over midnight
      {{2000, 1, 1, 0, 20, 0}, 28},     // and forward again
  };
  CallerInfo.MinutesAllowed = "60";
  door.Platform().SetClock(steps[0].clock);
  SetTimeLimit();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.left);
    door.Platform().SetClock(step.clock);
    IdleMinutes = 0;
    CheckClock();
    EXPECT_EQ(MinutesLeftText, std::to_string(step.left));
    EXPECT_EQ(IdleMinutes, 1);
  }
  EXPECT_EQ(Bells(), 0);
}

TEST_F(ClockCheck, EveryMinuteChangeCountsAsIdle) {
  IdleMinutes = 0;
  CheckAt(10, 1);
  CheckAt(10, 1);
  CheckAt(10, 2);
  // The second check at 10:01 sees no new minute and adds nothing.
  EXPECT_EQ(IdleMinutes, 2);
}

TEST_F(ClockCheck, OffTheHoleTheCallerScreenIsLeftAlone) {
  InPlay = false;
  CheckAt(10, 25);
  EXPECT_EQ(Bells(), 0);
  EXPECT_TRUE(door.Platform().Uart().Sent().empty());
  // The sysop's figure still follows the clock: 630 - 625 - 2 = 3.
  EXPECT_EQ(door.Text(25, 42, 2), "3 ");
}

TEST_F(ClockCheck, LostCarrierIsLogged) {
  door.Platform().Uart().SetCarrier(false);
  // The clock still stands at 10:00 with 28 minutes left, so only the carrier can cause this end.
  EXPECT_THROW(CheckClock(), ProgramEnded);
  EXPECT_TRUE(door.HasFile("tevoran.log"));
}

TEST(StatusBar, RowsAsTheSysopSeesThem) {
  DoorSession door;
  CallerInfo.FirstName = "Ann";
  CallerInfo.LastName = "Smith";
  CallerInfo.ConnectSpeed = "1920";
  MinutesLeftText = "42";
  DrawStatusBar();
  EXPECT_EQ(door.Text(24, 1, 79),
            "   Current Player     \xB3  \xC4\xC4\xC4\xCD\xCD\xCD\xCD Tevoran ver " TEVORAN_VERSION
            " "
            "\xCD\xCD\xCD\xCD\xC4\xC4\xC4  \xB3 [Alt-C] Chat       ");
  EXPECT_EQ(door.Text(25, 1, 79),
            "      Ann Smith       \xB3  Time Remaining: 42    Baud: 19200 \xB3 [Alt-X] "
            "Exit Chat ");
  struct Colour {
    int col, row, fg;
  };
  for (Colour c : {Colour{4, 24, kBrightWhite}, Colour{23, 24, kBlack}, Colour{26, 24, kYellow},
                   Colour{34, 24, kBrightWhite}, Colour{61, 24, kYellow}, Colour{62, 24, kBrightWhite},
                   Colour{7, 25, kYellow}, Colour{42, 25, kYellow}, Colour{48, 25, kBrightWhite},
                   Colour{54, 25, kYellow}, Colour{60, 25, kBlack}}) {
    EXPECT_EQ(door.Screen().Foreground(c.col, c.row), c.fg) << c.col << "," << c.row;
    EXPECT_EQ(door.Screen().Background(c.col, c.row), kGrey);
  }
  EXPECT_EQ(door.Screen().At(80, 24).attribute, AnsiScreen::kDefaultAttribute);  // 79, not 80
  EXPECT_TRUE(door.Platform().ConsoleBytes().empty());
}

TEST(StatusBar, SpeedShownAsTheDropFileGaveIt) {
  DoorSession door;
  struct Case {
    const char* speed;
    const char* shown;
  };
  // 1440 gets its missing zero, while 3840 and 2400 stay as given. The bar is redrawn over itself,
  // so the blanks after 3840 also prove that the last digit of 14400 was wiped.
  for (Case c : {Case{"0 BA", "Local "}, Case{"1440", "14400 "}, Case{"3840", "3840  "},
                 Case{"2400", "2400  "}}) {
    CallerInfo.ConnectSpeed = c.speed;
    DrawStatusBar();
    EXPECT_EQ(door.Text(25, 54, 6), c.shown) << c.speed;
  }
  // The first name takes 21 cells and the space one, which fills the 22 before the divider;
  // nothing of the last name fits.
  CallerInfo.FirstName = "Bartholomew-Alexander";
  CallerInfo.LastName = "Fitzgerald";
  DrawStatusBar();
  EXPECT_EQ(door.Text(25, 1, 23), "Bartholomew-Alexander \xB3");  // cut before the divider
}

}  // namespace
