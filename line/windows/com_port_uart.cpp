#include "line/windows/com_port_uart.h"

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace {

constexpr DWORD kUartClock = 115200;  // bits per second at divisor 1
constexpr uint16_t kUnknownSpeedDivisor = 12;
constexpr std::size_t kMostWrittenAtOnce = 4096;
// What the comm event waits for: input, the transmitter going empty, line errors, and the
// modem lines where the port has them (a driver without them refuses the wait for them).
constexpr DWORD kLineEvents = EV_RXCHAR | EV_ERR | EV_BREAK | EV_TXEMPTY;
constexpr DWORD kModemEvents = EV_RLSD | EV_CTS | EV_DSR | EV_RING;

// The open port and the settings its close would put back, for the crash handler. The port
// the process holds open: outside the program's state (program_state.h), which a reset gives
// back its starting value while the port stays open.
struct LineToRestore {
  HANDLE port = INVALID_HANDLE_VALUE;
  DCB settings{};
};
LineToRestore lineToRestore;

// The DCB's parity of an 8250 line control value: none, odd, even, or under stick parity mark
// (the even bit clear) or space.
BYTE ParityOf(uint8_t lcr) {
  if ((lcr & Uart8250::kLcrParity) == 0) return NOPARITY;
  const bool even = (lcr & Uart8250::kLcrEvenParity) != 0;
  if (lcr & Uart8250::kLcrStickParity) return even ? SPACEPARITY : MARKPARITY;
  return even ? EVENPARITY : ODDPARITY;
}

// The 8250's second stop bit is one and a half with five data bits.
BYTE StopBitsOf(uint8_t lcr) {
  if ((lcr & Uart8250::kLcrTwoStopBits) == 0) return ONESTOPBIT;
  return (lcr & Uart8250::kLcrWordLength) == 0 ? ONE5STOPBITS : TWOSTOPBITS;
}

HANDLE NewManualEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

}  // namespace

ComPortUart::ComPortUart() {
  commWait_.hEvent = NewManualEvent();
  write_.hEvent = NewManualEvent();
  read_.hEvent = NewManualEvent();
}

ComPortUart::~ComPortUart() {
  if (port_ != INVALID_HANDLE_VALUE) DisconnectLine();
  for (HANDLE event : {commWait_.hEvent, write_.hEvent, read_.hEvent})
    if (event != nullptr) CloseHandle(event);
}

std::string ComPortUart::DevicePathOf(int portNumber) const {
  if (!devicePath_.empty()) return portNumber == 1 ? devicePath_ : std::string();
  return "\\\\.\\COM" + std::to_string(portNumber);
}

bool ComPortUart::ConnectLine(int portNumber) {
  const std::string path = DevicePathOf(portNumber);
  if (path.empty()) return false;
  const HANDLE port = CreateFileW(WideOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    // No such port is an empty address, as on a PC without the card; anything else is news.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      ReportFailure(("CreateFile(" + path + ")").c_str(), error);
    return false;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) {  // not a serial port
    CloseHandle(port);
    return false;
  }
  savedDcb_ = dcb;
  DWORD lines = 0;
  hasModemLines_ = GetCommModemStatus(port, &lines) != 0;
  // Binary, no character of the driver's own, the output paced by CTS and the input by RTS
  // where there are modem lines, DTR on, 8 data bits without parity; the speed and the stop
  // bits as found.
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = hasModemLines_;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = dcb.fInX = FALSE;
  dcb.fErrorChar = dcb.fNull = FALSE;
  dcb.fRtsControl = hasModemLines_ ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = FALSE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  // Reads return at once with what the driver holds; writes take as long as CTS wants.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  const char* refused = !SetCommState(port, &dcb)             ? "SetCommState"
                        : !SetCommTimeouts(port, &timeouts)   ? "SetCommTimeouts"
                        : !SetCommMask(port, kLineEvents | (hasModemLines_ ? kModemEvents : 0))
                            ? "SetCommMask"
                            : nullptr;
  if (refused != nullptr) {
    ReportFailure(refused, GetLastError());
    SetCommState(port, &savedDcb_);
    CloseHandle(port);
    return false;
  }
  port_ = port;
  lineToRestore.settings = savedDcb_;
  lineToRestore.port = port;

  divisor_ = (dcb.BaudRate > 0 && dcb.BaudRate <= kUartClock)
                 ? static_cast<uint16_t>(kUartClock / dcb.BaudRate)
                 : kUnknownSpeedDivisor;
  appliedDivisor_ = divisor_;
  lcr_ = static_cast<uint8_t>(kLcrWordLength | (dcb.StopBits != ONESTOPBIT ? kLcrTwoStopBits : 0));
  appliedFormat_ = lcr_ & kLcrFormat;
  breakOn_ = false;
  mcr_ = static_cast<uint8_t>(kMcrDtr | kMcrRts);
  appliedMcr_ = mcr_;
  commWaitPending_ = writePending_ = commWaitFailed_ = false;
  writing_.clear();
  ArmCommEvent();
  return true;
}

void ComPortUart::DisconnectLine() {
  CancelIo(port_);
  DWORD moved = 0;
  if (commWaitPending_) GetOverlappedResult(port_, &commWait_, &moved, TRUE);
  if (writePending_) GetOverlappedResult(port_, &write_, &moved, TRUE);
  commWaitPending_ = writePending_ = false;
  if (breakOn_) ClearCommBreak(port_);
  breakOn_ = false;
  lineToRestore.port = INVALID_HANDLE_VALUE;
  SetCommState(port_, &savedDcb_);
  CloseHandle(port_);
  port_ = INVALID_HANDLE_VALUE;
}

bool ComPortUart::ArmCommEvent() {
  if (commWaitPending_) return true;
  ResetEvent(commWait_.hEvent);
  commEvents_ = 0;
  if (WaitCommEvent(port_, &commEvents_, &commWait_)) {
    SetEvent(commWait_.hEvent);  // something has happened already: the next look sees it
    return true;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) {
    commWaitPending_ = true;
    return true;
  }
  if (!commWaitFailed_) ReportFailure("WaitCommEvent", error);  // once: it is asked at every look
  commWaitFailed_ = true;
  return false;
}

bool ComPortUart::WriteFinished() {
  if (!writePending_) return true;
  DWORD written = 0;
  if (!GetOverlappedResult(port_, &write_, &written, FALSE)) {
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return false;
    writePending_ = false;
    ReportFailure("WriteFile", error);
    HangUp();
    return true;
  }
  writePending_ = false;
  return true;
}

ComPortUart::LineTransfer ComPortUart::ReadFromLine(uint8_t* bytes, std::size_t size) {
  DWORD got = 0;
  ResetEvent(read_.hEvent);
  if (!ReadFile(port_, bytes, static_cast<DWORD>(size), &got, &read_)) {
    const DWORD error = GetLastError();
    // With the timeouts above the read is done at once even when the driver queues it.
    if (error != ERROR_IO_PENDING || !GetOverlappedResult(port_, &read_, &got, TRUE)) {
      ReportFailure("ReadFile", error == ERROR_IO_PENDING ? GetLastError() : error);
      return {LineTransfer::kHungUp, 0};
    }
  }
  // Nothing read is nothing there now: a port's end is its carrier, not its input.
  if (got == 0) return {LineTransfer::kNothingNow, 0};
  return {LineTransfer::kMoved, got};
}

ComPortUart::LineTransfer ComPortUart::WriteToLine(const char* bytes, std::size_t size) {
  if (!WriteFinished()) return {LineTransfer::kNothingNow, 0};
  if (LineHungUp()) return {LineTransfer::kHungUp, 0};
  writing_.assign(bytes, std::min(size, kMostWrittenAtOnce));
  ResetEvent(write_.hEvent);
  DWORD written = 0;
  if (WriteFile(port_, writing_.data(), static_cast<DWORD>(writing_.size()), &written, &write_))
    return {LineTransfer::kMoved, written};
  const DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING) {
    ReportFailure("WriteFile", error);
    return {LineTransfer::kHungUp, 0};
  }
  // The bytes are the driver's now, leaving as CTS lets them; the next write waits for them.
  writePending_ = true;
  return {LineTransfer::kMoved, writing_.size()};
}

ComPortUart::LineReadiness ComPortUart::LookAtLine() {
  if (commWaitPending_ && HasOverlappedIoCompleted(&commWait_)) commWaitPending_ = false;
  ArmCommEvent();
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(port_, &errors, &status)) {
    ReportFailure("ClearCommError", GetLastError());
    return {false, true};
  }
  return {status.cbInQue > 0, false};
}

void ComPortUart::WaitForLine(int timeoutMs) {
  HANDLE events[2];
  DWORD count = 0;
  if (PollEvents() != 0) {
    ArmCommEvent();
    events[count++] = commWait_.hEvent;
    if (writePending_) events[count++] = write_.hEvent;
  }
  WaitOnEvents(events, count, timeoutMs);
}

void ComPortUart::WaitToWrite(int timeoutMs) {
  if (writePending_) WaitOnEvents(&write_.hEvent, 1, timeoutMs);
}

void ComPortUart::FinishDrain(int64_t deadlineMs) {
  // The settings restored next may change the speed: the last write leaves at ours first.
  while (!WriteFinished()) {
    const int64_t left = deadlineMs - NowMs();
    if (left <= 0) return;
    WaitOnEvents(&write_.hEvent, 1, static_cast<int>(left));
  }
}

int ComPortUart::ModemLines() {
  if (!hasModemLines_) return kMsrDcd | kMsrDsr | kMsrCts;  // open, and nothing holds it
  DWORD lines = 0;
  if (!GetCommModemStatus(port_, &lines)) {
    ReportFailure("GetCommModemStatus", GetLastError());
    return -1;
  }
  return ((lines & MS_RLSD_ON) ? kMsrDcd : 0) | ((lines & MS_RING_ON) ? kMsrRing : 0) |
         ((lines & MS_DSR_ON) ? kMsrDsr : 0) | ((lines & MS_CTS_ON) ? kMsrCts : 0);
}

bool ComPortUart::ApplyLineSettings() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port_, &dcb)) return false;
  dcb.BaudRate = kUartClock / divisor_;
  dcb.ByteSize = static_cast<BYTE>(5 + (lcr_ & kLcrWordLength));
  dcb.Parity = ParityOf(lcr_);
  dcb.StopBits = StopBitsOf(lcr_);
  return SetCommState(port_, &dcb) != 0;
}

void ComPortUart::LineControlWritten() {
  const bool breakOn = (lcr_ & kLcrBreak) != 0;
  if (breakOn != breakOn_) {
    breakOn ? SetCommBreak(port_) : ClearCommBreak(port_);
    breakOn_ = breakOn;
  }
  // While the divisor latch is open the speed is being written; it takes effect when the latch
  // is closed again, not byte by byte.
  if (lcr_ & kLcrDlab) return;
  const int format = lcr_ & kLcrFormat;
  if ((format != appliedFormat_ || divisor_ != appliedDivisor_) && divisor_ != 0) {
    if (!ApplyLineSettings()) ReportFailure("SetCommState", GetLastError());
    appliedFormat_ = format;
    appliedDivisor_ = divisor_;
  }
}

void ComPortUart::ModemControlWritten() {
  const uint8_t lines = mcr_ & kMcrDtr;
  if (lines == (appliedMcr_ & kMcrDtr)) return;
  appliedMcr_ = mcr_;
  if (LineHungUp()) return;
  if (!EscapeCommFunction(port_, (lines & kMcrDtr) ? SETDTR : CLRDTR))
    ReportFailure("EscapeCommFunction", GetLastError());
}

void ComPortUart::FifoControlWritten(uint8_t value) {
  // The driver's queues of the port are the rest of the UART's FIFOs: bytes that came before
  // the program was ready for them, or output not yet gone.
  BufferedUart::FifoControlWritten(value);
  if (port_ == INVALID_HANDLE_VALUE) return;
  DWORD purge = 0;
  if (value & kFcrClearReceive) purge |= PURGE_RXCLEAR;
  if (value & kFcrClearTransmit) purge |= PURGE_TXCLEAR;
  if (purge != 0) PurgeComm(port_, purge);
}

void ComPortUart::RestoreLineAfterCrash() {
  if (lineToRestore.port != INVALID_HANDLE_VALUE)
    SetCommState(lineToRestore.port, &lineToRestore.settings);
}
