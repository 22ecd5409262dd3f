#include "platform/tty_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/text_file.h"
#include "platform/tty_speed.h"

namespace {

struct TtyPortRow {
  uint16_t base;
  int irq;
};
constexpr TtyPortRow kTtyPorts[] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};
constexpr int kRegisterCount = 8;
constexpr int kFirstIrqVector = 8;  // IRQ 0-7 raise interrupts 08h-0Fh

constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicMask = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kAbsent = 0xFF;  // what an empty bus reads

constexpr uint8_t kLcrWordLength = 0x03, kLcrTwoStopBits = 0x04, kLcrParity = 0x08,
                  kLcrEvenParity = 0x10, kLcrStickParity = 0x20, kLcrBreak = 0x40,
                  kLcrDlab = 0x80, kLcrFormat = 0x3F;
constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08, kMcrWritable = 0x1F;
constexpr uint8_t kIerReceivedData = 0x01, kIerTransmitEmpty = 0x02, kIerModemStatus = 0x08,
                  kIerWritable = 0x0F;
constexpr uint8_t kLsrDataReady = 0x01, kLsrHoldingEmpty = 0x20, kLsrTransmitterEmpty = 0x40;
constexpr uint8_t kMsrDeltaCts = 0x01, kMsrDeltaDsr = 0x02, kMsrTrailingRing = 0x04,
                  kMsrDeltaDcd = 0x08, kMsrDeltas = 0x0F, kMsrCts = 0x10, kMsrDsr = 0x20,
                  kMsrRing = 0x40, kMsrDcd = 0x80;

constexpr unsigned long kUartClock = 115200;  // bits per second at divisor 1
constexpr uint16_t kUnknownSpeedDivisor = 12;

constexpr tcflag_t kWordLengthFlags[] = {CS5, CS6, CS7, CS8};

int64_t MonotonicNowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsHangUpError(int error) { return error != EAGAIN && error != EWOULDBLOCK && error != EINTR; }

}  // namespace

tcflag_t TtyFormatFlags(uint8_t lcr) {
  tcflag_t flags = kWordLengthFlags[lcr & kLcrWordLength];
  if (lcr & kLcrTwoStopBits) flags |= CSTOPB;
  if (lcr & kLcrParity) {
    flags |= PARENB;
    // The 8250's even-parity bit selects space (set) or mark (clear) under stick parity, as
    // PARODD does under CMSPAR.
    if ((lcr & kLcrEvenParity) == 0) flags |= PARODD;
    if (lcr & kLcrStickParity) flags |= CMSPAR;
  }
  return flags;
}

TtyUart::TtyUart(std::string fallbackPrefix) : fallbackPrefix_(std::move(fallbackPrefix)) {
  output_.reserve(kOutputCapacity);
}

TtyUart::~TtyUart() {
  if (fd_ >= 0) CloseDevice();
}

int TtyUart::PortAt(uint16_t port) const {
  for (int n = 1; n <= kPortCount; ++n) {
    uint16_t base = kTtyPorts[n - 1].base;
    if (port >= base && port < base + kRegisterCount) return n;
  }
  return 0;
}

int TtyUart::Irq() const { return openPort_ != 0 ? kTtyPorts[openPort_ - 1].irq : -1; }

bool TtyUart::OpenDevice(int portNumber) {
  std::string path = fallbackPrefix_ + std::to_string(portNumber - 1);
  std::vector<std::string> linked = FindFiles(".", "COM" + std::to_string(portNumber));
  if (!linked.empty()) path = "./" + linked.front();

  // Non-blocking: a real port without carrier would otherwise hold open() until one comes.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {  // not a terminal
    ::close(fd);
    return false;
  }
  savedSettings_ = settings;
  // A pseudo-terminal answers TIOCMGET with ENOTTY: it has no modem lines, which is not the
  // same as having no carrier.
  int lines = 0;
  hasModemLines_ = ::ioctl(fd, TIOCMGET, &lines) == 0;

  ::cfmakeraw(&settings);
  settings.c_iflag &= ~(IXOFF | IXANY);
  settings.c_cflag |= CREAD;
  // The caller stays on the line when the door closes the device: the BBS takes it back.
  settings.c_cflag &= ~HUPCL;
  if (hasModemLines_) {
    // Carrier loss hangs the tty up, and the modem paces the output with CTS.
    settings.c_cflag &= ~CLOCAL;
    settings.c_cflag |= CRTSCTS;
  } else {
    settings.c_cflag |= CLOCAL;
  }
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    ::close(fd);
    return false;
  }

  fd_ = fd;
  openPort_ = portNumber;
  hungUp_ = false;
  unsigned long speed = TtySpeed(fd);
  divisor_ = (speed > 0 && speed <= kUartClock) ? static_cast<uint16_t>(kUartClock / speed)
                                                : kUnknownSpeedDivisor;
  appliedDivisor_ = divisor_;
  // Raw mode is 8 data bits without parity.
  lcr_ = static_cast<uint8_t>(kLcrWordLength | ((settings.c_cflag & CSTOPB) ? kLcrTwoStopBits : 0));
  appliedFormat_ = lcr_ & kLcrFormat;
  breakOn_ = false;
  ier_ = 0;
  // The modem control register reads what the lines are now, so that writing it back at close
  // leaves DTR as the BBS had it.
  mcr_ = hasModemLines_ ? static_cast<uint8_t>(((lines & TIOCM_DTR) ? kMcrDtr : 0) |
                                               ((lines & TIOCM_RTS) ? kMcrRts : 0))
                        : static_cast<uint8_t>(kMcrDtr | kMcrRts);
  appliedMcr_ = mcr_;
  msr_ = 0;
  RefreshModemStatus();
  msr_ &= static_cast<uint8_t>(~kMsrDeltas);  // the lines as found are no change
  rxStart_ = rxCount_ = 0;
  output_.clear();
  vectorAtOpen_ = vectors_[kFirstIrqVector + Irq()];
  TakeHangUpRequest();  // a SIGHUP that came before the port was opened
  return true;
}

void TtyUart::CloseDevice() {
  DrainOutput();
  if (breakOn_) ::ioctl(fd_, TIOCCBRK);
  // The settings found at open come back, all but HUPCL: closing must not drop the caller.
  termios restored = savedSettings_;
  restored.c_cflag &= ~HUPCL;
  ::tcsetattr(fd_, TCSANOW, &restored);
  ::close(fd_);
  fd_ = -1;
  openPort_ = 0;
  hungUp_ = false;
  output_.clear();
  rxStart_ = rxCount_ = 0;
  awaitingEndOfInterrupt_ = false;
}

void TtyUart::DrainOutput() {
  const int64_t deadline = MonotonicNowMs() + kCloseDrainMs;
  for (;;) {
    WriteOutput();
    if (output_.empty() || hungUp_) break;
    int64_t left = deadline - MonotonicNowMs();
    if (left <= 0) return;
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(left));
  }
  if (!hasModemLines_ || hungUp_) return;
  // The settings restored next may change the speed: let the bytes the kernel still holds
  // leave at ours. The kernel has no bounded wait for this, so look again every few ms.
  constexpr int kOutputQueueCheckMs = 10;
  int queued = 0;
  while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && MonotonicNowMs() < deadline)
    ::poll(nullptr, 0, kOutputQueueCheckMs);
}

uint8_t TtyUart::In(uint16_t port) {
  TakeHangUpRequest();
  uint8_t value = kAbsent;
  if (int n = PortAt(port)) {
    if (openPort_ == 0) OpenDevice(n);
    if (openPort_ == n) value = ReadRegister(port - kTtyPorts[n - 1].base);
  } else if (port == kPicMask) {
    value = mask_;
  }
  RaisePending();
  return value;
}

void TtyUart::Out(uint16_t port, uint8_t value) {
  TakeHangUpRequest();
  if (int n = PortAt(port)) {
    if (openPort_ == 0) OpenDevice(n);
    if (openPort_ == n) WriteRegister(port - kTtyPorts[n - 1].base, value);
  } else if (port == kPicMask) {
    mask_ = value;
  } else if (port == kPicCommand && value == kEndOfInterrupt) {
    awaitingEndOfInterrupt_ = false;
  }
  RaisePending();
}

uint8_t TtyUart::ReadRegister(int offset) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case 0: {
      if (dlab) return static_cast<uint8_t>(divisor_ & 0xFF);
      if (rxCount_ == 0) return 0;
      uint8_t byte = rxFifo_[rxStart_];
      rxStart_ = (rxStart_ + 1) % kRxFifoCapacity;
      --rxCount_;
      return byte;
    }
    case 1:
      return dlab ? static_cast<uint8_t>(divisor_ >> 8) : ier_;
    case 2:
      return InterruptIdentification();
    case 3:
      return lcr_;
    case 4:
      return mcr_;
    case 5:
      return static_cast<uint8_t>((rxCount_ > 0 ? kLsrDataReady : 0) |
                                  (output_.size() < kOutputCapacity ? kLsrHoldingEmpty : 0) |
                                  (output_.empty() ? kLsrTransmitterEmpty : 0));
    case 6: {
      uint8_t msr = msr_;
      msr_ &= static_cast<uint8_t>(~kMsrDeltas);
      return msr;
    }
    default:
      return scratch_;
  }
}

void TtyUart::WriteRegister(int offset, uint8_t value) {
  const bool dlab = (lcr_ & kLcrDlab) != 0;
  switch (offset) {
    case 0:
      if (dlab) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
      } else if (!hungUp_ && output_.size() < kOutputCapacity) {
        // After a hang-up the line goes nowhere; the byte is gone, as on a dead modem.
        output_.push_back(static_cast<char>(value));
        if (output_.size() >= kOutputWriteMark) WriteOutput();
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
      ApplyLineControl();
      break;
    case 4:
      mcr_ = value & kMcrWritable;
      ApplyModemControl();
      break;
    case 7:
      scratch_ = value;
      break;
    default:  // FIFO control, and the status registers, which ignore writes
      break;
  }
}

void TtyUart::ApplyLineControl() {
  const bool breakOn = (lcr_ & kLcrBreak) != 0;
  if (breakOn != breakOn_) {
    ::ioctl(fd_, breakOn ? TIOCSBRK : TIOCCBRK);
    breakOn_ = breakOn;
  }
  // While the divisor latch is open the speed is being written; it takes effect when the latch
  // is closed again, not byte by byte.
  if (lcr_ & kLcrDlab) return;
  const int format = lcr_ & kLcrFormat;
  if (format != appliedFormat_) {
    termios settings{};
    if (::tcgetattr(fd_, &settings) == 0) {
      settings.c_cflag = (settings.c_cflag & ~kTtyFormatFlagMask) | TtyFormatFlags(lcr_);
      ::tcsetattr(fd_, TCSANOW, &settings);
    }
    appliedFormat_ = format;
  }
  if (divisor_ != appliedDivisor_ && divisor_ != 0) {
    SetTtySpeed(fd_, kUartClock / divisor_);
    appliedDivisor_ = divisor_;
  }
}

void TtyUart::ApplyModemControl() {
  const uint8_t lines = mcr_ & (kMcrDtr | kMcrRts);
  if (lines == (appliedMcr_ & (kMcrDtr | kMcrRts))) return;
  appliedMcr_ = mcr_;
  if (!hasModemLines_ || hungUp_) return;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return;
  bits &= ~(TIOCM_DTR | TIOCM_RTS);
  if (lines & kMcrDtr) bits |= TIOCM_DTR;
  if (lines & kMcrRts) bits |= TIOCM_RTS;
  ::ioctl(fd_, TIOCMSET, &bits);
}

void TtyUart::RefreshModemStatus() {
  if (fd_ < 0 || hungUp_) return;  // after a hang-up the lines stay as it left them
  uint8_t lines = kMsrDcd | kMsrDsr | kMsrCts;  // a pseudo-terminal whose other side is open
  if (hasModemLines_) {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) return;
    lines = static_cast<uint8_t>(((bits & TIOCM_CAR) ? kMsrDcd : 0) |
                                 ((bits & TIOCM_RNG) ? kMsrRing : 0) |
                                 ((bits & TIOCM_DSR) ? kMsrDsr : 0) |
                                 ((bits & TIOCM_CTS) ? kMsrCts : 0));
  }
  SetModemStatus(lines);
}

void TtyUart::SetModemStatus(uint8_t lines) {
  const uint8_t was = msr_;
  uint8_t deltas = was & kMsrDeltas;
  if ((was ^ lines) & kMsrCts) deltas |= kMsrDeltaCts;
  if ((was ^ lines) & kMsrDsr) deltas |= kMsrDeltaDsr;
  if ((was & kMsrRing) && !(lines & kMsrRing)) deltas |= kMsrTrailingRing;
  if ((was ^ lines) & kMsrDcd) deltas |= kMsrDeltaDcd;
  msr_ = static_cast<uint8_t>(lines | deltas);
}

void TtyUart::HangUp() {
  if (hungUp_ || fd_ < 0) return;
  // CTS stays on so that the transmit ring drains into nothing and the program, not stuck in
  // a send, gets to see the lost carrier.
  SetModemStatus(kMsrCts);
  hungUp_ = true;
  output_.clear();
}

void TtyUart::ForceHangUp() { hangUpRequested_ = 1; }

void TtyUart::TakeHangUpRequest() {
  if (hangUpRequested_ == 0 || fd_ < 0) return;
  hangUpRequested_ = 0;
  HangUp();
}

void TtyUart::ReadInput() {
  std::size_t total = 0;
  while (fd_ >= 0 && !hungUp_ && total < kReadPerServiceLimit && rxCount_ < kRxFifoCapacity) {
    uint8_t chunk[kRxFifoCapacity];
    ssize_t got = ::read(fd_, chunk, kRxFifoCapacity - rxCount_);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || (got < 0 && IsHangUpError(errno))) {
      HangUp();
      break;
    }
    if (got < 0) break;  // nothing more waits
    for (ssize_t i = 0; i < got; ++i) {
      rxFifo_[(rxStart_ + rxCount_) % kRxFifoCapacity] = chunk[i];
      ++rxCount_;
    }
    total += static_cast<std::size_t>(got);
    RaisePending();  // the handler empties the FIFO, or it stays full until it can
  }
}

void TtyUart::WriteOutput() {
  while (fd_ >= 0 && !hungUp_ && !output_.empty()) {
    ssize_t written = ::write(fd_, output_.data(), output_.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (IsHangUpError(errno)) HangUp();
      break;
    }
    output_.erase(0, static_cast<std::size_t>(written));
  }
}

void TtyUart::Service() {
  TakeHangUpRequest();
  if (fd_ >= 0 && !hungUp_) {
    pollfd ready{fd_, POLLIN, 0};
    int answered;
    do answered = ::poll(&ready, 1, 0);
    while (answered < 0 && errno == EINTR);
    WriteOutput();
    ReadInput();  // what the caller sent before hanging up still counts
    if (answered > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL))) HangUp();
    RefreshModemStatus();
  }
  // Output written above may have made room for what waits in the transmit ring: the handler
  // moves it into the buffer, and it leaves now too.
  RaisePending();
  WriteOutput();
}

void TtyUart::Idle() {
  if (idleHook_ != nullptr) idleHook_();
  TakeHangUpRequest();
  const short events = PollEvents();
  if (events != 0) {
    pollfd ready{fd_, events, 0};
    ::poll(&ready, 1, kIdleWaitMs);
  } else {
    // Nothing on the device can change what the program waits for (no device, or it hung
    // up): still a bounded wait, never a spin.
    ::poll(nullptr, 0, kIdleWaitMs);
  }
  Service();
}

int TtyUart::Fd() const { return (fd_ >= 0 && !hungUp_) ? fd_ : -1; }

short TtyUart::PollEvents() const {
  if (Fd() < 0) return 0;
  short events = 0;
  if (rxCount_ < kRxFifoCapacity) events |= POLLIN;
  if (!output_.empty()) events |= POLLOUT;
  return events;
}

uint8_t TtyUart::InterruptIdentification() const {
  // Causes by priority (a raw tty reports no line errors): received data, transmit holding
  // empty, modem status.
  if ((ier_ & kIerReceivedData) && rxCount_ > 0) return 0x04;
  if ((ier_ & kIerTransmitEmpty) && output_.size() < kOutputCapacity) return 0x02;
  if ((ier_ & kIerModemStatus) && (msr_ & kMsrDeltas) != 0) return 0x00;
  return 0x01;
}

void TtyUart::RaisePending() {
  if (inHandler_ || !interruptsEnabled_ || awaitingEndOfInterrupt_ || openPort_ == 0) return;
  if ((mcr_ & kMcrOut2) == 0 || (mask_ & (1u << Irq())) != 0) return;
  if (InterruptIdentification() & 0x01) return;
  InterruptHandler handler = vectors_[kFirstIrqVector + Irq()];
  if (handler == nullptr) return;
  // The CPU enters the handler with interrupts off; its return restores the flag.
  inHandler_ = true;
  interruptsEnabled_ = false;
  awaitingEndOfInterrupt_ = true;
  handler();
  interruptsEnabled_ = true;
  inHandler_ = false;
}

UartHardware::InterruptHandler TtyUart::GetVector(int vector) {
  return (vector >= 0 && vector < kVectorCount) ? vectors_[vector] : nullptr;
}

void TtyUart::SetVector(int vector, InterruptHandler handler) {
  if (vector < 0 || vector >= kVectorCount) return;
  vectors_[vector] = handler;
  // Putting back the vector found when the device was opened is the last step of closing the
  // port: its registers have been restored by then.
  if (openPort_ != 0 && vector == kFirstIrqVector + Irq() && handler == vectorAtOpen_) CloseDevice();
}

void TtyUart::DisableInterrupts() { interruptsEnabled_ = false; }

void TtyUart::EnableInterrupts() {
  interruptsEnabled_ = true;
  RaisePending();
}
