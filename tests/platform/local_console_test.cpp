// The local console procedures of the platform on the test double: rows kept for the sysop
// come back after the stream wipes them, and only then.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "screen/ansi_screen.h"
#include "tests/harness/test_platform.h"

namespace {

int redraws = 0;
void RedrawBar() {
  ++redraws;
  LocalWrite(1, 24, 0, 7, "bar 24");
  LocalWrite(1, 25, 0, 7, "bar 25");
}

class LocalConsole : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = InstallPlatform(&platform_);
    LocalScreen().Reset();
    redraws = 0;
    KeepLocalRows(24, 25, RedrawBar);
    RedrawBar();
    redraws = 0;
  }
  void TearDown() override {
    KeepLocalRows(0, 0, nullptr);
    LocalScreen().Reset();
    InstallPlatform(previous_);
  }
  TestPlatform platform_;
  Platform* previous_ = nullptr;
};

TEST_F(LocalConsole, KeptRowsComeBackAfterTheStreamWipesThem) {
  struct Step {
    const char* bytes;
    int redraws;  // after this step, in all
  };
  const Step steps[] = {
      {"\x1b[2J", 1},               // a clear
      {"\x1b[10;1H\x1b[K", 1},      // an erase of another row
      {"\x1b[24;5H\x1b[K", 2},      // an erase on a kept row
      {"\x1b[25;1Hx\n", 3},         // a scroll
      {"\x1b[1;1Hplain text", 3},   // text: nothing wiped
  };
  for (const Step& step : steps) {
    ConsoleWrite(step.bytes);
    EXPECT_EQ(redraws, step.redraws) << step.bytes;
    EXPECT_EQ(LocalScreen().Text(24, 1, 6), "bar 24") << step.bytes;
  }
  // Only the stream's text reaches the stream; the bar never does.
  EXPECT_EQ(platform_.ConsoleBytes().find("bar"), std::string::npos);
}

TEST_F(LocalConsole, DirectOutputNeverBringsThemBack) {
  LocalClearScreen();  // an error screen of the sysop's own
  LocalWrite(1, 24, 15, 0, std::string(160, ' '));
  LocalDeleteLine(1, 15, 0);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(LocalScreen().Text(24, 1, 6), "      ");
}

TEST_F(LocalConsole, NullRedrawGivesTheRowsBack) {
  KeepLocalRows(0, 0, nullptr);
  ConsoleWrite("\x1b[2J");
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(LocalScreen().Text(24, 1, 6), "      ");
}

TEST_F(LocalConsole, CursorPlacedAndHiddenWithoutTheStream) {
  LocalCursorTo(25, 22);
  LocalShowCursor(false);
  EXPECT_EQ(LocalScreen().CursorCol(), 25);
  EXPECT_EQ(LocalScreen().CursorRow(), 22);
  EXPECT_FALSE(LocalScreen().CursorVisible());
  EXPECT_EQ(platform_.ConsoleBytes(), "");
}

}  // namespace
