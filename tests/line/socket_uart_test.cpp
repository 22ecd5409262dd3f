// The UART driver on the Winsock socket line, in one process: the test makes a loopback TCP
// connection, holds the caller's end and a copy of the door's end, as the BBS host keeps its
// own, and hands the door's end over with Adopt. (Handing it to a child process is the host's
// part, which Wine cannot do with a socket.)
#include "line/windows/socket_uart.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/program_state.h"
#include "serial/uart_driver.h"
#include "tests/line/telnet_line_checks.h"

namespace {

constexpr int kPatienceMs = 3000;

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

// The processor time this process has used: its threads' user and kernel time.
int64_t CpuMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ms = [](const FILETIME& time) {
    return ((int64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 10000;
  };
  return ms(kernel) + ms(user);
}

// A driver that never drains its ring would wait on the socket for ever: fail instead. Each
// Idle's length is kept: one that lasts its whole wait slept through what should have woken it.
class PatientSocketUart : public SocketUart {
 public:
  using SocketUart::kOutputCapacity;
  using SocketUart::OutputWaiting;
  int idleLimit = 400;
  int idleWaitMs = kLineIdleWaitMs;
  int idles = 0;
  int64_t longestIdleMs = 0;
  int IdleWaitMs() const override { return idleWaitMs; }
  void Idle() override {
    if (++idles > idleLimit) throw std::runtime_error("the driver waits on the socket for ever");
    const int64_t start = NowMs();
    SocketUart::Idle();
    longestIdleMs = std::max(longestIdleMs, NowMs() - start);
  }
};

// Winsock for the test's own sockets, before the door's and after it.
struct Winsock {
  Winsock() {
    WSADATA data{};
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Winsock() {
    if (started) WSACleanup();
  }
  bool started = false;
};

// A small send buffer, so that the door's output fills it. (The caller's receive buffer is
// left alone where he reads: a small window on loopback stalls in the system's own timers.)
void SetSendBuffer(SOCKET socket, int bytes) {
  setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

// Whether `socket` has something to read within `timeoutMs`.
bool Readable(SOCKET socket, int timeoutMs) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &timeout) == 1;
}

class SocketUartTest : public ::testing::Test {
 protected:
  SocketUartTest() {
    if (winsock_.started) Connect();
    ResetProgramState();
    UseUartHardware(&uart_);
  }
  ~SocketUartTest() override {
    // The caller goes first: output he never read is not waited for at the close.
    for (SOCKET socket : {caller_, hostCopy_, listener_})
      if (socket != INVALID_SOCKET) closesocket(socket);
    ClosePort();
    ResetProgramState();
    UseUartHardware(nullptr);
  }
  void SetUp() override { ASSERT_NE(hostCopy_, INVALID_SOCKET) << WSAGetLastError(); }

  // The BBS's listening socket on a free loopback port, the caller connected to it, and the
  // door's end accepted, with the host's own copy of it.
  void Connect() {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    caller_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connect(caller_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    doorEnd_ = accept(listener_, nullptr, nullptr);
    WSAPROTOCOL_INFOW copy{};
    if (doorEnd_ == INVALID_SOCKET ||
        WSADuplicateSocketW(doorEnd_, GetCurrentProcessId(), &copy) != 0)
      return;
    hostCopy_ = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &copy, 0,
                           WSA_FLAG_OVERLAPPED);
  }

 public:  // to the checks all telnet lines share (telnet_line_checks.h)
  void Open() {
    uart_.Adopt(static_cast<std::int64_t>(doorEnd_));
    ASSERT_EQ(OpenPort(1), 0);
  }

  void CallerTypes(const std::string& bytes) {
    ASSERT_EQ(send(caller_, bytes.data(), static_cast<int>(bytes.size()), 0),
              static_cast<int>(bytes.size()));
  }

  // The platform's wait: on the line's event, while it has one, for at most `timeoutMs`.
  void WaitOnTheLine(int timeoutMs) {
    if (uart_.WaitObject() != SerialLine::kNoWaitObject)
      WaitForSingleObject(reinterpret_cast<HANDLE>(uart_.WaitObject()), timeoutMs);
  }

  // What the door's driver hands the program once `count` bytes have come, serviced as the
  // platform's waits do: a look at the line, then a wait on its event.
  std::string Received(std::size_t count) {
    std::string keys;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (keys.size() < count && NowMs() < deadline) {
      uart_.Service();
      while (!ReceiveEmpty()) keys.push_back(static_cast<char>(ReceiveByte()));
      if (keys.size() < count) WaitOnTheLine(50);
    }
    return keys;
  }

  // What the caller's end has received within the patience, up to `count` bytes.
  std::string CallerReads(std::size_t count) {
    std::string bytes;
    const int64_t deadline = NowMs() + kPatienceMs;
    while (bytes.size() < count && NowMs() < deadline) {
      uart_.Service();
      if (!Readable(caller_, 20)) continue;
      char chunk[4096];
      const int got = recv(caller_, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 protected:
  Winsock winsock_;  // first made, last gone
  PatientSocketUart uart_;
  SOCKET listener_ = INVALID_SOCKET, caller_ = INVALID_SOCKET;
  SOCKET doorEnd_ = INVALID_SOCKET, hostCopy_ = INVALID_SOCKET;
};

// The door's bytes: every value but 0xFF (which the line doubles), in a pattern that shows a
// piece lost or repeated.
std::string DoorText(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i % 251);
  return text;
}

TEST_F(SocketUartTest, KeysArriveWithoutTelnetCommandsAndOutputHasItsFFsDoubled) {
  ExpectKeysWithoutTelnetCommandsAndOutputWithItsFFsDoubled(*this);
}

TEST_F(SocketUartTest, KeysTypedBeforeTheStartAreDropped) {
  CallerTypes("Q ");
  ASSERT_TRUE(Readable(hostCopy_, kPatienceMs)) << "they wait in the door's socket";
  Open();
  FlushReceive();
  CallerTypes("P");
  EXPECT_EQ(Received(1), "P");
}

// The caller reads along while the door writes far more than its socket holds: every byte
// comes, in order, and each wait for room ends when room comes, not at its timeout.
TEST_F(SocketUartTest, AWriteLargerThanTheSocketTakesReachesTheCallerWhole) {
  SetSendBuffer(doorEnd_, 4096);
  Open();
  const std::string text = DoorText(256 * 1024);
  std::string got;
  std::thread caller([&] {
    char chunk[4096];
    while (got.size() < text.size() && Readable(caller_, kPatienceMs)) {
      const int n = recv(caller_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
  });
  try {
    for (std::size_t at = 0; at < text.size(); at += 255) SendString(text.substr(at, 255));
    while (!TransmitEmpty() || uart_.OutputWaiting() > 0) uart_.Idle();
  } catch (const std::runtime_error& error) {
    ADD_FAILURE() << error.what();
  }
  caller.join();
  EXPECT_TRUE(got == text) << got.size() << " of " << text.size() << " bytes, not all as sent";
  EXPECT_GT(uart_.idles, 0) << "the socket took it all at once";
  EXPECT_LT(uart_.longestIdleMs, uart_.IdleWaitMs() / 2) << "a wait for room slept through it";
}

// The caller reads nothing: the sender waits for room without using the processor.
TEST_F(SocketUartTest, AFullSocketHoldsTheSendInAWaitNotInASpin) {
  SetSendBuffer(doorEnd_, 4096);
  const int small = 4096;
  setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
  Open();
  // Socket, output buffer and transmit ring filled first, without a wait: what is measured is
  // the wait alone.
  const std::string chunk = DoorText(255);
  for (int i = 0;
       i < 1000 && uart_.OutputWaiting() + 3 * chunk.size() < PatientSocketUart::kOutputCapacity;
       ++i)
    SendString(chunk);
  while (TransmitRoom()) SendByte('x');
  ASSERT_EQ(uart_.idles, 0) << "the filling waited";
  uart_.Service();  // what the socket reported at the start (room to write) is taken
  uart_.idleLimit = 1;
  uart_.idleWaitMs = 300;
  const int64_t cpuBefore = CpuMs();
  const int64_t start = NowMs();
  // The ring is full: the next byte waits in Idle until the idle limit throws.
  EXPECT_THROW(SendByte('x'), std::runtime_error);
  const int64_t wallMs = NowMs() - start;
  const int64_t cpuMs = CpuMs() - cpuBefore;
  EXPECT_GE(wallMs, uart_.idleWaitMs * 9 / 10);
  EXPECT_LT(cpuMs * 10, wallMs) << "the wait for room spins";
}

TEST_F(SocketUartTest, ACallerWhoHangsUpIsALostCarrierAfterWhatHeSent) {
  Open();
  const std::string typed = "more than the receive FIFO holds at once";
  CallerTypes(typed);
  closesocket(caller_);
  caller_ = INVALID_SOCKET;
  EXPECT_EQ(Received(typed.size()), typed);
  for (const int64_t deadline = NowMs() + kPatienceMs; CarrierDetect() && NowMs() < deadline;) {
    uart_.Service();
    WaitOnTheLine(50);
  }
  EXPECT_FALSE(CarrierDetect());
  EXPECT_TRUE(uart_.HungUp());
}

TEST_F(SocketUartTest, LettingThePortGoLeavesTheConnectionToTheHost) {
  Open();
  SendString("bye");
  ClosePort();
  int type = 0, length = sizeof type;
  EXPECT_NE(getsockopt(doorEnd_, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length), 0)
      << "the door's handle is closed";
  EXPECT_EQ(CallerReads(3), "bye");
  EXPECT_FALSE(Readable(caller_, 100)) << "the connection was shut down";
  // The host's own copy still talks to the caller, both ways.
  ASSERT_EQ(send(hostCopy_, "menu", 4, 0), 4);
  EXPECT_EQ(CallerReads(4), "menu");
  CallerTypes("g");
  char key = 0;
  EXPECT_EQ(recv(hostCopy_, &key, 1, 0), 1);
  EXPECT_EQ(key, 'g');
  // Blocking again, which also says no event is selected (Winsock keeps a socket with one
  // non-blocking): a read of nothing waits out its timeout instead of failing at once.
  const DWORD timeoutMs = 200;
  setsockopt(hostCopy_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
             sizeof timeoutMs);
  const int64_t start = NowMs();
  EXPECT_EQ(recv(hostCopy_, &key, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  EXPECT_GE(NowMs() - start, int64_t{timeoutMs} * 9 / 10);
}

// Each is refused, and said once in the BBS's log (the driver probes the port more than once).
TEST_F(SocketUartTest, WhatNoCallerCanBeOnOpensNothing) {
  ASSERT_TRUE(SocketUart::IsCallerSocket(doorEnd_));
  const SOCKET unconnected = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Made last and looked at first, so that no new handle takes its number meanwhile.
  const SOCKET closed = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  closesocket(closed);
  const struct {
    const char* what;
    SOCKET handle;
    std::size_t reports;
  } kNoCallers[] = {
      {"a closed socket", closed, 1},
      {"a listening socket", listener_, 1},
      {"an unconnected socket", unconnected, 1},
      {"an event", reinterpret_cast<SOCKET>(event), 1},
      {"no handle", INVALID_SOCKET, 0},
  };
  for (const auto& no : kNoCallers) {
    EXPECT_FALSE(SocketUart::IsCallerSocket(no.handle)) << no.what;
    uart_.Adopt(static_cast<std::int64_t>(no.handle));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenPort(1), 2) << no.what;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), no.reports) << no.what << ": " << log;
    EXPECT_FALSE(CarrierDetect()) << no.what;
  }
  for (SOCKET socket : {unconnected, doorEnd_}) closesocket(socket);  // never handed over
  CloseHandle(event);
}

// The driver's wait (Idle) ends when the caller's byte arrives, and otherwise sleeps its whole
// timeout without using the processor.
TEST_F(SocketUartTest, TheWaitOnTheLineEndsWhenTheCallerTypesAndOtherwiseSleeps) {
  Open();
  uart_.idleWaitMs = 300;
  uart_.Service();  // what the socket reported at the start (room to write) is taken
  const int64_t cpuBefore = CpuMs();
  int64_t start = NowMs();
  uart_.Idle();
  const int64_t sleptMs = NowMs() - start;
  EXPECT_GE(sleptMs, uart_.idleWaitMs * 9 / 10);
  EXPECT_LT((CpuMs() - cpuBefore) * 10, sleptMs) << "the wait spins";
  EXPECT_TRUE(ReceiveEmpty());

  uart_.idleWaitMs = 2000;
  std::thread caller([&] {
    Sleep(100);
    send(caller_, "k", 1, 0);
  });
  start = NowMs();
  uart_.Idle();
  const int64_t wokeMs = NowMs() - start;
  caller.join();
  EXPECT_LT(wokeMs, 1000) << "the caller's byte did not end the wait";
  ASSERT_FALSE(ReceiveEmpty());
  EXPECT_EQ(ReceiveByte(), 'k');
}

}  // namespace
