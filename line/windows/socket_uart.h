#pragma once
// The PC serial hardware emulated over a Winsock socket that the BBS handed the door (DOOR32.SYS
// comm type 2, its handle on line 2): an 8250 UART at whichever COM address the program opens
// (WindowsLine, BufferedUart and Uart8250), its line the socket, the telnet part TelnetLine's.
//
// While the port is open the socket reports its reads, its room for writes and its close on
// one event (WSAEventSelect), which makes it non-blocking; letting the port go gives it back
// blocking, with no event, and closes this process's handle without shutting the connection
// down, so that the host takes its caller back.
#include <cstdint>

#include "line/telnet_line.h"
#include "line/windows/windows_line.h"

class SocketUart : public TelnetLine<WindowsLine> {
 public:
  SocketUart() = default;
  ~SocketUart() override;
  SocketUart(const SocketUart&) = delete;
  SocketUart& operator=(const SocketUart&) = delete;

  // The inherited socket: from now on the first port the program opens is this connection.
  // A handle that is no connected stream socket is a port where no UART answers (and what
  // was wrong with it is reported once).
  void Adopt(std::int64_t socket) { socket_ = static_cast<SOCKET>(socket); }

  // Whether `socket` is a connected stream socket a caller can be on.
  static bool IsCallerSocket(SOCKET socket);

 private:
  bool ConnectLine(int portNumber) override;
  void DisconnectLine() override;
  LineTransfer ReadFromLine(uint8_t* bytes, std::size_t size) override;
  LineTransfer WriteToLine(const char* bytes, std::size_t size) override;
  LineReadiness LookAtLine() override;
  void WaitForLine(int timeoutMs) override;
  void WaitToWrite(int timeoutMs) override;
  void FifoControlWritten(uint8_t value) override;
  HANDLE LineEvent() const override { return event_; }

  // A failed recv's or send's error as BufferedUart sees it.
  static LineTransfer TransferOfError(const char* call);

  SOCKET socket_ = INVALID_SOCKET;
  HANDLE event_ = nullptr;  // WSAEventSelect's, while the port is open
  bool winsockStarted_ = false;
  bool closeSeen_ = false;  // FD_CLOSE came: what is left is read, then recv gives 0
};
