// The caller's carrier dropping at every point of a whole remote game: the menu, a round of
// nine holes, the scorecard, the menu again and the farewell. One game is played to its end to
// find where each of the door's outputs ends on the line; then the game is played again once per
// output with the carrier dropped as that output's last byte leaves the UART.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

constexpr int64_t kNoDrop = -1;

const std::string kOldRecords = "Fixture Links\r\nBob Old  30\r\n";
const std::string kOldAnsiBulletin = "old ANSI bulletin\r\n";
const std::string kOldAsciiBulletin = "old plain bulletin\r\n";
// What another node logged before this call.
const std::string kOldLog = "an earlier node's record\r\n";

// The five lines a carrier loss appends, the time of day left open.
const std::regex kCarrierRecord(
    "  Tevoran On-Line Game error checking  \r\n"
    "          carrier dropped!!           \r\n"
    "       On 03-07-1995  At [0-2][0-9]:[0-5][0-9]\r\n"
    "           by Ann Smith\r\n"
    "  \xFE{35}\r\n");

struct GameRun {
  SessionResult result;
  // Where each output ended in the caller's bytes (filled by the run without a drop): a text
  // SendText wrote, or a bell that goes to the caller alone.
  std::vector<std::size_t> outputEnds;
  int64_t droppedAtMs = -1;
  int64_t endedAtMs = -1;
  std::string records, ansiBulletin, asciiBulletin, log;
  std::vector<std::string> leftovers;  // temporary files of an unfinished replacement
  std::size_t bytesSent = 0;
};

// How long one wait of the UART for room takes, as the real one's blocking poll() does.
constexpr int64_t kUartWaitMs = 50;

// The game, with the carrier dropped once `dropAtByte` bytes have left for the caller; with
// `ctsToo`, the modem drops CTS with it and takes no more bytes.
GameRun PlayGame(int64_t dropAtByte, bool ctsToo = false) {
  DoorSession door;
  door.SetClock(20, 0);
  door.RemoteCaller("Ann", "Smith");
  // Every hole: the ball on the pad, the cup two cells north; "8" and the shortest bar sink it.
  WriteFixtureCourse(door, {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}, {11, 8, 'O'}});
  door.WriteFile("Course1.dat", kOldRecords);
  door.WriteFile("VuZori.ans", kOldAnsiBulletin);
  door.WriteFile("VuZori.asc", kOldAsciiBulletin);
  door.WriteFile("tevoran.log", kOldLog);

  GameRun run;
  SimUart& uart = door.Platform().Uart();
  uart.OnIdle = [&] { door.Platform().Advance(kUartWaitMs); };
  std::size_t callerOnly = 0;  // bytes sent that the console stream does not have
  uart.OnTransmit = [&] {
    const std::size_t sent = uart.Sent().size();
    if (dropAtByte == kNoDrop) {
      // SendText puts its whole text into the console stream before the first byte goes out;
      // a byte past what the stream holds went to the caller alone.
      const std::size_t console = door.Platform().ConsoleBytes().size();
      if (sent - 1 - callerOnly >= console) {
        ++callerOnly;
        run.outputEnds.push_back(sent);
      } else if (sent - callerOnly == console) {
        run.outputEnds.push_back(sent);
      }
    } else if (static_cast<int64_t>(sent) == dropAtByte && run.droppedAtMs < 0) {
      run.droppedAtMs = door.Platform().MonotonicMs();
      uart.SetCarrier(false);
      if (ctsToo) uart.SetCts(false);
    }
  };
  door.Caller("P").Caller("1");
  for (int hole = 1; hole <= 9; ++hole) door.Caller("8  ");
  door.Caller("x").Caller("\r");  // the scorecard, then back to the menu
  door.Caller("Q").Caller("Y");
  run.result = door.Run();
  uart.OnTransmit = nullptr;
  uart.OnIdle = nullptr;
  run.endedAtMs = door.Platform().MonotonicMs();
  run.records = door.ReadFile("Course1.dat");
  run.ansiBulletin = door.ReadFile("VuZori.ans");
  run.asciiBulletin = door.ReadFile("VuZori.asc");
  run.log = door.ReadFile("tevoran.log");
  for (const auto& entry : std::filesystem::directory_iterator(door.Directory())) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') run.leftovers.push_back(name);
  }
  run.bytesSent = uart.Sent().size();
  return run;
}

// Where in each output the line goes.
struct DropPoint {
  const char* name;
  bool atFirstByte;  // else as the output's last byte leaves
  bool ctsToo;       // a modem that drops CTS with the carrier
};
void PrintTo(const DropPoint& point, std::ostream* out) { *out << point.name; }

class CarrierDrop : public ::testing::TestWithParam<DropPoint> {};

TEST_P(CarrierDrop, AtEveryOutputTheCallIsLoggedOnceAndTheFilesAreOldOrNew) {
  const GameRun whole = PlayGame(kNoDrop);
  ASSERT_TRUE(whole.result.ended);
  ASSERT_EQ(whole.result.exitCode, 0);
  ASSERT_EQ(whole.outputEnds.back(), whole.bytesSent);
  ASSERT_EQ(whole.log, kOldLog);
  ASSERT_EQ(whole.records, "Fixture Links\r\nAnn Smith  9\r\nBob Old  30\r\n");
  ASSERT_NE(whole.asciiBulletin.find("Ann Smith"), std::string::npos);
  ASSERT_NE(whole.ansiBulletin.find("Ann Smith"), std::string::npos);
  ASSERT_GT(whole.outputEnds.size(), 100u);

  for (std::size_t k = 0; k < whole.outputEnds.size() && !::testing::Test::HasFailure(); ++k) {
    SCOPED_TRACE("carrier dropped after output " + std::to_string(k + 1) + " of " +
                 std::to_string(whole.outputEnds.size()));
    const std::size_t start = k == 0 ? 0 : whole.outputEnds[k - 1];
    const std::size_t dropAt = GetParam().atFirstByte ? start + 1 : whole.outputEnds[k];
    const GameRun run = PlayGame(static_cast<int64_t>(dropAt), GetParam().ctsToo);
    ASSERT_GE(run.droppedAtMs, 0);
    EXPECT_TRUE(run.result.ended);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_LE(run.endedAtMs - run.droppedAtMs, 1000);
    ASSERT_EQ(run.log.substr(0, kOldLog.size()), kOldLog);
    const std::string appended = run.log.substr(kOldLog.size());
    if (k + 1 == whole.outputEnds.size()) {
      // The farewell's last clear, four bytes that fit the transmit ring: the caller had quit,
      // and nothing was left to send.
      EXPECT_EQ(appended, "");
    } else {
      EXPECT_TRUE(std::regex_match(appended, kCarrierRecord)) << appended;
    }
    EXPECT_TRUE(run.records == kOldRecords || run.records == whole.records) << run.records;
    EXPECT_TRUE(run.ansiBulletin == kOldAnsiBulletin ||
                run.ansiBulletin == whole.ansiBulletin);
    EXPECT_TRUE(run.asciiBulletin == kOldAsciiBulletin ||
                run.asciiBulletin == whole.asciiBulletin);
    // A bulletin never shows a game its record file does not hold.
    if (run.asciiBulletin != kOldAsciiBulletin) {
      EXPECT_EQ(run.records, whole.records);
    }
    EXPECT_TRUE(run.leftovers.empty()) << run.leftovers.front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    OfTheLine, CarrierDrop,
    ::testing::Values(DropPoint{"AfterTheLastByte", false, false},
                      DropPoint{"AtTheFirstByteWithCts", true, true}),
    [](const ::testing::TestParamInfo<DropPoint>& info) { return std::string(info.param.name); });

}  // namespace
