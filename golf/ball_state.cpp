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

// Letter by letter: the roll asks at every run, and the names are one or two letters, where a
// call to memcmp would cost more than the whole look-up.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

const DirectionRow* FindDirection(std::string_view name) {
  for (const DirectionRow& row : kDirections)
    if (SameName(row.Name, name)) return &row;
  return nullptr;
}

int DirectionIndex(const DirectionRow& row) { return static_cast<int>(&row - kDirections); }

std::span<const DirectionRow> AllDirections() { return kDirections; }
