#pragma once
// The PC serial hardware emulated over a Windows COM port: an 8250 UART at each standard COM
// address with its IRQ line on an emulated 8259 (WindowsLine, BufferedUart and Uart8250).
//
// Port n is \\.\COM<n>; a node may instead name its device by path (SetDevicePath, such as
// \\.\COM12), which is then port 1. The port is opened, overlapped, when the program first
// touches its registers; one that cannot be opened, or is no serial port (GetCommState fails),
// is an address where no UART answers.
//
// Divisor latch -> the DCB's BaudRate, LCR -> ByteSize, Parity, StopBits and the break, MCR DTR
// -> EscapeCommFunction, MSR <- GetCommModemStatus (DCD, DSR, CTS, ring), FCR's clear bits ->
// PurgeComm. A port whose driver reports no modem lines (GetCommModemStatus fails, as for
// Wine's port on a pseudo-terminal) is a line without them: DCD means "open" and CTS is always
// on, as on a Linux pseudo-terminal. Otherwise the output is paced by CTS (the DCB's CTS flow, RTS handshaking); reads take what
// the driver holds at once; one comm event (WaitCommEvent, overlapped) wakes the waits for
// input, the modem lines and the transmitter going empty, so that nothing spins. The port's
// settings are put back as they were found when it is let go, DTR as the BBS had it.
#include <string>

#include "line/windows/windows_line.h"

class ComPortUart : public WindowsLine {
 public:
  ComPortUart();
  ~ComPortUart() override;
  ComPortUart(const ComPortUart&) = delete;
  ComPortUart& operator=(const ComPortUart&) = delete;

  // From now on port 1 is this device and ports 2-4 answer nowhere; an empty path goes back to
  // \\.\COM<n>.
  void SetDevicePath(std::string path) { devicePath_ = std::move(path); }

  // Puts the open port's settings back as they were found, for a program that dies without
  // closing it (a crash).
  static void RestoreLineAfterCrash();

 private:
  bool ConnectLine(int portNumber) override;
  void DisconnectLine() override;
  LineTransfer ReadFromLine(uint8_t* bytes, std::size_t size) override;
  LineTransfer WriteToLine(const char* bytes, std::size_t size) override;
  LineReadiness LookAtLine() override;
  void WaitForLine(int timeoutMs) override;
  void WaitToWrite(int timeoutMs) override;
  int ModemLines() override;
  void FinishDrain(int64_t deadlineMs) override;
  HANDLE LineEvent() const override { return port_ != INVALID_HANDLE_VALUE ? commWait_.hEvent : nullptr; }

  void LineControlWritten() override;   // the line speed and format, break
  void ModemControlWritten() override;  // DTR
  void FifoControlWritten(uint8_t value) override;

  std::string DevicePathOf(int portNumber) const;
  // Starts the comm event's wait unless one is under way; false when the port refuses.
  bool ArmCommEvent();
  // Whether the write under way has finished (or none is); a failed one is a hang-up.
  bool WriteFinished();
  // Programs the DCB with the registers' speed and format; false when the port refuses.
  bool ApplyLineSettings();

  std::string devicePath_;
  bool hasModemLines_ = false;
  HANDLE port_ = INVALID_HANDLE_VALUE;
  DCB savedDcb_{};

  OVERLAPPED commWait_{};  // WaitCommEvent's, its event the line's wait object
  DWORD commEvents_ = 0;
  bool commWaitPending_ = false;
  bool commWaitFailed_ = false;  // reported already
  OVERLAPPED write_{};     // the write under way, its bytes in writing_
  std::string writing_;
  bool writePending_ = false;
  OVERLAPPED read_{};

  // What the port was last given of the registers.
  uint16_t appliedDivisor_ = 0;
  int appliedFormat_ = -1;  // LCR bits 0-5
  bool breakOn_ = false;
  uint8_t appliedMcr_ = 0;
};
