#pragma once
// A simulated PC serial port for tests: one 8250 UART wired at a standard COM address with its
// IRQ line on a simulated 8259, the interrupt vectors and the CPU's interrupt flag. The test
// plays the caller and the modem: it sends bytes, raises and drops DCD and CTS, and reads back
// what was transmitted and how the registers were left. The line itself is infinitely fast:
// a byte written to the transmit holding register is sent at once.
//
// The installed handler is raised as an interrupt would be: after each In/Out of the program,
// when interrupts are enabled again, in Idle and Service, and at once when the test changes
// something, whenever an enabled cause is pending, OUT2 is set, the IRQ line is unmasked, the
// CPU flag is on and the previous interrupt has been acknowledged (end of interrupt).
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/uart_hardware.h"

class SimUart : public UartHardware {
 public:
  // A UART on COM1 with a caller connected (DCD and CTS on), the PC's usual mask (IRQs 3, 4,
  // 5 and 7 masked) and no handlers installed.
  SimUart();
  // The state found at program start, so that tests can check it is restored; `port` (1-4)
  // picks the address and IRQ the UART is wired to.
  SimUart(uint8_t mcr, uint8_t ier, uint8_t mask, InterruptHandler vector, int port = 1);

  // UartHardware, as the driver uses it.
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  InterruptHandler GetVector(int vector) override;
  void SetVector(int vector, InterruptHandler handler) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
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
  int IdleCount() const { return idleCount_; }
  // After this many Idle calls in a row with nothing changing, the wait counts as stuck.
  static constexpr int kStuckIdleLimit = 10000;

  uint16_t Divisor() const { return divisor_; }
  uint8_t Lcr() const { return lcr_; }
  uint8_t Mcr() const { return mcr_; }
  uint8_t Ier() const { return ier_; }
  uint8_t MaskRegister() const { return mask_; }
  InterruptHandler Vector(int vector) const;
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  // A received byte is in the UART, not yet read by the program.
  bool RxPending() const { return !rxFifo_.empty(); }
  // How often the handler was raised, and how often it acknowledged with end of interrupt.
  int InterruptCount() const { return interruptCount_; }
  int EndOfInterruptCount() const { return endOfInterruptCount_; }

 private:
  static constexpr int kVectorCount = 256;
  // A handler that keeps reading IIR while a cause it never clears stays pending would run
  // forever; past this many reads in one interrupt the simulation reports it and stops it.
  static constexpr int kIirReadLimit = 10000;

  uint8_t ReadRegister(int offset);
  void WriteRegister(int offset, uint8_t value);
  uint8_t InterruptIdentification() const;
  void RaisePending();
  void Changed() { idleInARow_ = 0; }

  uint16_t base_;
  int irq_;
  bool present_ = true;
  uint16_t divisor_ = 12;  // 9600 bit/s
  uint8_t lcr_ = 0x03;
  uint8_t mcr_;
  uint8_t ier_;
  uint8_t msr_ = 0;
  uint8_t lineErrors_ = 0;
  uint8_t scratch_ = 0;
  uint8_t mask_;
  InterruptHandler vectors_[kVectorCount] = {};
  bool interruptsEnabled_ = true;
  bool inHandler_ = false;
  bool awaitingEndOfInterrupt_ = false;
  int iirReadsThisInterrupt_ = 0;
  int interruptCount_ = 0;
  int endOfInterruptCount_ = 0;
  std::deque<uint8_t> rxFifo_;
  std::string sent_;
  int idleCount_ = 0;
  int idleInARow_ = 0;
};
