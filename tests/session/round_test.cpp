// A whole round of nine holes, scripted key by key on a small fixture course.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"

namespace {

// The fixture course's holes are par 3, open fairway with a few cells set (screen coordinates).
// The pad at columns 10-12 of row 10, so the ball starts at (11, 10).
const std::vector<HoleCell> kPad = {{10, 10, "SP"}, {11, 10, "SP"}, {12, 10, "SP"}};

std::vector<HoleCell> With(std::vector<HoleCell> cells) {
  cells.insert(cells.end(), kPad.begin(), kPad.end());
  return cells;
}

const std::string kShortPutt = "  ";  // ends aiming, then stops the bar after its first cell

class Round : public ::testing::Test {
 protected:
  void SetUp() override {
    door.LocalCaller("Ann", "Smith");
    door.SetClock(20, 0);
    const std::vector<HoleCell> cupTwoNorth = With({{11, 8, "HO"}});
    for (int hole = 1; hole <= 9; ++hole) {
      std::vector<HoleCell> cells = cupTwoNorth;
      // Hole 2: water two rows north, the cup east of where the ball comes back out.
      if (hole == 2) cells = With({{11, 8, "WT"}, {13, 9, "HO"}});
      door.WriteFile("course1.00" + std::to_string(hole),
                     HoleFileText("Fixture Links:1:" + std::to_string(hole) + ":3", cells));
    }
  }
  DoorSession door;
};

TEST_F(Round, NineHolesWithAHoleInOneAPenaltyAndTheStrokeLimit) {
  std::vector<std::string> held;  // row 1 while each message was held
  door.Platform().OnPause = [&](int ms) {
    if (ms >= 2500) held.push_back(door.Text(1, 4, 44));
  };
  door.Keys("P").AtWait([&] {
    EXPECT_EQ(door.Text(4, 14, 22), " \xFE Available Courses \xFE");
    EXPECT_EQ(door.Text(6, 17, 15), "1 Fixture Links");
    EXPECT_EQ(door.Text(18, 12, 31), "Please Select a Course Number: ");
  });
  door.Keys("7").Keys("1");  // no course 7: echoed and refused
  // Hole 1: north two cells to the cup with the shortest bar.
  door.AtWait([&] {
    EXPECT_EQ(door.Text(10, 11, 1), "o");
    EXPECT_EQ(door.Text(20, 59, 13), "Fixture Links");
    EXPECT_EQ(door.Text(21, 64, 1), "1");
    EXPECT_EQ(door.Text(21, 74, 1), "3");
    EXPECT_EQ(door.Text(17, 69, 3), "N/A");
    EXPECT_EQ(door.Text(16, 69, 2), "1 ");
  });
  door.Keys("8" + kShortPutt);
  // Hole 2: into the water, then east into the cup.
  door.AtWait([&] { EXPECT_EQ(door.Text(14, 69, 1), "1"); });  // holes in one so far
  door.Keys("8" + kShortPutt);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(9, 11, 1), "o");      // dropped back where it entered the water
    EXPECT_EQ(door.Text(16, 69, 2), "3 ");    // stroke 1, the penalty, now stroke 3
  });
  door.Keys("6" + kShortPutt);
  // Hole 3: ten short putts away from the cup reach the stroke limit.
  for (int stroke = 1; stroke <= 10; ++stroke) door.Keys("2" + kShortPutt);
  // Holes 4 to 9: holes in one.
  for (int hole = 4; hole <= 9; ++hole) door.Keys("8" + kShortPutt);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(4, 31, 17), "Tevoran ScoreCard");
    EXPECT_EQ(door.Text(5, 40, 13), "Fixture Links");
    const char* scores[] = {"1", "3", "10", "1", "1", "1", "1", "1", "1"};
    for (int hole = 1; hole <= 9; ++hole) {
      const int col = 13 + 6 * (hole - 1);
      EXPECT_EQ(door.Text(11, col, 1), "3");
      EXPECT_EQ(door.Text(13, col, std::string(scores[hole - 1]).size()), scores[hole - 1]);
    }
    EXPECT_EQ(door.Text(11, 69, 2), "27");
    EXPECT_EQ(door.Text(13, 69, 2), "20");
    EXPECT_EQ(door.Text(16, 15, 52), "Your score is 7 stroke(s) Under Par for this course.");
    // Records and bulletins are written before the card is shown.
    EXPECT_EQ(door.ReadFile("Course1.dat"), "Fixture Links\r\nAnn Smith  20\r\n");
    EXPECT_NE(door.ReadFile("VuZori.asc").find("Fixture Links"), std::string::npos);
  });
  door.Keys("x").Keys("\r").AtWait([&] {
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");  // back on the main menu
  });
  SessionResult result = door.Run();
  EXPECT_FALSE(result.ended);
  ASSERT_GE(held.size(), 3u);
  EXPECT_EQ(held[0].substr(3, 27), " Hole In One! Way to go Ann");
  EXPECT_EQ(held[1].substr(4, 34), " In the Water! One Stroke Penalty ");
  EXPECT_EQ(held[2].substr(8, 28), " In The Hole - in 3 Strokes ");
}

TEST_F(Round, ARemoteCallerPlaysWithHisOwnKeysAndHearsTheBells) {
  door.RemoteCaller("Ann", "Smith");
  door.Caller("P").Caller("1").Caller("8" + kShortPutt);
  door.AtWait([&] {
    AnsiScreen caller = door.CallerScreen();
    EXPECT_EQ(caller.Text(21, 64, 1), "2");  // hole 2 is on the caller's screen
    EXPECT_EQ(caller.Text(10, 11, 1), "o");
    EXPECT_EQ(caller.Text(14, 69, 1), "1");
    const std::string& sent = door.CallerBytes();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 3);  // the hole in one's bells
    EXPECT_EQ(door.Screen().BellCount(), 0);  // the sysop's console stays silent
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Round, QuittingMidRoundRecordsNothing) {
  door.WriteFile("Course1.dat", "Fixture Links\r\nBob  30\r\n");
  door.Keys("P").Keys("1").Keys("8" + kShortPutt).Keys("Q").Keys("Y");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(door.ReadFile("Course1.dat"), "Fixture Links\r\nBob  30\r\n");
}

TEST_F(Round, ScoreCardWhileAimingThenTheHoleComesBack) {
  door.Keys("P").Keys("1").Keys("8" + kShortPutt);  // hole 1 in one
  door.Keys("S").AtWait([&] {
    EXPECT_EQ(door.Text(13, 13, 1), "1");
    EXPECT_EQ(door.Text(13, 19, 1), "*");
    EXPECT_EQ(door.Text(16, 15, 53), "Your score is 26 stroke(s) Under Par for this course.");
  });
  door.Keys("\r").AtWait([&] {
    EXPECT_EQ(door.Text(10, 11, 1), "o");  // the ball back on its cell, hole 2 on screen
    EXPECT_EQ(door.Text(21, 64, 1), "2");
    EXPECT_EQ(door.Text(7, 53, 16), "[S]how ScoreCard");
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Round, MissingHoleEndsTheGame) {
  door.WriteFile("course1.002", HoleFileText("Fixture Links:1:2:3", With({{11, 8, "HO"}})));
  std::filesystem::remove(door.Directory() + "/course1.004");
  door.Keys("P").Keys("1");
  for (int hole = 1; hole <= 3; ++hole) door.Keys("8" + kShortPutt);
  std::string shown;
  door.Platform().OnPause = [&](int ms) {
    if (ms == 1500 && shown.empty()) shown = door.Text(1, 5, 36);
  };
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(shown, "Fixture Links: Hole# 4 missing!\xC4\xC4\xC4\xC4\xC4");
}

}  // namespace
