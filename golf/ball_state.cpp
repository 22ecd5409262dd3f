#include "golf/ball_state.h"

#include "platform/program_state.h"

namespace {
struct BallStateRecord {
  int16_t BallCol = 0;
  int16_t BallRow = 0;
  std::string RollDirection;
  int16_t BallEnergy = 0;
  int16_t StepDelay = 0;
  CellPosition RunStart;
  bool BallShown = false;
};
ProgramState<BallStateRecord> ballState;
}  // namespace

int16_t& BallCol = ballState->BallCol;
int16_t& BallRow = ballState->BallRow;
std::string& RollDirection = ballState->RollDirection;
int16_t& BallEnergy = ballState->BallEnergy;
int16_t& StepDelay = ballState->StepDelay;
CellPosition& RunStart = ballState->RunStart;
bool& BallShown = ballState->BallShown;

namespace {

// A diagonal step moves two columns for one row, as a character cell is about twice as tall as
// it is wide. East and west runs look one and two cells ahead respectively while moving one.
using enum CupTakeOff;
// clang-format off
constexpr DirectionRow kDirections[kDirectionCount] = {
    // name  step     cost pause  ahead    +"SP"  top  T1 stop  on-spot diag   cup take-off
    {"N",    0, -1,   2,   1,     0, -1,   false, 3,   true,    false,  false, kGreenBlank},
    {"NE",   2, -1,   2,   1,     2, -1,   false, 2,   false,   false,  true,  kRedraw},
    {"E",    1,  0,   1,   2,     1,  0,   true,  2,   false,   true,   false, kNothing},
    {"SE",   2,  1,   2,   1,     2,  1,   false, 2,   false,   false,  true,  kRedraw},
    {"S",    0,  1,   2,   1,     0,  1,   false, 2,   true,    false,  false, kGreenBlank},
    {"SW",  -2,  1,   2,   1,    -2,  1,   false, 2,   false,   false,  true,  kGreenBlank},
    {"W",   -1,  0,   1,   2,    -2,  0,   true,  2,   false,   true,   false, kNothing},
    {"NW",  -2, -1,   2,   1,    -2, -1,   false, 2,   false,   false,  true,  kGreenBlank},
};
// clang-format on

constexpr bool NamesInTableOrder() {
  for (int i = 0; i < kDirectionCount; ++i)
    if (kDirections[i].Name != kDirectionNames[i]) return false;
  return true;
}
static_assert(NamesInTableOrder());

// The row of each name by its letters, made at compile time: the roll asks at every run and
// every turn, where comparing texts would cost more than the rest of the look-up.
constexpr int kLetterKeys = 32;  // a letter's low five bits
constexpr int LetterKey(char c) { return c & (kLetterKeys - 1); }
constexpr std::array<int8_t, kLetterKeys * kLetterKeys> RowsByLetters() {
  std::array<int8_t, kLetterKeys * kLetterKeys> rows{};
  rows.fill(-1);
  for (int i = 0; i < kDirectionCount; ++i) {
    const std::string_view name = kDirections[i].Name;
    int8_t& row =
        rows[LetterKey(name[0]) * kLetterKeys + (name.size() > 1 ? LetterKey(name[1]) : 0)];
    if (name.size() > 2 || row >= 0) throw "two directions' names share their letters' bits";
    row = static_cast<int8_t>(i);
  }
  return rows;
}
constexpr auto kRowsByLetters = RowsByLetters();

}  // namespace

const DirectionRow* FindDirection(std::string_view name) {
  if (name.empty() || name.size() > 2) return nullptr;
  const int row = kRowsByLetters[LetterKey(name[0]) * kLetterKeys +
                                 (name.size() > 1 ? LetterKey(name[1]) : 0)];
  if (row < 0) return nullptr;
  // Other letters can share the five bits: the row found must have the very name.
  const std::string_view found = kDirections[row].Name;
  if (found.size() != name.size() || found[0] != name[0] ||
      (name.size() > 1 && found[1] != name[1]))
    return nullptr;
  return &kDirections[row];
}

int DirectionIndex(const DirectionRow& row) { return static_cast<int>(&row - kDirections); }

std::span<const DirectionRow> AllDirections() { return kDirections; }
