// How the door reaches the caller's terminal: the command-line switches after the node number,
// a caller on the door's own standard input and output (--stdio), and the local terminal
// hanging up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/setup_session.h"

namespace {

// All 80 columns of a row, so a single stray character anywhere on row 24 or 25 makes the
// comparison fail.
const std::string kBlankRow(80, ' ');
// Twenty-seven cells: seven line bytes, 13 characters of text with their spaces, seven line bytes
// again. The chat checks therefore read 27 cells from column 52 of row 11.
const std::string kChatTitle = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Chat Window \xC4\xC4\xC4\xC4\xC4\xC4\xC4";

TEST(CallerTerminal, AtTheCallersOwnTerminalThereIsNoStatusBarAndNoChat) {
  // The steps are queued first and played by Run; each AtWait body runs inside the door, once it
  // waits for a key, so the screen has settled when it is read.
  DoorSession door;
  door.LocalCaller();
  door.AtWait([&] {
        EXPECT_EQ(door.Text(13, 18, 13), "Please select");
        EXPECT_EQ(door.Text(24), kBlankRow);
        EXPECT_EQ(door.Text(25), kBlankRow);
        EXPECT_EQ(door.Platform().LocalRowsNeeded(), 24);
      })
      .Keys(kAltC)
      .AtWait([&] {
        EXPECT_NE(door.Text(11, 52, 27), kChatTitle);
        // Shows that Alt-C left the menu standing; a missing title alone would also pass on an
        // emptied screen.
        EXPECT_EQ(door.Text(13, 18, 13), "Please select");
      })
      .Idle(3 * 60 * 1000)  // the minute changes write no figures on row 25 either
      .AtWait([&] { EXPECT_EQ(door.Text(25), kBlankRow); })
      .Keys("Q")
      .Keys("Y");
  SessionResult result = door.Run({"1", "--stdio"});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
}

TEST(CallerTerminal, TheSysopsConsoleKeepsItsStatusBarAndChat) {
  DoorSession door;
  door.LocalCaller();
  door.AtWait([&] {
        EXPECT_NE(door.Text(25), kBlankRow);
        EXPECT_EQ(door.Platform().LocalRowsNeeded(), 25);
      })
      .Keys(kAltC)
      .AtWait([&] { EXPECT_EQ(door.Text(11, 52, 27), kChatTitle); })
      .Keys(kAltX)
      .Keys("Q")
      .Keys("Y");
  EXPECT_EQ(door.Run().exitCode, 0);
}

// One command line and the two flags expected from it: lineUtf8 for the remote line, localUtf8 for
// the local terminal. No case sets both, since a call has its caller on one side only.
struct CharsetCase {
  const char* name;
  bool remote;
  std::vector<std::string> arguments;
  bool lineUtf8;
  bool localUtf8;
};

class CallerCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(CallerCharset, Utf8GoesWhereTheCallerIs) {
  const CharsetCase& test = GetParam();
  DoorSession door;
  if (test.remote)
    door.RemoteCaller();
  else
    door.LocalCaller();
  door.AtWait([&] {
    EXPECT_EQ(door.Platform().CallerLine().utf8, test.lineUtf8);
    EXPECT_EQ(door.Platform().LocalTerminalUtf8(), test.localUtf8);
  });
  door.Run(test.arguments);
}

// The same --utf8 switch turns on the line for a remote caller and the local terminal for a local
// one, with or without --stdio. The last case passes no parameters, not even a node number, and
// both sides stay off. The names become test name suffixes, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Switches, CallerCharset,
    testing::Values(CharsetCase{"RemoteUtf8", true, {"1", "--utf8"}, true, false},
                    CharsetCase{"RemoteCp437", true, {"1"}, false, false},
                    CharsetCase{"LocalUtf8", false, {"1", "--utf8"}, false, true},
                    CharsetCase{"LocalStdioUtf8", false, {"1", "--stdio", "--utf8"}, false, true},
                    CharsetCase{"LocalCp437", false, {}, false, false}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

TEST(CallerTerminal, TheNodeNumberIsTheFirstParameterThatIsNoSwitch) {
  DoorSession door;
  door.LocalCaller();  // node 1 only: node 2 has no configuration
  // The switch stands first, so a door that took the first parameter as its node would not ask for
  // node 2's configuration.
  SessionResult result = door.Run({"--stdio", "2"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(door.Text(1, 1, 30), "Error #1...\"Tevoran2.cfg\" bad ");
}

TEST(CallerTerminal, AnUnknownSwitchIsRefusedWithItsName) {
  DoorSession door;
  door.LocalCaller();
  // One hyphen away from the valid --utf8: a near miss must stop the door with exit code 2, not
  // run it without UTF-8.
  SessionResult result = door.Run({"1", "--utf-8"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(door.Text(1, 1, 27), "Unknown parameter --utf-8 (");
}

TEST(LocalHangUp, EndsALocalCallAsALostCarrier) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith");
  // No keys are queued after this, so only the hang-up can end the call.
  door.AtWait([&] { door.Platform().HangUpLocalConsole(); });
  SessionResult result = door.Run({"1", "--stdio"});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  const std::string log = door.ReadFile("tevoran.log");
  EXPECT_NE(log.find("carrier dropped!!"), std::string::npos);
  EXPECT_NE(log.find("by Ann Smith\r\n"), std::string::npos);
}

TEST(LocalHangUp, ARemoteCallGoesOnWithoutTheSysopsScreen) {
  DoorSession door;
  door.RemoteCaller();
  // The caller's Q and Y arrive after the local screen is gone and must still quit the door in the
  // normal way.
  door.AtWait([&] { door.Platform().HangUpLocalConsole(); }).Caller("Q").Caller("Y");
  SessionResult result = door.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  // A log here would mean that the loss of the local screen was taken for a lost carrier.
  EXPECT_FALSE(door.HasFile("tevoran.log"));
  EXPECT_NE(door.CallerBytes().find("Please select"), std::string::npos);
}

}  // namespace

namespace {

// The sysop's own programs have no one else to serve: a hang-up of their terminal ends them
// at once, never a wait on a keyboard that is gone.
TEST(LocalHangUp, EndsTheEditorAtItsMenu) {
  EditorSession editor;
  editor.LocalNode();
  editor.AtWait([&] { editor.Platform().HangUpLocalConsole(); });
  SessionResult result = editor.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(editor.HasFile("tevoran.log"));
}

TEST(LocalHangUp, EndsSetwickInItsFirstQuestionWritingNothing) {
  SetupSession setup;
  // The answer is begun but no Enter follows it, so the hang-up finds setup in the middle of the
  // question.
  setup.Keys("1").AtWait([&] { setup.Platform().HangUpLocalConsole(); });
  SessionResult result = setup.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(setup.HasFile("tevoran1.cfg"));
}

}  // namespace
