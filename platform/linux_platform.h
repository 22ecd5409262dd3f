#pragma once
// The real machine: the local terminal as the PC console and keyboard, the Linux console's
// speaker, the system clock, poll() for waiting, and the serial port through TtyUart.
//
// The local terminal is used only when standard input and output are both terminals. It is put
// in raw mode and drawn on its normal screen (no alternate screen, so the last picture stays
// after the program); every end of the program gives it back as it was found: its settings,
// colours, line wrap and a visible cursor below the drawing. SIGTERM, SIGINT and SIGHUP only
// set a flag, acted on at the next wait, pause or key check, so the program always ends through
// EndProgram; a SIGHUP while a serial device is open is a hang-up of the caller instead.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ansi_screen.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/tty_uart.h"

// Draws an AnsiScreen on an ANSI terminal, each cell at its absolute position in its PC colours
// (ANSI colour order, bright foreground as 90-97, blink as 5), with line wrap off so that the
// last cell of the screen never scrolls it. Only cells that differ from the last drawing are
// written.
class TerminalPainter {
 public:
  explicit TerminalPainter(bool utf8 = true) : utf8_(utf8) {}

  // UTF-8 for the glyphs, else the code page 437 bytes (control-range glyphs, which such a
  // terminal would take as controls, then go as ASCII look-alikes).
  void SetUtf8(bool utf8) { utf8_ = utf8; Invalidate(); }
  // The terminal's picture is unknown (first drawing, resize): the next Paint draws every cell.
  void Invalidate() { painted_ = false; }
  bool HasPainted() const { return painted_; }

  // The bytes that bring the terminal from the last drawing to `screen`, ending with the
  // terminal's cursor at the screen's cursor. Empty when nothing changed.
  std::string Paint(const AnsiScreen& screen);

  // The last row of the drawing that is not blank, 0 when all is blank: the program's end
  // leaves the terminal's cursor below it. Allocates nothing (called from signal handlers).
  int LastUsedRow() const;

 private:
  bool utf8_;
  bool painted_ = false;
  std::array<std::array<AnsiScreen::Cell, AnsiScreen::kColumns>, AnsiScreen::kRows> shown_{};
  int shownCol_ = 0, shownRow_ = 0;
};

class LinuxPlatform : public Platform {
 public:
  LinuxPlatform();
  ~LinuxPlatform() override;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  // Takes over the local terminal when there is one and installs the signal handlers and the
  // restore at exit. Called once, before the program's first output.
  void Start();
  // Gives the local terminal back as it was found. Safe to call more than once.
  void RestoreTerminal();
  bool HasLocalTerminal() const { return interactive_; }

  void ShowLocalScreen() override;
  bool LocalKeyPressed() override;
  uint8_t ReadLocalKey() override;
  void Tone(int hz, int ms) override;
  WallClock Now() override;
  int64_t MonotonicMs() override;
  void Pause(int ms) override;
  void WaitForInput(int ms) override;
  UartHardware& SerialHardware() override { return uart_; }
  bool TerminationRequested() override;
  [[noreturn]] void Exit(int code) override;
  // Ends the program or hangs up the line when a signal asked for it.
  void ActOnSignals();

 private:
  // Takes what the keyboard has sent, without waiting, into the decoder.
  void ReadKeyboard();
  void KeyboardLost();
  void WriteToTerminal(const std::string& bytes);

  TtyUart uart_;
  KeyDecoder keys_;
  TerminalPainter painter_;
  bool interactive_ = false;  // stdin and stdout are a terminal that still answers
  bool speaker_ = true;       // KIOCSOUND has not failed yet
};

// Runs a program on the Linux platform: starts and installs it, calls entry, and ends with the
// code entry returns (through EndProgram, so the exit chain runs). Never returns.
int RunWithLinuxPlatform(int (*entry)(int, char**), int argc, char** argv);
