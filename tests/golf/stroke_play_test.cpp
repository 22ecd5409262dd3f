/*
 * Checks how a stroke ends: in the water, in the cup, or by running out of energy, along with the
 * bell that goes with the first two. Most tests paint a few cells into the hole map, let Roll move
 * the ball, and compare the bytes sent, the pauses and the ball's final cell. The cup and bell
 * rules are also called directly. Ball, stroke counts and energy are globals shared with the game
 * code, so each test sets what it depends on before it acts.
 */
#include <gtest/gtest.h>

#include "golf/ball_motion.h"
#include "golf/roll_ends.h"
#include "golf/round_figures.h"

#include "serial/uart_driver.h"
#include "tests/harness/fixture_hole.h"

namespace {

const std::string E = "\x1b[";
// The message has 34 characters from column 8; the 35 line bytes written at the same place
// afterwards cover all of it.
const std::string kPenalty = E + "0;31;47m" + E + "1;8H In the Water! One Stroke Penalty " + E +
                             "1;37;47m" + E + "1;8H" + std::string(35, '\xc4');

class StrokePlayTest : public GolfTest {
 protected:
  // A count of 1 makes a direct drop a hole in one, and a single penalty shows as 2 strokes and a
  // round total of 5.
  void SetUp() override {
    StrokeCount = 1;
    RoundTotal = 4;
  }
};

TEST_F(StrokePlayTest, WaterGoingEastShowsTheBallOnTheWaterAndPutsItBack) {
  PaintHole({"o..~"}, 20, 10);
  Roll({20, 10}, "E", 20);
  // The run stops in front of the water; the next run's first step is the splash.
  EXPECT_EQ(PauseLengths(), (std::vector<int>{20, 20, 20, 20, 2500}));
  const std::string out = Output();
  // Going east the ball stays visible on the water during the message; only then is the water cell
  // redrawn and the ball put back at column 22.
  const std::string splash = E + "1;37;44m" + E + "10;23Ho" + "\a" + kPenalty + E + "0;44m" + E +
                             "10;23H " + E + "1;37;42m" + E + "10;22Ho";
  // Without this stop, a shorter output would make the unsigned subtraction below wrap and substr
  // throw.
  ASSERT_GE(out.size(), splash.size());
  EXPECT_EQ(out.substr(out.size() - splash.size()), splash);
  EXPECT_EQ(StrokeCount, 2);
  EXPECT_EQ(RoundTotal, 5);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{22, 10}));
  EXPECT_EQ(BallsOnScreen(), (std::vector<CellPosition>{{22, 10}}));
  EXPECT_EQ(LocalScreen().BellCount(), 1);
  EXPECT_FALSE(HoleDone);
}

TEST_F(StrokePlayTest, WaterGoingNorthSinksTheBallThenDropsItBack) {
  PaintHole({"~", ".", ".", "o"}, 20, 9);
  Roll({20, 12}, "N", 10);
  EXPECT_EQ(PauseLengths(), (std::vector<int>{65, 65, 45, 90, 2500}));
  const std::string out = Output();
  // Going north, a blank on blue wipes the ball off the water before the message, so no ball is in
  // view while the penalty is shown.
  const std::string splash = E + "1;37;44m" + E + "9;20Ho" + "\a" + E + "1;37;44m" + E + "9;20H " +
                             kPenalty + E + "1;37;42m" + E + "10;20Ho";
  ASSERT_GE(out.size(), splash.size());
  EXPECT_EQ(out.substr(out.size() - splash.size()), splash);
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{20, 10}));
  EXPECT_EQ(StrokeCount, 2);
  EXPECT_EQ(BallsOnScreen(), (std::vector<CellPosition>{{20, 10}}));
}

TEST_F(StrokePlayTest, WaterOnTheLeftBorderPutsTheBallBackInsideTheHole) {
  // West along row 10 toward water in column 2: the run stops at 4, the next at 3 is turned
  // east by the border, and that run's step on the spot at column 2 is the splash. The cell
  // west of it is the frame, so the ball goes back to 3, where it stood.
  PaintHole({"~..o"}, 2, 10);
  LocalScreen().Reset();
  Roll({5, 10}, "W", 20);
  EXPECT_EQ(ShownColumns(), (std::vector<int>{5, 4, 3, 2, 2}));
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{3, 10}));
  EXPECT_EQ(StrokeCount, 2);
  EXPECT_EQ(BallsOnScreen(), (std::vector<CellPosition>{{3, 10}}));
  // The frame cell must stay blank: one step back against the turned direction would have put the
  // ball there.
  EXPECT_EQ(LocalScreen().At(1, 10).glyph, ' ');
  EXPECT_EQ(LocalScreen().Background(2, 10), kBlue);
}

TEST_F(StrokePlayTest, HoleInOneRingsThreeTimesAndNamesTheCaller) {
  BallEnergy = 5;
  ClearOutput();
  // CupCheck is asked directly, with energy 5 below the limit and the stroke count still 1 from
  // SetUp, which selects the hole-in-one message and its three bells.
  EXPECT_TRUE(CupCheck(CellPosition{20, 10}));
  EXPECT_EQ(Output(), E + "0;37;42m" + E + "10;20Ho" + E + "0;30;42m" + E + "10;20HO" + "\a\a\a" +
                          E + "0;31;47m" + E + "1;7H Hole In One! Way to go Ann" + E +
                          "1;37;47m" + E + "1;4H" + std::string(44, '\xc4'));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{500, 50, 50, 3500}));
  EXPECT_EQ(LocalScreen().BellCount(), 3);
  EXPECT_TRUE(HoleDone);
  EXPECT_EQ(BallEnergy, 0);
}

TEST_F(StrokePlayTest, TheCupRefusesABallOfThirteenOrMore) {
  // The limit lies between 12 and 13, and energy at or below zero still drops. A refusal must
  // leave the energy as it was and send nothing.
  struct Case {
    int energy;
    bool drops;
  } cases[] = {{13, false}, {40, false}, {12, true}, {0, true}, {-3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    // An earlier case that dropped leaves this true, which would hide a wrong result in the next
    // one.
    HoleDone = false;
    BallEnergy = static_cast<int16_t>(c.energy);
    ClearOutput();
    EXPECT_EQ(CupCheck(CellPosition{20, 10}), c.drops);
    EXPECT_EQ(HoleDone, c.drops);
    EXPECT_EQ(Output().empty(), !c.drops);
    EXPECT_EQ(BallEnergy, c.drops ? 0 : c.energy);
  }
}

TEST_F(StrokePlayTest, APenaltyCountsInTheStrokesOfTheDrop) {
  // First stroke into the water, then (the round counting the stroke) the drop on the next.
  PaintHole({".~.O"}, 20, 10);
  // The water at column 21 raises the count from 1 to 2, the increment below makes it 3, and the
  // second roll starts beyond the water at 22 so that it can reach the cup at 23.
  Roll({20, 10}, "E", 10);
  EXPECT_EQ(StrokeCount, 2);
  ++StrokeCount;
  Roll({22, 10}, "E", 5);
  EXPECT_TRUE(HoleDone);
  EXPECT_NE(Output().find(E + "0;31;47m" + E + "1;12H In The Hole - in 3 Strokes "),
            std::string::npos);
  EXPECT_EQ(LocalScreen().BellCount(), 1);  // only the splash rang
}

TEST_F(StrokePlayTest, BeepRingsTheLocalConsoleOrOnlyTheCaller) {
  ClearOutput();
  Beep();
  EXPECT_EQ(Output(), "\a");
  EXPECT_EQ(LocalScreen().BellCount(), 1);

  CallerInfo.ConnectSpeed = "9600";
  UseUartHardware(&door_.Platform().Uart());
  ASSERT_EQ(OpenPort(1), 0);
  // Takes out whatever was sent before, so that the check after Beep sees the bell alone.
  door_.Platform().Uart().TakeSent();
  ClearOutput();
  Beep();
  EXPECT_EQ(door_.Platform().Uart().Sent(), "\a");
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(LocalScreen().BellCount(), 1);
  ClosePort();
}

TEST_F(StrokePlayTest, PlayStrokeRollsOnACopyOfTheBarDelay) {
  FillHoleMap("GR");
  // A value unlike the roll's own 90 ms, so that a roll using it directly or writing back to it
  // would fail the checks below.
  BarDelay = 250;
  PlaceBall({20, 10});
  RollDirection = "E";
  BallEnergy = 8;
  ClearOutput();
  PlayStroke();
  EXPECT_EQ(BallCol, 27);
  EXPECT_EQ(BarDelay, 250);
  for (int pause : PauseLengths()) EXPECT_EQ(pause, 90);
}

}  // namespace
