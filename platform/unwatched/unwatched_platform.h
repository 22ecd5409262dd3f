#pragma once
// A platform nobody watches, for play that only computes: no screen, no keys, pauses and tones
// over at once on a clock of its own, and a serial port with nothing behind it (the play is a
// caller at the console, so the driver never opens it). The course check's search runs on it;
// so does the fuzzing of damaged holes. Signals and the program's end go to the platform it
// stands in for, or end the process when there is none.
#include <cstdint>

#include "line/uart_hardware.h"
#include "platform/platform.h"

class NoUart : public UartHardware {
 public:
  uint8_t In(uint16_t) override { return 0; }
  void Out(uint16_t, uint8_t) override {}
  InterruptHandler GetVector(int) override { return nullptr; }
  void SetVector(int, InterruptHandler) override {}
  void DisableInterrupts() override {}
  void EnableInterrupts() override {}
  void Idle() override {}
  void Service() override {}
};

class UnwatchedPlatform : public Platform {
 public:
  void StandIn(Platform* outer) { outer_ = outer; }

  void ShowLocalScreen() override {}
  bool KeepsConsoleStream() const override { return false; }
  bool ClockMovesOnlyWhenPaused() const override { return true; }
  bool LocalKeyPressed() override { return false; }
  uint8_t NextLocalKeyByte() override { return 0; }
  void Tone(int, int ms) override { Pause(ms); }
  WallClock Now() override { return WallClock{}; }
  int64_t MonotonicMs() override { return nowMs_; }
  void Pause(int ms) override {
    if (ms > 0) nowMs_ += ms;
  }
  void WaitForInput(int ms) override { Pause(ms); }
  UartHardware& SerialHardware() override { return uart_; }
  bool TerminationRequested() override;
  [[noreturn]] void Exit(int code) override;

 private:
  Platform* outer_ = nullptr;
  int64_t nowMs_ = 0;
  NoUart uart_;
};
