#include "platform/tty_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/text_file.h"
#include "platform/tty_speed.h"

namespace {

constexpr unsigned long kUartClock = 115200;  // bits per second at divisor 1
constexpr uint16_t kUnknownSpeedDivisor = 12;

constexpr tcflag_t kWordLengthFlags[] = {CS5, CS6, CS7, CS8};

int64_t MonotonicNowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsHangUpError(int error) { return error != EAGAIN && error != EWOULDBLOCK && error != EINTR; }

// The open device and the settings its close would put back, where a signal handler reaches
// them (RestoreLineAfterCrash). The settings are complete before the descriptor is published.
struct LineToRestore {
  volatile std::sig_atomic_t fd = -1;
  termios settings{};
};
LineToRestore lineToRestore;

// The settings found at open, all but HUPCL: giving the line back must not drop the caller.
termios SettingsToGiveBack(const termios& found) {
  termios settings = found;
  settings.c_cflag &= ~HUPCL;
  return settings;
}

}  // namespace

tcflag_t TtyFormatFlags(uint8_t lcr) {
  tcflag_t flags = kWordLengthFlags[lcr & Uart8250::kLcrWordLength];
  if (lcr & Uart8250::kLcrTwoStopBits) flags |= CSTOPB;
  if (lcr & Uart8250::kLcrParity) {
    flags |= PARENB;
    // The 8250's even-parity bit selects space (set) or mark (clear) under stick parity, as
    // PARODD does under CMSPAR.
    if ((lcr & Uart8250::kLcrEvenParity) == 0) flags |= PARODD;
    if (lcr & Uart8250::kLcrStickParity) flags |= CMSPAR;
  }
  return flags;
}

TtyUart::TtyUart(std::string fallbackPrefix) : fallbackPrefix_(std::move(fallbackPrefix)) {
  output_.reserve(kOutputCapacity);
}

TtyUart::~TtyUart() {
  if (fd_ >= 0) CloseDevice();
}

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

  lineToRestore.settings = SettingsToGiveBack(savedSettings_);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  lineToRestore.fd = fd;

  fd_ = fd;
  answeringPort_ = portNumber;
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
  vectorAtOpen_ = Vector(VectorOf(portNumber));
  TakeHangUpRequest();  // a SIGHUP that came before the port was opened
  return true;
}

void TtyUart::CloseDevice() {
  DrainOutput();
  if (breakOn_) ::ioctl(fd_, TIOCCBRK);
  if (lineToRestore.fd == fd_) lineToRestore.fd = -1;
  const termios restored = SettingsToGiveBack(savedSettings_);
  ::tcsetattr(fd_, TCSANOW, &restored);
  ::close(fd_);
  fd_ = -1;
  answeringPort_ = 0;
  hungUp_ = false;
  output_.clear();
  rxStart_ = rxCount_ = 0;
  ClearInService();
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
  return Uart8250::In(port);
}

void TtyUart::Out(uint16_t port, uint8_t value) {
  TakeHangUpRequest();
  Uart8250::Out(port, value);
}

void TtyUart::Transmit(uint8_t byte) {
  // After a hang-up the line goes nowhere; the byte is gone, as on a dead modem.
  if (hungUp_ || output_.size() >= kOutputCapacity) return;
  output_.push_back(static_cast<char>(byte));
  if (output_.size() >= kOutputWriteMark) WriteOutput();
}

uint8_t TtyUart::TakeReceived() {
  uint8_t byte = rxFifo_[rxStart_];
  rxStart_ = (rxStart_ + 1) % kRxFifoCapacity;
  --rxCount_;
  return byte;
}

uint8_t TtyUart::TransmitterStatus() const {
  return static_cast<uint8_t>((output_.size() < kOutputCapacity ? kLsrHoldingEmpty : 0) |
                              (output_.empty() ? kLsrTransmitterEmpty : 0));
}

void TtyUart::LineControlWritten() {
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

void TtyUart::ModemControlWritten() {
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

void TtyUart::FifoControlWritten(uint8_t value) {
  // The kernel's queues of the line are the rest of the UART's FIFOs: bytes that came before
  // the program was ready for them (a caller typing while the BBS started the door), or output
  // not yet gone.
  if (value & kFcrClearReceive) {
    rxStart_ = rxCount_ = 0;
    ::tcflush(fd_, TCIFLUSH);
  }
  if (value & kFcrClearTransmit) {
    output_.clear();
    ::tcflush(fd_, TCOFLUSH);
  }
}

void TtyUart::RestoreLineAfterCrash() {
  const int fd = lineToRestore.fd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &lineToRestore.settings);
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

void TtyUart::HangUp() {
  if (hungUp_ || fd_ < 0) return;
  // CTS stays on so that the transmit ring drains into nothing and the program, not stuck in
  // a send, gets to see the lost carrier.
  SetModemStatus(kMsrCts);
  hungUp_ = true;
  ++inputEvents_;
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
    ++inputEvents_;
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

void TtyUart::SetVector(int vector, InterruptHandler handler) {
  Uart8250::SetVector(vector, handler);
  // Putting back the vector found when the device was opened is the last step of closing the
  // port: its registers have been restored by then.
  if (answeringPort_ != 0 && vector == VectorOf(answeringPort_) && handler == vectorAtOpen_)
    CloseDevice();
}
