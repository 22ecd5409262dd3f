#pragma once
// A BufferedUart (line/buffered_uart.h) whose line is a Linux file descriptor: what the tty and
// the telnet socket have in common. The buffering, the filters and the hang-up are the
// BufferedUart's; here the descriptor, its waits in poll() (Idle's, Service's look and the
// close's drain), the monotonic clock and what errno means for a read or write. A POLLHUP,
// POLLERR or POLLNVAL in Service's look is the line closed: a hang-up.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "line/buffered_uart.h"

class DescriptorUart : public BufferedUart {
 public:
  ~DescriptorUart() override = default;

  int Fd() const override;
  short PollEvents() const override;

 protected:
  DescriptorUart() = default;

  // The line's own part. Connect returns the descriptor for COM<portNumber> and settles the
  // registers it implies (divisor, LCR, MCR), or -1 when nothing answers there; Disconnect gives
  // the descriptor back (its pending output has been drained).
  virtual int Connect(int portNumber) = 0;
  virtual void Disconnect(int fd) = 0;
  virtual ssize_t ReadLine(int fd, uint8_t* bytes, std::size_t size) = 0;
  virtual ssize_t WriteLine(int fd, const char* bytes, std::size_t size) = 0;

  int Descriptor() const { return fd_; }

  static int64_t MonotonicNowMs();

 private:
  bool ConnectLine(int portNumber) override;
  void DisconnectLine() override;
  LineTransfer ReadFromLine(uint8_t* bytes, std::size_t size) override;
  LineTransfer WriteToLine(const char* bytes, std::size_t size) override;
  LineReadiness LookAtLine() override;
  void WaitForLine(int timeoutMs) override;
  void WaitToWrite(int timeoutMs) override;
  int64_t NowMs() const override { return MonotonicNowMs(); }

  // A read's or write's result with errno's meaning.
  static LineTransfer TransferOf(ssize_t result);

  // The connected descriptor; Uart8250's answeringPort_ is its port number.
  int fd_ = -1;
};
