#include "runtime/node_config.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using Config = std::tuple<std::string, std::string, std::string, std::string, std::string,
                          std::string, std::string>;

// Packs the record into one tuple so that a single comparison covers it. The order here must match
// the expected tuples in the tables. PortDevice is left out and has its own test,
// DevicePathOnLineOne.
Config FieldsOf(const NodeConfigRecord& config) {
  return {config.PortName,         config.LockedRate,        config.BbsType, config.DropFilePath,
          config.AnsiBulletinPath, config.AsciiBulletinPath, config.BbsName};
}

// Widths kept are 4 characters for the port name, 5 for the rate, 1 for the type and 50 for each
// path and the name: "COM12" becomes "COM1" and "384000" becomes "38400". Lines that are absent
// leave their fields empty.
TEST(ParseNodeConfig, LinesCutToTheirWidths) {
  // 5 + 60 + 9 = 74 characters, so the cut at 50 keeps "/bbs/" and 45 of the d's and loses the
  // file name.
  const std::string longPath = "/bbs/" + std::string(60, 'd') + "\\door.sys";
  const std::string fifty(50, 'a');
  // Were a line of this length split in two, its tail would be taken for the next line and "ansi"
  // would land in the ASCII field.
  const std::string longLine(300, 'z');
  const struct {
    const char* name;
    std::string bytes;
    Config expected;
  } cases[] = {
      {"as the configuration utility writes it",
       "COM1\r\nNO\r\n1 /bbs/node1\\dorinfo1.def\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nMy BBS\r\n",
       {"COM1", "NO", "1", "/bbs/node1\\dorinfo1.def", "VuZori.ans", "VuZori.asc", "My BBS"}},
      {"bare LF lines, no end on the last", "COM2\n38400\n6 door.sys\na.ans\na.asc\n\n\nBoard",
       {"COM2", "38400", "6", "door.sys", "a.ans", "a.asc", "Board"}},
      {"overlong values cut",
       "COM12\r\n384000\r\n7 " + longPath + "\r\n" + fifty + "xyz\r\n" + fifty + "!\r\n\r\n\r\n" +
           fifty + "?\r\n",
       {"COM1", "38400", "7", longPath.substr(0, 50), fifty, fifty, fifty}},
      {"reserved lines are read past", "COM1\r\nNO\r\n1 x\r\nb\r\nc\r\nSIX\r\nSEVEN\r\nname\r\n",
       {"COM1", "NO", "1", "x", "b", "c", "name"}},
      {"a line beyond 255 bytes stays one line",
       "COM1\r\nNO\r\n3 " + longLine + "\r\nansi\r\nascii\r\n\r\n\r\nname\r\n",
       {"COM1", "NO", "3", longLine.substr(0, 50), "ansi", "ascii", "name"}},
      {"type digit alone", "COM1\r\nNO\r\n8\r\n", {"COM1", "NO", "8", "", "", "", ""}},
      {"short file", "COM3\r\n2400\r\n", {"COM3", "2400", "", "", "", "", ""}},
      {"empty file", "", {"", "", "", "", "", "", ""}},
      {"empty port answer", "COM\r\nNO\r\n1 \\dorinfo1.def\r\n",
       {"COM", "NO", "1", "\\dorinfo1.def", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FieldsOf(ParseNodeConfig(c.bytes)), c.expected);
  }
}

TEST(ParseNodeConfig, CtrlZEndsTheFile) {
  EXPECT_EQ(FieldsOf(ParseNodeConfig("COM1\r\nNO\r\n1 dorinfo1.def\r\na.ans\r\na.asc\r\n\r\n\r\n"
                                     "My BBS\x1a")),
            Config("COM1", "NO", "1", "dorinfo1.def", "a.ans", "a.asc", "My BBS"));
  EXPECT_EQ(FieldsOf(ParseNodeConfig("COM1\r\n2400\x1a\r\n1 dorinfo1.def\r\n")),
            Config("COM1", "2400", "", "", "", "", ""));
}

// Line 1 may name the node's line by its path instead of a COM port.
TEST(ParseNodeConfig, DevicePathOnLineOne) {
  // 305 characters, of which the device path keeps 255 and the port name only the first four,
  // "/dev".
  const std::string longPath = "/dev/" + std::string(300, 'p');
  const struct {
    const char* name;
    std::string line1;
    const char* portName;
    std::string portDevice;
  } cases[] = {
      {"USB serial adapter", "/dev/ttyUSB4", "/dev", "/dev/ttyUSB4"},
      {"trailing spaces dropped", "/dev/pts/7   ", "/dev", "/dev/pts/7"},
      {"path with spaces inside", "/srv/bbs/node 5/line", "/srv", "/srv/bbs/node 5/line"},
      {"cut at 255 characters", longPath, "/dev", longPath.substr(0, 255)},
      {"a COM port names no device", "COM2", "COM2", ""},
      {"a relative path is no device", "dev/ttyUSB4", "dev/", ""},
      {"a space before the slash", " /dev/ttyUSB4", " /de", ""},
      {"empty line", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NodeConfigRecord config =
        ParseNodeConfig(c.line1 + "\r\nNO\r\n9 door32.sys\r\na.ans\r\na.asc\r\n\r\n\r\nB\r\n");
    EXPECT_EQ(config.PortName, c.portName);
    EXPECT_EQ(config.PortDevice, c.portDevice);
    EXPECT_EQ(config.BbsType, "9");
    EXPECT_EQ(config.DropFilePath, "door32.sys");
  }
}

// The caller's rate is CallerLineRate's: 0 when the drop file gave no speed that is a number.
TEST(LockedRateSpeed, TableThenCallerRateForNo) {
  // The text must match exactly: "no", "NO " and "1200 " all give -1. With NO the caller's rate is
  // passed on but held to 65535, so 115200 becomes 65535, and a rate of 0 gives -1. 57600 is
  // accepted from a caller but not as a locked rate.
  const struct {
    const char* lockedRate;
    int callerRate;
    int speed;
  } cases[] = {
      {"1200", 2400, 1200},     {"2400", 0, 2400},         {"4800", 9600, 4800},
      {"9600", 0, 9600},        {"19200", 2400, 19200},    {"38400", 14400, 38400},
      {"NO", 2400, 2400},       {"NO", 14400, 14400},      {"NO", 300, 300},
      {"NO", 57600, 57600},     {"NO", 115200, 65535},     {"NO", 0, -1},
      {"14400", 2400, -1},      {"57600", 2400, -1},       {"no", 2400, -1},
      {"", 2400, -1},           {"1200 ", 2400, -1},       {"NO ", 2400, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lockedRate) + " / " + std::to_string(c.callerRate));
    EXPECT_EQ(LockedRateSpeed(c.lockedRate, c.callerRate), c.speed);
  }
}

}  // namespace
