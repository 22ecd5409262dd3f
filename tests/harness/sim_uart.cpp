#include "tests/harness/sim_uart.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct SimPortRow {
  uint16_t base;
  int irq;
};
constexpr SimPortRow kSimPorts[] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};
constexpr int kSimPortCount = 4;
constexpr int kRegisterCount = 8;
constexpr int kFirstIrqVector = 8;  // IRQ 0-7 raise interrupts 08h-0Fh

constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicMask = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;

constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kMcrOut2 = 0x08;
constexpr uint8_t kMcrWritable = 0x1F;
constexpr uint8_t kIerWritable = 0x0F;
constexpr uint8_t kIerReceivedData = 0x01, kIerTransmitEmpty = 0x02, kIerLineStatus = 0x04,
                  kIerModemStatus = 0x08;
constexpr uint8_t kLsrDataReady = 0x01, kLsrErrors = 0x1E, kLsrTransmitterEmpty = 0x60;
constexpr uint8_t kMsrDeltaCts = 0x01, kMsrDeltaDcd = 0x08, kMsrDeltas = 0x0F;
constexpr uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrDcd = 0x80;
constexpr uint8_t kAbsent = 0xFF;

}  // namespace

SimUart::SimUart() : SimUart(0x01, 0x00, 0xB8, nullptr, 1) {}

SimUart::SimUart(uint8_t mcr, uint8_t ier, uint8_t mask, InterruptHandler vector, int port)
    : mcr_(mcr), ier_(ier), mask_(mask) {
  if (port < 1 || port > kSimPortCount) port = 1;
  base_ = kSimPorts[port - 1].base;
  irq_ = kSimPorts[port - 1].irq;
  msr_ = kMsrDcd | kMsrDsr | kMsrCts;
  vectors_[kFirstIrqVector + irq_] = vector;
}

uint8_t SimUart::In(uint16_t port) {
  uint8_t value = kAbsent;
  if (port >= base_ && port < base_ + kRegisterCount) {
    value = present_ ? ReadRegister(port - base_) : kAbsent;
  } else if (port == kPicMask) {
    value = mask_;
  }
  RaisePending();
  return value;
}

void SimUart::Out(uint16_t port, uint8_t value) {
  if (port >= base_ && port < base_ + kRegisterCount) {
    if (present_) WriteRegister(port - base_, value);
  } else if (port == kPicMask) {
    mask_ = value;
  } else if (port == kPicCommand && value == kEndOfInterrupt) {
    awaitingEndOfInterrupt_ = false;
    ++endOfInterruptCount_;
  }
  RaisePending();
}

uint8_t SimUart::ReadRegister(int offset) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case 0: {
      if (dlab) return static_cast<uint8_t>(divisor_ & 0xFF);
      if (rxFifo_.empty()) return 0;
      uint8_t byte = rxFifo_.front();
      rxFifo_.pop_front();
      Changed();
      return byte;
    }
    case 1:
      return dlab ? static_cast<uint8_t>(divisor_ >> 8) : ier_;
    case 2:
      if (inHandler_ && ++iirReadsThisInterrupt_ > kIirReadLimit) {
        ADD_FAILURE() << "the interrupt handler keeps reading IIR without clearing cause "
                      << int(InterruptIdentification());
        return 0x01;
      }
      return InterruptIdentification();
    case 3:
      return lcr_;
    case 4:
      return mcr_;
    case 5: {
      uint8_t lsr = kLsrTransmitterEmpty | lineErrors_ | (rxFifo_.empty() ? 0 : kLsrDataReady);
      lineErrors_ = 0;
      return lsr;
    }
    case 6: {
      uint8_t msr = msr_;
      msr_ &= static_cast<uint8_t>(~kMsrDeltas);
      return msr;
    }
    default:
      return scratch_;
  }
}

void SimUart::WriteRegister(int offset, uint8_t value) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case 0:
      if (dlab) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        sent_.push_back(static_cast<char>(value));
        Changed();
      }
      break;
    case 1:
      if (dlab) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        ier_ = value & kIerWritable;
      }
      break;
    case 3:
      lcr_ = value;
      break;
    case 4:
      mcr_ = value & kMcrWritable;
      break;
    case 7:
      scratch_ = value;
      break;
    default:  // FIFO control, and the status registers, which ignore writes
      break;
  }
}

uint8_t SimUart::InterruptIdentification() const {
  // Causes by priority: line status, received data, transmit holding empty, modem status.
  if ((ier_ & kIerLineStatus) && lineErrors_ != 0) return 0x06;
  if ((ier_ & kIerReceivedData) && !rxFifo_.empty()) return 0x04;
  if (ier_ & kIerTransmitEmpty) return 0x02;  // the holding register is always empty
  if ((ier_ & kIerModemStatus) && (msr_ & kMsrDeltas) != 0) return 0x00;
  return 0x01;
}

void SimUart::RaisePending() {
  if (inHandler_ || !interruptsEnabled_ || awaitingEndOfInterrupt_ || !present_) return;
  if ((mcr_ & kMcrOut2) == 0 || (mask_ & (1u << irq_)) != 0) return;
  if (InterruptIdentification() & 0x01) return;
  InterruptHandler handler = vectors_[kFirstIrqVector + irq_];
  if (handler == nullptr) return;
  // The CPU enters the handler with interrupts off; its return restores the flag.
  inHandler_ = true;
  interruptsEnabled_ = false;
  awaitingEndOfInterrupt_ = true;
  iirReadsThisInterrupt_ = 0;
  ++interruptCount_;
  handler();
  interruptsEnabled_ = true;
  inHandler_ = false;
}

UartHardware::InterruptHandler SimUart::GetVector(int vector) { return Vector(vector); }

UartHardware::InterruptHandler SimUart::Vector(int vector) const {
  return (vector >= 0 && vector < kVectorCount) ? vectors_[vector] : nullptr;
}

void SimUart::SetVector(int vector, InterruptHandler handler) {
  if (vector >= 0 && vector < kVectorCount) vectors_[vector] = handler;
}

void SimUart::DisableInterrupts() { interruptsEnabled_ = false; }

void SimUart::EnableInterrupts() {
  interruptsEnabled_ = true;
  RaisePending();
}

void SimUart::Idle() {
  ++idleCount_;
  ++idleInARow_;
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
    if ((msr_ & kMsrCts) == 0) msr_ |= kMsrCts | kMsrDeltaCts;
    ier_ |= kIerTransmitEmpty;
  }
  RaisePending();
}

void SimUart::Service() { RaisePending(); }

void SimUart::CallerSends(std::string_view bytes) {
  for (char c : bytes) rxFifo_.push_back(static_cast<uint8_t>(c));
  Changed();
  RaisePending();
}

std::string SimUart::TakeSent() {
  std::string bytes;
  bytes.swap(sent_);
  return bytes;
}

void SimUart::SetCarrier(bool on) {
  if (((msr_ & kMsrDcd) != 0) != on) msr_ = static_cast<uint8_t>((msr_ ^ kMsrDcd) | kMsrDeltaDcd);
  Changed();
  RaisePending();
}

void SimUart::SetCts(bool on) {
  if (((msr_ & kMsrCts) != 0) != on) msr_ = static_cast<uint8_t>((msr_ ^ kMsrCts) | kMsrDeltaCts);
  Changed();
  RaisePending();
}

void SimUart::SetLineError(uint8_t lsrBits) {
  lineErrors_ |= lsrBits & kLsrErrors;
  Changed();
  RaisePending();
}

void SimUart::SetPresent(bool present) {
  present_ = present;
  Changed();
}
