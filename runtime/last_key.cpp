#include "runtime/last_key.h"

#include "platform/program_state.h"

namespace {
struct LastKeyState {
  char LastKey = 0;
  std::string ExtendedKey;
};
ProgramState<LastKeyState> lastKeyState;
}  // namespace

char& LastKey = lastKeyState->LastKey;
std::string& ExtendedKey = lastKeyState->ExtendedKey;

char UpperKey(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
}
