#pragma once
// The PC serial hardware emulated over a telnet socket that the BBS handed the door (its number
// is in the drop file): an 8250 UART at whichever COM address the program opens
// (DescriptorUart, BufferedUart and Uart8250), its line the socket.
//
// The host has negotiated the connection before it started the door, so nothing is negotiated
// here: the telnet filter (telnet_filter.h) answers the peer's requests, takes commands out of
// what he types and doubles the door's 0xFF bytes. DCD is on while the socket is open and CTS
// always: a full socket holds the transmit ring as CTS off would, and the program waits in
// poll(). The speed, format and modem control registers change nothing on a socket. Writes
// never raise SIGPIPE: a peer that has gone is a hang-up. Letting the port go closes the
// descriptor without shutting the connection down, so the host takes its caller back.
#include <string>

#include "line/linux/descriptor_uart.h"
#include "line/telnet_filter.h"

class TelnetUart : public DescriptorUart {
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
  int ModemLines() override { return kMsrDcd | kMsrDsr | kMsrCts; }
  void FilterInput(std::string_view received, std::string& keys, std::string& wire) override;
  std::size_t MostAnswerBytes(std::size_t received) const override {
    return TelnetFilter::MostReplyBytes(received);
  }
  void FilterOutput(std::string_view bytes, std::string& wire) override;
  void FifoControlWritten(uint8_t value) override;

  int socket_ = -1;
  TelnetFilter telnet_;
  std::string keys_;     // the filter's keys before the character set's decoding
  std::string encoded_;  // the door's bytes in the caller's character set, before escaping
};
