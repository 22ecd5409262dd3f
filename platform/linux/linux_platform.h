#pragma once
// The real machine: the local terminal as the PC console and keyboard, the Linux console's
// speaker (elsewhere the terminal's bell, once per tone), the system clock, poll() for waiting,
// and the serial port through TtyUart.
//
// The local terminal is used only when standard input and output are both terminals. It is put
// in raw mode and drawn on its normal screen (no alternate screen, so the last picture stays
// after the program); every end of the program gives it back as it was found: its settings,
// colours, line wrap and a visible cursor below the drawing. A terminal smaller than 80x25
// shows what fits of the screen; the sysop is told so on its title and, at the end, on a line
// below the drawing.
//
// SIGTERM, SIGINT and SIGHUP only set a flag, acted on at the next wait, pause or key check, so
// the program always ends through EndProgram; a SIGHUP while a caller's line is open is a
// hang-up of the caller, and otherwise one of the local terminal (LocalHangUpProc). SIGPIPE is
// ignored: every write looks at its own result.
#include <cstdint>
#include <string>

#include "line/caller_charset.h"
#include "line/linux/telnet_uart.h"
#include "line/linux/tty_uart.h"
#include "platform/platform.h"
#include "screen/key_decoder.h"
#include "screen/terminal_painter.h"

class LinuxPlatform : public Platform {
 public:
  LinuxPlatform();
  ~LinuxPlatform() override;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  // Takes over the local terminal when there is one and installs the signal handlers and the
  // restore at exit. Called once, before the program's first output.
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
  // Ends the program or hangs up the line when a signal asked for it.
  void ActOnSignals();

 private:
  // Takes what the keyboard has sent, without waiting, into the decoder.
  void ReadKeyboard();
  // The local terminal is gone: the program runs on without it, or ends (LocalHangUpProc).
  void KeyboardLost(bool terminalGone);
  void WriteToTerminal(const std::string& bytes);
  // Asks the terminal its size for the painter; a terminal smaller than 80x25 is noted.
  void TakeTerminalSize();

  TtyUart tty_;
  TelnetUart telnet_;
  SerialLine* line_ = &tty_;
  KeyDecoder keys_;
  TerminalPainter painter_;
  bool utf8Terminal_ = false;  // the local terminal gets UTF-8, and its keys come back from it
  Utf8Decoder keyboardCharset_;
  std::string decodedKeys_;
  int rowsNeeded_ = 25;
  bool interactive_ = false;  // stdin and stdout are a terminal that still answers
  bool speaker_ = true;       // KIOCSOUND has not failed yet
  bool sizeNoteShown_ = false;
};

// Runs a program on the Linux platform: starts and installs it, calls entry, and ends with the
// code entry returns (through EndProgram, so the exit chain runs). Never returns.
int RunWithLinuxPlatform(int (*entry)(int, char**), int argc, char** argv);
