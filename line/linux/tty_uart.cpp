#include "line/linux/tty_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

#include "line/linux/tty_speed.h"
#include "platform/text_file.h"

namespace {

constexpr unsigned long kUartClock = 115200;  // bits per second at divisor 1
constexpr uint16_t kUnknownSpeedDivisor = 12;

constexpr tcflag_t kWordLengthFlags[] = {CS5, CS6, CS7, CS8};

// The open device and the settings its close would put back, where a signal handler reaches
// them (RestoreLineAfterCrash). The settings are complete before the descriptor is published.
// The device the process holds open: outside the program's state (program_state.h), which a
// reset gives back its starting value while the device stays open.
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

TtyUart::TtyUart(std::string fallbackPrefix) : fallbackPrefix_(std::move(fallbackPrefix)) {}

TtyUart::~TtyUart() {
  if (Descriptor() >= 0) Disconnect(Descriptor());
}

std::string TtyUart::DevicePathOf(int portNumber) const {
  if (!devicePath_.empty()) return portNumber == 1 ? devicePath_ : std::string();
  std::vector<std::string> linked = FindFiles(".", "COM" + std::to_string(portNumber));
  if (!linked.empty()) return "./" + linked.front();
  return fallbackPrefix_ + std::to_string(portNumber - 1);
}

int TtyUart::Connect(int portNumber) {
  const std::string path = DevicePathOf(portNumber);
  if (path.empty()) return -1;
  // Non-blocking: a real port without carrier would otherwise hold open() until one comes.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {  // not a terminal
    ::close(fd);
    return -1;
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
    return -1;
  }

  lineToRestore.settings = SettingsToGiveBack(savedSettings_);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  lineToRestore.fd = fd;

  unsigned long speed = TtySpeed(fd);
  divisor_ = (speed > 0 && speed <= kUartClock) ? static_cast<uint16_t>(kUartClock / speed)
                                                : kUnknownSpeedDivisor;
  appliedDivisor_ = divisor_;
  // Raw mode is 8 data bits without parity.
  lcr_ = static_cast<uint8_t>(kLcrWordLength | ((settings.c_cflag & CSTOPB) ? kLcrTwoStopBits : 0));
  appliedFormat_ = lcr_ & kLcrFormat;
  breakOn_ = false;
  // The modem control register reads what the lines are now, so that writing it back at close
  // leaves DTR as the BBS had it.
  mcr_ = hasModemLines_ ? static_cast<uint8_t>(((lines & TIOCM_DTR) ? kMcrDtr : 0) |
                                               ((lines & TIOCM_RTS) ? kMcrRts : 0))
                        : static_cast<uint8_t>(kMcrDtr | kMcrRts);
  appliedMcr_ = mcr_;
  return fd;
}

void TtyUart::Disconnect(int fd) {
  if (breakOn_) ::ioctl(fd, TIOCCBRK);
  breakOn_ = false;
  if (lineToRestore.fd == fd) lineToRestore.fd = -1;
  const termios restored = SettingsToGiveBack(savedSettings_);
  ::tcsetattr(fd, TCSANOW, &restored);
  ::close(fd);
}

void TtyUart::FinishDrain(int64_t deadlineMs) {
  if (!hasModemLines_) return;
  // The settings restored next may change the speed: let the bytes the kernel still holds
  // leave at ours. The kernel has no bounded wait for this, so look again every few ms.
  constexpr int kOutputQueueCheckMs = 10;
  int queued = 0;
  while (::ioctl(Descriptor(), TIOCOUTQ, &queued) == 0 && queued > 0 &&
         MonotonicNowMs() < deadlineMs)
    ::poll(nullptr, 0, kOutputQueueCheckMs);
}

ssize_t TtyUart::ReadLine(int fd, uint8_t* bytes, std::size_t size) {
  return ::read(fd, bytes, size);
}

ssize_t TtyUart::WriteLine(int fd, const char* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}

void TtyUart::LineControlWritten() {
  const int fd = Descriptor();
  const bool breakOn = (lcr_ & kLcrBreak) != 0;
  if (breakOn != breakOn_) {
    ::ioctl(fd, breakOn ? TIOCSBRK : TIOCCBRK);
    breakOn_ = breakOn;
  }
  // While the divisor latch is open the speed is being written; it takes effect when the latch
  // is closed again, not byte by byte.
  if (lcr_ & kLcrDlab) return;
  const int format = lcr_ & kLcrFormat;
  if (format != appliedFormat_) {
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0) {
      settings.c_cflag = (settings.c_cflag & ~kTtyFormatFlagMask) | TtyFormatFlags(lcr_);
      ::tcsetattr(fd, TCSANOW, &settings);
    }
    appliedFormat_ = format;
  }
  if (divisor_ != appliedDivisor_ && divisor_ != 0) {
    SetTtySpeed(fd, kUartClock / divisor_);
    appliedDivisor_ = divisor_;
  }
}

void TtyUart::ModemControlWritten() {
  const uint8_t lines = mcr_ & (kMcrDtr | kMcrRts);
  if (lines == (appliedMcr_ & (kMcrDtr | kMcrRts))) return;
  appliedMcr_ = mcr_;
  if (!hasModemLines_ || LineHungUp()) return;
  int bits = 0;
  if (::ioctl(Descriptor(), TIOCMGET, &bits) != 0) return;
  bits &= ~(TIOCM_DTR | TIOCM_RTS);
  if (lines & kMcrDtr) bits |= TIOCM_DTR;
  if (lines & kMcrRts) bits |= TIOCM_RTS;
  ::ioctl(Descriptor(), TIOCMSET, &bits);
}

void TtyUart::FifoControlWritten(uint8_t value) {
  // The kernel's queues of the line are the rest of the UART's FIFOs: bytes that came before
  // the program was ready for them (a caller typing while the BBS started the door), or output
  // not yet gone.
  BufferedUart::FifoControlWritten(value);
  if (value & kFcrClearReceive) ::tcflush(Descriptor(), TCIFLUSH);
  if (value & kFcrClearTransmit) ::tcflush(Descriptor(), TCOFLUSH);
}

void TtyUart::RestoreLineAfterCrash() {
  const int fd = lineToRestore.fd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &lineToRestore.settings);
}

int TtyUart::ModemLines() {
  if (!hasModemLines_) return kMsrDcd | kMsrDsr | kMsrCts;  // a pseudo-terminal whose other side is open
  int bits = 0;
  if (::ioctl(Descriptor(), TIOCMGET, &bits) != 0) return -1;
  return ((bits & TIOCM_CAR) ? kMsrDcd : 0) | ((bits & TIOCM_RNG) ? kMsrRing : 0) |
         ((bits & TIOCM_DSR) ? kMsrDsr : 0) | ((bits & TIOCM_CTS) ? kMsrCts : 0);
}
