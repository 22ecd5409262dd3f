#pragma once
// The ball: where it lies, where it rolls and with how much energy, and the table of the eight
// directions it can roll in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "course/hole_file.h"

// The ball's cell: where a stroke starts and the roll rests; during a roll the last cell the ball
// was shown on.
extern int16_t& BallCol;
extern int16_t& BallRow;
// "N", "NE", "E", "SE", "S", "SW", "W", "NW", or empty until a direction is first chosen. Kept
// across strokes and holes; the turns of a roll change it.
extern std::string& RollDirection;
// RollDirection = name, at every stroke the search plays and every turn: a direction's name of
// the same length is copied over the old one letter by letter, without the string's general
// assignment or a call to copy one or two bytes.
inline void SetRollDirection(std::string_view name) {
  if (RollDirection.size() != name.size() || name.size() > 2) {
    RollDirection = name;
    return;
  }
  if (!name.empty()) RollDirection[0] = name[0];
  if (name.size() == 2) RollDirection[1] = name[1];
}
extern int16_t& BallEnergy;
// The pause of one step, milliseconds: BarDelay when the roll begins, slower for a slow ball.
extern int16_t& StepDelay;
// The cell the next run's first step is measured from.
extern CellPosition& RunStart;
// True while the ball's image stands on the screen at (BallCol, BallRow); east and west steps
// take it off after their pause.
extern bool& BallShown;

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

// The directions' names in the direction table's order, as DirectionIndex numbers them: the
// turn rules find their tables by these numbers at compile time.
constexpr int kDirectionCount = 8;
constexpr std::array<std::string_view, kDirectionCount> kDirectionNames = {
    "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
constexpr int DirectionNumberOf(std::string_view name) {
  for (int number = 0; number < kDirectionCount; ++number)
    if (kDirectionNames[number] == name) return number;
  return -1;
}

// The row of `name`, or nullptr when it is not one of the eight directions.
const DirectionRow* FindDirection(std::string_view name);

// Where `row` stands in the direction table (0 "N" ... 7 "NW").
int DirectionIndex(const DirectionRow& row);

// The whole direction table, in its order.
std::span<const DirectionRow> AllDirections();
