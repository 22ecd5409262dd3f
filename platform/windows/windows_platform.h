#pragma once
// The real machine on Windows: the console as the PC screen and keyboard, Beep for the speaker,
// the system clock, WaitForMultipleObjects for waiting, and the caller's line on a COM port
// (ComPortUart) or on the Winsock socket the BBS handed over (SocketUart).
//
// The console is used only when standard input and output are both one (a door a host starts
// without a console runs on its caller's line alone). Its output is put in VT mode with the
// UTF-8 code page and the screen painted as on a Linux terminal in UTF-8 (code page 437's glyphs
// as they are); its input gives key events, which become the bytes the programs expect: a
// character as its code page 437 byte, an arrow, F-key, Alt-letter, Home, End, PgUp, PgDn, Ins
// or Del as NUL and the PC's scan code. Every end of the program gives the console back as it
// was found: its modes, code pages and title, colours, line wrap and a visible cursor below the
// drawing. A console smaller than 80x25 shows what fits of the screen; the sysop is told so on
// its title and, at the end, on a line below the drawing.
//
// Ctrl-Break (and a Ctrl-C raised by another program), a log-off and a shut-down only set a
// flag, as SIGINT and SIGTERM do on Linux; the console window being closed is SIGHUP's hang-up:
// of the caller while a caller's line is open, else of the local console (LocalHangUpProc). The
// program acts on them at its next wait, pause or key check, so it always ends through
// EndProgram; Windows gives a closed console's program a few seconds for that. Ctrl-C typed on
// the console is a key, as in a terminal's raw mode.
#include <cstdint>
#include <string>

#include "line/windows/com_port_uart.h"
#include "line/windows/socket_uart.h"
#include "platform/platform.h"
#include "screen/terminal_painter.h"

class WindowsPlatform : public Platform {
 public:
  WindowsPlatform() = default;
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  // Takes over the console when there is one and installs the control handler and the restore
  // at exit. Called once, before the program's first output.
  void Start();
  // Safe to call more than once.
  void RestoreLocalTerminal() override;
  bool LocalConsoleAvailable() override { return interactive_; }

  void ShowLocalScreen() override;
  bool LocalKeyPressed() override;
  uint8_t NextLocalKeyByte() override;
  void Tone(int hz, int ms) override;
  WallClock Now() override;
  int64_t MonotonicMs() override;
  void Pause(int ms) override;
  void WaitForInput(int ms) override;
  UartHardware& SerialHardware() override { return *line_; }
  void ChooseCallerLine(const CallerLineChoice& line) override;
  void ChooseLocalTerminal(bool utf8, int rowsNeeded) override;
  bool TerminationRequested() override;
  [[noreturn]] void Exit(int code) override;
  // Ends the program or hangs up the line when the console's control handler asked for it.
  void ActOnSignals();

 private:
  // Takes the console's waiting input events, without waiting, into the key queue.
  void ReadKeyboard();
  // The console is gone: the program runs on without it, or ends (LocalHangUpProc).
  void KeyboardLost(bool consoleGone);
  void WriteToConsole(const std::string& bytes);
  // Asks the console its window's size for the painter; one smaller than 80x25 is noted.
  void TakeConsoleSize();

  ComPortUart com_;
  SocketUart socket_;
  SerialLine* line_ = &com_;
  TerminalPainter painter_;
  void* input_ = nullptr;   // the console's input and output handles
  void* output_ = nullptr;
  std::string keys_;        // key bytes not yet taken, from keysTaken_ on
  std::size_t keysTaken_ = 0;
  bool resizeRequested_ = false;
  int rowsNeeded_ = 25;
  bool interactive_ = false;  // standard input and output are a console that still answers
  bool sizeNoteShown_ = false;
};

// Signalled (and left so) once the program has been asked to end: a wait outside the
// platform's own (a file lock) waits on it too. Null before a platform has started.
void* TerminationEvent();

// Runs a program on the Windows platform: starts and installs it, calls entry, and ends with
// the code entry returns (through EndProgram, so the exit chain runs). Never returns.
int RunWithWindowsPlatform(int (*entry)(int, char**), int argc, char** argv);
