// The buffering every line shares (BufferedUart), over a scripted line in this process: what a
// read or a write of the system may answer (cut short by a signal, nothing now, the line gone)
// and the close's bounded drain, which a real descriptor seldom shows on demand.
#include "line/buffered_uart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kCom1Data = 0x3F8, kCom1Lsr = 0x3FD, kCom1Msr = 0x3FE;
constexpr int kCom1Vector = 0x0C;

class ScriptedLineUart : public BufferedUart {
 public:
  using BufferedUart::LineTransfer;
  using BufferedUart::OutputWaiting;
  using BufferedUart::TransmitMany;
  using Outcome = LineTransfer::Outcome;
  struct Step {
    Outcome outcome;
    std::string bytes;  // a read's bytes; for a write, how many it takes (its size)
  };

  // What the line answers, in order; once a script is used up, reads find nothing and writes
  // take everything.
  std::deque<Step> reads, writes;
  bool reportsClosed = false;

  std::string wire;  // what the line took
  int readCalls = 0, writeCalls = 0, connects = 0, disconnects = 0, drainWaits = 0, finishedDrains = 0;
  int64_t clockMs = 0;

  int Fd() const override { return -1; }  // nothing for the platform's waits to poll
  short PollEvents() const override { return 0; }

 private:
  bool ConnectLine(int) override {
    ++connects;
    return true;
  }
  void DisconnectLine() override { ++disconnects; }
  LineTransfer ReadFromLine(uint8_t* bytes, std::size_t size) override {
    ++readCalls;
    if (reads.empty()) return {LineTransfer::kNothingNow, 0};
    Step step = reads.front();
    reads.pop_front();
    if (step.outcome != LineTransfer::kMoved) return {step.outcome, 0};
    EXPECT_LE(step.bytes.size(), size);
    step.bytes.copy(reinterpret_cast<char*>(bytes), size);
    return {LineTransfer::kMoved, std::min(step.bytes.size(), size)};
  }
  LineTransfer WriteToLine(const char* bytes, std::size_t size) override {
    ++writeCalls;
    std::size_t taken = size;
    if (!writes.empty()) {
      const Step step = writes.front();
      writes.pop_front();
      if (step.outcome != LineTransfer::kMoved) return {step.outcome, 0};
      taken = std::min(step.bytes.size(), size);
    }
    wire.append(bytes, taken);
    return {LineTransfer::kMoved, taken};
  }
  LineReadiness LookAtLine() override { return {!reads.empty(), reportsClosed}; }
  void WaitForLine(int timeoutMs) override { clockMs += timeoutMs; }
  void WaitToWrite(int timeoutMs) override {
    ++drainWaits;
    clockMs += timeoutMs;
  }
  int64_t NowMs() const override { return clockMs; }
  int ModemLines() override { return kMsrDcd | kMsrDsr | kMsrCts; }
  void FinishDrain(int64_t) override { ++finishedDrains; }
};

using Transfer = ScriptedLineUart::LineTransfer;

std::string TakeKeys(ScriptedLineUart& uart) {
  std::string keys;
  while (uart.In(kCom1Lsr) & Uart8250::kLsrDataReady) keys += static_cast<char>(uart.In(kCom1Data));
  return keys;
}

void Send(ScriptedLineUart& uart, std::string_view text) {
  for (char c : text) uart.Out(kCom1Data, static_cast<uint8_t>(c));
}

struct ReadCase {
  const char* name;
  std::vector<ScriptedLineUart::Step> reads;
  bool reportsClosed;
  std::string keys;
  bool hungUp;
};

TEST(BufferedUart, EachAnswerOfAReadIsTakenAsItMeans) {
  const ReadCase cases[] = {
      {"a signal cut the read short: it is read again",
       {{Transfer::kInterrupted, ""}, {Transfer::kMoved, "ab"}}, false, "ab", false},
      {"nothing waits after all: no hang-up", {{Transfer::kNothingNow, ""}}, false, "", false},
      {"a read that moves nothing is the end of the input", {{Transfer::kMoved, ""}}, false, "",
       true},
      {"the line is gone", {{Transfer::kHungUp, ""}}, false, "", true},
      {"what came before the line closed still counts", {{Transfer::kMoved, "hi"}}, true, "hi",
       true},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLineUart uart;
    uart.In(kCom1Msr);  // the line connects at the first touch of the port
    ASSERT_EQ(uart.connects, 1);
    uart.reads.assign(c.reads.begin(), c.reads.end());
    uart.reportsClosed = c.reportsClosed;
    uart.Service();
    EXPECT_EQ(TakeKeys(uart), c.keys);
    EXPECT_EQ(uart.HungUp(), c.hungUp);
    EXPECT_EQ((uart.In(kCom1Msr) & Uart8250::kMsrDcd) != 0, !c.hungUp);
  }
}

TEST(BufferedUart, OutputLeavesInPiecesAndWaitsWhileTheLineTakesNothing) {
  ScriptedLineUart uart;
  uart.In(kCom1Msr);
  // Service writes twice, before it reads and after the handler has had its turn: a piece, a
  // signal and the next piece, then nothing for now; another piece, then nothing.
  uart.writes = {{Transfer::kMoved, "123"}, {Transfer::kInterrupted, ""},
                 {Transfer::kMoved, "1234"}, {Transfer::kNothingNow, ""},
                 {Transfer::kMoved, "12"},   {Transfer::kNothingNow, ""}};
  Send(uart, "hello world");
  uart.Service();
  EXPECT_EQ(uart.wire, "hello wor");
  EXPECT_EQ(uart.In(kCom1Lsr) & Uart8250::kLsrTransmitterEmpty, 0);
  uart.Service();
  EXPECT_EQ(uart.wire, "hello world");
  EXPECT_NE(uart.In(kCom1Lsr) & Uart8250::kLsrTransmitterEmpty, 0);
  EXPECT_FALSE(uart.HungUp());
}

TEST(BufferedUart, OnceTheLineTakesNothingFurtherBytesWaitForServiceNotAWriteEach) {
  // Past the write mark the buffer is written as bytes come; when the line takes nothing, the
  // bytes after it wait for Service (which follows a wait for room), as many as the buffer
  // holds, instead of a write for each byte that finds the line as full.
  ScriptedLineUart uart;
  uart.In(kCom1Msr);
  uart.writes = {{Transfer::kNothingNow, ""}};
  std::string text(10000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  Send(uart, text.substr(0, 9000));  // one byte at a time, through the data register
  uart.TransmitMany(text.substr(9000));
  EXPECT_EQ(uart.writeCalls, 1);
  EXPECT_EQ(uart.OutputWaiting(), text.size());
  uart.Service();  // the line has room again: everything leaves, in order
  EXPECT_EQ(uart.wire, text);
  // And the next bytes past the mark are written as they come again.
  const int callsBefore = uart.writeCalls;
  Send(uart, text.substr(0, 8192));
  EXPECT_EQ(uart.writeCalls, callsBefore + 1);
  EXPECT_EQ(uart.OutputWaiting(), 0u);
}

TEST(BufferedUart, AWriteThatFindsTheLineGoneIsAHangUpAndLaterOutputGoesNowhere) {
  ScriptedLineUart uart;
  uart.In(kCom1Msr);
  uart.writes = {{Transfer::kHungUp, ""}};
  Send(uart, "lost");
  uart.Service();
  EXPECT_TRUE(uart.HungUp());
  Send(uart, "more");
  uart.Service();
  EXPECT_EQ(uart.wire, "");
  EXPECT_NE(uart.In(kCom1Lsr) & Uart8250::kLsrTransmitterEmpty, 0);  // nothing left waiting
}

TEST(BufferedUart, ClosingWaitsForTheOutputAtMostTwoSecondsThenLetsTheLineGo) {
  ScriptedLineUart taken;  // the line takes the rest after one wait
  taken.In(kCom1Msr);
  taken.writes = {{Transfer::kNothingNow, ""}};
  Send(taken, "bye");
  taken.SetVector(kCom1Vector, nullptr);  // the vector as found: the last step of closing
  EXPECT_EQ(taken.wire, "bye");
  EXPECT_EQ(taken.drainWaits, 1);
  EXPECT_EQ(taken.finishedDrains, 1);
  EXPECT_EQ(taken.disconnects, 1);

  ScriptedLineUart stuck;  // the line never takes it
  stuck.In(kCom1Msr);
  stuck.writes.assign(100, {Transfer::kNothingNow, ""});
  Send(stuck, "bye");
  stuck.SetVector(kCom1Vector, nullptr);
  EXPECT_EQ(stuck.wire, "");
  EXPECT_EQ(stuck.clockMs, 2000);
  EXPECT_EQ(stuck.finishedDrains, 0);
  EXPECT_EQ(stuck.disconnects, 1);
  stuck.In(kCom1Lsr);
  EXPECT_EQ(stuck.connects, 2);  // let go: the next touch of the port connects it again
}

}  // namespace
