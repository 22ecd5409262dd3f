#include "line/linux/descriptor_uart.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

DescriptorUart::DescriptorUart() {
  output_.reserve(kOutputCapacity + 16);
  received_.reserve(2 * kRxFifoCapacity);
}

int64_t DescriptorUart::MonotonicNowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool DescriptorUart::IsHangUpError(int error) {
  return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}

void DescriptorUart::Probe(int portNumber) {
  const int fd = Connect(portNumber);
  if (fd < 0) return;
  fd_ = fd;
  answeringPort_ = portNumber;
  hungUp_ = false;
  ier_ = 0;
  msr_ = 0;
  RefreshModemStatus();
  msr_ &= static_cast<uint8_t>(~kMsrDeltas);  // the lines as found are no change
  DropReceived();
  output_.clear();
  encoder_.Reset();
  decoder_.Reset();
  vectorAtOpen_ = Vector(VectorOf(portNumber));
  TakeHangUpRequest();  // a SIGHUP that came before the port was opened
}

void DescriptorUart::Close() {
  DrainOutput();
  Disconnect(fd_);
  fd_ = -1;
  answeringPort_ = 0;
  hungUp_ = false;
  output_.clear();
  DropReceived();
  ClearInService();
}

void DescriptorUart::DrainOutput() {
  const int64_t deadline = MonotonicNowMs() + kCloseDrainMs;
  for (;;) {
    WriteOutput();
    if (output_.empty() || hungUp_) break;
    int64_t left = deadline - MonotonicNowMs();
    if (left <= 0) return;
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(left));
  }
  if (!hungUp_) FinishDrain(deadline);
}

uint8_t DescriptorUart::In(uint16_t port) {
  TakeHangUpRequest();
  return Uart8250::In(port);
}

void DescriptorUart::Out(uint16_t port, uint8_t value) {
  TakeHangUpRequest();
  Uart8250::Out(port, value);
}

void DescriptorUart::FilterInput(std::string_view received, std::string& keys, std::string&) {
  if (utf8_)
    decoder_.Decode(received, keys);
  else
    keys.append(received);
}

void DescriptorUart::FilterOutput(std::string_view bytes, std::string& wire) {
  if (utf8_)
    encoder_.Encode(bytes, wire);
  else
    wire.append(bytes);
}

void DescriptorUart::Transmit(uint8_t byte) {
  // After a hang-up the line goes nowhere; the byte is gone, as on a dead modem.
  if (hungUp_ || OutputRoom() < kMostWireBytesPerByte) return;
  const char c = static_cast<char>(byte);
  FilterOutput(std::string_view(&c, 1), output_);
  if (output_.size() >= kOutputWriteMark) WriteOutput();
}

std::size_t DescriptorUart::TransmitMany(std::string_view bytes) {
  // After a hang-up the line goes nowhere: all of it is gone, as byte by byte.
  if (hungUp_) return bytes.size();
  // Each piece is no longer than surely fits as the filter makes it; once the buffer can take
  // no more, the rest waits in the transmit ring.
  std::size_t taken = 0;
  while (taken < bytes.size() && OutputRoom() >= kMostWireBytesPerByte) {
    const std::size_t chunk = std::min(bytes.size() - taken, OutputRoom() / kMostWireBytesPerByte);
    FilterOutput(bytes.substr(taken, chunk), output_);
    taken += chunk;
    if (output_.size() < kOutputWriteMark) continue;
    WriteOutput();
    if (hungUp_) return bytes.size();
  }
  return taken;
}

uint8_t DescriptorUart::TakeReceived() {
  const uint8_t byte = static_cast<uint8_t>(received_[receivedStart_++]);
  if (receivedStart_ == received_.size()) DropReceived();
  return byte;
}

void DescriptorUart::DropReceived() {
  received_.clear();
  receivedStart_ = 0;
}

uint8_t DescriptorUart::TransmitterStatus() const {
  return static_cast<uint8_t>((OutputRoom() >= kMostWireBytesPerByte ? kLsrHoldingEmpty : 0) |
                              (output_.empty() ? kLsrTransmitterEmpty : 0));
}

void DescriptorUart::FifoControlWritten(uint8_t value) {
  if (value & kFcrClearReceive) DropReceived();
  if (value & kFcrClearTransmit) output_.clear();
}

void DescriptorUart::RefreshModemStatus() {
  if (fd_ < 0 || hungUp_) return;  // after a hang-up the lines stay as it left them
  const int lines = ModemLines();
  if (lines >= 0) SetModemStatus(static_cast<uint8_t>(lines));
}

void DescriptorUart::HangUp() {
  if (hungUp_ || fd_ < 0) return;
  // CTS stays on so that the transmit ring drains into nothing and the program, not stuck in
  // a send, gets to see the lost carrier.
  SetModemStatus(kMsrCts);
  hungUp_ = true;
  ++inputEvents_;
  output_.clear();
}

void DescriptorUart::TakeHangUpRequest() {
  if (hangUpRequested_ == 0 || fd_ < 0) return;
  hangUpRequested_ = 0;
  HangUp();
}

std::size_t DescriptorUart::ReadRoom() const {
  const std::size_t waiting = received_.size() - receivedStart_;
  if (waiting >= kRxFifoCapacity) return 0;
  std::size_t room = kRxFifoCapacity - waiting;
  while (room > 0 && MostAnswerBytes(room) > OutputRoom()) --room;
  return room;
}

void DescriptorUart::ReadInput() {
  std::size_t total = 0;
  while (fd_ >= 0 && !hungUp_ && total < kReadPerServiceLimit) {
    const std::size_t room = ReadRoom();
    if (room == 0) break;  // FIFO or output buffer full: the rest waits in the kernel
    uint8_t chunk[kRxFifoCapacity];
    const ssize_t got = ReadLine(fd_, chunk, room);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || (got < 0 && IsHangUpError(errno))) {
      HangUp();
      break;
    }
    if (got < 0) break;  // nothing more waits
    filtered_.clear();
    FilterInput(std::string_view(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(got)),
                filtered_, output_);
    received_.append(filtered_);
    total += static_cast<std::size_t>(got);
    ++inputEvents_;
    RaisePending();  // the handler empties the FIFO, or it stays full until it can
    // Less than asked for: that was all the kernel had, and the next wait's poll() sees more.
    if (static_cast<std::size_t>(got) < room) break;
  }
}

void DescriptorUart::WriteOutput() {
  while (fd_ >= 0 && !hungUp_ && !output_.empty()) {
    const ssize_t written = WriteLine(fd_, output_.data(), output_.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (IsHangUpError(errno)) HangUp();
      break;
    }
    output_.erase(0, static_cast<std::size_t>(written));
  }
}

void DescriptorUart::Service() {
  TakeHangUpRequest();
  if (fd_ >= 0 && !hungUp_) {
    pollfd ready{fd_, POLLIN, 0};
    int answered;
    do answered = ::poll(&ready, 1, 0);
    while (answered < 0 && errno == EINTR);
    WriteOutput();
    // Only when the line has something: a read that finds nothing is a system call for naught.
    // What the caller sent before hanging up still counts.
    if (answered > 0 && ready.revents != 0) ReadInput();
    if (answered > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL))) HangUp();
    RefreshModemStatus();
  }
  // Output written above may have made room for what waits in the transmit ring: the handler
  // moves it into the buffer, and it leaves now too.
  RaisePending();
  WriteOutput();
}

void DescriptorUart::Idle() {
  if (idleHook_ != nullptr) idleHook_();
  TakeHangUpRequest();
  const short events = PollEvents();
  if (events != 0) {
    pollfd ready{fd_, events, 0};
    ::poll(&ready, 1, IdleWaitMs());
  } else {
    // Nothing on the line can change what the program waits for (none, or it hung up): still
    // a bounded wait, never a spin.
    ::poll(nullptr, 0, IdleWaitMs());
  }
  Service();
}

int DescriptorUart::Fd() const { return (fd_ >= 0 && !hungUp_) ? fd_ : -1; }

short DescriptorUart::PollEvents() const {
  if (Fd() < 0) return 0;
  short events = 0;
  if (ReadRoom() > 0) events |= POLLIN;
  if (!output_.empty()) events |= POLLOUT;
  return events;
}

void DescriptorUart::SetVector(int vector, InterruptHandler handler) {
  Uart8250::SetVector(vector, handler);
  // Putting back the vector found when the line was connected is the last step of closing the
  // port: its registers have been restored by then.
  if (answeringPort_ != 0 && vector == VectorOf(answeringPort_) && handler == vectorAtOpen_)
    Close();
}
