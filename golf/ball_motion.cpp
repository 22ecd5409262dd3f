#include "golf/ball_motion.h"

#include <bit>

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "golf/roll_ends.h"
#include "golf/turn_rules.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "runtime/speed_file.h"
#include "runtime/terminal_output.h"

namespace {

// A slow ball gets slower by this much at the start of each run, up to the longest step.
constexpr int kSlowBallEnergy = 15;
constexpr int kSlowBallExtraDelay = 25;
constexpr int kLongestStepDelay = 180;
constexpr int kSandCost = 20;


// The ball's colours by the cell it is shown on; the last row serves every other code. (Water
// never shows the ball this way: the water sequence draws it.)
struct BallColourRow {
  std::string_view Code;
  std::string_view Straight;  // N, S, E, W runs
  std::string_view Diagonal;  // NE, SE, SW, NW runs
};
constexpr BallColourRow kBallColours[] = {
    {"SP", "1;37;42m", "1;37;40m"},
    {"SA", "1;37;43m", "1;37;43m"},
    {"", "1;37;42m", "1;37;42m"},
};

struct BallMotionState {
  RunStartLog runStarts;
  // Whether anyone sees the roll (SentTextIsSeen), asked once as it starts: without a watcher
  // its steps draw nothing and skip building what they would draw.
  bool watched = true;
  // On the platform nobody watches (the course check's search) a pause only moves its clock,
  // and nothing reads that clock while the ball crosses plain cells: the steps' pauses are
  // added up and paid in one before whatever may read it (water, the cup, a tunnel) and when
  // the roll ends, the clock then where the steps one by one would have left it.
  bool pausesAddedUp = false;
  int64_t pauseOwedMs = 0;
  int64_t stepsTaken = 0;
};
ProgramState<BallMotionState> ballMotionState;

// The step's pause, or its share of the pause owed.
[[gnu::always_inline]] inline void StepPause(int ms) {
  if (!ballMotionState->pausesAddedUp) return Pause(ms);
  if (ms > 0) ballMotionState->pauseOwedMs += ms;  // as the unwatched clock counts a pause
}

void PayPausesOwed() {
  int64_t& owed = ballMotionState->pauseOwedMs;
  if (owed == 0) return;
  Pause(static_cast<int>(owed));  // a roll's steps pause far less than INT_MAX ms in all
  owed = 0;
}

std::string_view BallColour(std::string_view code, const DirectionRow& direction) {
  const BallColourRow* row = kBallColours;
  while (!row->Code.empty() && row->Code != code) ++row;
  return direction.Diagonal ? row->Diagonal : row->Straight;
}

void ShowBallAt(CellPosition cell, std::string_view colour) {
  AnsiPiece text;
  text.AddColour(colour).AddPosition(cell.row, cell.col).Add('o');
  SendText(text.View());
}

void PlaceBall(CellPosition cell, bool shown) {
  BallCol = static_cast<int16_t>(cell.col);
  BallRow = static_cast<int16_t>(cell.row);
  BallShown = shown;
}

CellPosition BallCell() { return CellPosition{BallCol, BallRow}; }

CellPosition Offset(CellPosition cell, int col, int row) {
  return CellPosition{cell.col + col, cell.row + row};
}

// The step into water: the ball goes back to the cell it came from. An east step on the spot
// into water at column 2 would name column 1, outside the hole: the ball then goes back to its
// own cell. Apart from the step, which runs once for every cell the ball rolls over.
[[gnu::noinline]] void StepIntoWater(const DirectionRow& direction, CellPosition from,
                                     CellPosition target) {
  const CellPosition image = BallCell();
  const bool imageShown = BallShown;
  const CellPosition back = InPlayingArea(from.col, from.row) ? from : image;
  WaterSequence(target, back, direction.Name);
  PlaceBall(back, true);
  // After a turn that moved the run start away from the ball, its old image would stay.
  if (imageShown && image != back && image != target) RedrawCell(image.col, image.row);
}

// The energy left after a step onto a cell of `code`, in the ball's 16 bits.
[[gnu::always_inline]] inline int16_t EnergyAfterStep(const DirectionRow& direction,
                                                      CodeNumber code, int16_t energy) {
  if (code == kSA) energy = static_cast<int16_t>(energy - kSandCost);
  return static_cast<int16_t>(energy - direction.EnergyPerStep);
}

// One step into `target`; `from` is the cell the ball comes from (for east and west, the cell
// beside the target on the side the ball came from). False when the ball went into water.
// `pause` is the step's pause, StepDelay / PauseDivisor: the same for every step of a run;
// `image` is the ball's cell, (BallCol, BallRow). Inline in the run's loop: it runs for every
// cell the ball rolls over.
[[gnu::always_inline]] inline bool Step(const DirectionRow& direction, int pause,
                                        CellPosition image, CellPosition from,
                                        CellPosition target) {
  const bool imageShown = BallShown;
  const CodeNumber code = CellNumber(target);
  ++ballMotionState->stepsTaken;
  if (code == kWT) {
    PayPausesOwed();
    StepIntoWater(direction, from, target);
    return false;
  }
  const bool watched = ballMotionState->watched;
  if (watched) ShowBallAt(target, BallColour(CellCode(target.col, target.row), direction));
  StepPause(pause);
  // North, south and diagonal steps erase the trail (the ball stood on both cells during the
  // pause); east and west steps take the ball itself off again.
  const CellPosition erased = direction.OnTheSpot ? target : from;
  if (watched) {
    RedrawCell(erased.col, erased.row);
    if (imageShown && image != target && image != erased) RedrawCell(image.col, image.row);
  }
  PlaceBall(target, !direction.OnTheSpot);
  BallEnergy = EnergyAfterStep(direction, code, BallEnergy);
  return true;
}

// `ball` is the ball's cell, (BallCol, BallRow). Inline: it runs before every step but a run's
// first.
[[gnu::always_inline]] inline bool RunGoesOn(const DirectionRow& direction, CellPosition ball) {
  const CellPosition ahead = Offset(ball, direction.AheadCol, direction.AheadRow);
  const CodeNumber code = CellNumber(ahead);
  if (!(code == kGR || (direction.PadAhead && code == kSP))) return false;
  if (!InPlayingArea(ahead.col, ahead.row) || ahead.row < direction.AheadTopRow) return false;
  return !(direction.StopsOnTunnel && CellNumber(ball) == kT1);
}

// A run on the platform nobody watches, from its first step into `target` on: the steps as Step
// takes them unwatched (no drawing, the pauses added up), RunGoesOn's tests made on HoleMap's
// bordered grid of numbers, with the ball's place, its cell's number and its energy kept in
// registers, since nothing reads them between two steps, and stored when the run ends. The ball
// stays in the playing area (a run goes on only onto grass or the pad ahead, which for every
// direction but west is the next cell, and for west lies beyond it), so that the look ahead and
// the step read the grid or its border, and the border's kOtherCode ends the run as a cell
// outside the area does. A row above the top row lies before that row's start in the grid.
bool RunOnUnwatched(const DirectionRow& direction, int pause, CellPosition from,
                    CellPosition target) {
  const std::array<CodeNumber, kNumberedColumns * kNumberedRows>& numbers = HoleMap.numbers;
  int at = NumberIndex(target.col, target.row);
  CodeNumber hereCode = numbers[at];
  if (hereCode == kWT) {  // the first step, into water: the ball has not moved
    ++ballMotionState->stepsTaken;
    PayPausesOwed();
    StepIntoWater(direction, from, target);
    return false;
  }
  const int step = NumberOffset(direction.StepCol, direction.StepRow);
  const int ahead = NumberOffset(direction.AheadCol, direction.AheadRow);
  const int topRowStart = NumberIndex(kFirstHoleCol - kNumberBorder, direction.AheadTopRow);
  int16_t energy = EnergyAfterStep(direction, hereCode, BallEnergy);
  int64_t steps = 1;
  bool dry = true;
  while (energy > 0) {
    const CodeNumber aheadCode = numbers[at + ahead];
    if (!(aheadCode == kGR || (direction.PadAhead && aheadCode == kSP))) break;
    if (at + ahead < topRowStart) break;
    if (direction.StopsOnTunnel && hereCode == kT1) break;
    const CodeNumber code = numbers[at + step];
    ++steps;
    if (code == kWT) {
      dry = false;
      break;
    }
    energy = EnergyAfterStep(direction, code, energy);
    at += step;
    hereCode = code;
  }
  const CellPosition here = CellOfNumberIndex(at);
  BallEnergy = energy;
  PlaceBall(here, !direction.OnTheSpot);
  ballMotionState->stepsTaken += steps;
  // Every step paused alike but the one into water (as the clock counts pauses).
  const int64_t dryPauses = dry ? steps : steps - 1;
  if (pause > 0) ballMotionState->pauseOwedMs += dryPauses * pause;
  if (dry) return true;
  PayPausesOwed();
  StepIntoWater(direction, here, Offset(here, direction.StepCol, direction.StepRow));
  return false;
}

// One run: the first step, taken whatever lies ahead and whatever the energy, then steps while
// the direction table allows. A first step whose cell lies outside the playing area (possible
// only after a turn at a border or in a corner) is not taken: the run ends on the spot, with
// nothing drawn, no pause and no energy spent. False when the ball went into water.
bool Run(const DirectionRow& direction) {
  const CellPosition target = direction.OnTheSpot
                                  ? RunStart
                                  : Offset(RunStart, direction.StepCol, direction.StepRow);
  if (!InPlayingArea(target.col, target.row)) return true;
  const CellPosition from = direction.OnTheSpot
                                ? Offset(target, -direction.StepCol, -direction.StepRow)
                                : RunStart;
  const int pause = StepDelay / direction.PauseDivisor;
  if (ballMotionState->pausesAddedUp) return RunOnUnwatched(direction, pause, from, target);
  if (!Step(direction, pause, BallCell(), from, target)) return false;
  // The ball's cell as the steps place it, kept here as well: nothing moves the ball while it
  // pauses, and the next step need not wait to read it back.
  CellPosition here = target;
  while (BallEnergy > 0 && RunGoesOn(direction, here)) {
    const CellPosition next = Offset(here, direction.StepCol, direction.StepRow);
    if (!Step(direction, pause, here, here, next)) return false;
    here = next;
  }
  return true;
}

void TakeBallOff(const DirectionRow& direction) {
  switch (direction.TakeOff) {
    case CupTakeOff::kGreenBlank: {
      AnsiPiece text;
      text.AddColour("1;37;42m").AddPosition(BallRow, BallCol).Add(' ');
      SendText(text.View());
      BallShown = false;
      break;
    }
    case CupTakeOff::kRedraw:
      RedrawCell(BallCol, BallRow);
      BallShown = false;
      break;
    case CupTakeOff::kNothing:
      break;
  }
}

}  // namespace

namespace {

constexpr int kSlotBits = std::countr_zero(static_cast<unsigned>(RunStartLog::kSlots));
static_assert((1 << kSlotBits) == RunStartLog::kSlots);

bool SamePlaceAndDirection(const RunStartState& a, const RunStartState& b) {
  return a.Ball == b.Ball && a.Start == b.Start && a.Direction == b.Direction;
}

// Where `state`'s place and direction begin in a table: Fibonacci hashing, which spreads
// neighbouring cells apart. A state with Extra (its energy or its slope turns) e is looked for
// from e slots further on, so that the states of one place with other energies or turns take
// slots of their own close together: the rolls from one resting cell, which pass the same run
// starts with other energies, find them in a few cache lines. The hash is the fields' low bytes
// side by side times one constant, a short chain of dependent instructions, as every run waits
// for its slot (states alike in their low bytes only share a place; the slots' comparison of
// the whole state tells them apart).
std::size_t PlaceSlot(const RunStartState& state) {
  const auto byte = [](int field) { return static_cast<uint64_t>(static_cast<uint8_t>(field)); };
  const uint64_t key = byte(state.Ball.col) | byte(state.Ball.row) << 8 |
                       byte(state.Start.col) << 16 | byte(state.Start.row) << 24 |
                       byte(state.Direction) << 32;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
}

// The slot of `state` in `table` (by place, direction and Extra), or the free one where it
// would go. Open addressing: a slot of an earlier round is free. Inline: each run asks twice.
template <int RunStartState::*Extra, typename Table>
[[gnu::always_inline]] inline auto& FindSlot(Table& table, uint32_t round,
                                             const RunStartState& state, std::size_t place) {
  const int extra = state.*Extra;
  for (std::size_t i = (place + static_cast<std::size_t>(extra)) % RunStartLog::kSlots;;
       i = (i + 1) % RunStartLog::kSlots) {
    auto& slot = table[i];
    if (slot.round != round) return slot;
    if (slot.state.*Extra == extra && SamePlaceAndDirection(slot.state, state)) return slot;
  }
}

}  // namespace

void RunStartLog::Clear() {
  count_ = 0;
  if (++round_ != 0) return;
  // Once in four billion rolls the round numbers begin again: no slot may look current.
  sameEnergy_.fill(Slot{});
  leastEnergy_.fill(Slot{});
  round_ = 1;
}

bool RunStartLog::NeverEnds(const RunStartState& state) const {
  const std::size_t place = PlaceSlot(state);
  return NeverEnds(FindSlot<&RunStartState::Energy>(sameEnergy_, round_, state, place),
                   FindSlot<&RunStartState::SlopeTurns>(leastEnergy_, round_, state, place),
                   state);
}

bool RunStartLog::NeverEnds(const Slot& same, const Slot& least,
                            const RunStartState& state) const {
  if (same.round == round_) return true;
  return least.round == round_ && state.Energy > least.state.Energy;
}

// Inline here, in the roll, which asks before every run (the roll's file alone calls these two).
[[gnu::always_inline]] inline void RunStartLog::Add(Slot& same, Slot& least,
                                                    const RunStartState& state) {
  if (Full()) return;
  ++count_;
  same = Slot{round_, state};
  if (least.round != round_ || state.Energy < least.state.Energy) least = Slot{round_, state};
}

void RunStartLog::Add(const RunStartState& state) {
  const std::size_t place = PlaceSlot(state);
  Add(FindSlot<&RunStartState::Energy>(sameEnergy_, round_, state, place),
      FindSlot<&RunStartState::SlopeTurns>(leastEnergy_, round_, state, place), state);
}

[[gnu::always_inline]] inline bool RunStartLog::NeverEndsElseAdd(const RunStartState& state) {
  const std::size_t place = PlaceSlot(state);
  Slot& same = FindSlot<&RunStartState::Energy>(sameEnergy_, round_, state, place);
  Slot& least = FindSlot<&RunStartState::SlopeTurns>(leastEnergy_, round_, state, place);
  if (NeverEnds(same, least, state) || Full()) return true;
  Add(same, least, state);
  return false;
}

int64_t BallStepsTaken() { return ballMotionState->stepsTaken; }

void RollBall() {
  StepDelay = BarDelay;
  RunStart = BallCell();
  BallShown = true;  // the hole drawing or the last roll left the ball on the screen
  ballMotionState->watched = SentTextIsSeen();
  ballMotionState->pausesAddedUp =
      !ballMotionState->watched && ActivePlatform().ClockMovesOnlyWhenPaused();
  RunStartLog& runStarts = ballMotionState->runStarts;
  runStarts.Clear();
  int slopeTurns = 0;
  bool dropped = false;
  bool wet = false;
  // RollDirection's row and its index; only the turns change it, and they say to what.
  const std::span<const DirectionRow> directions = AllDirections();
  const DirectionRow* direction = FindDirection(RollDirection);
  int directionIndex = direction == nullptr ? -1 : DirectionIndex(*direction);
  for (;;) {
    int delay = StepDelay;  // in full width, so that a huge bar delay cannot wrap round
    if (BallEnergy <= kSlowBallEnergy) delay += kSlowBallExtraDelay;
    if (delay >= kLongestStepDelay) delay = kLongestStepDelay;
    StepDelay = static_cast<int16_t>(delay);
    if (direction == nullptr) {  // no direction chosen (yet): the ball does not move
      PayPausesOwed();
      return;
    }

    // A roll that comes back to an earlier run start can never end: it rests there as if its
    // energy had run out. So does a roll with more runs than the log holds.
    const RunStartState state{BallCell(), RunStart, directionIndex, BallEnergy, slopeTurns};
    if (runStarts.NeverEndsElseAdd(state)) {
      BallEnergy = 0;
      break;
    }

    // A ball put back out of the water ends the roll without a cup test: going west its cup
    // cell lies beyond the water, and it would drop there with no energy.
    if (!Run(*direction)) {
      wet = true;
      break;
    }
    const CellPosition cup = Offset(BallCell(), direction->AheadCol, direction->AheadRow);
    if (CellNumber(cup) == kHO) {
      PayPausesOwed();
      TakeBallOff(*direction);
      if (CupCheck(cup)) {
        dropped = true;
        break;
      }
    }
    if (BallEnergy <= 0) break;
    if (HasTunnelExit()) PayPausesOwed();  // the turn may pass a tunnel, which pauses
    TurnOutcome turn;
    TurnBallGoing(directionIndex, turn);
    if (turn.SlopeTurned) ++slopeTurns;
    directionIndex = turn.Direction;
    direction = directionIndex < 0 ? nullptr : &directions[directionIndex];
  }
  PayPausesOwed();
  // East and west steps leave the ball off the screen; where it rests it is shown again.
  if (!dropped && !wet && !BallShown) {
    if (ballMotionState->watched)
      ShowBallAt(BallCell(), CellNumber(BallCell()) == kSA ? "1;37;43m" : "1;37;42m");
    BallShown = true;
  }
}

void PlayStroke() { RollBall(); }
