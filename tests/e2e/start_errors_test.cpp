// The built door started as most BBSes start it: no terminal anywhere, standard output and
// standard error going to the BBS (pipes here). The start-up errors must still reach someone.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/door_process.h"
#include "tests/e2e/program_run.h"
#include "tests/harness/game_directory.h"

namespace {

TEST(DoorWithoutTerminal, StartErrorsAreReportedOnStandardError) {
  const struct {
    const char* name;
    const char* config;  // tevoran1.cfg, or nullptr for none
    const char* line;
  } cases[] = {
      {"no configuration", nullptr,
       "Error #1...\"Tevoran1.cfg\" bad or missing! Please check for Tevoran1.cfg in the current "
       "path and/or run \"Setwick.exe\" first.\n"},
      {"no drop file",
       "COM1\r\nNO\r\n1 node1\\DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nBoard\r\n",
       "Error #2 - node1\\DORINFO1.DEF invalid or missing. Please check path given in "
       "Setwick.exe\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game("tevoran-noterm");
    if (c.config) game.Write("tevoran1.cfg", c.config);
    const ProgramRun run = RunWithoutTerminal(kDoor, {"1"}, game.Path());
    ASSERT_NE(run.status, -1) << "the door did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");  // no terminal: the local screen goes nowhere
  }
}

}  // namespace
