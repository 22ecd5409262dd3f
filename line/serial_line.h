#pragma once
// The caller's line as the rest of the machine sees it: the PC serial hardware the driver
// programs (UartHardware), and what the platform's waits need from the line under it. Three
// lines implement it: TtyUart (a serial device or pseudo-terminal), TelnetUart (a telnet socket
// the BBS handed over) and the tests' simulated UART. The platform chooses one at start-up
// (ChooseCallerLine in platform.h) and every wait goes through this interface.
#include <cstdint>

#include "line/uart_hardware.h"

class SerialLine : public UartHardware {
 public:
  // The descriptor a wait polls for this line and the poll() events it waits for there (input
  // while there is room for it, output while some waits); -1 when there is none or it has hung
  // up (it would then report POLLHUP for ever). Call Service() when it is ready.
  virtual int Fd() const = 0;
  virtual short PollEvents() const = 0;
  // How often the line has brought what a program waits for: bytes read, or the hang-up. A wait
  // compares it around its own Service, whose finds poll() would not report again.
  virtual uint32_t InputEvents() const = 0;
  // Where a system waits on objects rather than descriptors (a Windows event): the one object
  // that is signalled when the line has something for Service (input, room for output, a change
  // of its modem lines); kNoWaitObject when there is none, or as for Fd.
  static constexpr std::intptr_t kNoWaitObject = 0;
  virtual std::intptr_t WaitObject() const { return kNoWaitObject; }
  // A line is open and its caller has hung up, or a hang-up was asked for.
  virtual bool HungUp() const = 0;
  // The caller is gone (the BBS sent SIGHUP): the carrier drops as on a real hang-up. Only sets
  // a flag, so a signal handler may call it; it takes effect at the next touch of the port.
  virtual void ForceHangUp() = 0;
  // Runs at the start of every Idle(): a program stuck behind a full transmit ring (a caller
  // whose terminal stopped reading) still acts on a request to end.
  virtual void SetIdleHook(void (*hook)()) = 0;
};
