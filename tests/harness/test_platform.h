#pragma once
// The test double of the platform: a virtual clock that Pause and Tone advance at once, scripted
// local keys, the local screen kept for inspection, tones recorded, and a simulated UART. A
// program end throws ProgramEnded, which only the harness catches.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tests/harness/sim_uart.h"

struct ProgramEnded {
  int code;
};

struct ToneRecord {
  int hz;
  int ms;
  bool operator==(const ToneRecord&) const = default;
};

class TestPlatform : public Platform {
 public:
  TestPlatform();

  // Sets the wall clock; the monotonic clock goes on from where it is.
  void SetClock(const WallClock& clock);
  void Advance(int64_t ms);
  // Runs when the program waits with no input pending (the session script hooks in here).
  std::function<void(int timeoutMs)> OnIdleWait;

  void TypeLocal(std::string_view bytes);
  // false: the program is started without a terminal (standard input not a tty).
  void SetLocalConsole(bool available) { localConsole_ = available; }
  bool LocalConsoleAvailable() override { return localConsole_; }
  bool LocalInputPending() const { return !localKeys_.empty(); }

  SimUart& Uart() { return uart_; }
  const SimUart& Uart() const { return uart_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  // Milliseconds spent in Pause calls.
  int64_t PausedMs() const { return pausedMs_; }

  // Every byte of the console stream so far; TakeConsoleBytes also clears it.
  const std::string& ConsoleBytes() const { return consoleBytes_; }
  std::string TakeConsoleBytes();
  // Runs at the start of every Pause (a test snapshots the screen during each pause here, or
  // lets time pass and hangs up: the pause then ends there, as on the real line).
  std::function<void(int ms)> OnPause;

  void ShowLocalScreen() override {}
  void ConsoleWritten(std::string_view text) override { consoleBytes_.append(text); }
  bool LocalKeyPressed() override;
  uint8_t NextLocalKeyByte() override;
  void Tone(int hz, int ms) override;
  WallClock Now() override;
  int64_t MonotonicMs() override { return nowMs_; }
  void Pause(int ms) override;
  void WaitForInput(int ms) override;
  UartHardware& SerialHardware() override { return uart_; }
  // The simulated UART stays the line whatever is chosen; tests read the choice.
  void ChooseCallerLine(const CallerLineChoice& line) override { callerLine_ = line; }
  const CallerLineChoice& CallerLine() const { return callerLine_; }
  void ChooseLocalTerminal(bool utf8, int rowsNeeded) override {
    localUtf8_ = utf8;
    localRowsNeeded_ = rowsNeeded;
  }
  bool LocalTerminalUtf8() const { return localUtf8_; }
  int LocalRowsNeeded() const { return localRowsNeeded_; }
  // The local terminal hangs up, as the real platform finds it: no more keys, and
  // LocalHangUpProc runs (a test calls this from its script).
  void HangUpLocalConsole();
  [[noreturn]] void Exit(int code) override { throw ProgramEnded{code}; }

 private:
  WallClock start_{};
  int64_t startMs_ = 0;  // monotonic time at which start_ was set
  int64_t nowMs_ = 0;
  bool localConsole_ = true;
  int64_t pausedMs_ = 0;
  std::string consoleBytes_;
  std::deque<uint8_t> localKeys_;
  std::vector<ToneRecord> tones_;
  SimUart uart_;
  CallerLineChoice callerLine_;
  bool localUtf8_ = false;
  int localRowsNeeded_ = 25;
};
