// Whole door runs: start-up errors, the colour test, the main menu keys and quitting.
#include <gtest/gtest.h>

#include "platform/version.h"
#include "tests/harness/door_session.h"

namespace {

// The start of an ANSI control sequence, escape and bracket together, so that a sequence reads as
// kEsc plus its ending: kEsc + "2J" clears the screen.
const std::string kEsc = "\x1b[";

// The row holds exactly `text` from column 1, then blanks.
void ExpectRow(const DoorSession& door, int row, const std::string& text) {
  // The text must fit the row: a longer one would wrap the unsigned count of blanks round to a
  // huge number, and std::string would throw instead of the comparison failing.
  EXPECT_EQ(door.Text(row), text + std::string(AnsiScreen::kColumns - text.size(), ' '));
}

// Nothing is written before the run, so the configuration cannot be found. With no argument the
// door looks for node 1's file, and the error still ends with exit code 0, so a caller of the
// program cannot tell it by the code.
TEST(DoorStart, MissingConfigurationShowsErrorOneLocallyOnly) {
  DoorSession door;
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  ExpectRow(door, 1, "Error #1...\"Tevoran1.cfg\" bad or missing! Please check");
  ExpectRow(door, 2, "for Tevoran1.cfg in the current path and/or run \"Setwick.exe\" first.");
  EXPECT_EQ(door.Screen().Foreground(1, 1), kBrightWhite);
  EXPECT_EQ(door.Platform().Tones(), (std::vector<ToneRecord>{{1800, 75}, {1400, 75}}));
  EXPECT_TRUE(door.Platform().ConsoleBytes().empty());  // direct output only
  EXPECT_TRUE(door.CallerBytes().empty());
}

// The argument goes into the file name whole: "12" asks for Tevoran12.cfg, not for node 1's file.
TEST(DoorStart, NodeNumberNamesTheConfigurationFile) {
  DoorSession door;
  SessionResult result = door.Run({"12"});
  ASSERT_TRUE(result.ended);
  ExpectRow(door, 1, "Error #1...\"Tevoran12.cfg\" bad or missing! Please check");
}

TEST(DoorStart, MissingDropFileShowsErrorTwo) {
  DoorSession door;
  // The configuration itself is good, which takes the start past error 1. What fails is the drop
  // file it names, in a directory that was never made.
  door.WriteConfig("6", "nowhere/door.sys");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  ExpectRow(door, 1, "Error #2 - nowhere/door.sys invalid or missing. ");
  ExpectRow(door, 2, "Please check path given in Setwick.exe");
  EXPECT_EQ(door.Platform().Tones(), (std::vector<ToneRecord>{{1800, 75}, {1400, 75}}));
  EXPECT_TRUE(door.CallerBytes().empty());
}

// A BBS that starts the door without a terminal keeps its standard error in a log: each error
// is also one plain line there, and the local screen shows it as before.
TEST(DoorStart, StartErrorsAreAlsoOneLineOnStandardError) {
  {
    // Two separate sessions, one for each error. The capture has to start before Run and be
    // collected after it: GetCapturedStderr also gives standard error back, and GoogleTest allows
    // one capture at a time. The two screen rows come out joined by a single space and ended by
    // one newline.
    DoorSession door;
    ::testing::internal::CaptureStderr();
    SessionResult result = door.Run();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error #1...\"Tevoran1.cfg\" bad or missing! Please check for Tevoran1.cfg in the "
              "current path and/or run \"Setwick.exe\" first.\n");
    EXPECT_TRUE(result.ended);
    ExpectRow(door, 2, "for Tevoran1.cfg in the current path and/or run \"Setwick.exe\" first.");
  }
  {
    DoorSession door;
    door.WriteConfig("6", "nowhere/door.sys");
    ::testing::internal::CaptureStderr();
    SessionResult result = door.Run();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error #2 - nowhere/door.sys invalid or missing. Please check path given in "
              "Setwick.exe\n");
    EXPECT_EQ(result.exitCode, 0);
    ExpectRow(door, 1, "Error #2 - nowhere/door.sys invalid or missing. ");
  }
}

// A DOS BBS ends its drop file with Ctrl-Z right after the minutes.
TEST(DoorStart, DropFileEndingInCtrlZGivesItsMinutes) {
  // The 60 is followed at once by the Ctrl-Z byte, with no line end between, so the last line must
  // be read as a number in spite of it. The bar then shows 58, two minutes under the file's
  // figure, as for an ordinary file with 60.
  DoorSession door;
  door.SetClock(10, 0);
  door.WriteConfig("1", "DORINFO1.DEF");
  door.WriteFile("DORINFO1.DEF", "BBS\r\nSYS\r\nOP\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nAnn\r\nSmith\r\n"
                                 "TOWN\r\n1\r\n100\r\n60\x1a");
  door.AtWait([&] { EXPECT_EQ(door.Text(25, 26, 22), "Time Remaining: 58    "); });
  EXPECT_FALSE(door.Run().ended);
}

// A BBS that gives a huge time left (32767 minutes here, which the time limit's 16 bits cannot
// hold past any minute of the day): the caller gets 9999.
TEST(DoorStart, HugeTimeLeftIsCapped) {
  // At 23:59 the minute of the day is 1439, and 1439 + 32767 = 34206 is past 32767, the most a
  // signed 16-bit number holds. With the cap the sum is 1439 + 9999 = 11438, which fits.
  DoorSession door;
  door.SetClock(23, 59);
  door.WriteConfig("7", "CHAIN.TXT");
  std::string chain = "1\r\nAnn Smith\r\n";
  for (int line = 3; line <= 13; ++line) chain += "\r\n";
  chain += "1\r\n0\r\n1966020.00\r\n\r\n\r\n\r\n0\r\n";
  door.WriteFile("CHAIN.TXT", chain);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    EXPECT_EQ(door.Text(25, 26, 22), "Time Remaining: 9997  ");
  });
  EXPECT_FALSE(door.Run().ended);
}

// The port is programmed for the caller's whole speed where his drop file gives it, for what
// the four characters of the speed stand for where it gives only those, and not at all where it
// gives no speed that is a number. A locked rate wins. The UART starts at divisor 12 (9600).
TEST(DoorStart, PortSpeedFromTheWholeConnectSpeed) {
  const std::string dorinfoHead = "BBS\r\nSYS\r\nOP\r\nCOM1\r\n";
  const std::string dorinfoTail = ",N,8,1\r\n0\r\nAnn\r\nSmith\r\nTOWN\r\n1\r\n100\r\n60\r\n";
  auto doorSys = [](const std::string& speed) {
    std::string file = "COM1:\r\n" + speed + "\r\n";
    for (int line = 3; line <= 9; ++line) file += "\r\n";
    return file + "Ann Smith\r\n";
  };
  // A record of 128 blanks with fields at fixed byte offsets. Each replacement is as long as the
  // span it replaces (4, 9 and 2 bytes); another length would shift the fields behind it. The
  // speed field has room for "1440" alone, which must be taken as 14400 and so give divisor 8.
  std::string pcboard(128, ' ');
  pcboard.replace(10, 4, "1440");
  pcboard.replace(14, 9, "ANN SMITH");
  pcboard.replace(56, 2, "-1");
  // The expected divisor is 115200 / speed: 14400 gives 8, 2400 gives 48, 57600 gives 2, and speed
  // code 4 stands for 19200, hence 6. A 12 means the port was left as it started. No case uses
  // 9600, since its divisor is also 12 and would not show whether the port was programmed.
  const struct {
    const char* name;
    const char* lockedRate;
    const char* bbsType;
    const char* dropFile;
    std::string bytes;
    int divisor;
  } cases[] = {
      {"14400 from DORINFO1.DEF", "NO", "1", "DORINFO1.DEF", dorinfoHead + "14400 BAUD" + dorinfoTail, 8},
      {"2400", "NO", "1", "DORINFO1.DEF", dorinfoHead + "2400 BAUD" + dorinfoTail, 48},
      {"38400", "NO", "1", "DORINFO1.DEF", dorinfoHead + "38400 BAUD" + dorinfoTail, 3},
      {"115200", "NO", "1", "DORINFO1.DEF", dorinfoHead + "115200 BAUD" + dorinfoTail, 1},
      {"57600 from DOOR.SYS", "NO", "6", "DOOR.SYS", doorSys("57600"), 2},
      {"speed code 4 of CALLINFO.BBS", "NO", "4", "CALLINFO.BBS", "ANN SMITH\r\n4\r\n", 6},
      {"PCBOARD.SYS keeps four characters", "NO", "2", "PCBOARD.SYS", pcboard, 8},
      {"no number", "NO", "6", "DOOR.SYS", doorSys("CONNECT"), 12},
      {"no drop file read", "NO", "8", "DOOR.SYS", "", 12},
      {"locked at 2400", "2400", "1", "DORINFO1.DEF", dorinfoHead + "14400 BAUD" + dorinfoTail, 48},
      {"a locked rate not listed", "14400", "1", "DORINFO1.DEF",
       dorinfoHead + "2400 BAUD" + dorinfoTail, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession door;
    door.WriteFile("tevoran1.cfg", std::string("COM1\r\n") + c.lockedRate + "\r\n" + c.bbsType +
                                       " " + c.dropFile + "\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n"
                                       "\r\nBoard\r\n");
    door.WriteFile(c.dropFile, c.bytes);
    door.AtWait([&] { EXPECT_EQ(door.Text(13, 18, 13), "Please select"); });
    EXPECT_FALSE(door.Run().ended);
    // Read after the run has returned, so the divisor must have been kept up to the menu and not
    // just set for a moment during the start. For the unlisted locked rate it stays 12, although
    // the drop file's 2400 would have given 48: the lock shuts out the file's speed even when it
    // cannot be used itself.
    EXPECT_EQ(door.Platform().Uart().Divisor(), c.divisor);
  }
}

TEST(DoorStart, ColourTestAcceptsLowerCaseYes) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 60, "0");
  // The checks at the question sit in a callback, which would pass unnoticed if the door never
  // waited there. This flag proves that it ran. The callbacks run inside Run, so the flag has to
  // outlive that call.
  bool sawQuestion = false;
  door.AtWait([&] {
        sawQuestion = true;
        // Text with a row alone gives all 80 columns, so the blanks at the end of the expected
        // text count.
        EXPECT_EQ(door.Text(1), "You are set as a \"Black-and-White\" user on this system. "
                                "Tevoran uses ANSI Only. ");
        EXPECT_EQ(door.Text(2), "Due to the graphic nature of this game, you MUST have ANSI.SYS "
                                "(or equivalent)  ");
        EXPECT_EQ(door.Text(4, 1, 49), "Can you see these colors?... RED   YELLOW   GREEN");
        // The colour lookups take column before row, while Text takes row before column. The words
        // before RED fill 29 columns, so column 30 of row 4 is its R.
        EXPECT_EQ(door.Screen().Foreground(30, 4), 12);  // bright red
        EXPECT_EQ(door.Text(5, 1, 36), "[Y]es - Continue and Play Tevoran...");
        EXPECT_EQ(door.Text(6, 1, 46), "[N]o - Abort the game and go back to the board");
      })
      .Keys("x")
      .Keys("y")
      .AtWait([&] { EXPECT_EQ(door.Text(13, 18, 13), "Please select"); });
  SessionResult result = door.Run();
  EXPECT_TRUE(sawQuestion);
  EXPECT_FALSE(result.ended);
}

TEST(DoorStart, ColourTestAnsweredNoEndsSilently) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 60, "0");
  door.Keys("n");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  // The question is still on the screen after the end: answering no neither clears it nor puts a
  // message over it.
  EXPECT_EQ(door.Text(6, 1, 46), "[N]o - Abort the game and go back to the board");
}

// Only "0" means no ANSI: every other flag goes straight to the menu.
TEST(DoorStart, ColourTestOnlyForGraphicsFlagZero) {
  for (const char* flag : {"2", "N", " ", "Y"}) {
    SCOPED_TRACE(std::string("flag '") + flag + "'");
    DoorSession door;
    door.LocalCaller("Ann", "Smith", 60, flag);
    door.AtWait([&] { EXPECT_EQ(door.Text(13, 18, 13), "Please select"); });
    EXPECT_FALSE(door.Run().ended);
    // Searches all the bytes sent and not the screen, because the menu would have drawn over a
    // question that had been shown before it.
    EXPECT_EQ(door.Platform().ConsoleBytes().find("Can you see these colors?"), std::string::npos);
  }
}

TEST(MainMenu, ShowsSelectionBoxMenuAndStatusBar) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith", 60);
  door.SetClock(10, 0);
  door.AtWait([&] {
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    EXPECT_EQ(door.Text(14, 19, 11), "[R,I,B,P,Q]");
    // Column 20 is the R and column 21 the comma after it: the key letters are yellow, the
    // punctuation between them white.
    EXPECT_EQ(door.Screen().Foreground(20, 14), kYellow);
    EXPECT_EQ(door.Screen().Foreground(21, 14), kBrightWhite);
    EXPECT_EQ(door.Screen().Background(20, 14), kGreen);
    EXPECT_EQ(door.Text(15, 17, 15), "from menu above");
    EXPECT_EQ(door.Text(6, 53, 15), "[R]edraw Screen");
    EXPECT_EQ(door.Text(10, 53, 7), "[Q]uit ");
    // The count of 12 is nine characters of title plus a version three characters long. A version
    // of another length needs a new count here.
    EXPECT_EQ(door.Text(3, 59, 12), "Tevoran v" TEVORAN_VERSION);
    EXPECT_EQ(door.Text(21, 20, 13), "Putt Strength");
    for (int row = 2; row <= 19; ++row) {  // the overlay leaves the hole frame whole
      EXPECT_EQ(door.Text(row, 1, 1), "\xB3") << row;
      EXPECT_EQ(door.Text(row, 50, 1), "\xB3") << row;
    }
    // The status bar is the sysop's alone.
    EXPECT_EQ(door.Text(24, 4, 14), "Current Player");
    EXPECT_EQ(door.Text(25, 7, 9), "Ann Smith");
    EXPECT_EQ(door.Text(25, 26, 22), "Time Remaining: 58    ");
    EXPECT_EQ(door.Text(25, 48, 11), "Baud: Local");
  });
  SessionResult result = door.Run();
  EXPECT_FALSE(result.ended);
  // The bar is on the local screen but its text is not among the console's bytes, so it is drawn
  // by another way than the game's own screen output.
  EXPECT_EQ(door.Platform().ConsoleBytes().find("Current Player"), std::string::npos);
}

TEST(MainMenu, IgnoresOtherKeysAndRedrawsOnR) {
  DoorSession door;
  door.LocalCaller();
  std::size_t sentBeforeX = 0;
  // Compares the number of bytes sent, not the picture: a needless redraw after X would leave the
  // screen looking the same but make the count grow.
  door.AtWait([&] { sentBeforeX = door.Platform().ConsoleBytes().size(); })
      .Keys("X")
      .AtWait([&] { EXPECT_EQ(door.Platform().ConsoleBytes().size(), sentBeforeX); })
      .Keys("r")
      .AtWait([&] {
        // The frame and the info box come back; the title overlay does not.
        EXPECT_EQ(door.Text(12, 53, 5), "Name:");
        EXPECT_EQ(door.Text(12, 59, 9), "Ann Smith");
        EXPECT_EQ(door.Text(13, 18, 13).find("Please"), std::string::npos);
        EXPECT_EQ(door.Text(25, 7, 9), "Ann Smith");
      });
  EXPECT_FALSE(door.Run().ended);
}

// The question lies over the top border, on columns 7 to 43 of row 1. After a no, the line must be
// whole and white again on columns 4 to 47, and the cursor back where the menu had left it, since
// the menu goes on without being redrawn.
TEST(Quit, NoRestoresTheBorderAndTheCursor) {
  DoorSession door;
  door.LocalCaller();
  int col = 0, row = 0;
  door.AtWait([&] {
        col = door.Screen().CursorCol();
        row = door.Screen().CursorRow();
      })
      .Keys("Q")
      .AtWait([&] {
        EXPECT_EQ(door.Text(1, 7, 37), " Are You Sure you want to Quit [Y/n] ");
        EXPECT_EQ(door.Screen().Foreground(8, 1), kRed);
      })
      .Keys("\r")  // Enter does nothing
      .Keys("n")
      .AtWait([&] {
        EXPECT_EQ(door.Text(1, 4, 44), std::string(44, '\xC4'));
        EXPECT_EQ(door.Screen().Foreground(4, 1), kBrightWhite);
        EXPECT_EQ(door.Screen().CursorCol(), col);
        EXPECT_EQ(door.Screen().CursorRow(), row);
      });
  EXPECT_FALSE(door.Run().ended);
}

TEST(Quit, YesShowsTheBoardNameWritesBulletinsAndEnds) {
  DoorSession door;
  door.LocalCaller();
  // Comes after LocalCaller, which by itself gives the other tests a configuration that starts.
  // Written in the other order, this one with the board's name would be replaced.
  door.WriteConfig("1", "DORINFO1.DEF", "Ten Chars!");
  door.WriteFile("Course1.dat", "Pines\r\nBob Jones  31\r\n");
  // The start-up may pause as well, so the total at the menu is taken first and the difference is
  // what quitting alone adds: one hold of 2500 ms. The yes is given with the space bar here;
  // Enter, as the test before shows, is no answer.
  int64_t pausedBefore = 0;
  door.AtWait([&] { pausedBefore = door.Platform().PausedMs(); }).Keys("Q").Keys(" ");
  std::string screenAtPause;
  door.Platform().OnPause = [&](int ms) {
    // The board's name has to be caught during the hold, because the door clears the screen before
    // it ends.
    if (ms == 2500) screenAtPause = door.Text(10, 25, 10);
  };
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(screenAtPause, "Ten Chars!");
  EXPECT_EQ(door.Platform().PausedMs() - pausedBefore, 2500);
  EXPECT_TRUE(door.HasFile("VuZori.ans"));
  EXPECT_NE(door.ReadFile("VuZori.asc").find("Pines"), std::string::npos);
  std::string bytes = door.Platform().ConsoleBytes();
  // Both sequences are four bytes long, so the last eight bytes are the colour reset followed by
  // the clear, with nothing sent after them.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), kEsc + "0m" + kEsc + "2J");
}

}  // namespace
