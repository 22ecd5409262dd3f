#include "line/buffered_uart.h"

#include <algorithm>

BufferedUart::BufferedUart() {
  output_.reserve(kOutputCapacity + 16);
  received_.reserve(2 * kRxFifoCapacity);
}

void BufferedUart::Probe(int portNumber) {
  if (!ConnectLine(portNumber)) return;
  connected_ = true;
  answeringPort_ = portNumber;
  hungUp_ = false;
  lineRefused_ = false;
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

void BufferedUart::Close() {
  DrainOutput();
  DisconnectLine();
  connected_ = false;
  answeringPort_ = 0;
  hungUp_ = false;
  output_.clear();
  DropReceived();
  ClearInService();
}

void BufferedUart::DrainOutput() {
  const int64_t deadline = NowMs() + kCloseDrainMs;
  for (;;) {
    WriteOutput();
    if (output_.empty() || hungUp_) break;
    int64_t left = deadline - NowMs();
    if (left <= 0) return;
    WaitToWrite(static_cast<int>(left));
  }
  if (!hungUp_) FinishDrain(deadline);
}

uint8_t BufferedUart::In(uint16_t port) {
  TakeHangUpRequest();
  return Uart8250::In(port);
}

void BufferedUart::Out(uint16_t port, uint8_t value) {
  TakeHangUpRequest();
  Uart8250::Out(port, value);
}

void BufferedUart::FilterInput(std::string_view received, std::string& keys, std::string&) {
  if (utf8_)
    decoder_.Decode(received, keys);
  else
    keys.append(received);
}

void BufferedUart::FilterOutput(std::string_view bytes, std::string& wire) {
  if (utf8_)
    encoder_.Encode(bytes, wire);
  else
    wire.append(bytes);
}

void BufferedUart::Transmit(uint8_t byte) {
  // After a hang-up the line goes nowhere; the byte is gone, as on a dead modem.
  if (hungUp_ || OutputRoom() < kMostWireBytesPerByte) return;
  const char c = static_cast<char>(byte);
  FilterOutput(std::string_view(&c, 1), output_);
  if (output_.size() >= kOutputWriteMark && !lineRefused_) WriteOutput();
}

std::size_t BufferedUart::TransmitMany(std::string_view bytes) {
  // After a hang-up the line goes nowhere: all of it is gone, as byte by byte.
  if (hungUp_) return bytes.size();
  // Each piece is no longer than surely fits as the filter makes it; once the buffer can take
  // no more, the rest waits in the transmit ring.
  std::size_t taken = 0;
  while (taken < bytes.size() && OutputRoom() >= kMostWireBytesPerByte) {
    const std::size_t chunk = std::min(bytes.size() - taken, OutputRoom() / kMostWireBytesPerByte);
    FilterOutput(bytes.substr(taken, chunk), output_);
    taken += chunk;
    if (output_.size() < kOutputWriteMark || lineRefused_) continue;
    WriteOutput();
    if (hungUp_) return bytes.size();
  }
  return taken;
}

uint8_t BufferedUart::TakeReceived() {
  const uint8_t byte = static_cast<uint8_t>(received_[receivedStart_++]);
  if (receivedStart_ == received_.size()) DropReceived();
  return byte;
}

void BufferedUart::DropReceived() {
  received_.clear();
  receivedStart_ = 0;
}

uint8_t BufferedUart::TransmitterStatus() const {
  return static_cast<uint8_t>((OutputRoom() >= kMostWireBytesPerByte ? kLsrHoldingEmpty : 0) |
                              (output_.empty() ? kLsrTransmitterEmpty : 0));
}

void BufferedUart::FifoControlWritten(uint8_t value) {
  if (value & kFcrClearReceive) DropReceived();
  if (value & kFcrClearTransmit) output_.clear();
}

void BufferedUart::RefreshModemStatus() {
  if (!connected_ || hungUp_) return;  // after a hang-up the lines stay as it left them
  const int lines = ModemLines();
  if (lines >= 0) SetModemStatus(static_cast<uint8_t>(lines));
}

void BufferedUart::HangUp() {
  if (hungUp_ || !connected_) return;
  // CTS stays on so that the transmit ring drains into nothing and the program, not stuck in
  // a send, gets to see the lost carrier.
  SetModemStatus(kMsrCts);
  hungUp_ = true;
  ++inputEvents_;
  output_.clear();
}

void BufferedUart::TakeHangUpRequest() {
  if (hangUpRequested_ == 0 || !connected_) return;
  hangUpRequested_ = 0;
  HangUp();
}

std::size_t BufferedUart::ReadRoom() const {
  const std::size_t waiting = received_.size() - receivedStart_;
  if (waiting >= kRxFifoCapacity) return 0;
  std::size_t room = kRxFifoCapacity - waiting;
  while (room > 0 && MostAnswerBytes(room) > OutputRoom()) --room;
  return room;
}

void BufferedUart::ReadInput() {
  std::size_t total = 0;
  while (connected_ && !hungUp_ && total < kReadPerServiceLimit) {
    const std::size_t room = ReadRoom();
    if (room == 0) break;  // FIFO or output buffer full: the rest waits in the system
    uint8_t chunk[kRxFifoCapacity];
    const LineTransfer got = ReadFromLine(chunk, room);
    if (got.outcome == LineTransfer::kInterrupted) continue;
    if (got.outcome == LineTransfer::kHungUp ||
        (got.outcome == LineTransfer::kMoved && got.count == 0)) {
      HangUp();
      break;
    }
    if (got.outcome == LineTransfer::kNothingNow) break;  // nothing more waits
    filtered_.clear();
    FilterInput(std::string_view(reinterpret_cast<const char*>(chunk), got.count), filtered_,
                output_);
    received_.append(filtered_);
    total += got.count;
    ++inputEvents_;
    RaisePending();  // the handler empties the FIFO, or it stays full until it can
    // Less than asked for: that was all the system had, and the next wait sees more.
    if (got.count < room) break;
  }
}

void BufferedUart::WriteOutput() {
  lineRefused_ = false;
  while (connected_ && !hungUp_ && !output_.empty()) {
    const LineTransfer written = WriteToLine(output_.data(), output_.size());
    if (written.outcome == LineTransfer::kInterrupted) continue;
    if (written.outcome == LineTransfer::kHungUp) HangUp();
    if (written.outcome == LineTransfer::kNothingNow) lineRefused_ = true;
    if (written.outcome != LineTransfer::kMoved) break;
    output_.erase(0, written.count);
  }
}

void BufferedUart::Service() {
  TakeHangUpRequest();
  if (connected_ && !hungUp_) {
    const LineReadiness ready = LookAtLine();
    WriteOutput();
    // Only when the line has something: a read that finds nothing is a system call for naught.
    // What the caller sent before hanging up still counts.
    if (ready.readable) ReadInput();
    if (ready.closed) HangUp();
    RefreshModemStatus();
  }
  // Output written above may have made room for what waits in the transmit ring: the handler
  // moves it into the buffer, and it leaves now too.
  RaisePending();
  WriteOutput();
}

void BufferedUart::Idle() {
  if (idleHook_ != nullptr) idleHook_();
  TakeHangUpRequest();
  WaitForLine(IdleWaitMs());
  Service();
}

void BufferedUart::SetVector(int vector, InterruptHandler handler) {
  Uart8250::SetVector(vector, handler);
  // Putting back the vector found when the line was connected is the last step of closing the
  // port: its registers have been restored by then.
  if (answeringPort_ != 0 && vector == VectorOf(answeringPort_) && handler == vectorAtOpen_)
    Close();
}
