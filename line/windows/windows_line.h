#pragma once
// A BufferedUart (line/buffered_uart.h) whose line is a Windows object: what the COM port and
// the Winsock socket have in common. The buffering, the filters and the hang-up are the
// BufferedUart's; here the event the platform's waits take for the line (WaitObject), the
// events a wait asks for (PollEvents, with Winsock's POLLIN and POLLOUT), the clock, and the
// report of a failing system call: its name and error number on the program's standard error,
// which a BBS keeps in its log, so that a sysop can say what failed.
#include <winsock2.h>
#include <windows.h>

#include <cstdint>

#include "line/buffered_uart.h"

class WindowsLine : public BufferedUart {
 public:
  ~WindowsLine() override = default;

  int Fd() const override { return -1; }  // no descriptor: the waits take WaitObject
  short PollEvents() const override;
  std::intptr_t WaitObject() const override;

 protected:
  WindowsLine() = default;

  // The event that is signalled when the line has something for Service; null while no line
  // is connected.
  virtual HANDLE LineEvent() const = 0;

  int64_t NowMs() const override { return static_cast<int64_t>(GetTickCount64()); }
  // `timeoutMs` at most on `events` (none: a bounded sleep, never a spin).
  static void WaitOnEvents(const HANDLE* events, DWORD count, int timeoutMs);

  // "tevoran: the caller's line: <call> failed with error <number>" for the BBS's log.
  static void ReportFailure(const char* call, unsigned long error);
};
