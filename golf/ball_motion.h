#pragma once
// The ball motion engine: a struck ball rolls across HoleMap in straight runs, cell by cell, each
// step drawn on the caller's screen and paused, until its energy is spent, it drops into the cup
// or it falls into water. Between runs TurnBall (turn_rules.h) bounces, pulls and tunnels it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "golf/hole_display.h"

// The ball's cell: where a stroke starts and the roll rests; during a roll the last cell the ball
// was shown on.
extern int16_t BallCol;
extern int16_t BallRow;
// "N", "NE", "E", "SE", "S", "SW", "W", "NW", or empty until a direction is first chosen. Kept
// across strokes and holes; the turns of a roll change it.
extern std::string RollDirection;
extern int16_t BallEnergy;
// The pause of one step, milliseconds: BarDelay when the roll begins, slower for a slow ball.
extern int16_t StepDelay;
// The cell the next run's first step is measured from.
extern CellPosition RunStart;
// True while the ball's image stands on the screen at (BallCol, BallRow); east and west steps
// take it off after their pause.
extern bool BallShown;

// How the ball is taken off the screen when a run ends in front of the cup.
enum class CupTakeOff : uint8_t {
  kGreenBlank,  // a space in bright white on green on the ball's cell
  kRedraw,      // RedrawCell on the ball's cell
  kNothing,     // the ball is already off the screen between east and west steps
};

// One row of the direction table. The look-ahead cell decides whether a run goes on after a step,
// and is the cup cell tested when the run ends.
struct DirectionRow {
  std::string_view Name;
  int StepCol, StepRow;
  int EnergyPerStep;
  int PauseDivisor;        // a step pauses StepDelay / PauseDivisor
  int AheadCol, AheadRow;  // look-ahead cell, from the ball's cell
  bool PadAhead;           // the run also goes on onto "SP"
  int AheadTopRow;         // the look-ahead cell lies in the playing area, not above this row
  bool StopsOnTunnel;      // the run stops when the ball stands on "T1"
  bool OnTheSpot;          // the first step shows the ball on the run start cell itself
  bool Diagonal;
  CupTakeOff TakeOff;
};

// The row of `name`, or nullptr when it is not one of the eight directions.
const DirectionRow* FindDirection(std::string_view name);

// Moves the ball from (BallCol, BallRow) in RollDirection with BallEnergy until the roll ends.
// Afterwards BallCol, BallRow hold the resting cell, RollDirection the last direction, and
// HoleDone (stroke_play.h) whether the ball dropped.
void RollBall();

// The state a run starts from, without StepDelay, which never changes the ball's path.
struct RunStartState {
  CellPosition Ball;
  CellPosition Start;
  int Direction = 0;   // index into the direction table
  int Energy = 0;
  int SlopeTurns = 0;  // times a slope's pull had changed the direction earlier in the roll
};

// The run starts of one roll, kept to recognise a roll that can never end. Such a roll returns
// to a run start it has had before, since the ball's path between two run starts depends only on
// that state. It also never ends when it comes back with more energy and no slope has pulled it
// round in between: more energy changes nothing else on the way (runs that go on end by terrain,
// the cup refuses a ball of 13 or more either way), so it comes back again and again.
class RunStartLog {
 public:
  static constexpr int kCapacity = 2048;  // far more runs than any roll that ends has
  void Clear() { count_ = 0; }
  bool Full() const { return count_ == kCapacity; }
  bool NeverEnds(const RunStartState& state) const;
  void Add(const RunStartState& state);  // ignored when full

 private:
  std::array<RunStartState, kCapacity> states_{};
  int count_ = 0;
};

void ResetBallMotion();
