#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>

#include "platform/program_state.h"
#include "screen/ansi_screen.h"

namespace {
// The machine itself, installed by whoever runs the program (its main, or a test): no state of
// the program's, so ResetProgramState leaves it as it is.
Platform* active = nullptr;

struct PlatformState {
  AnsiScreen localScreen;
  uint32_t keptRows = 0;  // bit r-1 for row r
  void (*redrawKeptRows)() = nullptr;
  ExitProcedure ExitProc = nullptr;
  HangUpProcedure LocalHangUpProc = EndOnLocalHangUp;
};
ProgramState<PlatformState> platformState;
AnsiScreen& localScreen = platformState->localScreen;
uint32_t& keptRows = platformState->keptRows;
void (*&redrawKeptRows)() = platformState->redrawKeptRows;

uint8_t PcAttribute(int fg, int bg) { return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4)); }
}  // namespace

ExitProcedure& ExitProc = platformState->ExitProc;
HangUpProcedure& LocalHangUpProc = platformState->LocalHangUpProc;

void EndOnLocalHangUp() { EndProgram(0); }

Platform* InstallPlatform(Platform* platform) {
  Platform* previous = active;
  active = platform;
  return previous;
}

Platform& ActivePlatform() { return *active; }

AnsiScreen& LocalScreen() { return localScreen; }

void ConsoleWrite(std::string_view text) {
  if (!active->KeepsConsoleStream()) return;
  localScreen.Feed(text);
  active->ConsoleWritten(text);
  if ((localScreen.TakeWipedRows() & keptRows) && redrawKeptRows) redrawKeptRows();
  active->ShowLocalScreen();
}

void LocalWrite(int col, int row, int fg, int bg, std::string_view text) {
  localScreen.WriteDirect(col, row, PcAttribute(fg, bg), text);
  active->ShowLocalScreen();
}

void LocalClearScreen() {
  localScreen.Clear();
  active->ShowLocalScreen();
}

void LocalCursorTo(int col, int row) {
  localScreen.MoveCursor(col, row);
  active->ShowLocalScreen();
}

void LocalShowCursor(bool visible) {
  localScreen.SetCursorVisible(visible);
  active->ShowLocalScreen();
}

void LocalDeleteLine(int row, int fg, int bg) {
  localScreen.DeleteLine(row, PcAttribute(fg, bg));
  active->ShowLocalScreen();
}

void KeepLocalRows(int firstRow, int lastRow, void (*redraw)()) {
  keptRows = 0;
  for (int row = std::max(firstRow, 1); row <= std::min(lastRow, AnsiScreen::kRows); ++row)
    keptRows |= uint32_t{1} << (row - 1);
  redrawKeptRows = redraw;
}

void ChooseCallerLine(const CallerLineChoice& line) { active->ChooseCallerLine(line); }
void ChooseLocalTerminal(bool utf8, int rowsNeeded) { active->ChooseLocalTerminal(utf8, rowsNeeded); }
bool LocalConsoleAvailable() { return active->LocalConsoleAvailable(); }
bool LocalKeyPressed() { return active->LocalKeyPressed(); }
uint8_t NextLocalKeyByte() { return active->NextLocalKeyByte(); }
void Tone(int hz, int ms) { active->Tone(hz, ms); }
WallClock Now() { return active->Now(); }
int64_t MonotonicMs() { return active->MonotonicMs(); }
void Pause(int ms) { active->Pause(ms); }
void WaitForInput(int ms) { active->WaitForInput(ms); }
bool TerminationRequested() { return active != nullptr && active->TerminationRequested(); }
void RestoreLocalTerminal() {
  if (active != nullptr) active->RestoreLocalTerminal();
}

void EndProgram(int code) {
  // Each procedure of the chain runs once, even if a later end is asked for while it runs.
  while (ExitProcedure procedure = ExitProc) {
    ExitProc = nullptr;
    procedure();
  }
  active->Exit(code);
  std::abort();  // Exit never returns; this only tells the compiler so
}
