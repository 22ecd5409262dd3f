#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/program_state.h"
#include "screen/ansi_screen.h"

namespace {
// The machine itself, installed by whoever runs the program (its main, or a test): no state of
// the program's, so ResetProgramState leaves it as it is.
Platform* active = nullptr;
// Whether its pauses keep a schedule: on a clock that moves only when paused (the course
// check's search) nothing is ever late, and the search pauses at every step of every roll.
bool activeKeepsSchedule = false;

// The pauses of an animation (a roll's steps, the strength bar, a demonstration, a message's
// hold) follow one schedule: each ends where the last one was planned to end plus its own
// length, not where it happened to end, so a late wake-up or the drawing between two pauses is
// taken out of the next pause instead of adding up over a roll.
struct PauseSchedule {
  bool running = false;  // a pause has ended and nothing has broken the schedule since
  int64_t plannedEndMs = 0;
};

struct PlatformState {
  PauseSchedule pauses;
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

// Foreground goes in bits 0-3, background in bits 4-6, and bit 7 stays clear: fg 14 on bg 1 gives
// 0x1E.
uint8_t PcAttribute(int fg, int bg) { return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4)); }
}  // namespace

ExitProcedure& ExitProc = platformState->ExitProc;
HangUpProcedure& LocalHangUpProc = platformState->LocalHangUpProc;

void EndOnLocalHangUp() { EndProgram(0); }

Platform* InstallPlatform(Platform* platform) {
  Platform* previous = active;
  active = platform;
  activeKeepsSchedule = platform != nullptr && !platform->ClockMovesOnlyWhenPaused();
  return previous;
}

Platform& ActivePlatform() { return *active; }

AnsiScreen& LocalScreen() { return localScreen; }

void ConsoleWrite(std::string_view text) {
  if (!active->KeepsConsoleStream()) return;
  localScreen.Feed(text);
  active->ConsoleWritten(text);
  // The redraw must use direct output, since a ConsoleWrite from it would re-enter this function.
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
  // A new range replaces the old one. Rows 24-25 set bits 23 and 24; an empty range leaves 0, so
  // nothing triggers a redraw.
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
void Tone(int hz, int ms) {
  active->Tone(hz, ms);
  // A tone lasts as long as it lasts: the pause after it is as long as asked.
  platformState->pauses.running = false;
}
WallClock Now() { return active->Now(); }
int64_t MonotonicMs() { return active->MonotonicMs(); }
void Pause(int ms) {
  if (!activeKeepsSchedule) return active->Pause(ms);
  PauseSchedule& schedule = platformState->pauses;
  const int64_t now = active->MonotonicMs();
  int64_t deadline = schedule.plannedEndMs + ms;
  // The first pause of an animation, or one after a stall longer than the pause itself: a new
  // schedule from now, rather than a burst of pauses skipped to catch up.
  if (!schedule.running || now - deadline > ms) deadline = now + ms;
  // Never longer than asked, whatever the clock did (another platform's clock, stood in for a
  // while, runs on its own).
  deadline = std::min(deadline, now + ms);
  // Already past its deadline, the pause only lets pending output leave.
  active->Pause(static_cast<int>(std::max<int64_t>(deadline - now, 0)));
  // A pause the caller's hang-up cut short ends the schedule where it stopped.
  schedule = {true, std::min(deadline, active->MonotonicMs())};
}

void WaitForInput(int ms) {
  active->WaitForInput(ms);
  // A key wait ends an animation: the caller's time is not the animation's.
  platformState->pauses.running = false;
}
bool TerminationRequested() { return active != nullptr && active->TerminationRequested(); }
void RestoreLocalTerminal() {
  if (active != nullptr) active->RestoreLocalTerminal();
}

void EndProgram(int code) {
  // Each procedure of the chain runs once, even if a later end is asked for while it runs.
  while (ExitProcedure procedure = ExitProc) {
    // Cleared before the call because the procedure may put its saved predecessor back; clearing
    // afterwards would cut the chain short.
    ExitProc = nullptr;
    procedure();
  }
  active->Exit(code);
  std::abort();  // Exit never returns; this only tells the compiler so
}

bool TerminalSizeNote(int columns, int rows, int rowsNeeded, char* text, std::size_t size) {
  if (columns >= AnsiScreen::kColumns && rows >= rowsNeeded) return false;
  return std::snprintf(text, size, "Tevoran wants an %dx%d terminal; this one is %dx%d.",
                       AnsiScreen::kColumns, rowsNeeded, columns, rows) > 0;
}
