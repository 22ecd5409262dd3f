// The UART driver on the tty emulation, over a real pseudo-terminal linked as COM<n> in a
// temporary directory. The test holds the master side, as the caller's modem would; it also
// keeps the slave open itself, so that the slave's settings outlive the door's close and can be
// checked. No test may fall through to /dev/ttyS*: the fallback device names point into the
// temporary directory.
#include "line/linux/tty_uart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "line/linux/tty_speed.h"
#include "platform/program_state.h"
#include "serial/uart_driver.h"
#include "tests/harness/game_directory.h"

namespace {

constexpr int kPatienceMs = 3000;  // how long the kernel may take to move bytes between sides

int64_t NowMs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec now{};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A driver that never drains its transmit ring would keep SendByte in Idle for ever: stop
// such a test with a failure instead.
class PatientTtyUart : public TtyUart {
 public:
  using TtyUart::TtyUart;
  static constexpr int kIdleLimit = 400;  // 20 s of waiting
  void Idle() override {
    if (++idles_ > kIdleLimit) throw std::runtime_error("the driver waits on the tty for ever");
    TtyUart::Idle();
  }

 private:
  int idles_ = 0;
};

class TtyUartTest : public ::testing::Test {
 protected:
  TtyUartTest() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      slavePath_ = ptsname(master_);
      slaveHeld_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    uart_ = std::make_unique<PatientTtyUart>(directory_.Path() + "/ttyS");
    ResetProgramState();
    UseUartHardware(uart_.get());
  }

  ~TtyUartTest() override {
    ClosePort();
    ResetProgramState();
    UseUartHardware(nullptr);
    uart_.reset();
    if (slaveHeld_ >= 0) close(slaveHeld_);
    if (master_ >= 0) close(master_);
  }

  void SetUp() override {
    ASSERT_GE(master_, 0) << "no pseudo-terminal: " << strerror(errno);
    ASSERT_GE(slaveHeld_, 0);
  }

  void Link(const std::string& name, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
  }

  termios CallerSideSettings() {
    termios settings{};
    EXPECT_EQ(tcgetattr(master_, &settings), 0);
    return settings;
  }

  bool RawMode() {
    termios settings = CallerSideSettings();
    return (settings.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (settings.c_oflag & OPOST) == 0 &&
           (settings.c_iflag & (ICRNL | IXON)) == 0;
  }

  // The caller types, once the door's side is in raw mode (before that the line would echo).
  void CallerTypes(const std::string& bytes) {
    ASSERT_TRUE(RawMode());
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // What the driver receives within the kernel's patience, waiting in the UART's Idle.
  std::string DoorReceives(std::size_t count) {
    std::string got;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (got.size() < count && NowMs() < deadline) {
      uart_->Idle();
      while (!ReceiveEmpty()) got.push_back(static_cast<char>(ReceiveByte()));
    }
    return got;
  }

  // What reaches the caller's side, waiting in poll() for up to the kernel's patience.
  std::string CallerReceives(std::size_t count) {
    std::string got;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (got.size() < count) {
      int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, int(left)) <= 0) break;
      char chunk[4096];
      ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, size_t(n));
    }
    return got;
  }

  bool CarrierLostWithinPatience() {
    const int64_t deadline = NowMs() + kPatienceMs;
    while (CarrierDetect() && NowMs() < deadline) uart_->Idle();
    return !CarrierDetect();
  }

  void HangUpCaller() {
    close(master_);
    master_ = -1;
  }

  // The current directory, where the COM<n> links go; first, so that it is removed last.
  GameDirectory directory_{"tevoran-tty", GameDirectory::kMakeCurrent};
  int master_ = -1;
  int slaveHeld_ = -1;
  std::string slavePath_;
  std::unique_ptr<PatientTtyUart> uart_;
};

TEST_F(TtyUartTest, BytesTravelBothWaysUnchanged) {
  Link("com1", slavePath_);  // any letter case
  ASSERT_FALSE(RawMode());
  ASSERT_EQ(OpenPort(1), 0);
  SetLineFormat(0, 1);
  SetSpeed(38400);
  EXPECT_GE(uart_->Fd(), 0);
  EXPECT_TRUE(CarrierDetect());

  const std::string typed("ab\r\n\x00\xFF\x1B[A\x03\x11\x13", 12);
  CallerTypes(typed);
  EXPECT_EQ(DoorReceives(typed.size()), typed);

  // No echo of what was typed, no CR added before LF, no byte taken for flow control.
  const std::string shown("\x1B[2J\r\nx\ny\x00\xFF\x11\x13", 14);
  SendString(shown);
  uart_->Service();
  EXPECT_EQ(CallerReceives(shown.size()), shown);

  // More than the ring and the output buffer hold at once, in order.
  std::string screen;
  for (int i = 0; i < 3000; ++i) screen.push_back(static_cast<char>('!' + i % 90));
  for (std::size_t at = 0; at < screen.size(); at += 255) SendString(screen.substr(at, 255));
  uart_->Service();
  EXPECT_EQ(CallerReceives(screen.size()), screen);
}

TEST_F(TtyUartTest, HangUpDropsCarrierForGood) {
  Link("COM1", slavePath_);
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_TRUE(CarrierDetect());
  uart_->Service();
  EXPECT_TRUE(CarrierDetect());  // an open caller side is carrier, though a pty has no DCD

  HangUpCaller();
  EXPECT_TRUE(CarrierLostWithinPatience());
  EXPECT_EQ(uart_->Fd(), -1);  // nothing left to wait for on it
  // Output goes nowhere without blocking, and the carrier stays off.
  for (int i = 0; i < 20; ++i) SendString(std::string(255, 'x'));
  uart_->Service();
  uart_->Idle();
  EXPECT_FALSE(CarrierDetect());
  EXPECT_TRUE(ReceiveEmpty());
  ClosePort();
}

TEST_F(TtyUartTest, ForcedHangUpDropsCarrier) {
  Link("COM2", slavePath_);
  ASSERT_EQ(OpenPort(2), 0);
  EXPECT_TRUE(CarrierDetect());
  uart_->ForceHangUp();
  EXPECT_FALSE(CarrierDetect());
  CallerTypes("late");
  uart_->Service();
  EXPECT_FALSE(CarrierDetect());
  EXPECT_TRUE(ReceiveEmpty());
}

TEST_F(TtyUartTest, ClosePortSendsWhatIsLeftAndRestoresTheSettings) {
  Link("COM1", slavePath_);
  termios before = CallerSideSettings();
  before.c_cflag |= HUPCL;  // as a sysop's serial port may be set
  ASSERT_EQ(tcsetattr(slaveHeld_, TCSANOW, &before), 0);
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_TRUE(RawMode());
  EXPECT_EQ(CallerSideSettings().c_cflag & HUPCL, 0u);
  SetSpeed(2400);
  SendString("bye\r\n");
  ClosePort();
  EXPECT_EQ(uart_->Fd(), -1);
  EXPECT_EQ(CallerReceives(5), "bye\r\n");
  termios after = CallerSideSettings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag & ~HUPCL, before.c_cflag & ~HUPCL);
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);  // closing never hangs up the caller

  // The port opens again on the same device.
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_TRUE(RawMode());
}

TEST_F(TtyUartTest, SpeedAndFormatReachTheDevice) {
  if (TtySpeed(master_) == 0)
    GTEST_SKIP() << "the TCGETS2 ioctl is missing here (qemu-user 7.2 has none): speeds by "
                    "number can be neither set nor read";
  Link("COM1", slavePath_);
  ASSERT_EQ(OpenPort(1), 0);
  struct SpeedRow {
    uint16_t asked;
    unsigned long line;
  };
  // 1440 has no termios constant: it is set by number.
  for (SpeedRow row : {SpeedRow{2400, 2400}, SpeedRow{1440, 1440}, SpeedRow{38400, 38400},
                       SpeedRow{0, 2}, SpeedRow{19200, 19200}}) {
    SCOPED_TRACE(row.asked);
    SetSpeed(row.asked);
    EXPECT_EQ(TtySpeed(master_), row.line);
  }
  // A pseudo-terminal keeps 8 data bits and no parity whatever it is told; the stop bits and
  // the parity sense show that the format was given to it.
  SetLineFormat(2, 2);
  EXPECT_EQ(CallerSideSettings().c_cflag & (CSTOPB | PARODD), tcflag_t(CSTOPB | PARODD));
  SetLineFormat(0, 1);
  EXPECT_EQ(CallerSideSettings().c_cflag & (CSTOPB | PARODD), 0u);
  EXPECT_EQ(TtySpeed(master_), 19200u);  // a format change keeps the speed
}

TEST_F(TtyUartTest, FlushesDropWhatTheKernelHoldsForTheLine) {
  Link("COM1", slavePath_);
  // Typed while nobody had the line open (a caller impatient while the BBS starts the door).
  ASSERT_EQ(write(master_, "Q ", 2), 2);
  ASSERT_EQ(OpenPort(1), 0);
  CallerTypes("R");  // typed after the open, not yet read by the door
  FlushReceive();
  CallerTypes("x");
  EXPECT_EQ(DoorReceives(1), "x");

  // What the line echoed before it was raw is no concern here.
  char echoed[16];
  while (read(master_, echoed, sizeof echoed) > 0) {
  }
  SendString("stale");  // written by the door, not yet given to the device
  FlushTransmit();
  SendString("fresh");
  uart_->Service();
  EXPECT_EQ(CallerReceives(5), "fresh");
}

TEST_F(TtyUartTest, AfterACrashTheLineGetsItsSettingsBack) {
  Link("COM1", slavePath_);
  termios before = CallerSideSettings();
  before.c_cflag |= HUPCL;
  ASSERT_EQ(tcsetattr(slaveHeld_, TCSANOW, &before), 0);
  ASSERT_EQ(OpenPort(1), 0);
  ASSERT_TRUE(RawMode());
  // What a crash handler calls, with the port still open.
  TtyUart::RestoreLineAfterCrash();
  termios after = CallerSideSettings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~HUPCL);  // the dying door must not drop the caller
  // Once the port is closed there is nothing left to give back.
  ClosePort();
  ASSERT_EQ(tcsetattr(slaveHeld_, TCSANOW, &before), 0);
  TtyUart::RestoreLineAfterCrash();
  EXPECT_EQ(CallerSideSettings().c_cflag, before.c_cflag);
}

TEST(TtyFormatFlagsTest, LineControlBecomesTermiosFlags) {
  struct Row {
    uint8_t lcr;
    tcflag_t flags;
  };
  for (Row row : {Row{0x03, CS8}, Row{0x00, CS5}, Row{0x01, CS6}, Row{0x1A, CS7 | PARENB},
                  Row{0x0A, CS7 | PARENB | PARODD}, Row{0x3A, CS7 | PARENB | CMSPAR},
                  Row{0x2A, CS7 | PARENB | PARODD | CMSPAR}, Row{0x07, CS8 | CSTOPB},
                  Row{0x30, CS5}, Row{0xC3, CS8}}) {
    SCOPED_TRACE(int(row.lcr));
    EXPECT_EQ(TtyFormatFlags(row.lcr), row.flags);
  }
}

TEST_F(TtyUartTest, PortsWithoutAUsableDeviceAnswerAsAbsent) {
  // A regular file, a link to nowhere, no file and no fallback device.
  { int fd = open("COM1", O_CREAT | O_WRONLY, 0644); close(fd); }
  Link("Com2", directory_.Path() + "/missing");
  EXPECT_EQ(OpenPort(1), 2);
  EXPECT_EQ(OpenPort(2), 2);
  EXPECT_EQ(OpenPort(3), 2);
  EXPECT_FALSE(CarrierDetect());
  // Without a COM4 in the directory, port 4 is the fallback device ttyS3.
  Link(directory_.Path() + "/ttyS3", slavePath_);
  ASSERT_EQ(OpenPort(4), 0);
  CallerTypes("4");
  EXPECT_EQ(DoorReceives(1), "4");
}

TEST_F(TtyUartTest, AnIdlePortCostsNoProcessorTime) {
  Link("COM1", slavePath_);
  ASSERT_EQ(OpenPort(1), 0);
  const int64_t cpuBefore = NowMs(CLOCK_PROCESS_CPUTIME_ID);
  const int64_t wallBefore = NowMs();
  const int idles = 2;
  for (int i = 0; i < idles; ++i) uart_->Idle();
  for (int i = 0; i < 1000; ++i) uart_->Service();
  const int64_t wall = NowMs() - wallBefore;
  const int64_t cpu = NowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
  EXPECT_GE(wall, idles * uart_->IdleWaitMs() - 10);  // Idle blocked...
  EXPECT_LT(wall, idles * uart_->IdleWaitMs() + 1000);  // ...for a bounded time, Service not at all
  EXPECT_LT(cpu, 50);
  EXPECT_TRUE(ReceiveEmpty());
  EXPECT_TRUE(CarrierDetect());
}

}  // namespace
