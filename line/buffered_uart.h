#pragma once
// An 8250 UART (Uart8250's registers, 8259 and vectors) whose line passes through buffers: what
// every line of ours has in common, whatever the system under it. The board connects a line
// when the program first touches a port's registers (Probe) and lets it go when the port's
// interrupt vector is set back to what it was at that moment, which is the last step of closing
// the port. Only one line is connected at a time.
//
// Received bytes pass the line's input filter (telnet commands out, UTF-8 back to code page 437)
// into a receive FIFO; transmitted bytes pass its output filter into a buffer that is written in
// Service, in Idle, when it fills up and at close, so that no output waits past the program's
// next pause or key wait (the platform calls Service there). A hang-up (end of input, a read or
// write error, the line reported closed, or ForceHangUp) drops DCD for good; from then on output
// is thrown away.
//
// The system's part (DescriptorUart in line/linux/ for a Linux descriptor) connects the line,
// moves bytes over it, and waits: for the line, for room to write, and on its clock.
//
// Single-threaded: the handler is raised, as an interrupt would be, after each In/Out of the
// program, when interrupts are enabled again, and in Idle and Service, by Uart8250's rule.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "line/caller_charset.h"
#include "line/uart_8250.h"

class BufferedUart : public Uart8250 {
 public:
  ~BufferedUart() override = default;

  // A hang-up asked for by ForceHangUp takes effect first.
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  // Also lets the line go: see above.
  void SetVector(int vector, InterruptHandler handler) override;
  // Waits for at most IdleWaitMs() until the line can take output or has input, then services
  // it.
  void Idle() override;
  // Writes pending output, reads what has arrived, follows the modem lines and raises the
  // handler; never blocks.
  void Service() override;

  uint32_t InputEvents() const override { return inputEvents_; }
  bool HungUp() const override { return connected_ && (hungUp_ || hangUpRequested_ != 0); }
  void ForceHangUp() override { hangUpRequested_ = 1; }
  void SetIdleHook(void (*hook)()) override { idleHook_ = hook; }

  // The caller's terminal speaks UTF-8: code page 437 goes out as its glyphs, and what he types
  // comes back to code page 437 (caller_charset.h). Set before the port is opened.
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // How long one Idle waits at most. The wait itself wakes for room, input and a hang-up, and a
  // signal cuts it short; the bound is for what it does not report: the modem's CTS on a real
  // port (looked at every kModemIdleWaitMs), and the send-wait hook's watch over a caller who
  // stopped reading, which looks once a second.
  virtual int IdleWaitMs() const { return kLineIdleWaitMs; }
  static constexpr int kLineIdleWaitMs = 1000;
  static constexpr int kModemIdleWaitMs = 50;

 protected:
  BufferedUart();

  // What one read or write of the line did: moved `count` bytes (a read that moves none is the
  // end of the input), was cut short by a signal (try again), found nothing to move now, or
  // found the line gone.
  struct LineTransfer {
    enum Outcome { kMoved, kInterrupted, kNothingNow, kHungUp };
    Outcome outcome = kMoved;
    std::size_t count = 0;
  };
  // What a look at the line, without waiting, found: something to read (or to learn by
  // reading, such as the end of the input), and whether the line reported itself closed.
  struct LineReadiness {
    bool readable = false;
    bool closed = false;
  };

  // The system's part. ConnectLine connects COM<portNumber>'s line and settles the registers it
  // implies (divisor, LCR, MCR), or says that nothing answers there; DisconnectLine gives the
  // line back (its pending output has been drained).
  virtual bool ConnectLine(int portNumber) = 0;
  virtual void DisconnectLine() = 0;
  virtual LineTransfer ReadFromLine(uint8_t* bytes, std::size_t size) = 0;
  virtual LineTransfer WriteToLine(const char* bytes, std::size_t size) = 0;
  virtual LineReadiness LookAtLine() = 0;
  // Blocks for at most `timeoutMs` until the line can take output or has input (as far as
  // there is room for it), or, with neither to wait for, for `timeoutMs`.
  virtual void WaitForLine(int timeoutMs) = 0;
  // Blocks for at most `timeoutMs` until the line can take output.
  virtual void WaitToWrite(int timeoutMs) = 0;
  // A clock that only goes forward, in milliseconds.
  virtual int64_t NowMs() const = 0;

  // The line's own part. The modem status lines now (kMsrDcd, kMsrDsr, kMsrCts, kMsrRing), or
  // -1 when they cannot be read this time.
  virtual int ModemLines() = 0;
  // Bytes the line must answer on its own (telnet negotiation) go into `wire` ahead of any
  // later output; what remains for the program is appended to `keys`.
  virtual void FilterInput(std::string_view received, std::string& keys, std::string& wire);
  // The most bytes FilterInput puts into `wire` for `received` bytes, whatever they are and
  // whatever came before. Nothing is read until the output buffer has room for that much.
  virtual std::size_t MostAnswerBytes(std::size_t /*received*/) const { return 0; }
  // A byte of the program's as it goes on the wire: at most kMostWireBytesPerByte bytes (a
  // glyph in UTF-8 is at most three and holds no 0xFF; a byte passed as it is, 0xFF doubled,
  // two).
  virtual void FilterOutput(std::string_view bytes, std::string& wire);
  static constexpr std::size_t kMostWireBytesPerByte = 3;
  // After the output buffer is written and the line is to be let go: what else must leave.
  virtual void FinishDrain(int64_t /*deadlineMs*/) {}

  bool Utf8() const { return utf8_; }
  bool Connected() const { return connected_; }
  bool LineHungUp() const { return hungUp_; }
  void HangUp();

  // Uart8250's line, shared by all.
  void Transmit(uint8_t byte) override;
  std::size_t TransmitMany(std::string_view bytes) override;
  bool ReceiveReady() const override { return received_.size() > receivedStart_; }
  uint8_t TakeReceived() override;
  uint8_t TransmitterStatus() const override;
  void FifoControlWritten(uint8_t value) override;
  void Probe(int portNumber) override;

  // The receive FIFO, for a line that flushes its own queues too.
  void DropReceived();

  // How many bytes may be read from the line now: what the receive FIFO and the output buffer
  // (for the answers) have room for.
  std::size_t ReadRoom() const;

  // Everything the door sends, the line's own answers included, waits in the output buffer,
  // never more than this: THR is busy while a byte of the program's might not fit, and no
  // input is read while its answers might not (the caller's further bytes then wait in the
  // system, as behind flow control on a serial line).
  static constexpr std::size_t kOutputCapacity = 16384;
  std::size_t OutputWaiting() const { return output_.size(); }

 private:
  static constexpr std::size_t kRxFifoCapacity = 16;     // a 16550's FIFO
  static constexpr std::size_t kOutputWriteMark = 8192;  // written without waiting for Service
  static constexpr std::size_t kReadPerServiceLimit = 4096;
  static constexpr int kCloseDrainMs = 2000;  // how long close waits for the output to leave

  void Close();
  void RefreshModemStatus();
  void TakeHangUpRequest();
  std::size_t OutputRoom() const {
    return output_.size() < kOutputCapacity ? kOutputCapacity - output_.size() : 0;
  }
  void ReadInput();
  void WriteOutput();
  void DrainOutput();

  volatile std::sig_atomic_t hangUpRequested_ = 0;
  void (*idleHook_)() = nullptr;
  bool utf8_ = false;
  Utf8Encoder encoder_;
  Utf8Decoder decoder_;

  // A line is connected; Uart8250's answeringPort_ is its port number.
  bool connected_ = false;
  bool hungUp_ = false;
  // The last write found the line taking nothing: the program's further bytes wait in the
  // buffer for Service (after a wait the line ends when it has room), not a write each.
  bool lineRefused_ = false;
  uint32_t inputEvents_ = 0;
  InterruptHandler vectorAtOpen_ = nullptr;

  // What the filters gave: bytes for the program (taken from receivedStart_ on; a filter may
  // give one byte more than it was fed, so this may hold a little more than the FIFO's size)
  // and bytes for the wire.
  std::string received_;
  std::size_t receivedStart_ = 0;
  std::string output_;
  std::string filtered_;  // scratch for the filters, kept to avoid allocating per byte
};
