#pragma once
// The PC serial hardware emulated over a Linux tty: an 8250 UART at each standard COM address
// with its IRQ line on an emulated 8259 (DescriptorUart, BufferedUart and Uart8250), the line a
// serial device or a pseudo-terminal.
//
// Port n is the file COM<n> of the current directory when there is one (any letter case;
// normally a symlink to /dev/ttyUSB0 or to a pseudo-terminal), otherwise /dev/ttyS<n-1>; a node
// may instead name its device by path (SetDevicePath), which is then port 1. The device is
// opened when the program first touches that port's registers; a device that cannot be opened,
// or is no terminal, is an address where no UART answers.
//
// Divisor latch -> line speed, LCR -> data bits, parity, stop bits and break, MCR DTR/RTS ->
// the modem lines, MSR <- DCD and CTS, FCR's clear bits -> tcflush of the kernel's input or
// output queue (with the emulation's own FIFO or output buffer). A pseudo-terminal has no modem
// lines: there DCD means "the other side is open" and CTS is always on. A raw tty reports no
// line errors.
#include <termios.h>

#include <string>

#include "line/linux/descriptor_uart.h"

// The termios c_cflag bits of an 8250 line control value (LCR bits 0-5): CSIZE, CSTOPB,
// PARENB, PARODD, CMSPAR.
tcflag_t TtyFormatFlags(uint8_t lcr);
constexpr tcflag_t kTtyFormatFlagMask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;

class TtyUart : public DescriptorUart {
 public:
  // `fallbackPrefix` + (n - 1) is port n's device when the directory has no COM<n>.
  explicit TtyUart(std::string fallbackPrefix = "/dev/ttyS");
  ~TtyUart() override;
  TtyUart(const TtyUart&) = delete;
  TtyUart& operator=(const TtyUart&) = delete;

  // From now on port 1 is this device (a path such as /dev/ttyUSB4 or a host's pseudo-terminal)
  // and ports 2-4 answer nowhere; an empty path goes back to the COM<n> files.
  void SetDevicePath(std::string path) { devicePath_ = std::move(path); }

  // Puts the open device's settings back as they were found, for a program that dies without
  // closing the port (a crash): async-signal-safe, so a signal handler may call it.
  static void RestoreLineAfterCrash();

  // A real port's CTS changes are seen only by asking for the modem lines.
  int IdleWaitMs() const override { return hasModemLines_ ? kModemIdleWaitMs : kLineIdleWaitMs; }

 private:
  int Connect(int portNumber) override;
  void Disconnect(int fd) override;
  ssize_t ReadLine(int fd, uint8_t* bytes, std::size_t size) override;
  ssize_t WriteLine(int fd, const char* bytes, std::size_t size) override;
  int ModemLines() override;
  void FinishDrain(int64_t deadlineMs) override;

  void LineControlWritten() override;   // the line speed and format, break
  void ModemControlWritten() override;  // DTR and RTS
  void FifoControlWritten(uint8_t value) override;

  std::string DevicePathOf(int portNumber) const;

  std::string fallbackPrefix_;
  std::string devicePath_;

  bool hasModemLines_ = false;
  termios savedSettings_{};

  // What the device was last given of the registers.
  uint16_t appliedDivisor_ = 0;
  int appliedFormat_ = -1;  // LCR bits 0-5
  bool breakOn_ = false;
  uint8_t appliedMcr_ = 0;
};
