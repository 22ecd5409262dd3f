// The sysop's chat window, opened with Alt-C while the door waits for a key, in whole door runs
// with a remote caller: what each side's keys do on both screens, the wrap and the clearing of
// the text area, bytes that are no characters, a hang-up and a long idle chat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golf/ball_state.h"
#include "runtime/drop_file.h"
#include "runtime/key_wait.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

const std::string kTitle = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Chat Window \xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const std::string kBlankText(26, ' ');  // one row of the text area, columns 53-78
constexpr int kFirstCol = 53;
constexpr int kGameRows = 23;  // the rows both screens share; 24-25 are the sysop's own

struct Cursor {
  int col, row;
  bool operator==(const Cursor&) const = default;
};
Cursor CursorOf(const AnsiScreen& screen) { return {screen.CursorCol(), screen.CursorRow()}; }

class Chat : public ::testing::Test {
 protected:
  void SetUp() override {
    door.RemoteCaller("Ann", "Smith");
    door.SetClock(10, 0);
  }

  // Both screens show the same game rows with the same cursor: the caller sees what the sysop
  // sees.
  void ExpectScreensAgree() {
    const AnsiScreen caller = door.CallerScreen();
    for (int row = 1; row <= kGameRows; ++row)
      for (int col = 1; col <= AnsiScreen::kColumns; ++col)
        ASSERT_EQ(caller.At(col, row), door.Screen().At(col, row)) << col << "," << row;
    EXPECT_EQ(CursorOf(caller), CursorOf(door.Screen()));
  }
  // The text area's rows on the local screen.
  std::vector<std::string> TextArea() {
    std::vector<std::string> rows;
    for (int row = 12; row <= 22; ++row) rows.push_back(door.Text(row, kFirstCol, 26));
    return rows;
  }
  // Row `row` of the text area holds `text`, the rest of it blank.
  void ExpectRow(int row, const std::string& text) {
    EXPECT_EQ(door.Text(row, kFirstCol, 26), text + kBlankText.substr(text.size())) << row;
  }
  void ExpectCleared() { EXPECT_EQ(TextArea(), std::vector<std::string>(11, kBlankText)); }

  DoorSession door;
};

TEST_F(Chat, EachSideTypesInItsColourOnBothScreens) {
  door.Keys(kAltC).AtWait([&] {
    EXPECT_EQ(door.Text(11, 52, 27), kTitle);
    EXPECT_EQ(door.CallerScreen().Text(11, 52, 27), kTitle);
    ExpectCleared();
    EXPECT_EQ(door.Screen().Background(52, 17), kGrey);  // the margin
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
  });
  door.Caller("hi").Keys("Yo").AtWait([&] {
    for (const AnsiScreen& screen : {door.Screen(), door.CallerScreen()}) {
      EXPECT_EQ(screen.Text(12, kFirstCol, 4), "hiYo");
      for (int col : {53, 54}) {
        EXPECT_EQ(screen.Foreground(col, 12), kBlack);
        EXPECT_EQ(screen.Background(col, 12), kGrey);
      }
      for (int col : {55, 56}) {
        EXPECT_EQ(screen.Foreground(col, 12), kYellow);
        EXPECT_EQ(screen.Background(col, 12), kGrey);
      }
    }
    EXPECT_EQ(LastKey, 'o');  // as typed, not upper-cased
    ExpectScreensAgree();
  });
  // Alt-C again changes nothing; Alt-X clears the text area and the Personal Info box comes
  // back over the window, on the main menu too.
  door.Keys(kAltC + "!").AtWait([&] {
    EXPECT_EQ(door.Text(11, 52, 27), kTitle);
    ExpectRow(12, "hiYo!");
  });
  door.Keys(kAltX).AtWait([&] {
    EXPECT_EQ(ExtendedKey, "-");
    EXPECT_EQ(LastKey, '\0');
    for (const AnsiScreen& screen : {door.Screen(), door.CallerScreen()}) {
      EXPECT_EQ(screen.Text(11, 57, 13), "Personal Info");
      EXPECT_EQ(screen.Text(12, 53, 15), "Name: Ann Smith");
      EXPECT_EQ(screen.Text(13, 69, 2), "58");
      EXPECT_EQ(screen.Text(13, 18, 13), "Please select");  // the menu's own picture stays
    }
    ExpectScreensAgree();
  });
  // The menu received NUL and waits on: its keys work, and Alt-X opens no chat.
  door.Keys(kAltX + "Q").AtWait([&] {
    EXPECT_NE(door.Text(1, 1).find("Are You Sure you want to Quit"), std::string::npos);
  });
  EXPECT_FALSE(door.Run().ended);
}

// What one side's keys leave in the window: the first row of the text area on both screens, and
// the cursor.
struct Typing {
  const char* name;
  bool fromCaller;
  std::string bytes;
  std::string row12;
  Cursor cursor;
  int bells = 0;
};
void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

class ChatTyping : public Chat, public ::testing::WithParamInterface<Typing> {};

TEST_P(ChatTyping, LeavesTheWindowAsBothScreensShowIt) {
  const Typing& typing = GetParam();
  int bells = 0, callerBells = 0;
  door.Keys(kAltC).AtWait([&] {
    bells = door.Screen().BellCount();
    callerBells = door.CallerScreen().BellCount();
  });
  if (typing.fromCaller) {
    door.Caller(typing.bytes);
  } else {
    door.Keys(typing.bytes);
  }
  door.AtWait([&] {
    ExpectRow(12, typing.row12);
    EXPECT_EQ(CursorOf(door.Screen()), typing.cursor);
    EXPECT_EQ(door.Text(11, 52, 27), kTitle);  // still open, nothing scrolled or cleared
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    EXPECT_EQ(door.Screen().BellCount() - bells, typing.bells);
    EXPECT_EQ(door.CallerScreen().BellCount() - callerBells, typing.bells);
    ExpectScreensAgree();
  });
  EXPECT_FALSE(door.Run().ended);
}

const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Keys, ChatTyping,
    ::testing::Values(
        Typing{"CallerBackspace", true, "abc\b", "ab", {55, 12}},
        Typing{"SysopBackspace", false, "abc\b", "ab", {55, 12}},
        Typing{"BackspaceAtTheStartOfALine", false, "\b\b", "", {53, 12}},
        Typing{"BackspaceOverTheFirstCharacter", true, "a\b", "", {53, 12}},
        Typing{"CallerDeleteIsABackspace", true, "abc\x7F", "ab", {55, 12}},
        Typing{"CallerClearScreenDropped", true, "a\x1B[2Jb", "ab", {55, 12}},
        Typing{"CallerCursorKeysDropped", true, "a\x1B[Ab\x1B[1;5Dc\x1BOPd", "abcd", {57, 12}},
        Typing{"CallerLoneEscapeDropped", true, "a\x1B" "b", "ab", {55, 12}},
        // A terminal's answer to a mode request, and a sequence with a space: intermediate bytes
        // keep the sequence going to its final byte.
        Typing{"CallerSequencesWithIntermediatesDropped", true, "a\x1B[?1;2$yb\x1B[2 qc", "abc",
               {56, 12}},
        Typing{"CallerLineFeedTabAndNulDropped", true, "a\nb\tc" + kNul + "d", "abcd", {57, 12}},
        Typing{"SysopEscapeTabAndLineFeedDropped", false, "a\x1B" "b\tc\nd", "abcd", {57, 12}},
        Typing{"SysopAltCNotEchoed", false, "a" + kAltC + "b", "ab", {55, 12}},
        Typing{"CharactersAbove127Echoed", true, "\x80\xE9\xFF", "\x80\xE9\xFF", {56, 12}},
        Typing{"BellRingsBothSides", true, "a\a", "a", {54, 12}, 1}),
    [](const ::testing::TestParamInfo<Typing>& info) { return std::string(info.param.name); });

TEST_F(Chat, LineEndsGoToTheNextRowInEitherColour) {
  door.Keys(kAltC).Caller("ab\rc").AtWait([&] {
    ExpectRow(12, "ab");
    ExpectRow(13, "c");
    EXPECT_EQ(door.Screen().Foreground(kFirstCol, 13), kBlack);
  });
  door.Keys("d\re\b\b").AtWait([&] {
    ExpectRow(13, "cd");
    ExpectRow(14, "");  // the backspaces at the start of row 14 leave the cursor there
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 14}));
    ExpectScreensAgree();
  });
  door.Keys("f").AtWait([&] {
    ExpectRow(14, "f");
    EXPECT_EQ(door.Screen().Foreground(kFirstCol, 14), kYellow);
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Chat, ALineWrapsAtColumn78) {
  door.Keys(kAltC).Keys(std::string(25, 'a') + "b").AtWait([&] {
    ExpectRow(12, std::string(25, 'a'));  // columns 53-77; column 78 stays blank
    ExpectRow(13, "b");
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{54, 13}));
  });
  // The caller's text wraps the same way.
  door.Caller(std::string(24, 'c') + "de").AtWait([&] {
    ExpectRow(13, "b" + std::string(24, 'c'));
    ExpectRow(14, "de");
    ExpectScreensAgree();
  });
  // A character of each side at the same time, the first of them reaching column 78: the line
  // wraps before the second.
  door.Caller(std::string(22, 'e'))
      .AtWait([&] { door.Platform().Uart().CallerSends("x"); })
      .Keys("y")
      .AtWait([&] {
        ExpectRow(14, "de" + std::string(22, 'e') + "x");
        ExpectRow(15, "y");
        ExpectScreensAgree();
      });
  EXPECT_FALSE(door.Run().ended);
}

// The text area is cleared, and writing starts again at row 12, column 53: when a line wraps
// after the line end noted on row 21, after ten wrapped lines, after a line end on row 22, and
// when the last row fills up however it was reached.
TEST_F(Chat, TheTextAreaIsClearedWhenItIsFull) {
  door.Keys(kAltC);
  // Ten line ends reach row 22, the last one noted on row 21; the row then fills up.
  door.Keys(std::string(10, '\r') + std::string(25, 'k')).AtWait([&] {
    ExpectCleared();
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
  });
  // Ten wrapped lines: rows 12-21 are full (sent a row at a time: the receive ring holds 128).
  for (int row = 12; row <= 20; ++row) door.Caller(std::string(25, 'w'));
  door.Caller(std::string(24, 'w')).AtWait([&] {
    for (int row = 12; row <= 20; ++row) ExpectRow(row, std::string(25, 'w'));
    ExpectRow(21, std::string(24, 'w'));
    ExpectRow(22, "");
  });
  door.Caller("w").AtWait([&] {
    ExpectCleared();
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
  });
  // A line end on row 22.
  door.Keys(std::string(10, '\r') + "q").AtWait([&] { ExpectRow(22, "q"); });
  door.Keys("\r").AtWait([&] {
    ExpectCleared();
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
  });
  // Row 22 reached by a wrap after a line end on row 20: it fills up, and the window is
  // cleared rather than writing on below it.
  std::string row23;
  door.AtWait([&] { row23 = door.Text(23); });
  door.Keys(std::string(9, '\r') + std::string(50, 'z')).AtWait([&] {
    ExpectCleared();
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
    EXPECT_EQ(door.Text(23), row23);
    ExpectScreensAgree();
  });
  EXPECT_FALSE(door.Run().ended);
}

// A backspace over the first character of a line notes its row as a line end does: on row 21
// the row then fills up and the text area is cleared instead of wrapping on to row 22.
TEST_F(Chat, ABackspaceBackToColumn53NotesTheRow) {
  door.Keys(kAltC).Keys(std::string(9, '\r')).Caller("a\b").AtWait([&] {
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 21}));
  });
  door.Keys(std::string(25, 'k')).AtWait([&] {
    ExpectCleared();
    EXPECT_EQ(CursorOf(door.Screen()), (Cursor{kFirstCol, 12}));
    ExpectScreensAgree();
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Chat, AHangUpDuringTheChatIsLogged) {
  door.Keys(kAltC).Caller("bye").HangUp();
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);  // the chat saw the hang-up at its wait and ended the call
  EXPECT_EQ(result.exitCode, 0);
  const std::string log = door.ReadFile("tevoran.log");
  EXPECT_EQ(log.rfind("  Tevoran On-Line Game error checking  \r\n", 0), 0u);
  EXPECT_NE(log.find("           by Ann Smith\r\n"), std::string::npos);
  EXPECT_EQ(door.CallerScreen().Text(12, kFirstCol, 3), "bye");
}

// Half an hour of chat without a key: the chat sleeps in its wait, and neither the clock nor
// the inactivity limit touches it (the caller's ten minutes run out meanwhile).
TEST_F(Chat, ALongIdleChatWaitsWithoutLimits) {
  door.RemoteCaller("Ann", "Smith", 10);
  std::string minutesShown;
  int waits = 0;
  door.Keys(kAltC).AtWait([&] {
    minutesShown = door.Text(25, 42, 3);
    waits = door.IdleWaits();
  });
  door.Idle(30 * 60 * 1000).AtWait([&] {
    EXPECT_LE(door.IdleWaits() - waits, 31);  // at most one wake a minute
    EXPECT_EQ(door.Text(11, 52, 27), kTitle);
    EXPECT_EQ(door.Text(25, 42, 3), minutesShown);
    EXPECT_EQ(door.Text(1, 14, 30).find("Inactivity"), std::string::npos);
  });
  door.Caller("still here").AtWait([&] { ExpectRow(12, "still here"); });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Chat, OpensWhileAimingAndTheInfoBoxComesBack) {
  WriteFixtureCourse(door);
  std::vector<std::string> hole;
  door.Keys("P").Keys("1").AtWait([&] {
    for (int row = 1; row <= kGameRows; ++row) hole.push_back(door.Text(row, 1, 50));
  });
  door.Keys(kAltC).Caller("hello").Keys(kAltX).AtWait([&] {
    for (int row = 1; row <= kGameRows; ++row) EXPECT_EQ(door.Text(row, 1, 50), hole[row - 1]);
    EXPECT_EQ(door.Text(11, 57, 13), "Personal Info");
    EXPECT_EQ(door.Text(12, 59, 9), "Ann Smith");
    EXPECT_EQ(door.Text(13, 69, 2), "58");
    EXPECT_EQ(door.Text(19, 59, 11), "Course Info");
    EXPECT_EQ(door.Text(12).find("hello"), std::string::npos);
    ExpectScreensAgree();
  });
  // Aiming goes on: the NUL that GetKey returned was no key of its own.
  door.Keys("6").AtWait([&] { EXPECT_EQ(RollDirection, "E"); });
  EXPECT_FALSE(door.Run().ended);
}

TEST(ChatKey, ThePlainKeyWaitOpensNoChat) {
  DoorSession door;
  CallerInfo.ConnectSpeed = "0 BA";
  door.Platform().TypeLocal(kAltC);
  GetKeyPlain();
  GetKeyPlain();
  EXPECT_EQ(LastKey, '.');
  EXPECT_EQ(door.Platform().ConsoleBytes().find("Chat Window"), std::string::npos);
}

}  // namespace
