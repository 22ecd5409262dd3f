// The example node configurations shipped in doc/examples/ (one per way a host hands over its
// caller), read as the door reads them: a sysop who copies one gets the line he was promised.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/drop_file.h"
#include "runtime/node_config.h"

namespace {

std::string ExampleFile(const std::string& name) {
  std::ifstream file(std::string(TEVORAN_SOURCE_DIR) + "/doc/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(ExampleNodeConfigs, EachNamesTheLineAndDropFileOfItsHost) {
  const struct {
    const char* folder;
    const char* portName;
    const char* portDevice;
    const char* bbsType;
    const char* dropFile;
  } examples[] = {
      {"telnet-socket", "COM", "", "9", "/bbs/node1/door32.sys"},
      {"stdio", "COM", "", "9", "/bbs/node1/door32.sys"},
      {"serial-line", "/dev", "/dev/ttyUSB0", "9", "/bbs/node1/door32.sys"},
      {"local-console", "COM", "", "1", "DORINFO1.DEF"},
  };
  for (const auto& example : examples) {
    SCOPED_TRACE(example.folder);
    const std::string bytes = ExampleFile(std::string(example.folder) + "/tevoran1.cfg");
    ASSERT_FALSE(bytes.empty());
    // Eight lines, each ended by CR LF as setwick writes them; no bare LF.
    int lines = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != '\n') continue;
      ++lines;
      EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << "line " << lines;
    }
    EXPECT_EQ(lines, 8);
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    const NodeConfigRecord config = ParseNodeConfig(bytes);
    EXPECT_EQ(config.PortName, example.portName);
    EXPECT_EQ(config.PortDevice, example.portDevice);
    EXPECT_EQ(config.LockedRate, "NO");
    EXPECT_EQ(config.BbsType, example.bbsType);
    EXPECT_EQ(config.DropFilePath, example.dropFile);
    EXPECT_EQ(config.AnsiBulletinPath, "VuZori.ans");
    EXPECT_FALSE(config.BbsName.empty());
  }
}

TEST(ExampleNodeConfigs, LocalConsoleDropFileIsALocalLogin) {
  const CallerInfoRecord caller = ParseDropFile("1", ExampleFile("local-console/DORINFO1.DEF"));
  EXPECT_EQ(CallerLineRate(caller), 0);
  EXPECT_EQ(caller.ConnectSpeed, "0 BA");
  EXPECT_EQ(caller.FirstName, "Local");
  EXPECT_NE(caller.GraphicsFlag, "0");  // an ANSI screen
  EXPECT_GT(std::stoi(caller.MinutesAllowed), 0);
}

}  // namespace
