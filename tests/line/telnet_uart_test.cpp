// The UART driver on the telnet line, over a socket pair: the test holds the caller's end and a
// second descriptor of the door's end, as the BBS host keeps its own.
#include "line/linux/telnet_uart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/program_state.h"
#include "serial/uart_driver.h"
#include "tests/harness/game_directory.h"
#include "tests/line/telnet_line_checks.h"

namespace {

constexpr int kPatienceMs = 3000;

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A driver that never drains its ring would wait on the socket for ever: fail instead.
class PatientTelnetUart : public TelnetUart {
 public:
  using TelnetUart::kOutputCapacity;
  using TelnetUart::OutputWaiting;
  int idleLimit = 400;
  void Idle() override {
    if (++idles_ > idleLimit) throw std::runtime_error("the driver waits on the socket for ever");
    TelnetUart::Idle();
  }

 private:
  int idles_ = 0;
};

class TelnetUartTest : public ::testing::Test {
 protected:
  TelnetUartTest() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
      doorEnd_ = pair[0];
      caller_ = pair[1];
      hostCopy_ = dup(doorEnd_);
    }
    ResetProgramState();
    UseUartHardware(&uart_);
  }
  ~TelnetUartTest() override {
    // The caller goes first: output he never read is not waited for at the close.
    for (int fd : {caller_, hostCopy_})
      if (fd >= 0) close(fd);
    ClosePort();
    ResetProgramState();
    UseUartHardware(nullptr);
  }
  void SetUp() override { ASSERT_GE(hostCopy_, 0); }

 public:  // to the checks all telnet lines share (telnet_line_checks.h)
  void Open() {
    uart_.Adopt(doorEnd_);
    ASSERT_EQ(OpenPort(1), 0);
  }

  void CallerTypes(const std::string& bytes) {
    ASSERT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the door's driver hands the program once `count` bytes have come, serviced as the
  // platform's waits would.
  std::string Received(std::size_t count) {
    std::string keys;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (keys.size() < count && NowMs() < deadline) {
      uart_.Service();
      while (!ReceiveEmpty()) keys.push_back(static_cast<char>(ReceiveByte()));
      if (keys.size() < count) {
        pollfd ready{uart_.Fd(), POLLIN, 0};
        poll(&ready, 1, 50);
      }
    }
    return keys;
  }

  // What the caller's end has received within the patience, up to `count` bytes.
  std::string CallerReads(std::size_t count) {
    std::string bytes;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (bytes.size() < count && NowMs() < deadline) {
      uart_.Service();
      pollfd ready{caller_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(caller_, chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  // The caller sends `request` over and over and reads nothing, until the door takes no more
  // of it (held_), or far more than the socket holds has gone: the bytes he got into the
  // socket. The output buffer is looked at after each Service.
  std::size_t FloodUntilHeld(const std::string& request) {
    constexpr std::size_t kMoreThanTheSocketHolds = 16 << 20;
    std::string flood;
    while (flood.size() < 4096) flood += request;
    std::size_t sent = 0;
    int refused = 0;
    while (refused < 3 && sent < kMoreThanTheSocketHolds) {
      const ssize_t taken = send(caller_, flood.data(), flood.size(), MSG_DONTWAIT);
      uart_.Service();
      mostWaiting_ = std::max(mostWaiting_, uart_.OutputWaiting());
      refused = taken > 0 ? 0 : refused + 1;
      if (taken > 0) sent += static_cast<std::size_t>(taken);
    }
    held_ = refused == 3;
    return sent;
  }

 protected:
  PatientTelnetUart uart_;
  int doorEnd_ = -1, caller_ = -1, hostCopy_ = -1;
  std::size_t mostWaiting_ = 0;
  bool held_ = false;
};

TEST_F(TelnetUartTest, KeysArriveWithoutTelnetCommandsAndOutputHasItsFFsDoubled) {
  ExpectKeysWithoutTelnetCommandsAndOutputWithItsFFsDoubled(*this);
}

TEST_F(TelnetUartTest, KeysTypedBeforeTheStartAreDropped) {
  CallerTypes("Q ");
  Open();
  FlushReceive();
  CallerTypes("P");
  EXPECT_EQ(Received(1), "P");
}

TEST_F(TelnetUartTest, APeerThatHasGoneIsALostCarrierAndNoSignal) {
  Open();
  close(caller_);
  caller_ = -1;
  // Without MSG_NOSIGNAL the write to a closed peer would kill the test with SIGPIPE.
  SendString(std::string(200, 'x'));
  const int64_t deadline = NowMs() + kPatienceMs;
  while (CarrierDetect() && NowMs() < deadline) {
    uart_.Service();
    SendString("x");
  }
  EXPECT_FALSE(CarrierDetect());
  EXPECT_TRUE(uart_.HungUp());
}

TEST_F(TelnetUartTest, ClosingThePortLeavesTheConnectionToTheHost) {
  Open();
  SendString("bye");
  ClosePort();
  EXPECT_EQ(fcntl(doorEnd_, F_GETFD), -1) << "the door's descriptor is closed";
  EXPECT_EQ(CallerReads(3), "bye");
  // The host's own descriptor still talks to the caller: nothing was shut down.
  ASSERT_EQ(write(hostCopy_, "menu", 4), 4);
  EXPECT_EQ(CallerReads(4), "menu");
}

TEST_F(TelnetUartTest, ADescriptorThatIsNoSocketOpensNothing) {
  GameDirectory directory("telnet-handle");
  const std::string path = directory.Path() + "/file";
  const int file = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  for (int handle : {file, -1, 999}) {
    uart_.Adopt(handle);
    EXPECT_EQ(OpenPort(1), 2) << handle;
    EXPECT_FALSE(CarrierDetect());
  }
  close(file);
}

TEST_F(TelnetUartTest, AFullSocketHoldsTheSendInPollNotInASpin) {
  Open();
  uart_.idleLimit = 1;  // a second of waiting at least
  int small = 4096;
  setsockopt(doorEnd_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const int64_t start = NowMs();
  // The caller reads nothing: the sender waits in Idle until the idle limit throws.
  EXPECT_THROW(
      for (int i = 0; i < 1000000; ++i) SendByte('x'), std::runtime_error);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const int64_t wallMs = NowMs() - start;
  const int64_t cpuMs = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1000 +
                        (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1000 +
                        (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000 +
                        (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1000;
  EXPECT_GE(wallMs, uart_.idleLimit * uart_.IdleWaitMs() * 9 / 10);
  EXPECT_LT(cpuMs * 10, wallMs) << "the wait for room spins";
}

// Each of these requests changes the option it names, so every one is owed an answer.
const std::string kEchoOffAndOn("\xff\xfe\x01\xff\xfd\x01");
const std::string kEchoOffAndOnAnswered("\xff\xfc\x01\xff\xfb\x01");

TEST_F(TelnetUartTest, RequestsOfACallerWhoDoesNotReadWaitInTheSocketAndAreAnsweredLater) {
  Open();
  const std::size_t sent = FloodUntilHeld(kEchoOffAndOn);
  EXPECT_LE(mostWaiting_, PatientTelnetUart::kOutputCapacity);
  ASSERT_TRUE(held_) << "the door takes all he sends";
  ASSERT_GE(mostWaiting_, PatientTelnetUart::kOutputCapacity - 32) << "the answers filled it";
  // Held: a wait for the line watches only for room, so it does not wake for his bytes.
  EXPECT_EQ(uart_.PollEvents(), POLLOUT);

  // He reads, and then types a key: every request is answered in turn, and the key comes.
  std::string answers, keys;
  bool typed = false;
  for (const int64_t deadline = NowMs() + kPatienceMs; keys.empty() && NowMs() < deadline;) {
    char chunk[4096];
    const ssize_t got = recv(caller_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) answers.append(chunk, static_cast<std::size_t>(got));
    if (!typed) typed = send(caller_, "k", 1, MSG_DONTWAIT) == 1;
    uart_.Service();
    EXPECT_LE(uart_.OutputWaiting(), PatientTelnetUart::kOutputCapacity);
    while (!ReceiveEmpty()) keys.push_back(static_cast<char>(ReceiveByte()));
  }
  EXPECT_EQ(keys, "k");
  answers += CallerReads(sent - answers.size());
  ASSERT_EQ(answers.size(), sent);
  std::string expected;
  for (std::size_t i = 0; i < sent; i += kEchoOffAndOn.size()) expected += kEchoOffAndOnAnswered;
  EXPECT_TRUE(answers == expected) << "the answers are the requests' in turn";
}

TEST_F(TelnetUartTest, ACallerWhoHangsUpWhileHeldIsALostCarrier) {
  Open();
  FloodUntilHeld(kEchoOffAndOn);
  ASSERT_TRUE(held_);
  close(caller_);
  caller_ = -1;
  uart_.Service();
  EXPECT_FALSE(CarrierDetect());
  EXPECT_TRUE(uart_.HungUp());
}

// The program's bytes grow on the wire (0xFF doubled; a glyph in UTF-8 is up to three bytes),
// and a full buffer still holds them within its capacity, the answers it owes as well.
class TelnetUartGrowingOutput : public TelnetUartTest,
                                public ::testing::WithParamInterface<std::pair<bool, char>> {};

TEST_P(TelnetUartGrowingOutput, NeverPassesTheCapacity) {
  const auto [utf8, byte] = GetParam();
  uart_.SetUtf8(utf8);
  Open();
  int small = 4096;  // the socket holds little, so the buffer fills
  setsockopt(doorEnd_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  uart_.idleLimit = 0;  // the first wait for room ends the send
  EXPECT_THROW(SendString(std::string(3 * PatientTelnetUart::kOutputCapacity, byte)),
               std::runtime_error);
  mostWaiting_ = uart_.OutputWaiting();
  FloodUntilHeld(kEchoOffAndOn);
  EXPECT_LE(mostWaiting_, PatientTelnetUart::kOutputCapacity);
  EXPECT_GE(mostWaiting_, PatientTelnetUart::kOutputCapacity - 32) << "it was filled";
}

INSTANTIATE_TEST_SUITE_P(Lines, TelnetUartGrowingOutput,
                         ::testing::Values(std::pair(false, '\xff'), std::pair(true, '\xdb')));

}  // namespace
