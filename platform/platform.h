#pragma once
// The machine as the programs see it: console, keyboard, speaker, clock, waiting and program
// end. Game code calls the free functions below; they forward to the active Platform, which is
// the real one (platform/linux/) in the programs and the test double (tests/harness) in
// tests. Files are reached through text_file.h, the serial hardware through uart_hardware.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class AnsiScreen;
class UartHardware;

// The caller's line, chosen once at start-up before the serial driver opens a port.
struct CallerLineChoice {
  enum class Kind {
    kComPorts,      // port n is COM<n> of the game directory, else /dev/ttyS<n-1>
    kDevice,        // port 1 is the device at `device`
    kTelnetSocket,  // the first port opened is the telnet connection on `socket`
  };
  Kind kind = Kind::kComPorts;
  std::string device;
  // The socket as the drop file gives it: as wide as a Windows SOCKET; a Linux descriptor is
  // an int, and a number wider than that is none there.
  std::int64_t socket = -1;
  bool utf8 = false;  // the caller's terminal speaks UTF-8 rather than code page 437
};

struct WallClock {
  int year = 1995, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // The local screen model changed (console stream or direct output): show it.
  virtual void ShowLocalScreen() = 0;
  // The console stream received these bytes (before ShowLocalScreen); for observers.
  virtual void ConsoleWritten(std::string_view) {}
  // True when the program has a local screen and keyboard (standard input and output are a
  // terminal): a program of the sysop's own needs one to be used at all.
  virtual bool LocalConsoleAvailable() { return true; }
  // False for a platform with no screen that anyone reads (a course check): the console stream
  // is then dropped at once, without feeding the local screen model.
  virtual bool KeepsConsoleStream() const { return true; }
  // True for a platform whose clock moves only when it pauses and that nobody watches (the
  // course check's): a roll may then add up its steps' pauses and pay them in one wherever
  // anything could read the clock, with the same time read there as step by step.
  virtual bool ClockMovesOnlyWhenPaused() const { return false; }
  // True when a byte of the local keyboard waits. Two-byte keys arrive as NUL, then scan code.
  virtual bool LocalKeyPressed() = 0;
  // Takes the next byte of the local keyboard's queue without waiting; 0 when none waits
  // (callers ask LocalKeyPressed first).
  virtual uint8_t NextLocalKeyByte() = 0;
  // Speaker on at hz for ms, then off. The duration elapses as a Pause of ms does, sounding
  // or not.
  virtual void Tone(int hz, int ms) = 0;
  virtual WallClock Now() = 0;
  virtual int64_t MonotonicMs() = 0;
  // Sleeps ms milliseconds, less when the caller's line hangs up meanwhile; pending output
  // reaches the caller first.
  virtual void Pause(int ms) = 0;
  // Blocks until a local key, a serial event or ms milliseconds have passed.
  virtual void WaitForInput(int ms) = 0;
  virtual UartHardware& SerialHardware() = 0;
  // Makes `line` the one SerialHardware presents from now on. Called before any port is opened.
  virtual void ChooseCallerLine(const CallerLineChoice& /*line*/) {}
  // The local terminal shows the screen in UTF-8 whatever the locale says (`utf8`), and needs
  // only `rowsNeeded` rows: the sysop is told when it has fewer (or fewer than 80 columns).
  virtual void ChooseLocalTerminal(bool /*utf8*/, int /*rowsNeeded*/) {}
  // True once the program has been asked to end (SIGTERM): a wait outside the platform's own,
  // such as for a file lock, ends the program when it sees this.
  virtual bool TerminationRequested() { return false; }
  // Gives the local terminal back as it was found, for a program that goes on in plain lines
  // (the course check started from the editor's command line); nothing where there is none.
  virtual void RestoreLocalTerminal() {}
  // Leaves the program after the exit chain has run (EndProgram calls it).
  [[noreturn]] virtual void Exit(int code) = 0;
};

// Installs the implementation every call below forwards to; returns the previous one.
Platform* InstallPlatform(Platform* platform);
Platform& ActivePlatform();

// The local screen: what the console stream and the direct output have drawn.
AnsiScreen& LocalScreen();

// Console stream: ANSI text in code page 437, interpreted into the local screen.
void ConsoleWrite(std::string_view text);

// Direct local output for sysop-only text and the local programs' screens: PC palette colours
// (fg 0-15, bg 0-7), positions as (col, row), never sent to the caller. LocalWrite does not move
// the cursor.
void LocalWrite(int col, int row, int fg, int bg, std::string_view text);
void LocalClearScreen();
// The local cursor to (col, row); the console stream's next text starts there as well.
void LocalCursorTo(int col, int row);
// Shows or hides the local cursor (the terminal's own cursor follows; every program end shows it).
void LocalShowCursor(bool visible);
// Deletes row `row`: the rows below move up one and row 25 comes in blank in (fg, bg).
void LocalDeleteLine(int row, int fg, int bg);

// Rows `firstRow`-`lastRow` of the local screen belong to the sysop (a status bar): when the
// console stream wipes any of them (a clear, an erase to the end of the line, a scroll),
// `redraw` runs right after that text, before the screen is shown, and draws them again with
// direct output. A null `redraw` gives the rows back to the stream.
void KeepLocalRows(int firstRow, int lastRow, void (*redraw)());

void ChooseCallerLine(const CallerLineChoice& line);
void ChooseLocalTerminal(bool utf8, int rowsNeeded);
// For the platforms: the sysop's note on a local terminal of `columns` x `rows` that is smaller
// than the screens (80 columns, `rowsNeeded` rows), written into `text` (`size` bytes, ended,
// cut short if need be); false, with nothing written, when the terminal is large enough.
bool TerminalSizeNote(int columns, int rows, int rowsNeeded, char* text, std::size_t size);

// Runs when the local terminal hangs up (its input ends or fails, its output fails with EIO, or
// SIGHUP comes while no caller's line is open), after the platform has stopped using it. The
// default ends the program (code 0); a program whose caller is on a line of its own sets
// nullptr and goes on without the terminal. The procedure should end the program.
using HangUpProcedure = void (*)();
extern HangUpProcedure& LocalHangUpProc;
void EndOnLocalHangUp();  // the default: EndProgram(0)

bool LocalConsoleAvailable();
bool LocalKeyPressed();
uint8_t NextLocalKeyByte();
void Tone(int hz, int ms);
WallClock Now();
int64_t MonotonicMs();
// Pauses ms milliseconds on the schedule of the pauses before it: it ends ms after the last
// one was planned to end (the time since, drawing or a late wake-up, is taken out of this one;
// one already past that returns at once), or ms from now when it is the first since a key wait
// or a tone, or when more than ms has passed since the last one's planned end.
void Pause(int ms);
// Also ends the pauses' schedule.
void WaitForInput(int ms);
// False too while no platform is installed (the file layer also runs without one).
bool TerminationRequested();
void RestoreLocalTerminal();

// The exit chain, as the DOS run-time kept it: one procedure pointer. A subsystem that must
// clean up saves the previous value and installs its own; when its procedure runs it puts the
// saved value back, and EndProgram goes on with that one until none is left.
using ExitProcedure = void (*)();
extern ExitProcedure& ExitProc;

// Every end of a program goes through here: runs the exit chain, then leaves.
[[noreturn]] void EndProgram(int code);
