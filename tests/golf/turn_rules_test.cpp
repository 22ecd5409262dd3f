#include "golf/turn_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/harness/fixture_hole.h"

namespace {

// One row of a rule table and a small neighbourhood (the ball marked "o") that makes that row
// decide: the last matching row for "N", "S", "E", "W", the first for the diagonals.
struct RuleCase {
  const char* direction;
  int row;
  std::vector<std::string_view> picture;
  const char* result;
  int startOffset;              // the next run start's column minus the ball's column
  const char* ballOn = "GR";    // the code under the ball
  CellPosition ball{20, 10};    // where the "o" of the picture lands
};

// For "N" and "S" the reference cell R is right of the ball; R+(-1, b) is the ball's column.
const RuleCase kStraightCases[] = {
    {"N", 1, {"..#", ".o."}, "S", 0},
    {"N", 2, {".#.", ".o."}, "S", 0},
    {"N", 3, {".##", ".o."}, "S", 0},
    {"N", 4, {"...", "#o."}, "E", 0, "Lg"},
    {"N", 5, {"..#", ".o."}, "E", 0, "Lg"},
    {"N", 6, {".#.", ".oL"}, "W", 0},
    {"N", 7, {"...", ".oL"}, "W", 0, "WL"},
    {"N", 8, {"...", ".o#"}, "W", 0, "Lg"},
    {"N", 9, {".#.", "Lo."}, "E", 0},
    {"N", 10, {".L.", ".o."}, "S", 0, "Lg"},
    {"N", 11, {".l.", ".o."}, "S", 0, "Gl"},
    {"N", 12, {"o"}, "S", 0, "GR", {20, 2}},

    {"S", 1, {".o.", ".#."}, "N", 0},
    {"S", 2, {".o.", ".##"}, "N", 0},
    {"S", 3, {".o.", ".l#"}, "W", 0},
    {"S", 4, {".o.l", "..L."}, "W", 0},
    {"S", 5, {".o.#", "..L."}, "W", 0},
    {"S", 6, {".o.", "l#."}, "W", 0},
    {"S", 7, {"lo.", ".#."}, "E", 0},
    {"S", 8, {".o.", "#l."}, "E", 0},
    {"S", 9, {".o.", ".L.", ".L."}, "N", 0},
    {"S", 10, {".o.", ".l.", ".l."}, "N", 0},
    {"S", 11, {"o"}, "N", 0, "GR", {20, 19}},

    // After "E" the next run starts on R's column, one further east while the ball goes on east.
    {"E", 1, {"...", ".o#", "..."}, "W", 0},
    {"E", 2, {".ol#"}, "N", 0},
    {"E", 3, {".oL#"}, "S", 0},
    {"E", 4, {"...l", ".o#.", "...."}, "N", 0},
    {"E", 5, {"....", ".o#.", "...L"}, "S", 0},
    {"E", 6, {".o.", "#.."}, "N", 0, "Gl"},
    {"E", 7, {".oL"}, "W", 0, "Lg"},
    {"E", 8, {".ol"}, "W", 0, "Gl"},
    {"E", 9, {"o"}, "W", 0, "GR", {49, 10}},
    {"E", 0, {".o:"}, "E", 1},  // nothing matches: on east from the cell in front

    // After "W" the next run starts one column west of the last cell shown.
    {"W", 1, {"#.o"}, "E", -1},
    {"W", 2, {"..#.", ".L.o"}, "S", -1},
    {"W", 3, {"#L.o"}, "S", -1},
    {"W", 4, {".l.o", "..#."}, "N", -1},
    {"W", 5, {"#l.o"}, "N", -1},
    {"W", 6, {"ll.o"}, "E", -1},
    {"W", 7, {"LL.o"}, "E", -1},
    {"W", 8, {"o"}, "E", -1, "GR", {3, 10}},
};

// For the diagonals R is the ball's cell (no slope ahead here); the next run starts on R's
// column plus the row's shift minus one.
const RuleCase kDiagonalCases[] = {
    {"NE", 1, {"o"}, "SE", 0, "GR", {20, 2}},
    {"NE", 1, {"o"}, "SE", 0, "GR", {48, 2}},  // top row and column 48 at once: row 1 wins
    {"NE", 2, {"o"}, "NW", 0, "GR", {48, 10}},
    {"NE", 3, {"..#", "o.."}, "NW", 0},
    {"NE", 4, {".#.", "o#."}, "NW", 0},
    {"NE", 5, {"...", "o#."}, "NW", 0},
    {"NE", 6, {".l.", "o.#"}, "SW", 0},
    {"NE", 7, {"..L#", "o..."}, "SW", 0},
    {"NE", 8, {".l.", "o.L"}, "SW", 0},
    {"NE", 9, {".L#", "o.."}, "SW", 0},
    {"NE", 10, {"#..", "oL."}, "SW", 0},
    {"NE", 11, {".:#.", "o..L"}, "SW", 0},
    {"NE", 12, {".#.", "o.L"}, "SW", 0},
    {"NE", 13, {"l..", "oL."}, "SW", 0},
    {"NE", 14, {"L#.", "o.."}, "SW", -1},
    {"NE", 15, {".##", "o.."}, "SE", 0},
    {"NE", 16, {"o"}, "NE", 0, "Gs"},

    {"SE", 1, {"o"}, "NW", -1, "GR", {48, 19}},
    {"SE", 2, {"o"}, "NE", 0, "GR", {20, 19}},
    {"SE", 3, {"o..", "##."}, "NE", 0},
    {"SE", 4, {"o..", ".##"}, "NE", 0},
    {"SE", 5, {"o..", "...", ".##"}, "NE", 0},
    {"SE", 6, {"o"}, "SW", 0, "GR", {48, 10}},
    {"SE", 7, {"o..", "..#"}, "SW", 0},
    {"SE", 8, {"o..", ".#."}, "SW", 0},
    {"SE", 9, {"o#.", "##."}, "SW", -1},
    {"SE", 10, {"o.#", ".l."}, "NW", 0},
    {"SE", 11, {"o..l", ".:#."}, "NW", 0},
    {"SE", 12, {"o.l", ".L."}, "NW", 0},
    {"SE", 13, {"o..", ".l#"}, "NW", 0},
    {"SE", 14, {"ol.", "L.."}, "NW", 0},
    {"SE", 15, {"ol.", "#.."}, "NW", 0},
    {"SE", 16, {"o..", "l#."}, "NW", 0},
    {"SE", 17, {"o..", ".LL"}, "NE", 0},
    {"SE", 18, {"o>v", ".LL"}, "NE", 0},
    {"SE", 19, {"o..", ".ll"}, "NE", 0},
    {"SE", 20, {"o<^", ".ll"}, "NE", 0},
    {"SE", 21, {"o"}, "SE", 0, "Sg"},

    {"SW", 1, {"o"}, "SE", 0, "GR", {3, 10}},
    {"SW", 2, {"o"}, "NW", 0, "GR", {20, 19}},
    {"SW", 3, {"..o", "#.."}, "SE", 0},
    {"SW", 4, {"..o", ".#."}, "SE", 0},
    {"SW", 5, {".#o", ".#:"}, "SE", 0},
    {"SW", 6, {"#.o", ".L."}, "NE", 0},
    {"SW", 7, {"l.o", ".#:"}, "NE", 0},
    {"SW", 8, {"l.o", ".L."}, "NE", 0},
    {"SW", 9, {"..o", "#l."}, "NE", 0},
    {"SW", 10, {"l..o", ".#:."}, "NE", 0},
    {"SW", 11, {".lo", "..L"}, "NE", 0},
    {"SW", 12, {".lo", "..#"}, "NE", 0},
    {"SW", 13, {"..o", ".#l"}, "NE", 0},
    {"SW", 14, {"..o", "##:"}, "NW", 0},
    {"SW", 15, {"..o", "LL."}, "NW", 0},
    {"SW", 16, {"..o", "l..", ".l."}, "NW", 0},
    {"SW", 17, {"...o", "#l.."}, "NW", 0},
    {"SW", 18, {"..o", "W.."}, "SW", 0},

    {"NW", 1, {"o"}, "SW", 0, "GR", {20, 2}},
    {"NW", 2, {"o"}, "NE", 0, "GR", {3, 10}},
    {"NW", 3, {"#..", "..o"}, "NE", 0},
    {"NW", 4, {"l..", "#.o"}, "NE", 0},
    {"NW", 5, {"...", ".#o"}, "NE", 0},
    {"NW", 6, {".#.", ".#o"}, "NE", -1},
    {"NW", 7, {".l.", "#.o"}, "SE", 0},
    {"NW", 8, {"#L..", "...o"}, "SE", 0},
    {"NW", 9, {".l.", "L.o"}, "SE", 0},
    {"NW", 10, {"#L.", "..o"}, "SE", 0},
    {"NW", 11, {".#:.", "L..o"}, "SE", 0},
    {"NW", 12, {"..l", ".Lo"}, "SE", -2},
    {"NW", 13, {"..#", ".Lo"}, "SE", -2},
    {"NW", 14, {".#L", "..o"}, "SE", -2},
    {"NW", 15, {"##.", "..o"}, "SW", 0},
    {"NW", 16, {"##.", "#.o"}, "SW", 0},
    {"NW", 17, {":..", "..o"}, "NW", 0},
    {"NW", 0, {"o"}, "NW", 0},  // nothing matches: on from the ball's own cell
};

class TurnRulesTest : public GolfTest {
 protected:
  void Check(const RuleCase& c) {
    SCOPED_TRACE(std::string(c.direction) + " row " + std::to_string(c.row));
    int oCol = 0, oRow = 0;
    for (std::size_t r = 0; r < c.picture.size(); ++r)
      if (std::size_t i = c.picture[r].find('o'); i != std::string_view::npos) {
        oCol = static_cast<int>(i);
        oRow = static_cast<int>(r);
      }
    FillHoleMap("GR");
    int row = c.ball.row - oRow;
    for (std::string_view line : c.picture) {
      for (std::size_t i = 0; i < line.size(); ++i)
        SetCellCode(c.ball.col - oCol + static_cast<int>(i), row, FixtureCode(line[i]));
      ++row;
    }
    SetCellCode(c.ball.col, c.ball.row, c.ballOn);
    PlaceBall(c.ball);
    RollDirection = c.direction;
    BallEnergy = 50;
    TurnOutcome outcome = TurnBall();
    EXPECT_EQ(outcome.Row, c.row);
    EXPECT_EQ(RollDirection, c.result);
    EXPECT_EQ(RunStart, (CellPosition{c.ball.col + c.startOffset, c.ball.row}));
    EXPECT_EQ(BallEnergy, 50);
    EXPECT_FALSE(outcome.Tunnel);
  }
};

TEST_F(TurnRulesTest, EveryStraightRowDecidesInItsNeighbourhood) {
  for (const RuleCase& c : kStraightCases) Check(c);
}

TEST_F(TurnRulesTest, EveryDiagonalRowDecidesInItsNeighbourhood) {
  for (const RuleCase& c : kDiagonalCases) Check(c);
}

TEST_F(TurnRulesTest, StraightTablesLetTheLastMatchingRowWin) {
  // "N" ball standing on "Lg" with walls on both sides: rows 4 and 8 both match, 8 decides.
  Check({"N", 8, {"...", "#o#"}, "W", 0, "Lg"});
  EXPECT_EQ(DecidingRow("N", CellPosition{21, 10}), 8);
}

TEST_F(TurnRulesTest, ATurnDecidesByTheHoleAsItStandsNow) {
  // The same turn on the same cell, asked again after one cell changed, after the hole was
  // filled afresh, and after the hole gained a tunnel exit with no cell changed.
  const auto turnNorth = [this] {
    PlaceBall({20, 10});
    RollDirection = "N";
    BallEnergy = 50;
    return TurnBall().Row;
  };
  FillHoleMap("GR");
  SetCellCode(21, 9, "WL");
  EXPECT_EQ(turnNorth(), 1);
  SetCellCode(21, 9, "GR");
  EXPECT_EQ(turnNorth(), 0);
  SetCellCode(20, 9, "WL");
  EXPECT_EQ(turnNorth(), 2);
  FillHoleMap("GR");
  EXPECT_EQ(turnNorth(), 0);

  SetCellCode(22, 9, "T1");
  const auto turnNorthEast = [this] {
    PlaceBall({20, 10});
    RollDirection = "NE";
    BallEnergy = 50;
    return TurnBall();
  };
  TunnelExit = CellPosition{};
  EXPECT_FALSE(turnNorthEast().Tunnel);
  TunnelExit = CellPosition{30, 12};
  const TurnOutcome through = turnNorthEast();
  EXPECT_TRUE(through.Tunnel);
  EXPECT_EQ(through.Row, 17);
  TunnelExit = CellPosition{};
  EXPECT_FALSE(turnNorthEast().Tunnel);
}

TEST_F(TurnRulesTest, ASlopeAheadOfADiagonalBallMovesTheReferenceCell) {
  // A slope as the next cell in the direction of travel puts R one column right of the ball:
  // the rows look one column further right, and the next run starts on R's column.
  Check({"NE", 3, {"..>#", "o..."}, "NW", 1});
  Check({"SE", 7, {"o...", "..v#"}, "SW", 1});
  Check({"SW", 3, {"..o", "v#."}, "SE", 1});
  Check({"NW", 3, {"^#.", "..o"}, "NE", 1});
}

TEST_F(TurnRulesTest, SlopesChangeEnergyAndPullASlowBallDownhill) {
  struct Case {
    const char* slope;
    const char* moving;
    int energy;
    int energyAfter;
    const char* directionAfter;
  } cases[] = {
      {"DR", "E", 4, 6, "E"},     // gains, 6 is too fast to be pulled
      {"DR", "W", 20, 17, "W"},
      {"DR", "W", 8, 5, "E"},     // 5 is slow enough: pulled downhill
      {"DT", "NE", 10, 12, "NE"},
      {"DT", "SW", 8, 5, "N"},
      {"DT", "E", 3, 3, "N"},     // no energy change across the slope, still pulled
      {"DB", "NW", 6, 3, "S"},
      {"DB", "S", 2, 4, "S"},     // already going downhill
      {"DL", "SW", 1, 3, "W"},
      {"DL", "NE", 30, 27, "NE"},
      {"DL", "N", 3, 3, "W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slope) + " " + c.moving + " " + std::to_string(c.energy));
    FillHoleMap("GR");
    SetCellCode(20, 10, c.slope);
    RollDirection = c.moving;
    BallEnergy = static_cast<int16_t>(c.energy);
    const bool turned = SlopeEffect(CellPosition{20, 10});
    EXPECT_EQ(BallEnergy, c.energyAfter);
    EXPECT_EQ(RollDirection, c.directionAfter);
    EXPECT_EQ(turned, std::string_view(c.moving) != c.directionAfter);
  }
}

TEST_F(TurnRulesTest, EverySlopeGainsUphillAndLosesDownhillInThreeDirections) {
  // Energy change for each of the eight directions: N NE E SE S SW W NW.
  struct Case {
    const char* slope;
    std::array<int, 8> change;
  } cases[] = {
      {"DT", {+2, +2, 0, -3, -3, -3, 0, +2}},
      {"DB", {-3, -3, 0, +2, +2, +2, 0, -3}},
      {"DL", {0, -3, -3, -3, 0, +2, +2, +2}},
      {"DR", {0, +2, +2, +2, 0, -3, -3, -3}},
  };
  const char* directions[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (const Case& c : cases) {
    for (int d = 0; d < 8; ++d) {
      SCOPED_TRACE(std::string(c.slope) + " " + directions[d]);
      FillHoleMap("GR");
      SetCellCode(20, 10, c.slope);
      RollDirection = directions[d];
      BallEnergy = 40;
      SlopeEffect(CellPosition{20, 10});
      EXPECT_EQ(BallEnergy, 40 + c.change[d]);
      EXPECT_EQ(RollDirection, directions[d]);
    }
  }
}

TEST_F(TurnRulesTest, AWallOnTheDownhillSideStopsThePull) {
  struct Case {
    const char* slope;
    CellPosition wall;
  } cases[] = {
      {"DT", {20, 9}}, {"DB", {20, 11}}, {"DL", {19, 10}}, {"DR", {21, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope);
    FillHoleMap("GR");
    SetCellCode(20, 10, c.slope);
    SetCellCode(c.wall.col, c.wall.row, "WL");
    RollDirection = "NW";
    BallEnergy = 1;
    EXPECT_FALSE(SlopeEffect(CellPosition{20, 10}));
    EXPECT_EQ(RollDirection, "NW");
  }
}

TEST_F(TurnRulesTest, NorthBallPulledByASlopeRightOfIt) {
  // For a north run R is the cell right of the ball: "DL" there with 3 energy pulls it west,
  // unless the cell west of R (the ball's own cell) is a wall.
  PaintHole({".o<"}, 19, 10);
  PlaceBall({20, 10});
  RollDirection = "N";
  BallEnergy = 3;
  TurnOutcome outcome = TurnBall();
  EXPECT_TRUE(outcome.SlopeTurned);
  EXPECT_EQ(RollDirection, "W");
  EXPECT_EQ(BallEnergy, 3);
  EXPECT_EQ(RunStart, (CellPosition{20, 10}));

  SetCellCode(20, 10, "WL");
  RollDirection = "N";
  BallEnergy = 3;
  EXPECT_FALSE(TurnBall().SlopeTurned);
  EXPECT_EQ(RollDirection, "N");
}

TEST_F(TurnRulesTest, ATurnBesideASlopeFollowsTheEnergyEveryTime) {
  // The same north turn beside "DL" on a hole that does not change, with energies that are
  // pulled and that are not: each turn is decided by its own energy, never by an earlier turn
  // on the same cell.
  PaintHole({".o<"}, 19, 10);
  struct Case {
    int energy;
    bool pulled;
  } cases[] = {{3, true}, {40, false}, {3, true}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    PlaceBall({20, 10});
    RollDirection = "N";
    BallEnergy = static_cast<int16_t>(c.energy);
    EXPECT_EQ(TurnBall().SlopeTurned, c.pulled);
    EXPECT_EQ(RollDirection, c.pulled ? "W" : "N");
  }
}

// Tunnels: the entrance, 1500 ms, the ball on the exit, and the run start that leaves the exit
// in the ball's direction.
class TunnelTest : public GolfTest {
 protected:
  void SetUp() override {
    FillHoleMap("GR");
    TunnelExit = CellPosition{30, 12};
    SetCellCode(30, 12, "T2");
  }
};

TEST_F(TunnelTest, EveryDiagonalTableHasItsTunnelRow) {
  struct Case {
    const char* direction;
    int row;
    CellPosition entrance;  // from the ball at (20, 10)
    CellPosition start;
  } cases[] = {
      {"NE", 17, {22, 9}, {28, 13}},  // one NE step before the exit
      {"SE", 22, {22, 11}, {30, 12}},
      {"SW", 19, {18, 11}, {30, 12}},
      {"NW", 18, {18, 9}, {30, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    SetUp();
    SetCellCode(c.entrance.col, c.entrance.row, "T1");
    PlaceBall({20, 10});
    RollDirection = c.direction;
    BallEnergy = 30;
    ClearOutput();
    TurnOutcome outcome = TurnBall();
    EXPECT_TRUE(outcome.Tunnel);
    EXPECT_EQ(outcome.Row, c.row);
    EXPECT_EQ(RollDirection, c.direction);
    EXPECT_EQ(BallEnergy, 30);
    EXPECT_EQ(RunStart, c.start);
    EXPECT_EQ(BallCol, 30);
    EXPECT_EQ(BallRow, 12);
    // Off its cell, shown on the entrance, the entrance drawn again, then on the exit.
    const std::string E = "\x1b[";
    const std::string entrance =
        std::to_string(c.entrance.row) + ";" + std::to_string(c.entrance.col) + "H";
    EXPECT_EQ(Output(), E + "1;37;42m" + E + "10;20H " + E + "1;37;42m" + E + entrance + "o" + E +
                            "1;32;42m" + E + entrance + "\x15" + E + "1;37;42m" + E + "12;30Ho");
    EXPECT_EQ(PauseLengths(), std::vector<int>{1500});
  }
}

TEST_F(TunnelTest, StraightRunsEnterFromTheCellOrBesideIt) {
  struct Case {
    const char* direction;
    CellPosition entrance;
    const char* drawn;  // what is sent before the pause
    CellPosition start;
  } cases[] = {
      {"N", {20, 10}, "\x1b[1;32;42m\x1b[10;20H\x15", {30, 13}},   // the ball stands on it
      {"S", {20, 10}, "\x1b[1;32;42m\x1b[10;20H\x15", {30, 11}},
      {"E", {21, 10}, "\x1b[1;32;42m\x1b[10;21H\x15", {30, 12}},   // east of the ball
      {"W", {19, 10}, "", {30, 12}},                               // a west ball is off screen
      {"W", {18, 10}, "", {30, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.entrance.col));
    SetUp();
    SetCellCode(c.entrance.col, c.entrance.row, "T1");
    PlaceBall({20, 10});
    RollDirection = c.direction;
    BallEnergy = 30;
    ClearOutput();
    EXPECT_TRUE(TurnBall().Tunnel);
    EXPECT_EQ(Output(), std::string(c.drawn) + "\x1b[1;37;42m\x1b[12;30Ho");
    EXPECT_EQ(RunStart, c.start);
    EXPECT_EQ(RollDirection, c.direction);
  }
}

TEST_F(TunnelTest, WithoutAnExitEntrancesAreOrdinaryCells) {
  TunnelExit = CellPosition{};
  SetCellCode(30, 12, "GR");
  SetCellCode(20, 10, "T1");
  SetCellCode(22, 9, "T1");
  PlaceBall({20, 10});
  RollDirection = "N";
  BallEnergy = 30;
  ClearOutput();
  TurnOutcome outcome = TurnBall();
  EXPECT_FALSE(outcome.Tunnel);
  EXPECT_EQ(RollDirection, "N");
  EXPECT_EQ(RunStart, (CellPosition{20, 10}));
  RollDirection = "NE";
  EXPECT_EQ(DecidingRow("NE", CellPosition{20, 10}), 0);
  EXPECT_FALSE(TurnBall().Tunnel);
  EXPECT_EQ(Output(), "");
}

}  // namespace
