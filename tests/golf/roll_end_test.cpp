// Where a roll ends in the two cases the run-by-run order alone would get wrong: a ball put back
// out of the water, and a roll that gains energy on every lap.
#include <gtest/gtest.h>

#include "golf/ball_motion.h"
#include "golf/round_figures.h"
#include "tests/harness/fixture_hole.h"

namespace {

class RollEnd : public GolfTest {
 protected:
  void SetUp() override {
    StrokeCount = 2;
    HoleDone = false;
  }
};

// West, the cup two cells ahead is refused (too fast), the next run's step on the spot is the
// water, and the ball goes back where it was with no energy. A west run's cup cell lies beyond
// the water, so testing it now would drop a ball that never got past the water.
TEST_F(RollEnd, ABallPutBackOutOfTheWaterIsNotTestedForTheCup) {
  PaintHole({"O~o"}, 20, 10);
  Roll({22, 10}, "W", 20);
  EXPECT_EQ(ShownColumns(), (std::vector<int>{22, 21, 21}));  // the ball, the splash, the penalty
  EXPECT_FALSE(HoleDone);
  EXPECT_EQ(StrokeCount, 3);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{22, 10}));
  EXPECT_EQ(Output().find("In The Hole"), std::string::npos);
  EXPECT_EQ(BallsOnScreen(), (std::vector<CellPosition>{{22, 10}}));
}

// Tunnel exit, two "DR" and the entrance: a lap costs three steps east and the two slopes give
// four back, so the ball comes back to the exit with one more each time and would go round for
// ever. It rests on the exit when it comes back the first time.
TEST_F(RollEnd, ARollThatGainsOnEveryLapEndsWhenItFirstComesBack) {
  PaintHole({"2>>1"}, 20, 10);
  TunnelExit = CellPosition{20, 10};
  Roll({20, 10}, "E", 20);
  EXPECT_EQ(ShownColumns(), (std::vector<int>{20, 21, 22, 22}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{20, 20, 20, 1500}));
  std::vector<int> energies;
  for (const PauseSeen& pause : pauses_) energies.push_back(pause.energy);
  EXPECT_EQ(energies, (std::vector<int>{20, 19, 20, 21}));  // 21 on the way back to the exit
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ(RollDirection, "E");
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{20, 10}));
  EXPECT_EQ(BallsOnScreen(), (std::vector<CellPosition>{{20, 10}}));
}

}  // namespace
