#pragma once
// The PC serial hardware emulated over a telnet socket that the BBS handed the door (its number
// is in the drop file): an 8250 UART at whichever COM address the program opens
// (DescriptorUart, BufferedUart and Uart8250), its line the socket.
//
// The telnet part is TelnetLine's (line/telnet_line.h): the filter, DCD while the socket is
// open and CTS always; a full socket holds the transmit ring, and the program waits in poll().
// The speed, format and modem control registers change nothing on a socket. Writes
// never raise SIGPIPE: a peer that has gone is a hang-up. Letting the port go closes the
// descriptor without shutting the connection down, so the host takes its caller back.
#include <string>

#include "line/linux/descriptor_uart.h"
#include "line/telnet_line.h"

class TelnetUart : public TelnetLine<DescriptorUart> {
 public:
  TelnetUart() = default;
  ~TelnetUart() override;
  TelnetUart(const TelnetUart&) = delete;
  TelnetUart& operator=(const TelnetUart&) = delete;

  // The inherited socket: from now on the first port the program opens is this connection.
  // A descriptor that is no connected stream socket (a terminal, a file, nothing) is a port
  // where no UART answers.
  void Adopt(int socket) { socket_ = socket; }

  // Whether `fd` is a connected socket a caller can be on.
  static bool IsCallerSocket(int fd);

 private:
  int Connect(int portNumber) override;
  void Disconnect(int fd) override;
  ssize_t ReadLine(int fd, uint8_t* bytes, std::size_t size) override;
  ssize_t WriteLine(int fd, const char* bytes, std::size_t size) override;
  void FifoControlWritten(uint8_t value) override;

  int socket_ = -1;
};
