/*
 * Runs the buffered UART's line operations on one descriptor, which the subclass opens, reads,
 * writes and closes. Results and errno become transfer values, and poll() answers become
 * readiness. The waits return nothing, so what ended one shows only in the next look or transfer.
 */
#include "line/linux/descriptor_uart.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

int64_t DescriptorUart::MonotonicNowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Rounds down: 2 s and 3999999 ns give 2003.
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Call it straight after the read or write, before another call can change errno.
DescriptorUart::LineTransfer DescriptorUart::TransferOf(ssize_t result) {
  if (result >= 0) return {LineTransfer::kMoved, static_cast<std::size_t>(result)};
  if (errno == EINTR) return {LineTransfer::kInterrupted, 0};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {LineTransfer::kNothingNow, 0};
  return {LineTransfer::kHungUp, 0};
}

bool DescriptorUart::ConnectLine(int portNumber) {
  const int fd = Connect(portNumber);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

void DescriptorUart::DisconnectLine() {
  Disconnect(fd_);
  fd_ = -1;
}

DescriptorUart::LineTransfer DescriptorUart::ReadFromLine(uint8_t* bytes, std::size_t size) {
  return TransferOf(ReadLine(fd_, bytes, size));
}

DescriptorUart::LineTransfer DescriptorUart::WriteToLine(const char* bytes, std::size_t size) {
  return TransferOf(WriteLine(fd_, bytes, size));
}

DescriptorUart::LineReadiness DescriptorUart::LookAtLine() {
  pollfd ready{fd_, POLLIN, 0};
  int answered;
  do answered = ::poll(&ready, 1, 0);
  while (answered < 0 && errno == EINTR);
  if (answered <= 0) return {};
  // poll() reports these three even though only POLLIN was asked for.
  return {ready.revents != 0, (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0};
}

void DescriptorUart::WaitForLine(int timeoutMs) {
  const short events = PollEvents();
  if (events != 0) {
    // A signal ends this wait early; it is not retried.
    pollfd ready{fd_, events, 0};
    ::poll(&ready, 1, timeoutMs);
  } else {
    // Nothing on the line can change what the program waits for (none, or it hung up): still
    // a bounded wait, never a spin.
    ::poll(nullptr, 0, timeoutMs);
  }
}

void DescriptorUart::WaitToWrite(int timeoutMs) {
  pollfd ready{fd_, POLLOUT, 0};
  ::poll(&ready, 1, timeoutMs);
}

int DescriptorUart::Fd() const { return (fd_ >= 0 && !LineHungUp()) ? fd_ : -1; }

short DescriptorUart::PollEvents() const {
  if (Fd() < 0) return 0;
  short events = 0;
  // Without room, unread input would make poll() return at once and the wait would spin.
  if (ReadRoom() > 0) events |= POLLIN;
  if (OutputWaiting() > 0) events |= POLLOUT;
  return events;
}
