// The main menu's redraw, the Personal Info box and the quit question, in whole door runs.
#include <gtest/gtest.h>

#include <string>

#include "runtime/clock.h"
#include "runtime/terminal_output.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

const std::string kBorder(44, '\xC4');

void ExpectBlackOnGrey(const DoorSession& door, int col, int row) {
  EXPECT_EQ(door.Screen().Foreground(col, row), kBlack) << col << "," << row;
  EXPECT_EQ(door.Screen().Background(col, row), kGrey) << col << "," << row;
}

TEST(PersonalInfo, ValuesAreBlackOnGrey) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith");
  door.SetClock(10, 0);
  WriteFixtureCourse(door);
  door.Keys("R").AtWait([&] {
    EXPECT_EQ(door.Text(12, 59, 9), "Ann Smith");
    EXPECT_EQ(door.Text(13, 69, 2), "58");
    for (int col = 59; col <= 67; ++col) ExpectBlackOnGrey(door, col, 12);
    ExpectBlackOnGrey(door, 69, 13);
    ExpectBlackOnGrey(door, 70, 13);
  });
  // On a hole the round's figures join them, in the same colours.
  door.Keys("P").Keys("1").AtWait([&] {
    EXPECT_EQ(door.Text(12, 59, 9), "Ann Smith");
    EXPECT_EQ(door.Text(17, 69, 3), "N/A");
    // Row 14 is written at the first hole in one.
    for (int row : {13, 15, 16, 17}) ExpectBlackOnGrey(door, 69, row);
    ExpectBlackOnGrey(door, 59, 12);
  });
  EXPECT_FALSE(door.Run().ended);
}

// R on the menu is a redraw without a hole, even when the menu was reached with InPlay set (as
// leaving the boards with "A" leaves it): no hole is loaded, and the clock stays off the screen.
TEST(MainMenu, RedrawClearsInPlay) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 7);  // 5 minutes left at 10:00, 3 at 10:02
  door.SetClock(10, 0);
  int warnings = 0;
  door.Platform().OnPause = [&](int ms) { warnings += ms == 3000; };
  door.AtWait([] { InPlay = true; })
      .Keys("R")
      .AtWait([&] {
        EXPECT_FALSE(InPlay);
        EXPECT_EQ(door.Text(12, 59, 9), "Ann Smith");
        EXPECT_EQ(door.Text(21, 64, 1), " ");  // no hole number: nothing was loaded
        EXPECT_FALSE(door.HasFile("hole.ans"));
      })
      .Idle(150 * 1000)
      .AtWait([&] {
        EXPECT_EQ(door.Text(25, 42, 2), "3 ");  // the sysop's field follows the clock,
        EXPECT_EQ(door.Text(13, 69, 2), "5 ");  // the caller's does not, and no warning
        EXPECT_EQ(warnings, 0);
      });
  EXPECT_FALSE(door.Run().ended);
}

// "N" draws the border again over columns 4 to 47 of row 1, the question's stretch, and no
// further: what row 1 held beside it stays.
TEST(Quit, NoRedrawsColumnsFourToFortySeven) {
  DoorSession door;
  door.LocalCaller();
  door.AtWait([] {
        SendText(CSI + "1;2H" + CSI + "0;31;47m" + std::string(48, '*') + CSI + "5;7H");
      })
      .Keys("Q")
      .Keys("N")
      .AtWait([&] {
        EXPECT_EQ(door.Text(1, 2, 48), "**" + kBorder + "**");
        for (int col = 4; col <= 47; ++col) {
          EXPECT_EQ(door.Screen().Foreground(col, 1), kBrightWhite) << col;
          EXPECT_EQ(door.Screen().Background(col, 1), kGrey) << col;
        }
        EXPECT_EQ(door.Screen().CursorCol(), 7);
        EXPECT_EQ(door.Screen().CursorRow(), 5);
      });
  EXPECT_FALSE(door.Run().ended);
}

// The bulletins are written while the farewell screen is up, before its pause, so that they are
// written even when the call ends during the pause.
TEST(Quit, BulletinsAreWrittenBeforeTheFarewellPause) {
  DoorSession door;
  door.LocalCaller();
  door.WriteFile("Course1.dat", "Pines\r\nBob Jones  31\r\n");
  door.Keys("Q").Keys("Y");
  std::string ansi, ascii;
  door.Platform().OnPause = [&](int ms) {
    if (ms != 2500) return;
    if (door.HasFile("VuZori.ans")) ansi = door.ReadFile("VuZori.ans");
    if (door.HasFile("VuZori.asc")) ascii = door.ReadFile("VuZori.asc");
  };
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_NE(ansi.find("Bob Jones"), std::string::npos);
  EXPECT_NE(ascii.find("Pines"), std::string::npos);
}

}  // namespace
