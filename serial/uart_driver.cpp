#include "serial/uart_driver.h"

#include <array>

#include "line/uart_hardware.h"
#include "platform/platform.h"
#include "platform/program_state.h"

namespace {

constexpr int kPortCount = 4;

struct PortRow {
  uint16_t base;
  int vector;
  int maskBit;  // the port's IRQ line on the 8259
};

// Indexed by port number - 1.
constexpr std::array<PortRow, kPortCount> PortTable{{
    {0x3F8, 0x0C, 4},  // COM1
    {0x2F8, 0x0B, 3},  // COM2
    {0x3E8, 0x0C, 4},  // COM3
    {0x2E8, 0x0B, 3},  // COM4
}};

// UART registers, as offsets from the base address.
constexpr uint16_t kData = 0;  // receive buffer / transmit holding / divisor low (DLAB)
constexpr uint16_t kIer = 1;   // interrupt enable / divisor high (DLAB)
constexpr uint16_t kIir = 2;
constexpr uint16_t kFcr = 2;   // written: FIFO control
constexpr uint16_t kLcr = 3;
constexpr uint16_t kMcr = 4;
constexpr uint16_t kLsr = 5;
constexpr uint16_t kMsr = 6;

constexpr uint8_t kIerReceivedData = 0x01;
constexpr uint8_t kIerTransmitEmpty = 0x02;
constexpr uint8_t kIerModemStatus = 0x08;
constexpr uint8_t kFcrClearReceive = 0x02;
constexpr uint8_t kFcrClearTransmit = 0x04;
constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kLcrBreak = 0x40;
constexpr uint8_t kLcr8N1 = 0x03;
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRtsOut2 = 0x0A;
constexpr uint8_t kLsrTransmitEmpty = 0x20;
constexpr uint8_t kMsrDeltaCts = 0x01;
constexpr uint8_t kMsrCts = 0x10;
constexpr uint8_t kMsrDcd = 0x80;
constexpr uint8_t kIirNothingPending = 0x01;

// The 8259 interrupt controller.
constexpr uint16_t kPicMask = 0x21;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

// Interrupt identification values (IIR shifted right by one).
constexpr int kCauseModemStatus = 0;
constexpr int kCauseTransmitEmpty = 1;
constexpr int kCauseReceivedData = 2;
constexpr int kCauseLineStatus = 3;

constexpr uint32_t kUartClock = 115200;  // bits per second at divisor 1
constexpr uint16_t kLowestSpeed = 2;     // keeps the divisor within 16 bits

// LCR value of each line format code, before the stop-bit bit.
constexpr std::array<uint8_t, 5> LineFormatTable{{
    0x03,  // 0: 8 data bits, no parity
    0x1A,  // 1: 7 data bits, even parity
    0x0A,  // 2: 7 data bits, odd parity
    0x3A,  // 3: 7 data bits, space parity (stick, even)
    0x2A,  // 4: 7 data bits, mark parity (stick, odd)
}};
constexpr uint8_t kTwoStopBits = 0x04;

// The rings are numbered from slot 1 as the driver's record describes them; slot 0 is unused.
constexpr int kReceiveRingSize = 128;  // full: further bytes are dropped
constexpr int kTransmitRingSize = 16;  // full: SendByte waits

struct SerialPortRecord {
  bool IsOpen = false;
  uint16_t Base = 0;  // register addresses are Base + offset
  int Vector = 0;
  uint8_t MaskBit = 0;  // as a mask byte
  UartHardware::InterruptHandler SavedVector = nullptr;
  uint8_t SavedIer = 0;
  uint8_t SavedMcr = 0;
  uint8_t SavedMask = 0;
  std::array<uint8_t, kReceiveRingSize + 1> RxRing{};
  int RxHead = 1, RxTail = 1, RxCount = 0;
  std::array<uint8_t, kTransmitRingSize + 1> TxRing{};
  int TxHead = 1, TxTail = 1, TxCount = 0;
  uint32_t TxSent = 0;  // bytes the handler has written to the UART, for TransmittedCount
};

// A reset touches no hardware: a test's UART may already be gone.
struct SerialState {
  SerialPortRecord SerialPort;
  // Not part of the port's record: the hardware the driver talks to (null: the platform's).
  UartHardware* chosenHardware = nullptr;
  SendWaitProcedure sendWaitHook = nullptr;
  // The exit chain link: whether it is in ExitProc, and what was there before.
  bool exitHookInstalled = false;
  ExitProcedure previousExitProc = nullptr;
};
ProgramState<SerialState> serialState;
SerialPortRecord& SerialPort = serialState->SerialPort;
UartHardware*& chosenHardware = serialState->chosenHardware;
SendWaitProcedure& sendWaitHook = serialState->sendWaitHook;
bool& exitHookInstalled = serialState->exitHookInstalled;
ExitProcedure& previousExitProc = serialState->previousExitProc;

UartHardware& Hardware() {
  return chosenHardware != nullptr ? *chosenHardware : ActivePlatform().SerialHardware();
}

uint16_t Register(uint16_t offset) { return static_cast<uint16_t>(SerialPort.Base + offset); }

int NextSlot(int slot, int ringSize) { return slot == ringSize ? 1 : slot + 1; }

void EmptyReceiveRing() {
  SerialPort.RxCount = 0;
  SerialPort.RxHead = SerialPort.RxTail = 1;
}

void EmptyTransmitRing() {
  SerialPort.TxCount = 0;
  SerialPort.TxHead = SerialPort.TxTail = 1;
}

// A UART may hold bytes beyond the rings: a 16550 in its FIFOs, the tty emulation in the
// kernel's queues of the line. The FIFO control register's clear bits drop them; an 8250 has no
// such register and the write goes nowhere.
void FlushReceiveSide(UartHardware& uart) {
  EmptyReceiveRing();
  uart.Out(Register(kFcr), kFcrClearReceive);
}

void FlushTransmitSide(UartHardware& uart) {
  EmptyTransmitRing();
  uart.Out(Register(kFcr), kFcrClearTransmit);
}

void StoreReceivedByte(uint8_t byte) {
  if (SerialPort.RxCount >= kReceiveRingSize) return;  // ring full: the byte is lost
  SerialPort.RxRing[SerialPort.RxHead] = byte;
  SerialPort.RxHead = NextSlot(SerialPort.RxHead, kReceiveRingSize);
  ++SerialPort.RxCount;
}

void SetIerBits(UartHardware& uart, uint8_t bits, bool on) {
  uint8_t ier = uart.In(Register(kIer));
  uart.Out(Register(kIer), on ? static_cast<uint8_t>(ier | bits) : static_cast<uint8_t>(ier & ~bits));
}

// Runs on the port's IRQ with interrupts disabled; it never enables them.
void SerialInterruptHandler() {
  UartHardware& uart = Hardware();
  uint8_t iir = uart.In(Register(kIir));
  while ((iir & kIirNothingPending) == 0) {
    // A 16550 left with its FIFO on by an earlier program reports a receive timeout as 6 and
    // sets bits 6-7; two bits of identification read that as received data, which it is.
    switch ((iir >> 1) & 0x03) {
      case kCauseReceivedData:
        StoreReceivedByte(uart.In(Register(kData)));
        break;
      case kCauseTransmitEmpty:
        if (SerialPort.TxCount == 0 || (uart.In(Register(kMsr)) & kMsrCts) == 0) {
          SetIerBits(uart, kIerTransmitEmpty, false);
        } else if (uart.In(Register(kLsr)) & kLsrTransmitEmpty) {
          uart.Out(Register(kData), SerialPort.TxRing[SerialPort.TxTail]);
          SerialPort.TxTail = NextSlot(SerialPort.TxTail, kTransmitRingSize);
          --SerialPort.TxCount;
          ++SerialPort.TxSent;
        }
        break;
      case kCauseModemStatus: {
        uint8_t msr = uart.In(Register(kMsr));
        if (msr & kMsrDeltaCts) SetIerBits(uart, kIerTransmitEmpty, (msr & kMsrCts) != 0);
        break;
      }
      case kCauseLineStatus:
        uart.In(Register(kLsr));  // reading clears the condition
        break;
    }
    iir = uart.In(Register(kIir));
  }
  uart.Out(kPicCommand, kEndOfInterrupt);
}

void SerialExitHook() {
  exitHookInstalled = false;
  ClosePort();
  ExitProc = previousExitProc;
}

}  // namespace

void UseUartHardware(UartHardware* hardware) { chosenHardware = hardware; }

void InstallSerialExitHook() {
  if (exitHookInstalled) return;  // linking twice would make the chain run into itself
  previousExitProc = ExitProc;
  ExitProc = SerialExitHook;
  exitHookInstalled = true;
}

int OpenPort(int portNumber) {
  if (SerialPort.IsOpen) return 3;
  if (portNumber < 1 || portNumber > kPortCount) return 1;
  const PortRow& row = PortTable[portNumber - 1];
  SerialPort.Base = row.base;
  SerialPort.Vector = row.vector;
  SerialPort.MaskBit = static_cast<uint8_t>(1u << row.maskBit);
  UartHardware& uart = Hardware();

  // An empty bus reads back all ones, so an IER that does not keep the 0 written is no UART.
  SerialPort.SavedIer = uart.In(Register(kIer));
  uart.Out(Register(kIer), 0);
  if (uart.In(Register(kIer)) != 0) return 2;

  uart.DisableInterrupts();
  SerialPort.SavedMask = uart.In(kPicMask);
  uart.Out(kPicMask, SerialPort.SavedMask | SerialPort.MaskBit);
  uart.EnableInterrupts();

  // The rings only: what the UART received before reaches the ring once its IRQ is unmasked,
  // and the program's FlushReceive drops it with whatever else the UART holds.
  EmptyTransmitRing();
  EmptyReceiveRing();

  SerialPort.SavedVector = uart.GetVector(SerialPort.Vector);
  uart.SetVector(SerialPort.Vector, SerialInterruptHandler);
  SerialPort.IsOpen = true;

  uart.Out(Register(kLcr), kLcr8N1);

  uart.DisableInterrupts();
  SerialPort.SavedMcr = uart.In(Register(kMcr));
  // DTR stays as the BBS left it: dropping it would hang up the caller.
  uart.Out(Register(kMcr), (SerialPort.SavedMcr & kMcrDtr) | kMcrRtsOut2);
  uart.EnableInterrupts();

  // The transmit interrupt is enabled only while there is something to send.
  uart.Out(Register(kIer), kIerReceivedData | kIerModemStatus);

  uart.DisableInterrupts();
  uart.Out(kPicMask, uart.In(kPicMask) & ~SerialPort.MaskBit);
  uart.EnableInterrupts();
  return 0;
}

void ClosePort() {
  if (!SerialPort.IsOpen) return;
  SerialPort.IsOpen = false;
  UartHardware& uart = Hardware();
  // Interrupts stay off until the earlier vector is back: restoring an IER that enables an
  // interrupt would otherwise raise it into this driver's handler, which would then change
  // the IER just restored.
  uart.DisableInterrupts();
  uart.Out(Register(kMcr), SerialPort.SavedMcr);
  uart.Out(Register(kIer), SerialPort.SavedIer);
  // Only this port's line goes back; other lines keep what their owners set since.
  uint8_t mask = uart.In(kPicMask);
  uart.Out(kPicMask, (mask & ~SerialPort.MaskBit) | (SerialPort.SavedMask & SerialPort.MaskBit));
  uart.SetVector(SerialPort.Vector, SerialPort.SavedVector);
  uart.EnableInterrupts();
}

void SetSpeed(uint16_t bitsPerSecond) {
  if (!SerialPort.IsOpen) return;
  if (bitsPerSecond < kLowestSpeed) bitsPerSecond = kLowestSpeed;
  uint16_t divisor = static_cast<uint16_t>(kUartClock / bitsPerSecond);
  UartHardware& uart = Hardware();
  uart.DisableInterrupts();
  uint8_t lcr = uart.In(Register(kLcr));
  uart.Out(Register(kLcr), lcr | kLcrDlab);
  uart.Out(Register(kData), static_cast<uint8_t>(divisor & 0xFF));
  uart.Out(Register(kIer), static_cast<uint8_t>(divisor >> 8));
  uart.Out(Register(kLcr), lcr & ~kLcrDlab);
  uart.EnableInterrupts();
}

void SetLineFormat(int formatCode, int stopBits) {
  if (!SerialPort.IsOpen) return;
  // Codes outside the table are never used; they leave the format as it is.
  if (formatCode < 0 || formatCode >= static_cast<int>(LineFormatTable.size())) return;
  uint8_t value = LineFormatTable[formatCode];
  if (stopBits == 2) value |= kTwoStopBits;
  UartHardware& uart = Hardware();
  uart.DisableInterrupts();
  uart.Out(Register(kLcr), (uart.In(Register(kLcr)) & kLcrBreak) | value);
  uart.EnableInterrupts();
}

void SendByte(uint8_t byte) {
  if (!SerialPort.IsOpen) return;
  UartHardware& uart = Hardware();
  // Only the handler makes room; the hardware blocks in Idle until it may have run.
  while (!TransmitRoom()) {
    if (sendWaitHook != nullptr) sendWaitHook();
    uart.Idle();
  }
  uart.DisableInterrupts();
  SerialPort.TxRing[SerialPort.TxHead] = byte;
  SerialPort.TxHead = NextSlot(SerialPort.TxHead, kTransmitRingSize);
  ++SerialPort.TxCount;
  // With CTS on, enabling the transmit interrupt makes the UART ask for the byte at once.
  if (uart.In(Register(kMsr)) & kMsrCts) SetIerBits(uart, kIerTransmitEmpty, true);
  uart.EnableInterrupts();
}

void SendString(std::string_view text) {
  if (!SerialPort.IsOpen) return;
  // With the ring empty nothing is ahead of the text: what the UART takes at once leaves as
  // the handler would have moved it, and the rest goes through the ring byte by byte.
  if (SerialPort.TxCount == 0 && !text.empty()) {
    UartHardware& uart = Hardware();
    uart.DisableInterrupts();
    const std::size_t sent = uart.TransmitBurst(Register(kData), text);
    SerialPort.TxSent += static_cast<uint32_t>(sent);
    uart.EnableInterrupts();
    text.remove_prefix(sent);
  }
  for (char c : text) SendByte(static_cast<uint8_t>(c));
}

uint8_t ReceiveByte() {
  if (!SerialPort.IsOpen || SerialPort.RxCount == 0) return 0;
  UartHardware& uart = Hardware();
  uart.DisableInterrupts();
  uint8_t byte = SerialPort.RxRing[SerialPort.RxTail];
  SerialPort.RxTail = NextSlot(SerialPort.RxTail, kReceiveRingSize);
  --SerialPort.RxCount;
  uart.EnableInterrupts();
  return byte;
}

bool ReceiveEmpty() { return !SerialPort.IsOpen || SerialPort.RxCount == 0; }

bool TransmitRoom() { return !SerialPort.IsOpen || SerialPort.TxCount < kTransmitRingSize; }

bool CarrierDetect() {
  if (!SerialPort.IsOpen) return false;
  return (Hardware().In(Register(kMsr)) & kMsrDcd) != 0;
}

void FlushReceive() {
  if (!SerialPort.IsOpen) return;
  UartHardware& uart = Hardware();
  uart.DisableInterrupts();
  FlushReceiveSide(uart);
  uart.EnableInterrupts();
}

void FlushTransmit() {
  if (!SerialPort.IsOpen) return;
  UartHardware& uart = Hardware();
  uart.DisableInterrupts();
  FlushTransmitSide(uart);
  uart.EnableInterrupts();
}

uint32_t TransmittedCount() { return SerialPort.TxSent; }

bool TransmitEmpty() { return !SerialPort.IsOpen || SerialPort.TxCount == 0; }

void SetSendWaitHook(SendWaitProcedure hook) { sendWaitHook = hook; }
