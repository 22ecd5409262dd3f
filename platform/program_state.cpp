#include "platform/program_state.h"

namespace {
// Constant-initialised, so it is empty before any ProgramState of any file joins it.
ProgramStateBase* firstState = nullptr;
}  // namespace

ProgramStateBase::ProgramStateBase() : next_(firstState) { firstState = this; }

void ResetProgramState() {
  for (ProgramStateBase* state = firstState; state != nullptr; state = state->next_)
    state->Reset();
}
