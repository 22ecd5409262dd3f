#include "golf/ball_motion.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

#include "golf/round_figures.h"
#include "platform/unwatched/unwatched_platform.h"
#include "tests/harness/fixture_hole.h"

namespace {

const std::string E = "\x1b[";

std::vector<CellPosition> Cells(std::initializer_list<CellPosition> cells) { return cells; }

class BallMotionTest : public GolfTest {
 protected:
  std::vector<CellPosition> ShownCells() const {
    std::vector<CellPosition> cells;
    for (const PauseSeen& pause : pauses_) cells.push_back(pause.ball);
    return cells;
  }
  bool Sent(const std::string& text) { return Output().find(text) != std::string::npos; }
  // The roll's last output: the ball shown again where it rests.
  bool SentLast(const std::string& text) {
    const std::string out = Output();
    return out.size() > text.size() && out.compare(out.size() - text.size(), text.size(), text) == 0;
  }
};

TEST_F(BallMotionTest, WithoutADirectionNothingMoves) {
  FillHoleMap("GR");
  Roll({20, 10}, "", 40);
  EXPECT_EQ(Output(), "");
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(BallCol, 20);
  EXPECT_EQ(BallRow, 10);
}

TEST_F(BallMotionTest, ShortestBarOverFairway) {
  FillHoleMap("GR");
  // North: two steps of 2.
  Roll({20, 10}, "N", 4);
  EXPECT_EQ(ShownRows(), (std::vector<int>{9, 8}));
  EXPECT_EQ(BallRow, 8);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ(BallsOnScreen(), Cells({{20, 8}}));

  // East: a step on the spot, then three steps east; the ball is shown again where it rests.
  LocalScreen().Reset();
  Roll({20, 10}, "E", 4);
  EXPECT_EQ(ShownColumns(), (std::vector<int>{20, 21, 22, 23}));
  EXPECT_EQ(BallCol, 23);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_TRUE(SentLast(E + "1;37;42m" + E + "10;23Ho"));
  EXPECT_EQ(BallsOnScreen(), Cells({{23, 10}}));
}

TEST_F(BallMotionTest, StepPausesFollowTheBarDelayAndTheBallsSpeed) {
  struct Case {
    int barDelay;
    const char* direction;
    int energy;
    int pause;
  } cases[] = {
      {250, "E", 20, 90},   // a long bar delay is lowered to 180 for the roll, halved east-west
      {250, "N", 20, 180},
      {40, "W", 20, 20},
      {40, "N", 16, 40},
      {40, "N", 15, 65},    // a slow ball gets 25 ms more before its run
      {170, "NE", 10, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.energy));
    FillHoleMap("GR");
    BarDelay = static_cast<int16_t>(c.barDelay);
    Roll({25, 15}, c.direction, c.energy);
    ASSERT_FALSE(pauses_.empty());
    for (int pause : PauseLengths()) EXPECT_EQ(pause, c.pause);
    EXPECT_EQ(BarDelay, c.barDelay);
  }
}

TEST_F(BallMotionTest, EastWestBetweenTwoWalls) {
  FillHoleMap("GR");
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    SetCellCode(15, row, "WL");
    SetCellCode(30, row, "WL");
  }
  const int64_t pausedBefore = door_.Platform().PausedMs();
  const int64_t clockBefore = door_.Platform().MonotonicMs();
  Roll({25, 10}, "E", 30);

  std::vector<int> expected = Range(25, 29);     // 25 on the spot, then east
  for (int col : Range(29, 17)) expected.push_back(col);  // turned west: 29 on the spot
  for (int col : Range(16, 27)) expected.push_back(col);  // turned east, touching the wall
  EXPECT_EQ(ShownColumns(), expected);
  EXPECT_EQ(BallCol, 27);
  EXPECT_EQ(BallRow, 10);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ(RollDirection, "E");
  for (std::size_t i = 0; i < pauses_.size(); ++i) EXPECT_EQ(pauses_[i].energy, 30 - int(i));

  // The third run starts with 12 energy: its steps pause (40 + 25) / 2.
  std::vector<int> lengths(18, 20);
  lengths.insert(lengths.end(), 12, 32);
  EXPECT_EQ(PauseLengths(), lengths);
  EXPECT_EQ(door_.Platform().PausedMs() - pausedBefore, 18 * 20 + 12 * 32);
  EXPECT_EQ(door_.Platform().MonotonicMs() - clockBefore, 18 * 20 + 12 * 32);
  EXPECT_EQ(BallsOnScreen(), Cells({{27, 10}}));
}

TEST_F(BallMotionTest, SandCostsTwentyOnTheStepThatEntersIt) {
  PaintHole({"o:"}, 20, 10);
  Roll({20, 10}, "E", 31);
  // The run stops in front of the sand with 30; the next run's first step enters it.
  ASSERT_GE(pauses_.size(), 3u);
  EXPECT_EQ(pauses_[1].ball, (CellPosition{21, 10}));
  EXPECT_EQ(pauses_[1].energy, 30);
  EXPECT_EQ(pauses_[2].energy, 30 - 20 - 1);
  EXPECT_TRUE(Sent(E + "1;37;43m" + E + "10;21Ho"));
  EXPECT_EQ(BallCol, 30);

  // An east roll that ends on sand shows the ball again in white on brown.
  PaintHole({"o:"}, 20, 10);
  Roll({20, 10}, "E", 22);
  EXPECT_EQ(BallCol, 21);
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_TRUE(SentLast(E + "1;37;43m" + E + "10;21Ho"));
}

TEST_F(BallMotionTest, NorthStopsInRowThreeThenBouncesOffRowTwo) {
  FillHoleMap("GR");
  Roll({20, 6}, "N", 20);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 3, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{40, 40, 40, 65, 90, 90, 90, 90, 90, 90}));
  EXPECT_EQ(RollDirection, "S");
  EXPECT_EQ(BallRow, 8);
}

TEST_F(BallMotionTest, TheStartingPadIsFairwayForEastRunsOnly) {
  PaintHole({"..PPP"}, 10, 10);
  Roll({10, 10}, "E", 8);
  EXPECT_EQ(ShownColumns(), Range(10, 17));
  EXPECT_TRUE(Sent(E + "1;37;42m" + E + "10;12Ho"));

  // A north run stops in front of the pad and rolls onto it, green on the black pad.
  PaintHole({"PPP"}, 19, 10);
  Roll({20, 12}, "N", 10);
  EXPECT_EQ(ShownRows(), (std::vector<int>{11, 10, 9, 8, 7}));
  EXPECT_TRUE(Sent(E + "1;37;42m" + E + "10;20Ho"));
  EXPECT_EQ(LocalScreen().Background(20, 10), kBlack);  // the pad is drawn again behind it

  // A diagonal run shows the ball on the pad white on black.
  Roll({18, 11}, "NE", 4);
  EXPECT_TRUE(Sent(E + "1;37;40m" + E + "10;20Ho"));
}

TEST_F(BallMotionTest, CellsWithoutARuleAreRolledOverByAFirstStep) {
  for (const char* cell : {"?", "s", "2", "W"}) {
    SCOPED_TRACE(cell);
    FillHoleMap("GR");
    SetCellCode(21, 10, FixtureCode(cell[0]));
    Roll({20, 10}, "E", 5);
    EXPECT_EQ(ShownColumns(), Range(20, 24));
    EXPECT_EQ(BallEnergy, 0);
  }
}

TEST_F(BallMotionTest, TheCupIsTestedOnlyWhenARunEndsInFrontOfIt) {
  struct Case {
    const char* name;
    CellPosition ball;
    const char* direction;
    int energy;
    bool drops;
    CellPosition rest;
    std::string takeOff = "";  // how the ball leaves the screen before the cup test
  } cases[] = {
      {"north from directly south rolls over", {20, 11}, "N", 6, false, {20, 8}},
      {"last energy spent on the cup", {20, 11}, "N", 2, false, {20, 10}},
      {"north from two cells south, shortest bar", {20, 12}, "N", 4, true, {20, 11},
       E + "1;37;42m" + E + "11;20H "},
      {"east from the west neighbour, 12 at the test", {19, 10}, "E", 13, true, {19, 10}},
      {"east from the west neighbour, 13 at the test", {19, 10}, "E", 14, false, {32, 10}},
      {"west from directly east rolls over", {21, 10}, "W", 5, false, {17, 10}},
      {"west from two cells east", {22, 10}, "W", 5, true, {22, 10}},
      {"north-east, the ball's cell drawn again", {16, 12}, "NE", 4, true, {18, 11},
       E + "0;30;42m" + E + "11;18H "},
      {"south-west, a green blank", {24, 8}, "SW", 4, true, {22, 9}, E + "1;37;42m" + E + "9;22H "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintHole({"O"}, 20, 10);
    LocalScreen().Reset();
    HoleDone = false;
    StrokeCount = 2;
    Roll(c.ball, c.direction, c.energy);
    EXPECT_EQ(HoleDone, c.drops);
    EXPECT_EQ((CellPosition{BallCol, BallRow}), c.rest);
    EXPECT_EQ(Sent(" In The Hole - in 2 Strokes "), c.drops);
    if (!c.takeOff.empty()) {
      EXPECT_TRUE(Sent(c.takeOff + E + "0;37;42m" + E + "10;20Ho"));
    }
    if (c.drops) {
      EXPECT_EQ(BallEnergy, 0);
      EXPECT_TRUE(BallsOnScreen().empty());
      EXPECT_EQ(LocalScreen().At(20, 10).glyph, 'O');
    } else {
      EXPECT_EQ(BallsOnScreen(), Cells({c.rest}));
    }
  }
}

TEST_F(BallMotionTest, ARollThatCanNeverEndRestsWhereItRepeats) {
  // Between two walls, "DB" right of the lower cell and "DT" right of the upper one give back
  // the two energy each one-step run costs, so the ball would bounce for ever.
  PaintHole({".#.",
             ".o^",
             "..v",
             ".#."},
            19, 4);
  Roll({20, 5}, "S", 10);
  EXPECT_EQ(ShownRows(), (std::vector<int>{6, 5}));
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ(BallRow, 5);
  EXPECT_EQ(RollDirection, "S");
  EXPECT_EQ(BallsOnScreen(), Cells({{20, 5}}));
}

TEST_F(BallMotionTest, AnEastRollThroughATunnelAndBackCanNeverEnd) {
  // Exit, "DR", entrance: the step on the exit and the step on the slope cost 2, the slope gives
  // 2 back, and the tunnel returns the ball to the exit going east with the same energy.
  PaintHole({"2>1"}, 20, 10);
  TunnelExit = CellPosition{20, 10};
  Roll({20, 10}, "E", 20);
  EXPECT_EQ(ShownColumns(), (std::vector<int>{20, 21, 21}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{20, 20, 1500}));
  EXPECT_EQ(BallEnergy, 0);
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{20, 10}));
  EXPECT_EQ(BallsOnScreen(), Cells({{20, 10}}));
}

TEST_F(BallMotionTest, RunStartLogRecognisesRollsThatCannotEnd) {
  auto log = std::make_unique<RunStartLog>();
  const RunStartState start{{20, 5}, {20, 5}, 4, 10, 0};
  EXPECT_FALSE(log->NeverEnds(start));
  log->Add(start);
  EXPECT_TRUE(log->NeverEnds(start));
  struct Case {
    const char* name;
    RunStartState state;
    bool neverEnds;
  } cases[] = {
      {"more energy, no pull since", {{20, 5}, {20, 5}, 4, 14, 0}, true},
      {"more energy after a pull", {{20, 5}, {20, 5}, 4, 14, 1}, false},
      {"less energy", {{20, 5}, {20, 5}, 4, 8, 0}, false},
      {"another run start", {{20, 5}, {21, 5}, 4, 10, 0}, false},
      {"another ball cell", {{20, 6}, {20, 5}, 4, 10, 0}, false},
      {"another direction", {{20, 5}, {20, 5}, 0, 10, 0}, false},
      {"the same state after a pull", {{20, 5}, {20, 5}, 4, 10, 3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(log->NeverEnds(c.state), c.neverEnds) << c.name;

  for (int i = 1; i < RunStartLog::kCapacity; ++i) {
    EXPECT_FALSE(log->Full());
    log->Add({{i % 40 + 2, 2}, {0, i}, 1, i, 0});
  }
  EXPECT_TRUE(log->Full());
  log->Add({{30, 30}, {30, 30}, 2, 1, 0});
  EXPECT_FALSE(log->NeverEnds({{30, 30}, {30, 30}, 2, 1, 0}));  // not kept once full
  log->Clear();
  EXPECT_FALSE(log->NeverEnds(start));
}

TEST_F(BallMotionTest, ARollNobodyWatchesEndsAsTheWatchedRollEnds) {
  // The course check's rolls, on the platform nobody watches, take their runs through a loop of
  // their own and their turns from what the same turn decided before: over holes of every code
  // (borders, water, sand, slopes, tunnels, cups), each roll must end where the watched roll
  // ends, with the same energy, direction, strokes, steps and pauses in all.
  struct RollEnd {
    CellPosition rest;
    int energy = 0;
    std::string direction;
    bool dropped = false;
    int strokes = 0;
    int64_t steps = 0;
    int64_t pausedMs = 0;
  };
  const auto play = [&](CellPosition from, std::string_view direction, int energy, bool watched) {
    UnwatchedPlatform unwatched;
    Platform* outer = watched ? nullptr : InstallPlatform(&unwatched);
    const int64_t clockBefore = unwatched.MonotonicMs();
    const int64_t stepsBefore = BallStepsTaken();
    HoleDone = false;
    StrokeCount = 1;
    Roll(from, direction, energy);
    RollEnd end{{BallCol, BallRow}, BallEnergy, RollDirection, HoleDone, StrokeCount,
                BallStepsTaken() - stepsBefore};
    if (watched) {
      for (const PauseSeen& pause : pauses_) end.pausedMs += pause.ms;
    } else {
      end.pausedMs = unwatched.MonotonicMs() - clockBefore;  // its clock moves by pauses alone
      InstallPlatform(outer);
    }
    return end;
  };
  const std::string_view codes[] = {"WL", "WL", "SA", "WT", "SP", "DL", "DR", "DT", "DB",
                                    "T1", "HO", "Lg", "Gl", "Gw", "Sg"};
  std::mt19937 random(18);
  const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
  for (int hole = 0; hole < 6; ++hole) {
    SCOPED_TRACE("hole " + std::to_string(hole));
    FillHoleMap("GR");
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        if (pick(4) == 0) SetCellCode(col, row, codes[pick(std::size(codes))]);
    TunnelExit = hole % 2 == 0 ? CellPosition{} : CellPosition{30, 10};
    if (hole % 2 != 0) SetCellCode(30, 10, "T2");
    for (int roll = 0; roll < 80; ++roll) {
      const CellPosition from{kFirstHoleCol + pick(kHoleColumns), kFirstHoleRow + pick(kHoleRows)};
      const std::string_view direction = kDirectionNames[pick(kDirectionCount)];
      const int energy = 1 + pick(140);
      SCOPED_TRACE(std::to_string(from.col) + "," + std::to_string(from.row) + " " +
                   std::string(direction) + " " + std::to_string(energy));
      const RollEnd watched = play(from, direction, energy, true);
      const RollEnd unwatched = play(from, direction, energy, false);
      EXPECT_EQ(unwatched.rest, watched.rest);
      EXPECT_EQ(unwatched.energy, watched.energy);
      EXPECT_EQ(unwatched.direction, watched.direction);
      EXPECT_EQ(unwatched.dropped, watched.dropped);
      EXPECT_EQ(unwatched.strokes, watched.strokes);
      EXPECT_EQ(unwatched.steps, watched.steps);
      EXPECT_EQ(unwatched.pausedMs, watched.pausedMs);
    }
  }
}

TEST_F(BallMotionTest, AFirstStepOutOfTheAreaEndsItsRunOnTheSpot) {
  // NE into the corner at column 49, row 2: turned SE (top row), whose first step would leave
  // the area, so that run ends at once; turned SW (column 48 or more) it leaves the corner.
  FillHoleMap("GR");
  Roll({45, 4}, "NE", 10);
  EXPECT_EQ(ShownCells(), Cells({{47, 3}, {49, 2}, {47, 3}, {45, 4}, {43, 5}}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{65, 65, 115, 115, 115}));
  EXPECT_EQ(RollDirection, "SW");
  EXPECT_EQ((CellPosition{BallCol, BallRow}), (CellPosition{43, 5}));
  EXPECT_EQ(BallsOnScreen(), Cells({{43, 5}}));
}

TEST_F(BallMotionTest, AShiftedRunStartErasesTheBallItLeaves) {
  // A NW ball caught under a wall with a half wall on its left turns SE with shift -1: its next
  // run starts two columns west and its first step goes straight down one row.
  PaintHole({".###..",
             "..L...",
             ".....o"},
            25, 10);
  Roll({30, 12}, "NW", 6);
  EXPECT_EQ(ShownCells(), Cells({{28, 11}, {28, 12}, {30, 13}}));
  EXPECT_EQ(BallsOnScreen(), Cells({{30, 13}}));
  EXPECT_EQ(LocalScreen().At(28, 11).glyph, ' ');
}

TEST_F(BallMotionTest, TunnelCarriesANorthWestBallToTheExit) {
  FillHoleMap("GR");
  SetCellCode(26, 10, "T1");
  SetCellCode(10, 15, "T2");
  TunnelExit = CellPosition{10, 15};
  Roll({30, 12}, "NW", 8);
  EXPECT_EQ(trace_.Shows(), Cells({{28, 11}, {26, 10}, {10, 15}, {8, 14}, {6, 13}, {4, 12}}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{65, 1500, 90, 90, 90}));
  EXPECT_EQ(BallsOnScreen(), Cells({{4, 12}}));
  EXPECT_EQ(LocalScreen().At(10, 15).glyph, 0x15);
  EXPECT_EQ(LocalScreen().At(26, 10).glyph, 0x15);
}

TEST_F(BallMotionTest, NorthFromATunnelExitOnTheBottomRow) {
  FillHoleMap("GR");
  SetCellCode(10, 10, "T1");
  SetCellCode(30, 19, "T2");
  TunnelExit = CellPosition{30, 19};
  Roll({10, 12}, "N", 12);
  EXPECT_EQ(trace_.Shows(),
            Cells({{10, 11}, {10, 10}, {30, 19}, {30, 19}, {30, 18}, {30, 17}, {30, 16}}));
  EXPECT_EQ(PauseLengths(), (std::vector<int>{65, 90, 1500, 115, 115, 115, 115}));
  // The first step out of the exit starts below the map: its trail only parks the cursor.
  EXPECT_TRUE(Sent(E + "1;37;42m" + E + "19;30Ho" + E + "0;30;42m" + E + "20;31H"));
  EXPECT_EQ(BallsOnScreen(), Cells({{30, 16}}));
  EXPECT_EQ(LocalScreen().At(30, 19).glyph, 0x15);
}

TEST_F(BallMotionTest, ASlopeCanTurnASpentBallForOneLastFirstStep) {
  // South with 2 left in front of sand, "DT" right of the ball: -3 gives -1, the pull turns it
  // north, the next run makes its first step and the roll ends.
  PaintHole({"o.", ".^", ":."}, 20, 5);
  Roll({20, 5}, "S", 4);
  EXPECT_EQ(ShownRows(), (std::vector<int>{6, 5}));
  EXPECT_EQ(RollDirection, "N");
  EXPECT_EQ(BallEnergy, -3);
  EXPECT_EQ(BallRow, 5);
}

}  // namespace
