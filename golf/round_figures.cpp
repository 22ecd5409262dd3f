/*
 * Holds the round's figures in one ProgramState and binds the public names to its fields, so the
 * round, the roll's end and the redraw share one set.
 */
#include "golf/round_figures.h"

#include "platform/program_state.h"

namespace {
struct RoundFiguresState {
  int16_t HoleNumber = 0;
  int16_t StrokeCount = 0;
  int16_t RoundTotal = 0;
  int16_t HoleInOnes = 0;
  bool HoleDone = false;
};
// Defined before the references below, whose initialisation goes through it.
ProgramState<RoundFiguresState> roundFiguresState;
}  // namespace

int16_t& HoleNumber = roundFiguresState->HoleNumber;
int16_t& StrokeCount = roundFiguresState->StrokeCount;
int16_t& RoundTotal = roundFiguresState->RoundTotal;
int16_t& HoleInOnes = roundFiguresState->HoleInOnes;
bool& HoleDone = roundFiguresState->HoleDone;
