#include "tests/harness/sim_uart.h"

#include <gtest/gtest.h>

#include <stdexcept>

SimUart::SimUart() : SimUart(0x01, 0x00, 0xB8, nullptr, 1) {}

SimUart::SimUart(uint8_t mcr, uint8_t ier, uint8_t mask, InterruptHandler vector, int port) {
  if (port < 1 || port > kPortCount) port = 1;
  wiredPort_ = port;
  answeringPort_ = port;
  mcr_ = mcr;
  ier_ = ier;
  mask_ = mask;
  msr_ = kMsrDcd | kMsrDsr | kMsrCts;
  Uart8250::SetVector(VectorOf(port), vector);
}

uint8_t SimUart::In(uint16_t port) {
  if (answeringPort_ != 0 && port == BaseOf(answeringPort_) + kIir && InHandler()) {
    if (iirReadsInterrupt_ != InterruptCount()) {
      iirReadsInterrupt_ = InterruptCount();
      iirReadsThisInterrupt_ = 0;
    }
    if (++iirReadsThisInterrupt_ > kIirReadLimit) {
      ADD_FAILURE() << "the interrupt handler keeps reading IIR without clearing cause "
                    << int(InterruptIdentification());
      return 0x01;  // nothing pending; no interrupt is raised inside the handler anyway
    }
  }
  return Uart8250::In(port);
}

void SimUart::Transmit(uint8_t byte) {
  sent_.push_back(static_cast<char>(byte));
  Changed();
}

uint8_t SimUart::TakeReceived() {
  uint8_t byte = rxFifo_.front();
  rxFifo_.pop_front();
  Changed();
  return byte;
}

void SimUart::FifoControlWritten(uint8_t value) {
  if ((value & kFcrClearReceive) == 0 || rxFifo_.empty()) return;
  rxFifo_.clear();
  Changed();
}

void SimUart::Idle() {
  ++idleCount_;
  ++idleInARow_;
  if (idleHook_ != nullptr) idleHook_();
  if (OnIdle) OnIdle();
  if (idleInARow_ > 2 * kStuckIdleLimit) {
    throw std::runtime_error("SimUart: the program is stuck waiting for the UART");
  }
  if (idleInARow_ == kStuckIdleLimit) {
    // The program would wait for ever. Say so, then let the modem send as if CTS came up and
    // the UART asked for a byte, which frees the ring of a driver that works at all; one that
    // still waits is stopped above.
    ADD_FAILURE() << "the program waited " << kStuckIdleLimit
                  << " times in a row on a UART that did not change";
    SetModemLine(kMsrCts, true);
    ier_ |= kIerTransmitEmpty;
  }
  RaisePending();
}

void SimUart::Service() { RaisePending(); }

void SimUart::CallerSends(std::string_view bytes) {
  for (char c : bytes) rxFifo_.push_back(static_cast<uint8_t>(c));
  ++inputEvents_;
  Changed();
  RaisePending();
}

std::string SimUart::TakeSent() {
  std::string bytes;
  bytes.swap(sent_);
  return bytes;
}

void SimUart::SetCarrier(bool on) {
  if (!on) ++inputEvents_;
  SetModemLine(kMsrDcd, on);
  Changed();
  RaisePending();
}

void SimUart::SetCts(bool on) {
  SetModemLine(kMsrCts, on);
  Changed();
  RaisePending();
}

void SimUart::SetLineError(uint8_t lsrBits) {
  lineErrors_ |= lsrBits & kLsrErrors;
  Changed();
  RaisePending();
}

void SimUart::SetPresent(bool present) {
  answeringPort_ = present ? wiredPort_ : 0;
  Changed();
}
