#pragma once
// The PC serial hardware emulated over a Linux tty: an 8250 UART at each standard COM address
// with its IRQ line on an emulated 8259, the interrupt vectors and the CPU's interrupt flag.
//
// Port n is the file COM<n> of the current directory when there is one (any letter case;
// normally a symlink to /dev/ttyUSB0 or to a pseudo-terminal), otherwise /dev/ttyS<n-1>. The
// device is opened when the program first touches that port's registers, and closed when the
// port's interrupt vector is set back to what it was at that moment, which is the last step
// of closing the port; a device that cannot be opened is an address where no UART answers.
// Only one device is open at a time.
//
// Divisor latch -> line speed, LCR -> data bits, parity, stop bits and break, MCR DTR/RTS ->
// the modem lines, MSR <- DCD and CTS. A pseudo-terminal has no modem lines: there DCD means
// "the other side is open" and CTS is always on. A hang-up (POLLHUP, read() ending, write()
// failing with EIO, or ForceHangUp) drops DCD for good; from then on output is thrown away.
//
// Received bytes wait in a receive FIFO; transmitted bytes are buffered and written to the
// device in Service, in Idle, when the buffer fills up and at close, so that no output waits
// past the program's next pause or key wait (the platform calls Service there).
//
// Single-threaded: the handler is raised, as an interrupt would be, after each In/Out of the
// program, when interrupts are enabled again, and in Idle and Service, whenever an enabled
// cause is pending, OUT2 is set, the IRQ line is unmasked, the CPU flag is on and the previous
// interrupt has been acknowledged (0x20 to port 0x20). It is never raised inside itself.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uart_hardware.h"

// The termios c_cflag bits of an 8250 line control value (LCR bits 0-5): CSIZE, CSTOPB,
// PARENB, PARODD, CMSPAR.
tcflag_t TtyFormatFlags(uint8_t lcr);
constexpr tcflag_t kTtyFormatFlagMask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;

class TtyUart : public UartHardware {
 public:
  // `fallbackPrefix` + (n - 1) is port n's device when the directory has no COM<n>.
  explicit TtyUart(std::string fallbackPrefix = "/dev/ttyS");
  ~TtyUart() override;
  TtyUart(const TtyUart&) = delete;
  TtyUart& operator=(const TtyUart&) = delete;

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  InterruptHandler GetVector(int vector) override;
  void SetVector(int vector, InterruptHandler handler) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  // Blocks in poll() for at most kIdleWaitMs until the device can take output or has input,
  // then services it.
  void Idle() override;
  // Writes pending output, reads what has arrived, follows the modem lines and raises the
  // handler; never blocks.
  void Service() override;

  // The caller is gone (the BBS sent SIGHUP): DCD drops as on a real hang-up. Only sets a
  // flag, so a signal handler may call it; it takes effect at the next touch of the port.
  void ForceHangUp();

  // Runs at the start of every Idle(): a program stuck behind a full transmit ring (a caller
  // whose terminal stopped reading) still acts on a request to end.
  void SetIdleHook(void (*hook)()) { idleHook_ = hook; }

  // The open device, for the platform's poll() while it waits; -1 when there is none or it
  // has hung up (it would then report POLLHUP for ever). Wait for PollEvents() on it and
  // call Service() when it is ready.
  int Fd() const;
  short PollEvents() const;

  static constexpr int kIdleWaitMs = 50;

 private:
  static constexpr int kPortCount = 4;
  static constexpr int kVectorCount = 256;
  static constexpr std::size_t kRxFifoCapacity = 16;     // a 16550's FIFO
  static constexpr std::size_t kOutputCapacity = 512;    // THRE is clear while this is full
  static constexpr std::size_t kOutputWriteMark = 256;   // written without waiting for Service
  static constexpr std::size_t kReadPerServiceLimit = 4096;
  static constexpr int kCloseDrainMs = 2000;  // how long close waits for the output to leave

  int PortAt(uint16_t port) const;  // 1-4 for a UART register, 0 otherwise
  bool OpenDevice(int portNumber);
  void CloseDevice();
  uint8_t ReadRegister(int offset);
  void WriteRegister(int offset, uint8_t value);
  void ApplyLineControl();
  void ApplyModemControl();
  void RefreshModemStatus();
  void SetModemStatus(uint8_t lines);
  void HangUp();
  void TakeHangUpRequest();
  void ReadInput();
  void WriteOutput();
  void DrainOutput();
  uint8_t InterruptIdentification() const;
  void RaisePending();
  int Irq() const;

  std::string fallbackPrefix_;
  volatile std::sig_atomic_t hangUpRequested_ = 0;
  void (*idleHook_)() = nullptr;

  // The open device.
  int fd_ = -1;
  int openPort_ = 0;  // 1-4 while a device is open
  bool hasModemLines_ = false;
  bool hungUp_ = false;
  termios savedSettings_{};
  InterruptHandler vectorAtOpen_ = nullptr;

  // The UART's registers.
  uint16_t divisor_ = 12;
  uint16_t appliedDivisor_ = 0;
  uint8_t lcr_ = 0x03;
  int appliedFormat_ = -1;  // LCR bits 0-5 last given to the device
  bool breakOn_ = false;
  uint8_t ier_ = 0;
  uint8_t mcr_ = 0;
  uint8_t appliedMcr_ = 0;
  uint8_t msr_ = 0;
  uint8_t scratch_ = 0;
  uint8_t rxFifo_[kRxFifoCapacity] = {};
  std::size_t rxStart_ = 0, rxCount_ = 0;
  std::string output_;

  // The 8259 and the CPU.
  uint8_t mask_ = 0xB8;
  InterruptHandler vectors_[kVectorCount] = {};
  bool interruptsEnabled_ = true;
  bool inHandler_ = false;
  bool awaitingEndOfInterrupt_ = false;
};
