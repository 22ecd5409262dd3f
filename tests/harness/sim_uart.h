#pragma once
// A simulated PC serial port for tests: one 8250 UART wired at a standard COM address with its
// IRQ line on a simulated 8259, the interrupt vectors and the CPU's interrupt flag. The test
// plays the caller and the modem: it sends bytes, raises and drops DCD and CTS, and reads back
// what was transmitted and how the registers were left. The line itself is infinitely fast:
// a byte written to the transmit holding register is sent at once. Received bytes wait in a
// FIFO of the UART until the handler reads them, and the FIFO control register's receive clear
// drops them.
//
// The registers, the 8259 and the vectors are Uart8250's. The installed handler is raised as
// an interrupt would be, by Uart8250's rule: after each In/Out of the program, when interrupts
// are enabled again, in Idle and Service, and at once when the test changes something.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "line/uart_8250.h"

class SimUart : public Uart8250 {
 public:
  // A UART on COM1 with a caller connected (DCD and CTS on), the PC's usual mask (IRQs 3, 4,
  // 5 and 7 masked) and no handlers installed.
  SimUart();
  // The state found at program start, so that tests can check it is restored; `port` (1-4)
  // picks the address and IRQ the UART is wired to.
  SimUart(uint8_t mcr, uint8_t ier, uint8_t mask, InterruptHandler vector, int port = 1);

  // UartHardware, as the driver uses it; the rest is Uart8250's. In stops a handler that
  // never clears its cause (kIirReadLimit).
  uint8_t In(uint16_t port) override;
  void Idle() override;
  void Service() override;

  // The caller's side.
  void CallerSends(std::string_view bytes);
  const std::string& Sent() const { return sent_; }  // everything transmitted so far
  std::string TakeSent();
  // The modem's side. A change sets the matching delta bit of the modem status register.
  void SetCarrier(bool on);
  void SetCts(bool on);
  // Raises a line status condition (LSR bits 1-4: overrun, parity, framing, break).
  void SetLineError(uint8_t lsrBits);
  // false: nothing answers at the UART's address (every register reads 0xFF).
  void SetPresent(bool present);

  // Runs at the start of every Idle(); a test uses it to let the modem raise CTS.
  std::function<void()> OnIdle;
  // Runs after each byte the UART transmits (inside the program's interrupt handler); a test
  // drops the carrier at a chosen byte here.
  std::function<void()> OnTransmit;
  int IdleCount() const { return idleCount_; }
  // After this many Idle calls in a row with nothing changing, the wait counts as stuck.
  static constexpr int kStuckIdleLimit = 10000;

  uint16_t Divisor() const { return divisor_; }
  uint8_t Lcr() const { return lcr_; }
  uint8_t Mcr() const { return mcr_; }
  uint8_t Ier() const { return ier_; }
  uint8_t MaskRegister() const { return mask_; }
  // A program drives the port (OUT2, its IRQ gate, is on) and the modem has no carrier: the
  // caller has hung up on an open line.
  bool HungUp() const override { return (mcr_ & kMcrOut2) != 0 && (msr_ & kMsrDcd) == 0; }

  // SerialLine's wait side: no descriptor to poll (the test platform's waits run the script),
  // input counted as the test sends it, a forced hang-up drops DCD.
  int Fd() const override { return -1; }
  short PollEvents() const override { return 0; }
  uint32_t InputEvents() const override { return inputEvents_; }
  void ForceHangUp() override { SetCarrier(false); }
  void SetIdleHook(void (*hook)()) override { idleHook_ = hook; }
  using Uart8250::Vector;
  using Uart8250::InterruptsEnabled;
  // A received byte is in the UART, not yet read by the program.
  bool RxPending() const { return !rxFifo_.empty(); }
  // How often the handler was raised, and how often it acknowledged with end of interrupt.
  using Uart8250::InterruptCount;
  using Uart8250::EndOfInterruptCount;

 private:
  // A handler that keeps reading IIR while a cause it never clears stays pending would run
  // forever; past this many reads in one interrupt the simulation reports it and stops it.
  static constexpr int kIirReadLimit = 10000;

  // Uart8250's line: infinitely fast, and a receive FIFO without a limit.
  void Transmit(uint8_t byte) override;
  bool ReceiveReady() const override { return !rxFifo_.empty(); }
  uint8_t TakeReceived() override;
  uint8_t TransmitterStatus() const override { return kLsrHoldingEmpty | kLsrTransmitterEmpty; }
  void FifoControlWritten(uint8_t value) override;

  void Changed() { idleInARow_ = 0; }

  int wiredPort_;  // where the UART answers while it is present
  int iirReadsThisInterrupt_ = 0;
  int iirReadsInterrupt_ = 0;  // the InterruptCount() those reads were counted in
  std::deque<uint8_t> rxFifo_;
  std::string sent_;
  int idleCount_ = 0;
  int idleInARow_ = 0;
  uint32_t inputEvents_ = 0;
  void (*idleHook_)() = nullptr;
};
