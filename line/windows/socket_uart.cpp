#include "line/windows/socket_uart.h"

#include <algorithm>

SocketUart::~SocketUart() {
  if (event_ != nullptr) DisconnectLine();
  if (winsockStarted_) WSACleanup();
}

bool SocketUart::IsCallerSocket(SOCKET socket) {
  if (socket == INVALID_SOCKET) return false;
  int type = 0;
  int length = sizeof type;
  if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0) {
    ReportFailure("getsockopt(SO_TYPE)", WSAGetLastError());
    return false;
  }
  if (type != SOCK_STREAM) return false;
  sockaddr_storage peer{};
  int peerLength = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    ReportFailure("getpeername", WSAGetLastError());
    return false;
  }
  return true;
}

bool SocketUart::ConnectLine(int) {
  if (!winsockStarted_) {
    WSADATA data{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
      ReportFailure("WSAStartup", static_cast<unsigned long>(error));
      return false;
    }
    winsockStarted_ = true;
  }
  if (!IsCallerSocket(socket_)) {
    // The program touches the port more than once while it opens it: the BBS's log has this
    // handle's failure once, and the next look finds no handle at all.
    socket_ = INVALID_SOCKET;
    return false;
  }
  event_ = WSACreateEvent();
  if (event_ == WSA_INVALID_EVENT) {
    ReportFailure("WSACreateEvent", WSAGetLastError());
    event_ = nullptr;
    return false;
  }
  if (WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    ReportFailure("WSAEventSelect", WSAGetLastError());
    WSACloseEvent(event_);
    event_ = nullptr;
    return false;
  }
  closeSeen_ = false;
  telnet_.Reset();
  return true;
}

void SocketUart::DisconnectLine() {
  // No shutdown(): the connection is the host's, and it goes on with the caller, blocking as
  // it was handed over.
  WSAEventSelect(socket_, nullptr, 0);
  u_long blocking = 0;
  ioctlsocket(socket_, FIONBIO, &blocking);
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
  WSACloseEvent(event_);
  event_ = nullptr;
}

SocketUart::LineTransfer SocketUart::TransferOfError(const char* call) {
  const int error = WSAGetLastError();
  if (error == WSAEWOULDBLOCK) return {LineTransfer::kNothingNow, 0};
  if (error == WSAEINTR) return {LineTransfer::kInterrupted, 0};
  // A reset or aborted connection is the caller gone; anything else is worth a report.
  if (error != WSAECONNRESET && error != WSAECONNABORTED && error != WSAESHUTDOWN)
    ReportFailure(call, static_cast<unsigned long>(error));
  return {LineTransfer::kHungUp, 0};
}

SocketUart::LineTransfer SocketUart::ReadFromLine(uint8_t* bytes, std::size_t size) {
  const int got = recv(socket_, reinterpret_cast<char*>(bytes), static_cast<int>(size), 0);
  if (got == SOCKET_ERROR) return TransferOfError("recv");
  return {LineTransfer::kMoved, static_cast<std::size_t>(got)};
}

SocketUart::LineTransfer SocketUart::WriteToLine(const char* bytes, std::size_t size) {
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
  const int sent = send(socket_, bytes, chunk, 0);
  if (sent == SOCKET_ERROR) return TransferOfError("send");
  return {LineTransfer::kMoved, static_cast<std::size_t>(sent)};
}

SocketUart::LineReadiness SocketUart::LookAtLine() {
  // Also resets the event: a recv that leaves bytes behind, or a send refused for want of
  // room, has it signalled again when there is something new.
  WSANETWORKEVENTS happened{};
  if (WSAEnumNetworkEvents(socket_, event_, &happened) != 0) {
    ReportFailure("WSAEnumNetworkEvents", WSAGetLastError());
    return {false, true};
  }
  if (happened.lNetworkEvents & FD_CLOSE) closeSeen_ = true;
  u_long waiting = 0;
  if (ioctlsocket(socket_, FIONREAD, &waiting) != 0) waiting = 0;
  return {waiting > 0 || closeSeen_ || (happened.lNetworkEvents & FD_READ) != 0, false};
}

void SocketUart::WaitForLine(int timeoutMs) {
  WaitOnEvents(&event_, PollEvents() != 0 ? 1 : 0, timeoutMs);
}

void SocketUart::WaitToWrite(int timeoutMs) { WaitOnEvents(&event_, 1, timeoutMs); }

void SocketUart::FifoControlWritten(uint8_t value) {
  BufferedUart::FifoControlWritten(value);
  if ((value & kFcrClearReceive) == 0 || event_ == nullptr) return;
  // What the socket still holds is the rest of the receive FIFO: keys typed before the door was
  // ready for them. Only what is there now goes: a caller who keeps sending must not keep the
  // door here.
  u_long waiting = 0;
  if (ioctlsocket(socket_, FIONREAD, &waiting) != 0) waiting = 0;
  char discarded[512];
  while (waiting > 0) {
    const int wanted = static_cast<int>(std::min<u_long>(sizeof discarded, waiting));
    const int got = recv(socket_, discarded, wanted, 0);
    if (got <= 0) break;
    waiting -= static_cast<u_long>(got);
  }
  telnet_.Reset();
}
