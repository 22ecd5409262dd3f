#pragma once
// The ball motion engine: a struck ball rolls across HoleMap in straight runs, cell by cell, each
// step drawn on the caller's screen and paused, until its energy is spent, it drops into the cup
// or it falls into water. Between runs TurnBall (turn_rules.h) bounces, pulls and tunnels it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "course/hole_file.h"
#include "golf/ball_state.h"

// Moves the ball from (BallCol, BallRow) in RollDirection with BallEnergy until the roll ends.
// Afterwards BallCol, BallRow hold the resting cell, RollDirection the last direction, and
// HoleDone (round_figures.h) whether the ball dropped.
void RollBall();

// One stroke as aimed: the roll, which paces itself on its own copy of BarDelay.
void PlayStroke();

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
