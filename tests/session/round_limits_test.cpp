// The stroke limit of a hole, in a whole round on a fixture course.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/golf/fixture_hole.h"
#include "tests/harness/door_session.h"

namespace {

const std::string kShortPutt = "  ";  // ends aiming, then stops the bar after its first cell

// Hole 1: the pad at columns 10-12 of row 10 (the ball starts at 11) and water at (13, 12), no
// cup in reach. Holes 2 to 9: the cup two rows north of the ball, holed in one with a short putt.
void WriteCourse(DoorSession& door) {
  std::vector<std::string> rows(kHoleRows, std::string(kHoleColumns, '.'));
  rows[10 - 2].replace(10 - 2, 3, "PPP");
  std::vector<std::string> first = rows, others = rows;
  first[12 - 2][13 - 2] = '~';
  others[8 - 2][11 - 2] = 'O';
  for (int hole = 1; hole <= 9; ++hole) {
    const std::vector<std::string>& picture = hole == 1 ? first : others;
    door.WriteFile("course1.00" + std::to_string(hole),
                   HoleFileText("Fixture Links:1:" + std::to_string(hole) + ":3",
                                std::vector<std::string_view>(picture.begin(), picture.end())));
  }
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
    EXPECT_EQ(door.Text(13, 69, 2), "18");  // the card adds the holes' scores...
    EXPECT_EQ(door.ReadFile("Course1.dat"), "Fixture Links\r\nAnn Smith  19\r\n");  // ...the record the round
  });
  EXPECT_FALSE(door.Run().ended);
}

}  // namespace
