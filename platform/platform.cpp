#include "platform/platform.h"

#include <cstdlib>

#include "platform/ansi_screen.h"

namespace {
Platform* active = nullptr;
AnsiScreen localScreen;
}  // namespace

ExitProcedure ExitProc = nullptr;

Platform* InstallPlatform(Platform* platform) {
  Platform* previous = active;
  active = platform;
  return previous;
}

Platform& ActivePlatform() { return *active; }

AnsiScreen& LocalScreen() { return localScreen; }

void ConsoleWrite(std::string_view text) {
  localScreen.Feed(text);
  active->ConsoleWritten(text);
  active->ShowLocalScreen();
}

void LocalWrite(int col, int row, int fg, int bg, std::string_view text) {
  localScreen.WriteDirect(col, row, static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4)), text);
  active->ShowLocalScreen();
}

void LocalClearScreen() {
  localScreen.Clear();
  active->ShowLocalScreen();
}

bool LocalKeyPressed() { return active->LocalKeyPressed(); }
uint8_t ReadLocalKey() { return active->ReadLocalKey(); }
void Tone(int hz, int ms) { active->Tone(hz, ms); }
WallClock Now() { return active->Now(); }
int64_t MonotonicMs() { return active->MonotonicMs(); }
void Pause(int ms) { active->Pause(ms); }
void WaitForInput(int ms) { active->WaitForInput(ms); }
bool TerminationRequested() { return active != nullptr && active->TerminationRequested(); }

void EndProgram(int code) {
  // Each procedure of the chain runs once, even if a later end is asked for while it runs.
  while (ExitProcedure procedure = ExitProc) {
    ExitProc = nullptr;
    procedure();
  }
  active->Exit(code);
  std::abort();  // Exit never returns; this only tells the compiler so
}
