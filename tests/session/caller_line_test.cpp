// The caller's line failing in the middle of a game: a terminal that stops reading while the
// door sends, and a hang-up while a message is held on the screen.
#include <gtest/gtest.h>

#include <string>

#include "runtime/drop_file.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

constexpr int64_t kFiveMinutesMs = 5 * 60 * 1000;
// How long one wait of the UART for room takes, as the real one's blocking poll() does.
constexpr int64_t kUartWaitMs = 50;

class CallerLine : public ::testing::Test {
 protected:
  void SetUp() override {
    door.SetClock(10, 0, 0);
    // Every hole: the pad at columns 10-12 of row 10, the cup two cells north of the ball.
    WriteFixtureCourse(door, {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}, {11, 8, 'O'}});
    door.Platform().Uart().OnIdle = [this] { door.Platform().Advance(kUartWaitMs); };
  }

  // From the next wait on, the caller's terminal takes nothing (the modem holds CTS off); the
  // time it happened is noted in stoppedAt.
  ProgramSession& StopReading() {
    return door.AtWait([this] {
      stoppedAt = door.Platform().MonotonicMs();
      door.Platform().Uart().SetCts(false);
    });
  }

  bool Logged() {
    return door.ReadFile("tevoran.log").find("carrier dropped!!") != std::string::npos;
  }

  DoorSession door;
  int64_t stoppedAt = -1;
};

TEST_F(CallerLine, ACallerWhoStopsReadingIsDroppedAfterFiveMinutesOfNoOutput) {
  door.RemoteCaller();
  // A minute and a half at the menu with nothing to send counts for nothing.
  door.Idle(90 * 1000);
  StopReading().Caller("r");  // the redraw fills the line and waits
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  const int64_t held = door.Platform().MonotonicMs() - stoppedAt;
  EXPECT_GE(held, kFiveMinutesMs);
  EXPECT_LE(held, kFiveMinutesMs + kUartWaitMs);
  EXPECT_TRUE(Logged());
  EXPECT_EQ(door.Text(1, 14, 30).find("Inactivity"), std::string::npos);
  // Blocking waits, not a spin: one look per wait of the UART.
  EXPECT_LE(door.Platform().Uart().IdleCount(), kFiveMinutesMs / kUartWaitMs + 1);
}

TEST_F(CallerLine, OutputReadLateIsAllThere) {
  door.RemoteCaller();
  StopReading().Caller("r").AtWait([&] {
    // Reading resumed a second short of the limit: the redraw went on and is whole.
    EXPECT_EQ(door.CallerBytes(), door.Platform().ConsoleBytes());
    EXPECT_EQ(door.CallerScreen().Text(12, 53, 15), "Name: Ann Smith");
  });
  door.Platform().Uart().OnIdle = [&] {
    door.Platform().Advance(kUartWaitMs);
    if (door.Platform().MonotonicMs() - stoppedAt >= kFiveMinutesMs - 1000)
      door.Platform().Uart().SetCts(true);
  };
  SessionResult result = door.Run();
  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(door.HasFile("tevoran.log"));
  EXPECT_GT(door.Platform().Uart().IdleCount(), 1000);  // it did wait that long
}

TEST_F(CallerLine, BytesStuckThroughAKeyWaitCountTowardsTheLimit) {
  CallerInfo.ConnectSpeed = "9600";
  ASSERT_EQ(OpenPort(1), 0);
  SetSendWaitHook(WhileSendWaits);
  door.Platform().Uart().SetCts(false);
  SendText(CSI + "1;1H");  // a few bytes the caller no longer takes
  door.Idle(10 * 60 * 1000);
  // The key wait ends for inactivity, and its message cannot leave: by then nothing has left
  // for four minutes and more, and the fifth ends the call.
  EXPECT_THROW(GetKey(), ProgramEnded);
  EXPECT_GE(door.Platform().MonotonicMs(), kFiveMinutesMs);
  EXPECT_LE(door.Platform().MonotonicMs(), kFiveMinutesMs + kUartWaitMs);
  EXPECT_TRUE(Logged());
}

TEST_F(CallerLine, TimeRunningOutWhileTheCallerDoesNotReadEndsTheCall) {
  // One minute left at 10:00: at 10:01 a reading caller's time would be up on the hole.
  door.RemoteCaller("Ann", "Smith", 3);
  door.Caller("P").Caller("1");
  StopReading().Caller("r");  // a redraw of the hole
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_GE(door.Platform().MonotonicMs(), 60 * 1000);
  EXPECT_LE(door.Platform().MonotonicMs(), 60 * 1000 + kUartWaitMs);
  EXPECT_TRUE(Logged());
}

TEST_F(CallerLine, OffTheHoleTimeUpWaitsForTheStallLimit) {
  // The time is up at 10:01, but on the menu that ends no game: only the five minutes do.
  door.RemoteCaller("Ann", "Smith", 3);
  StopReading().Caller("r");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_GE(door.Platform().MonotonicMs() - stoppedAt, kFiveMinutesMs);
  EXPECT_TRUE(Logged());
}

TEST_F(CallerLine, AHangUpDuringTheCupMessageEndsTheHoldAtOnce) {
  door.RemoteCaller("Ann", "Smith");
  door.Caller("P").Caller("1").Caller("8  ");  // north, and the shortest bar: into the cup
  int64_t hungUpAt = -1;
  door.Platform().OnPause = [&](int ms) {
    if (ms != 3500 || hungUpAt >= 0) return;
    door.Platform().Advance(1000);
    hungUpAt = door.Platform().MonotonicMs();
    door.Platform().Uart().SetCarrier(false);
  };
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_GE(hungUpAt, 0);
  EXPECT_EQ(door.Platform().MonotonicMs(), hungUpAt);  // not a moment more of the hold
  EXPECT_TRUE(Logged());
  // The caller saw the message as ever, and nothing after it.
  EXPECT_EQ(door.CallerScreen().Text(1, 7, 27), " Hole In One! Way to go Ann");
  const std::string& sent = door.CallerBytes();
  EXPECT_EQ(sent.substr(sent.size() - 4), " Ann");
}

}  // namespace
