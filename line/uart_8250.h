#pragma once
// The register model of an 8250 UART wired to an 8259 interrupt controller, as both of our
// serial boards present it: TtyUart (line/linux/tty_uart.h) over a Linux tty and the tests'
// simulated UART (tests/harness/sim_uart.h).
//
// Here: the register file (RBR/THR and DLL, IER and DLM, IIR and FCR, LCR, MCR, LSR, MSR,
// scratch) with the divisor latch, the standard COM addresses and their IRQ lines, the 8259's
// mask register (port 0x21) and end of interrupt (0x20 to port 0x20), the interrupt vectors, the
// CPU's interrupt flag, the order of the interrupt causes and the rule for raising the installed
// handler. A board supplies the line itself through the hooks below: where a transmitted byte
// goes, where received bytes wait, how far the transmitter is, and what follows a write of the
// line, modem or FIFO control register; it also implements Idle and Service.
//
// The handler is raised, as an interrupt would be, after each In/Out of the program, when
// interrupts are enabled again, and whenever a board calls RaisePending: when an enabled cause
// is pending, OUT2 is set, the IRQ line is unmasked, the CPU flag is on and the previous
// interrupt has been acknowledged. It is never raised inside itself.
#include <cstdint>

#include "line/serial_line.h"

class Uart8250 : public SerialLine {
 public:
  // Register offsets from the port's base address.
  static constexpr int kData = 0;  // RBR / THR; DLL while DLAB is set
  static constexpr int kIer = 1;   // DLM while DLAB is set
  static constexpr int kIir = 2;   // FCR when written
  static constexpr int kFcr = 2;
  static constexpr int kLcr = 3;
  static constexpr int kMcr = 4;
  static constexpr int kLsr = 5;
  static constexpr int kMsr = 6;
  static constexpr int kScratch = 7;
  static constexpr int kRegisterCount = 8;

  static constexpr uint8_t kLcrWordLength = 0x03, kLcrTwoStopBits = 0x04, kLcrParity = 0x08,
                           kLcrEvenParity = 0x10, kLcrStickParity = 0x20, kLcrBreak = 0x40,
                           kLcrDlab = 0x80, kLcrFormat = 0x3F;
  // FIFO control: the clear bits empty what the UART holds for the line in that direction.
  static constexpr uint8_t kFcrClearReceive = 0x02, kFcrClearTransmit = 0x04;
  static constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08, kMcrWritable = 0x1F;
  static constexpr uint8_t kIerReceivedData = 0x01, kIerTransmitEmpty = 0x02,
                           kIerLineStatus = 0x04, kIerModemStatus = 0x08, kIerWritable = 0x0F;
  static constexpr uint8_t kLsrDataReady = 0x01, kLsrErrors = 0x1E, kLsrHoldingEmpty = 0x20,
                           kLsrTransmitterEmpty = 0x40;
  static constexpr uint8_t kMsrDeltaCts = 0x01, kMsrDeltaDsr = 0x02, kMsrTrailingRing = 0x04,
                           kMsrDeltaDcd = 0x08, kMsrDeltas = 0x0F, kMsrCts = 0x10,
                           kMsrDsr = 0x20, kMsrRing = 0x40, kMsrDcd = 0x80;

  static constexpr int kPortCount = 4;
  static constexpr int kVectorCount = 256;

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  std::size_t TransmitBurst(uint16_t port, std::string_view bytes) override;
  InterruptHandler GetVector(int vector) override;
  void SetVector(int vector, InterruptHandler handler) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;

 protected:
  // The power-on registers: 9600 bit/s, 8 data bits, no interrupts enabled, modem lines off,
  // the PC's usual mask (IRQs 3, 4, 5 and 7 masked), no UART answering, no handlers.
  Uart8250() = default;

  // The line, as the board has it.
  virtual void Transmit(uint8_t byte) = 0;  // the program wrote THR
  // The program wrote these to THR at once (TransmitBurst, CTS on): the board takes what it
  // has room for and says how many. By default, byte by byte while THR is empty.
  virtual std::size_t TransmitMany(std::string_view bytes);
  virtual bool ReceiveReady() const = 0;    // a received byte waits for the program
  virtual uint8_t TakeReceived() = 0;       // the program read RBR while one waits
  // LSR's transmitter bits: kLsrHoldingEmpty (THR takes a byte, and its interrupt cause) and
  // kLsrTransmitterEmpty (everything has left).
  virtual uint8_t TransmitterStatus() const = 0;
  // After the program wrote LCR or MCR (the registers hold the new value).
  virtual void LineControlWritten() {}
  virtual void ModemControlWritten() {}
  // The program wrote the FIFO control register: drop what the line holds as its clear bits
  // say (kFcrClearReceive: bytes received and not yet read; kFcrClearTransmit: bytes written
  // and not yet sent).
  virtual void FifoControlWritten(uint8_t /*value*/) {}
  // The program touched COM<portNumber>'s registers while no UART answers anywhere: a board
  // that connects one on first use does it here, by setting answeringPort_.
  virtual void Probe(int /*portNumber*/) {}

  // The UART's address and IRQ line; the COM port (1-4) of a register address, or 0.
  static uint16_t BaseOf(int portNumber);
  static int IrqOf(int portNumber);
  static int VectorOf(int portNumber);  // the interrupt an IRQ line raises: 08h-0Fh
  static int PortAt(uint16_t port);

  // The modem status lines (kMsrDcd, kMsrRing, kMsrDsr, kMsrCts) are now `lines`: each change
  // sets its delta bit, which stays until MSR is read.
  void SetModemStatus(uint8_t lines);
  void SetModemLine(uint8_t line, bool on);

  // Raises the handler if the rule above lets it; boards call it when the line has changed.
  void RaisePending();
  uint8_t InterruptIdentification() const;
  // The board forgets the device it had: an interrupt left unacknowledged is no longer in
  // service.
  void ClearInService() { awaitingEndOfInterrupt_ = false; }

  InterruptHandler Vector(int vector) const;
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  bool InHandler() const { return inHandler_; }
  // How often the handler was raised, and how often the program sent end of interrupt.
  int InterruptCount() const { return interruptCount_; }
  int EndOfInterruptCount() const { return endOfInterruptCount_; }

  // 1-4: the COM address the UART answers at; 0: nothing answers (every register reads 0xFF).
  int answeringPort_ = 0;

  // The UART's registers.
  uint16_t divisor_ = 12;  // 9600 bit/s
  uint8_t lcr_ = kLcrWordLength;
  uint8_t ier_ = 0;
  uint8_t mcr_ = 0;
  uint8_t msr_ = 0;
  uint8_t lineErrors_ = 0;  // LSR bits 1-4, cleared by reading LSR
  uint8_t scratch_ = 0;

  // The 8259's mask register.
  uint8_t mask_ = 0xB8;

 private:
  uint8_t ReadRegister(int offset);
  void WriteRegister(int offset, uint8_t value);
  bool Answers(int portNumber);

  // The 8259 and the CPU.
  InterruptHandler vectors_[kVectorCount] = {};
  bool interruptsEnabled_ = true;
  bool inHandler_ = false;
  bool awaitingEndOfInterrupt_ = false;
  int interruptCount_ = 0;
  int endOfInterruptCount_ = 0;
};
