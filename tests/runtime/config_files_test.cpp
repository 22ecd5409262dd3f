// The door's start-up files read from a game directory: the node configuration, the drop file it
// names, and "delay.dat".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_state.h"
#include "runtime/caller_line.h"
#include "runtime/drop_file.h"
#include "runtime/node_config.h"
#include "runtime/node_files.h"
#include "runtime/speed_file.h"
#include "tests/harness/game_directory.h"
#include "tests/harness/test_platform.h"

namespace {

// Each test runs in a directory of its own; the working directory is restored afterwards. The
// test platform is installed so that an unexpected Error #1 or #2 fails the test (ProgramEnded)
// instead of reaching a machine that is not there.
class ConfigFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPlatform_ = InstallPlatform(&platform_);
    ResetProgramState();
  }
  void TearDown() override {
    ResetProgramState();
    InstallPlatform(previousPlatform_);
  }

  static std::string CrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
  }

  GameDirectory game_{"tevoran-doorfiles", GameDirectory::kMakeCurrent};
  TestPlatform platform_;

 private:
  Platform* previousPlatform_ = nullptr;
};

const std::string kLocalDorinfo =
    "BBS\r\nSYS\r\nOP\r\nCOM1\r\n0 BAUD,N,8,1\r\n 0\r\nJANE\r\nDOE\r\nTOWN\r\n1\r\n10\r\n55\r\n";

// The file name is matched in any letter case, the directory as written, with backslashes as
// separators when the path as written names no file.
TEST_F(ConfigFiles, DropFileFoundByPathInAnyLetterCase) {
  game_.Write("Node1/DORINFO1.DEF", kLocalDorinfo);
  game_.Write("odd\\name.def", kLocalDorinfo);  // a Linux name that really holds a backslash
  const std::string paths[] = {
      game_.Path() + "/Node1/dorinfo1.def",  // absolute
      "Node1/Dorinfo1.Def",                  // relative
      "Node1\\dorinfo1.def",                 // as the configuration utility writes it
      game_.Path() + "/Node1\\dorinfo1.def",
      "odd\\name.def",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ResetProgramState();
    NodeConfig.BbsType = "1";
    NodeConfig.DropFilePath = path;
    ReadDropFile();
    EXPECT_EQ(CallerInfo.FirstName, "JANE");
    EXPECT_EQ(CallerInfo.MinutesAllowed, "55");
    EXPECT_TRUE(IsLocalMode());
  }
}

TEST_F(ConfigFiles, UnknownBbsTypeOpensNoFile) {
  NodeConfig.BbsType = "8";
  NodeConfig.DropFilePath = "missing\\dorinfo1.def";
  ReadDropFile();  // an attempt to open would end the program with Error #2
  EXPECT_TRUE(platform_.Tones().empty());
  EXPECT_EQ(CallerInfo.ConnectSpeed, "");
  EXPECT_FALSE(IsLocalMode());
}

TEST_F(ConfigFiles, NodeConfigurationOfTwoDigitNodeInLocalMode) {
  game_.Write("TEVORAN12.CFG", CrLf({"COM2", "NO", "1 drop\\dorinfo1.def", "", "b.asc", "", "",
                                     "The Green"}));
  game_.Write("drop/DORINFO1.DEF", kLocalDorinfo);
  NodeNumber = "12";
  ReadNodeConfig();
  EXPECT_EQ(NodeConfig.PortName, "COM2");
  EXPECT_EQ(NodeConfig.DropFilePath, "drop\\dorinfo1.def");
  EXPECT_EQ(NodeConfig.AsciiBulletinPath, "b.asc");
  EXPECT_EQ(NodeConfig.BbsName, "The Green");
  EXPECT_EQ(CallerInfo.LastName, "DOE");
  EXPECT_TRUE(IsLocalMode());
}

TEST_F(ConfigFiles, NodeConfigurationWithoutNodeNumberIsNodeOne) {
  game_.Write("tevoran1.cfg", CrLf({"COM1", "NO", "1 dorinfo1.def"}));
  game_.Write("dorinfo1.def", kLocalDorinfo);
  NodeNumber = "";
  ReadNodeConfig();
  EXPECT_EQ(NodeConfig.BbsType, "1");
  EXPECT_EQ(CallerInfo.FirstName, "JANE");
}

struct Delays {
  int ball;
  int bar;
  bool operator==(const Delays&) const = default;
};

void PrintTo(const Delays& delays, std::ostream* out) {
  *out << delays.ball << "," << delays.bar;
}

Delays Chosen(const std::string& connectSpeed, int connectRate = 0) {
  ResetProgramState();
  CallerInfo.ConnectSpeed = connectSpeed;
  CallerInfo.ConnectRate = connectRate;
  ChooseSpeed();
  return {BallDelay, BarDelay};
}

TEST_F(ConfigFiles, SpeedFileLineOfTheConnectSpeed) {
  game_.Write("delay.dat", CrLf({"50,80", "11,12", "21,22", "31,32", "30,100 ", "41,42", "51,52",
                                 "61,62"}));
  const struct {
    const char* connectSpeed;
    Delays expected;
  } cases[] = {
      {"0 BA", {50, 80}}, {"1200", {11, 12}},  {"2400", {21, 22}}, {"9600", {31, 32}},
      {"1440", {30, 100}}, {"1680", {41, 42}}, {"1920", {51, 52}}, {"3840", {61, 62}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connectSpeed);
    EXPECT_EQ(Chosen(c.connectSpeed), c.expected);
  }
}

// Each text of the line "ball,bar" is read as digits after leading spaces; anything else gives 0.
TEST_F(ConfigFiles, SpeedFileValuesReadStrictly) {
  const struct {
    const char* line;
    Delays expected;
  } cases[] = {
      {"50,80", {50, 80}},
      {"  7,9", {7, 9}},
      {"7, 9", {7, 0}},              // the bar text ends at its first space
      {"5,123456", {5, 12345}},      // at most five characters after the comma
      {"12,3x", {12, 0}},
      {"abc,xyz", {0, 0}},
      {"1,2,3", {1, 0}},             // only the first comma splits
      {"40000,40000", {0, 0}},       // beyond 16 bits
      {"32767,32767", {32767, 32767}},
      {"-5,-7", {0, 0}},
      {"25", {0, 25}},               // no comma: no ball text, the bar text is the line's start
      {"1234567", {0, 12345}},
      {"", {0, 0}},
      {",", {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    game_.Write("delay.dat", CrLf({c.line}));
    EXPECT_EQ(Chosen("0 BA"), c.expected);
  }
}

TEST_F(ConfigFiles, SpeedFileShortOrJunk) {
  game_.Write("Delay.DAT", "50,80\n11,12");  // found in any letter case; bare LF; missing lines
  EXPECT_EQ(Chosen("1200"), (Delays{11, 12}));
  EXPECT_EQ(Chosen("3840"), (Delays{0, 0}));  // its line is missing, so it reads as empty

  game_.Write("Delay.DAT", std::string("\x01\x02junk\0\r\n", 9) + std::string(600, ',') + "\r\n");
  EXPECT_EQ(Chosen("0 BA"), (Delays{0, 0}));
  EXPECT_EQ(Chosen("1200"), (Delays{0, 0}));
}

TEST_F(ConfigFiles, SpeedFileEndsAtCtrlZ) {
  game_.Write("delay.dat", "50,80\x1a");
  EXPECT_EQ(Chosen("0 BA"), (Delays{50, 80}));
  game_.Write("delay.dat", "50,80\r\n11,12\r\n\x1a\r\n21,22\r\n");
  EXPECT_EQ(Chosen("1200"), (Delays{11, 12}));
  EXPECT_EQ(Chosen("2400"), (Delays{0, 0}));  // past the end: its line reads as empty
}

TEST_F(ConfigFiles, DefaultsWithoutSpeedFile) {
  const struct {
    const char* connectSpeed;
    Delays expected;
  } cases[] = {
      {"1200", {2, 15}},  {"2400", {15, 65}}, {"9600", {45, 85}}, {"1920", {45, 85}},
      {"3840", {45, 85}}, {"1440", {50, 90}}, {"0 BA", {50, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connectSpeed);
    EXPECT_EQ(Chosen(c.connectSpeed), c.expected);
  }
}

// A speed no line lists takes the line of the nearest listed speed (the faster on a tie), judged
// by the full rate the drop file gave, else by the speed the four-character key begins.
TEST_F(ConfigFiles, UnlistedSpeedTakesNearestWithoutFile) {
  const struct {
    const char* connectSpeed;
    int connectRate;
    Delays expected;
  } cases[] = {
      {"1680", 0, {45, 85}},      // 16800: as far from 14400 as from 19200, the faster wins
      {" 300", 300, {2, 15}},     // 1200
      {"4800", 0, {15, 65}},      // 2400
      {"5760", 57600, {45, 85}},  // 38400
      {"1152", 0, {45, 85}},      // 115200 -> 38400
      {"1200", 12000, {2, 15}},   // the key itself is listed
      {"1300", 0, {2, 15}},       // no modem speed begins so: 1300 -> 1200
      {"", 0, {50, 80}},          // no speed at all: the local pauses
      {"Loca", 0, {50, 80}},
      {"0", 0, {50, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.connectSpeed) + " / " + std::to_string(c.connectRate));
    EXPECT_EQ(Chosen(c.connectSpeed, c.connectRate), c.expected);
  }
}

TEST_F(ConfigFiles, UnlistedSpeedTakesNearestFileLine) {
  game_.Write("delay.dat", CrLf({"1,10", "2,20", "3,30", "4,40", "5,50", "6,60", "7,70", "8,80"}));
  const struct {
    const char* connectSpeed;
    int connectRate;
    Delays expected;
  } cases[] = {
      {"1680", 0, {6, 60}},        // listed in the file
      {"1800", 0, {3, 30}},        // 1800: between 1200 and 2400, the faster wins
      {" 300", 300, {2, 20}},      // 1200
      {"4800", 0, {3, 30}},        // 2400
      {"2880", 28800, {8, 80}},    // 19200 and 38400 tie
      {"2640", 26400, {7, 70}},    // 19200
      {"7200", 0, {4, 40}},        // 9600
      {"7200", 72000, {8, 80}},    // the full rate counts, not the key's 7200
      {"1152", 115200, {8, 80}},   // 38400
      {"", 0, {1, 10}},            // the local line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.connectSpeed) + " / " + std::to_string(c.connectRate));
    EXPECT_EQ(Chosen(c.connectSpeed, c.connectRate), c.expected);
  }
}

}  // namespace
