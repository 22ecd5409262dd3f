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
  static constexpr int kSlots = 2 * kCapacity;  // a power of two: each table at most half full
  void Clear();  // cheap: a new round number makes every slot free
  bool Full() const { return count_ == kCapacity; }
  bool NeverEnds(const RunStartState& state) const;
  void Add(const RunStartState& state);  // ignored when full
  // What the roll asks before each run: true when the state never ends or the log is full,
  // else the state is added. One look-up in each table where NeverEnds and Add take two.
  bool NeverEndsElseAdd(const RunStartState& state);

 private:
  // Two open-addressed tables over the run starts of this round, so that the question costs
  // the same however long the roll: one by the whole state but the slope turns (an equal energy
  // never ends, whatever pulled since), one by the state but the energy, holding the least
  // energy the ball had there with that count of slope turns (more energy never ends either).
  struct Slot {
    uint32_t round = 0;  // the slot is kept in this round only
    RunStartState state;
  };
  using Table = std::array<Slot, kSlots>;
  bool NeverEnds(const Slot& same, const Slot& least, const RunStartState& state) const;
  void Add(Slot& same, Slot& least, const RunStartState& state);

  Table sameEnergy_{};
  Table leastEnergy_{};
  uint32_t round_ = 1;
  int count_ = 0;
};

// Steps every roll of the program has taken: what the benchmark divides its time by.
int64_t BallStepsTaken();
