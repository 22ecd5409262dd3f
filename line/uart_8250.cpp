/*
 * Decodes the program's port accesses into a UART register set and a small interrupt controller,
 * and calls the installed handler when a cause is due. An access goes from In or Out through
 * PortAt and Answers to the register switch, which hands line traffic to the board's hooks. No
 * interrupt is queued: the cause is worked out from the registers each time, and RaisePending
 * makes at most one handler call from it. The handler's own port accesses take the same path, kept
 * from nesting by inHandler_.
 */
#include "line/uart_8250.h"

namespace {

struct PortRow {
  uint16_t base;
  int irq;
};
// Indexed by port number - 1.
constexpr PortRow kPorts[Uart8250::kPortCount] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};
constexpr int kFirstIrqVector = 8;  // IRQ 0-7 raise interrupts 08h-0Fh

constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicMask = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kAbsent = 0xFF;  // what an empty bus reads

// IIR values, by priority.
constexpr uint8_t kIirLineStatus = 0x06, kIirReceivedData = 0x04, kIirTransmitEmpty = 0x02,
                  kIirModemStatus = 0x00, kIirNothingPending = 0x01;

}  // namespace

// portNumber must be 1 to 4: nothing checks it here, and 0 would index before the table.
uint16_t Uart8250::BaseOf(int portNumber) { return kPorts[portNumber - 1].base; }

int Uart8250::IrqOf(int portNumber) { return kPorts[portNumber - 1].irq; }

int Uart8250::VectorOf(int portNumber) { return kFirstIrqVector + IrqOf(portNumber); }

// Port 0x2FD lies in 0x2F8-0x2FF and gives 2; 0 lets In and Out go on to the controller's ports.
int Uart8250::PortAt(uint16_t port) {
  for (int n = 1; n <= kPortCount; ++n) {
    if (port >= BaseOf(n) && port < BaseOf(n) + kRegisterCount) return n;
  }
  return 0;
}

bool Uart8250::Answers(int portNumber) {
  // Probe may set answeringPort_, so it is read again below. Once one port answers, touching
  // another no longer probes.
  if (answeringPort_ == 0) Probe(portNumber);
  return answeringPort_ == portNumber;
}

uint8_t Uart8250::In(uint16_t port) {
  uint8_t value = kAbsent;
  if (int n = PortAt(port)) {
    if (Answers(n)) value = ReadRegister(port - BaseOf(n));
  } else if (port == kPicMask) {
    value = mask_;
  }
  // The value is already taken, so a handler run here cannot change what this read returns.
  RaisePending();
  return value;
}

void Uart8250::Out(uint16_t port, uint8_t value) {
  if (int n = PortAt(port)) {
    if (Answers(n)) WriteRegister(port - BaseOf(n), value);
  } else if (port == kPicMask) {
    mask_ = value;
  } else if (port == kPicCommand && value == kEndOfInterrupt) {
    awaitingEndOfInterrupt_ = false;
    ++endOfInterruptCount_;
  }
  RaisePending();
}

uint8_t Uart8250::ReadRegister(int offset) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case kData:
      if (dlab) return static_cast<uint8_t>(divisor_ & 0xFF);
      return ReceiveReady() ? TakeReceived() : 0;
    case kIer:
      return dlab ? static_cast<uint8_t>(divisor_ >> 8) : ier_;
    case kIir:
      // Reading it clears nothing: transmit-empty stays pending while THR is empty and its enable
      // bit is set.
      return InterruptIdentification();
    case kLcr:
      return lcr_;
    case kMcr:
      return mcr_;
    case kLsr: {
      uint8_t lsr = static_cast<uint8_t>(TransmitterStatus() | lineErrors_ |
                                         (ReceiveReady() ? kLsrDataReady : 0));
      // Cleared only once lsr holds them; this also withdraws the line status interrupt.
      lineErrors_ = 0;
      return lsr;
    }
    case kMsr: {
      uint8_t msr = msr_;
      msr_ &= static_cast<uint8_t>(~kMsrDeltas);
      return msr;
    }
    default:
      return scratch_;
  }
}

void Uart8250::WriteRegister(int offset, uint8_t value) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case kData:
      if (dlab) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        Transmit(value);
      }
      break;
    case kIer:
      if (dlab) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        // Enabling transmit-empty while THR is empty makes that cause pending, so the RaisePending
        // that ends Out can start the handler sending.
        ier_ = value & kIerWritable;
      }
      break;
    case kLcr:
      lcr_ = value;
      LineControlWritten();
      break;
    case kMcr:
      mcr_ = value & kMcrWritable;
      ModemControlWritten();
      break;
    case kFcr:
      FifoControlWritten(value);
      break;
    case kScratch:
      scratch_ = value;
      break;
    default:  // the status registers ignore writes
      break;
  }
}

std::size_t Uart8250::TransmitBurst(uint16_t port, std::string_view bytes) {
  const int n = PortAt(port);
  if (n == 0 || !Answers(n) || port != BaseOf(n) + kData) return 0;
  // With DLAB set, a write to this port would change the divisor instead of sending.
  if ((lcr_ & kLcrDlab) != 0 || (msr_ & kMsrCts) == 0) return 0;
  // Only as the handler would have sent them: its IRQ line must be open.
  if ((mcr_ & kMcrOut2) == 0 || (mask_ & (1u << IrqOf(n))) != 0) return 0;
  const std::size_t taken = TransmitMany(bytes);
  RaisePending();
  return taken;
}

std::size_t Uart8250::TransmitMany(std::string_view bytes) {
  std::size_t taken = 0;
  // The status is asked again before each byte, since Transmit may fill THR.
  while (taken < bytes.size() && (TransmitterStatus() & kLsrHoldingEmpty) != 0)
    Transmit(static_cast<uint8_t>(bytes[taken++]));
  return taken;
}

void Uart8250::SetModemStatus(uint8_t lines) {
  const uint8_t was = msr_;
  uint8_t deltas = was & kMsrDeltas;
  if ((was ^ lines) & kMsrCts) deltas |= kMsrDeltaCts;
  if ((was ^ lines) & kMsrDsr) deltas |= kMsrDeltaDsr;
  if ((was & kMsrRing) && !(lines & kMsrRing)) deltas |= kMsrTrailingRing;
  if ((was ^ lines) & kMsrDcd) deltas |= kMsrDeltaDcd;
  msr_ = static_cast<uint8_t>(lines | deltas);
}

void Uart8250::SetModemLine(uint8_t line, bool on) {
  const uint8_t lines = msr_ & static_cast<uint8_t>(~kMsrDeltas);
  SetModemStatus(on ? static_cast<uint8_t>(lines | line) : static_cast<uint8_t>(lines & ~line));
}

uint8_t Uart8250::InterruptIdentification() const {
  // Causes by priority: line status, received data, transmit holding empty, modem status.
  if ((ier_ & kIerLineStatus) && lineErrors_ != 0) return kIirLineStatus;
  if ((ier_ & kIerReceivedData) && ReceiveReady()) return kIirReceivedData;
  if ((ier_ & kIerTransmitEmpty) && (TransmitterStatus() & kLsrHoldingEmpty)) return kIirTransmitEmpty;
  if ((ier_ & kIerModemStatus) && (msr_ & kMsrDeltas) != 0) return kIirModemStatus;
  return kIirNothingPending;
}

void Uart8250::RaisePending() {
  // The port 0 test must come before IrqOf below, which has no entry for it.
  if (inHandler_ || !interruptsEnabled_ || awaitingEndOfInterrupt_ || answeringPort_ == 0) return;
  // With the starting mask 0xB8, COM1's IRQ 4 tests bit 0x10, which is set: no handler runs until
  // the program clears it.
  if ((mcr_ & kMcrOut2) == 0 || (mask_ & (1u << IrqOf(answeringPort_))) != 0) return;
  // Bit 0 means nothing is pending; a test for zero would mistake modem status, 0x00.
  if (InterruptIdentification() & kIirNothingPending) return;
  InterruptHandler handler = vectors_[VectorOf(answeringPort_)];
  if (handler == nullptr) return;
  // The CPU enters the handler with interrupts off; its return restores the flag.
  inHandler_ = true;
  interruptsEnabled_ = false;
  // Set before the call, because the handler's end of interrupt clears it through Out; set
  // afterwards, it would hold back later interrupts.
  awaitingEndOfInterrupt_ = true;
  ++interruptCount_;
  handler();
  interruptsEnabled_ = true;
  inHandler_ = false;
}

UartHardware::InterruptHandler Uart8250::GetVector(int vector) { return Vector(vector); }

UartHardware::InterruptHandler Uart8250::Vector(int vector) const {
  return (vector >= 0 && vector < kVectorCount) ? vectors_[vector] : nullptr;
}

void Uart8250::SetVector(int vector, InterruptHandler handler) {
  if (vector >= 0 && vector < kVectorCount) vectors_[vector] = handler;
}

void Uart8250::DisableInterrupts() { interruptsEnabled_ = false; }

void Uart8250::EnableInterrupts() {
  interruptsEnabled_ = true;
  // Causes that arose while the flag was off still show in the registers, so they are raised now.
  RaisePending();
}
