// The stroke limit of a hole, in a whole round on a fixture course.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

const std::string kShortPutt = "  ";  // ends aiming, then stops the bar after its first cell

// The pad at columns 10-12 of row 10, so that the ball starts at (11, 10). Hole 1 has water at
// (13, 12) and no cup; holes 2 to 9 the cup two rows north of the ball, holed in one with a
// short putt.
void WriteCourse(DoorSession& door) {
  const std::vector<Mark> pad = {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}};
  std::vector<Mark> cupNorth = pad, waterEast = pad;
  cupNorth.push_back({11, 8, 'O'});
  waterEast.push_back({13, 12, '~'});
  WriteFixtureCourse(door, cupNorth);
  WriteFixtureHole(door, 1, waterEast);
}

// The tenth stroke ends in water: its penalty takes the count to 12, which is held at 11, so the
// hole ends with 10 and no message, while the round's total counts the stroke and the penalty.
TEST(StrokeLimit, TheTenthStrokeInWaterEndsTheHoleWithTen) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith");
  door.SetClock(20, 0);
  WriteCourse(door);
  std::vector<std::string> held;  // row 1 while each long pause held it
  door.Platform().OnPause = [&](int ms) {
    if (ms >= 2500) held.push_back(door.Text(1, 4, 44));
  };
  door.Keys("P").Keys("1");
  // Nine putts south and back north, two rows each, ending south of the pad at (11, 12).
  for (int stroke = 1; stroke <= 9; ++stroke) door.Keys((stroke % 2 ? "2" : "8") + kShortPutt);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(12, 11, 1), "o");
    EXPECT_EQ(door.Text(16, 69, 3), "10 ");  // Current Stroke
    EXPECT_EQ(door.Text(15, 69, 2), "9 ");   // Total Score
    EXPECT_TRUE(held.empty());
  });
  door.Keys("6" + kShortPutt);  // east: in front of the water, then into it
  door.AtWait([&] {
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].substr(4, 34), " In the Water! One Stroke Penalty ");
    EXPECT_EQ(door.Text(21, 64, 1), "2");    // hole 2 at once, with no message
    EXPECT_EQ(door.Text(16, 69, 2), "1 ");
    EXPECT_EQ(door.Text(15, 69, 2), "11");  // ten strokes and the penalty
    EXPECT_EQ(door.Text(10, 11, 1), "o");
  });
  for (int hole = 2; hole <= 9; ++hole) door.Keys("8" + kShortPutt);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(4, 31, 17), "Tevoran ScoreCard");
    EXPECT_EQ(door.Text(13, 13, 2), "10");
    for (int hole = 2; hole <= 9; ++hole) EXPECT_EQ(door.Text(13, 13 + 6 * (hole - 1), 1), "1");
    // The card adds up the holes' scores, the record file keeps the round's total.
    EXPECT_EQ(door.Text(13, 69, 2), "18");
    EXPECT_EQ(door.ReadFile("Course1.dat"), "Fixture Links\r\nAnn Smith  19\r\n");
  });
  EXPECT_FALSE(door.Run().ended);
}

}  // namespace
