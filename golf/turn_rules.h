#pragma once
// The end-of-run rules that run between two runs of a roll: a slope's pull and energy change,
// tunnels, bounces off walls and the 45-degree half walls ("Lg" wall above, "Gl" wall below),
// turns at the borders, and the cell the next run starts from. The bounce rules are one table
// of cell patterns per direction of travel, read around a reference cell R beside the ball.
#include <string_view>

#include "course/hole_file.h"

// A slope code as the rules recognise one: its first letter is "D".
bool IsSlopeCode(std::string_view code);

struct TurnOutcome {
  int Row = 0;               // the rule-table row that decided; 0 when none matched
  bool SlopeTurned = false;  // a slope's pull changed RollDirection
  bool Tunnel = false;       // the ball went through a tunnel
  int Direction = -1;        // RollDirection's index in the direction table afterwards
};

// Runs after a run of RollDirection ended with BallEnergy > 0 at (BallCol, BallRow): may change
// RollDirection and BallEnergy, may carry the ball through a tunnel, and sets RunStart.
TurnOutcome TurnBall();
// The same for the roll, which knows RollDirection's index in the direction table (-1 for none)
// and so spares the turn looking it up. It fills in `outcome` field by field: returned by value
// the outcome was put together from narrow stores and read back whole, which the store buffer
// cannot forward, a stall at every turn.
void TurnBallGoing(int direction, TurnOutcome& outcome);

// The reference cell R for a run of `direction` that ended on the ball's cell.
CellPosition ReferenceCell(std::string_view direction);

// The row of the rule table of `direction` that decides around R, without acting on it: for
// "N", "E", "S", "W" the last matching row, for the diagonals the first. 0 when none matches.
// Tunnel rows count only when the hole has a tunnel exit.
int DecidingRow(std::string_view direction, CellPosition r);

// The slope at R changes BallEnergy and, for a slow ball, pulls it downhill. True when the pull
// changed RollDirection.
bool SlopeEffect(CellPosition r);
