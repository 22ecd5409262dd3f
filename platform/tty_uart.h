#pragma once
// The PC serial hardware emulated over a Linux tty: an 8250 UART at each standard COM address
// with its IRQ line on an emulated 8259, the interrupt vectors and the CPU's interrupt flag
// (the register model is Uart8250's; this class connects it to the device).
//
// Port n is the file COM<n> of the current directory when there is one (any letter case;
// normally a symlink to /dev/ttyUSB0 or to a pseudo-terminal), otherwise /dev/ttyS<n-1>. The
// device is opened when the program first touches that port's registers, and closed when the
// port's interrupt vector is set back to what it was at that moment, which is the last step
// of closing the port; a device that cannot be opened is an address where no UART answers.
// Only one device is open at a time.
//
// Divisor latch -> line speed, LCR -> data bits, parity, stop bits and break, MCR DTR/RTS ->
// the modem lines, MSR <- DCD and CTS, FCR's clear bits -> tcflush of the kernel's input or
// output queue (with the emulation's own FIFO or output buffer). A pseudo-terminal has no modem
// lines: there DCD means "the other side is open" and CTS is always on. A hang-up (POLLHUP,
// read() ending, write() failing with EIO, or ForceHangUp) drops DCD for good; from then on
// output is thrown away. A raw tty reports no line errors.
//
// Received bytes wait in a receive FIFO; transmitted bytes are buffered and written to the
// device in Service, in Idle, when the buffer fills up and at close, so that no output waits
// past the program's next pause or key wait (the platform calls Service there).
//
// Single-threaded: the handler is raised, as an interrupt would be, after each In/Out of the
// program, when interrupts are enabled again, and in Idle and Service, by Uart8250's rule.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uart_8250.h"

// The termios c_cflag bits of an 8250 line control value (LCR bits 0-5): CSIZE, CSTOPB,
// PARENB, PARODD, CMSPAR.
tcflag_t TtyFormatFlags(uint8_t lcr);
constexpr tcflag_t kTtyFormatFlagMask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;

class TtyUart : public Uart8250 {
 public:
  // `fallbackPrefix` + (n - 1) is port n's device when the directory has no COM<n>.
  explicit TtyUart(std::string fallbackPrefix = "/dev/ttyS");
  ~TtyUart() override;
  TtyUart(const TtyUart&) = delete;
  TtyUart& operator=(const TtyUart&) = delete;

  // A hang-up asked for by ForceHangUp takes effect first.
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  // Also closes the device: see above.
  void SetVector(int vector, InterruptHandler handler) override;
  // Blocks in poll() for at most kIdleWaitMs until the device can take output or has input,
  // then services it.
  void Idle() override;
  // Writes pending output, reads what has arrived, follows the modem lines and raises the
  // handler; never blocks.
  void Service() override;

  // The caller is gone (the BBS sent SIGHUP): DCD drops as on a real hang-up. Only sets a
  // flag, so a signal handler may call it; it takes effect at the next touch of the port.
  void ForceHangUp();

  // How often the device has brought what a program waits for: bytes read, or the hang-up.
  // A wait compares it around its own Service, whose finds poll() would not report again.
  uint32_t InputEvents() const { return inputEvents_; }

  // A device is open and its caller has hung up, or a hang-up was asked for.
  bool HungUp() const { return fd_ >= 0 && (hungUp_ || hangUpRequested_ != 0); }

  // Puts the open device's settings back as they were found, for a program that dies without
  // closing the port (a crash): async-signal-safe, so a signal handler may call it.
  static void RestoreLineAfterCrash();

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
  static constexpr std::size_t kRxFifoCapacity = 16;     // a 16550's FIFO
  static constexpr std::size_t kOutputCapacity = 512;    // THRE is clear while this is full
  static constexpr std::size_t kOutputWriteMark = 256;   // written without waiting for Service
  static constexpr std::size_t kReadPerServiceLimit = 4096;
  static constexpr int kCloseDrainMs = 2000;  // how long close waits for the output to leave

  // Uart8250's line.
  void Transmit(uint8_t byte) override;
  bool ReceiveReady() const override { return rxCount_ > 0; }
  uint8_t TakeReceived() override;
  uint8_t TransmitterStatus() const override;
  void LineControlWritten() override;   // the line speed and format, break
  void ModemControlWritten() override;  // DTR and RTS
  void FifoControlWritten(uint8_t value) override;
  void Probe(int portNumber) override { OpenDevice(portNumber); }

  bool OpenDevice(int portNumber);
  void CloseDevice();
  void RefreshModemStatus();
  void HangUp();
  void TakeHangUpRequest();
  void ReadInput();
  void WriteOutput();
  void DrainOutput();

  std::string fallbackPrefix_;
  volatile std::sig_atomic_t hangUpRequested_ = 0;
  void (*idleHook_)() = nullptr;

  // The open device; Uart8250's answeringPort_ is its port number.
  int fd_ = -1;
  bool hasModemLines_ = false;
  bool hungUp_ = false;
  uint32_t inputEvents_ = 0;
  termios savedSettings_{};
  InterruptHandler vectorAtOpen_ = nullptr;

  // What the device was last given of the registers.
  uint16_t appliedDivisor_ = 0;
  int appliedFormat_ = -1;  // LCR bits 0-5
  bool breakOn_ = false;
  uint8_t appliedMcr_ = 0;

  uint8_t rxFifo_[kRxFifoCapacity] = {};
  std::size_t rxStart_ = 0, rxCount_ = 0;
  std::string output_;
};
