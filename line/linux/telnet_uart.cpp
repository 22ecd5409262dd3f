#include "line/linux/telnet_uart.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

TelnetUart::~TelnetUart() {
  if (Descriptor() >= 0) Disconnect(Descriptor());
}

bool TelnetUart::IsCallerSocket(int fd) {
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
    return false;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

int TelnetUart::Connect(int) {
  if (!IsCallerSocket(socket_)) return -1;
  telnet_.Reset();
  return socket_;
}

void TelnetUart::Disconnect(int fd) {
  // No shutdown(): the connection is the host's, and it goes on with the caller.
  ::close(fd);
  socket_ = -1;
}

ssize_t TelnetUart::ReadLine(int fd, uint8_t* bytes, std::size_t size) {
  // Per call, not O_NONBLOCK: the descriptor's flags are shared with the host.
  return ::recv(fd, bytes, size, MSG_DONTWAIT);
}

ssize_t TelnetUart::WriteLine(int fd, const char* bytes, std::size_t size) {
  return ::send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void TelnetUart::FifoControlWritten(uint8_t value) {
  BufferedUart::FifoControlWritten(value);
  if ((value & kFcrClearReceive) == 0) return;
  // What the socket still holds is the rest of the receive FIFO: keys typed before the door was
  // ready for them. A command cut off here must not swallow what follows, so the filter starts
  // over too (its options stay as the host left them). Only what is there now goes: a caller
  // who keeps sending must not keep the door here.
  int waiting = 0;
  if (::ioctl(Descriptor(), FIONREAD, &waiting) != 0) waiting = 0;
  uint8_t discarded[512];
  while (waiting > 0) {
    const std::size_t wanted = std::min(sizeof discarded, static_cast<std::size_t>(waiting));
    const ssize_t got = ::recv(Descriptor(), discarded, wanted, MSG_DONTWAIT);
    if (got <= 0) break;
    waiting -= static_cast<int>(got);
  }
  telnet_.Reset();
}
