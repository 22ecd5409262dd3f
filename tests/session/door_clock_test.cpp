// Whole door runs against the clock and the line: inactivity, time left and a dropped carrier.
#include <gtest/gtest.h>

#include "tests/harness/door_session.h"

namespace {

TEST(Inactivity, FiveMinuteChangesDisconnectTheCaller) {
  DoorSession door;
  door.RemoteCaller();
  door.SetClock(10, 0, 0);
  // Ten idle minutes are twice what the disconnect needs, so the run ends by the inactivity rule
  // and not because the input is used up.
  door.Idle(10 * 60 * 1000);
  int64_t disconnectedAt = -1;
  std::string message;
  door.Platform().OnPause = [&](int ms) {
    // The message has to be read during this pause, because the screen is cleared once it is over.
    if (ms != 3000) return;
    disconnectedAt = door.Platform().MonotonicMs();
    message = door.Text(1, 14, 30);
    // Foreground and Background take the column first and then the row, while Text takes the row
    // first: (14, 1) here is the first cell of Text(1, 14, 30).
    EXPECT_EQ(door.Screen().Foreground(14, 1), kRed);
    EXPECT_EQ(door.Screen().Background(14, 1), kGrey);
  };
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(message, "Disconnected due to Inactivity");
  EXPECT_EQ(disconnectedAt, 5 * 60 * 1000);  // the fifth minute change, at 10:05:00
  EXPECT_NE(door.CallerScreen().Text(1, 14, 30), message);  // the screen was cleared after
  const std::string clear = "\x1b[0;37;40m\x1b[2J";
  EXPECT_EQ(door.CallerBytes().substr(door.CallerBytes().size() - clear.size()), clear);
  EXPECT_FALSE(door.HasFile("tevoran.log"));
}

TEST(Inactivity, AKeyStartsTheCountAgain) {
  DoorSession door;
  door.LocalCaller();
  door.SetClock(10, 0, 30);
  // From 10:00:30 the first four minutes cross the changes at 10:01 to 10:04, and the four after
  // the key cross 10:05 to 10:08. Without the restart the fifth change, at 10:05, would end the
  // run.
  door.Idle(4 * 60 * 1000).Keys("X").Idle(4 * 60 * 1000);
  SessionResult result = door.Run();
  EXPECT_FALSE(result.ended);  // 4 + 4 minutes, never five changes in one wait
}

TEST(TimeLeft, OnTheMenuTimeUpDoesNotEndTheGame) {
  DoorSession door;
  // The bar shows two minutes less than the caller is given, so 0 minutes start at -2, and two
  // idle minutes bring the figure to -4.
  door.LocalCaller("Ann", "Smith", 0);
  door.SetClock(10, 0, 0);
  door.Idle(2 * 60 * 1000).AtWait([&] {
    EXPECT_EQ(door.Text(25, 42, 4), "-4  ");
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST(CarrierLoss, AppendsTheLogRecordAndEnds) {
  // The exact bytes of one record, including the blanks that pad its first two lines.
  const std::string record =
      "  Tevoran On-Line Game error checking  \r\n"
      "          carrier dropped!!           \r\n"
      "       On 03-07-1995  At 10:00\r\n"
      "           by Ann Smith\r\n"
      "  " + std::string(35, '\xFE') + "\r\n";
  DoorSession door;
  door.RemoteCaller("Ann", "Smith");
  door.SetClock(10, 0, 0);
  // The log already holds one record, so the two expected after the run show that the door adds to
  // the file and does not replace it.
  door.WriteFile("tevoran.log", record);
  door.HangUp();
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(door.ReadFile("tevoran.log"), record + record);
}

TEST(CarrierLoss, FirstLossCreatesTheLogWithAnEmptyLastName) {
  DoorSession door;
  door.RemoteCaller("Cher", "");
  // 45 seconds after 23:59:30 it is 00:00:15 on the next day, so the record must take day, year
  // and time from the moment of the loss and not from the start of the run.
  door.SetClock(23, 59, 30, 1999, 12, 31);
  door.Idle(45 * 1000).HangUp();
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  std::string log = door.ReadFile("tevoran.log");
  EXPECT_NE(log.find("       On 01-01-2000  At 00:00\r\n"), std::string::npos);
  // The blank between first and last name stays even when the last name is empty.
  EXPECT_NE(log.find("           by Cher \r\n"), std::string::npos);
}

TEST(CarrierLoss, RemoteCallerGetsTheMenuInCodePage437) {
  DoorSession door;
  door.RemoteCaller();
  door.AtWait([&] {
    AnsiScreen caller = door.CallerScreen();
    EXPECT_EQ(caller.Text(13, 18, 13), "Please select");
    EXPECT_EQ(caller.Text(21, 1, 1), "\xDA");  // box corner, as a CP437 byte
    EXPECT_EQ(caller.Text(24, 4, 14), "              ");  // no status bar for the caller
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST(CarrierLoss, PortNotConfiguredMeansNoCarrier) {
  DoorSession door;
  door.RemoteCaller();
  // Written after RemoteCaller, so that this text is what the configuration holds when the door
  // starts. No HangUp is needed: the run ends and logs by itself.
  door.WriteFile("tevoran1.cfg", "COM9\r\nNO\r\n1 DORINFO1.DEF\r\n\r\n\r\n\r\n\r\nBoard\r\n");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_TRUE(door.HasFile("tevoran.log"));
}

}  // namespace
