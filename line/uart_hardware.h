#pragma once
// The PC serial hardware as the UART driver sees it: I/O ports of an 8250/16550 UART and of the
// 8259 interrupt controller (mask register 0x21, end of interrupt 0x20), the interrupt vectors
// and the CPU's interrupt flag. TtyUart (line/linux/tty_uart.h) emulates it over a Linux tty; the
// tests drive a simulated UART (tests/harness/sim_uart.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

class UartHardware {
 public:
  using InterruptHandler = void (*)();
  virtual ~UartHardware() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  virtual InterruptHandler GetVector(int vector) = 0;
  virtual void SetVector(int vector, InterruptHandler handler) = 0;
  // Where the UART holds more than one byte for the line (a FIFO, an output buffer), takes as
  // many of `bytes` as it has room for at once, as that many writes of its transmit holding
  // register `port` would with CTS on, and returns how many it took: 0 while CTS is off or the
  // UART's interrupt is held off (the handler could not send them either), or for a UART that
  // takes one byte at a time (then the program writes them one by one).
  virtual std::size_t TransmitBurst(uint16_t /*port*/, std::string_view /*bytes*/) { return 0; }
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;
  // The program can do nothing until the UART changes (a full transmit ring): block until it
  // may have changed, for a bounded time, instead of spinning.
  virtual void Idle() = 0;
  // The program is about to wait or pause: let pending output leave and input arrive, raising
  // the handler as the hardware would.
  virtual void Service() = 0;
};
