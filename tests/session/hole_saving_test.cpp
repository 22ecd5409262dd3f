// Saving a drawn hole in the course editor: the questions, the checks and their messages, the
// hole file as the game reads it, and a new course's record file.
#include <gtest/gtest.h>

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_screen.h"
#include "platform/text_file.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/file_text.h"
#include "tests/harness/game_directory.h"
#include "tests/harness/nonregular_files.h"

namespace {

const std::string kNameMessage = "Invalid Course Name! Try again (20 chars Max)!";
const std::string kHoleMessage = "    Invalid Hole Number! Must be 1 to 9!    ";

// A new hole of course `course`, drawn as all grass and ended with Esc, then offered for saving.
EditorSession& NewHole(EditorSession& editor, const std::string& course) {
  // Keys and checks only queue up here, in order; nothing happens until the test calls Run. Esc
  // comes before any drawing key, so the cells keep the "GR" a new hole starts with, which is what
  // GrassHole expects.
  editor.LocalNode();
  editor.Keys("N").Keys(course + "\r").Keys(kEsc);
  return editor;
}

// Answers to the three questions.
void Answer(EditorSession& editor, const std::string& name, const std::string& hole,
            const std::string& par) {
  // The order is that of the questions, each answer closed by Enter. The confirmation that follows
  // is left open, so the caller must still queue its Y, n, Enter or Esc.
  editor.Keys(name + "\r").Keys(hole + "\r").Keys(par + "\r");
}

// Messages held on row 22 from column 3 during the pauses of 2500 ms, the saved hole's check
// aside.
// A message as the message line holds it: padded to the box's 47 columns.
std::string MessageField(const std::string& message) {
  return message + std::string(47 - message.size(), ' ');
}

std::vector<std::string>& RecordHolds(EditorSession& editor, std::vector<std::string>& holds) {
  editor.Platform().OnPause = [&editor, &holds](int ms) {
    if (ms == 2500 && !IsHoleVerdict(editor.MessageLine(3, 46)))
      holds.push_back(editor.MessageLine(3, 46));
  };
  return holds;
}

// The game directory's files whose names equal `name` without regard to case.
int FilesNamed(const EditorSession& editor, const std::string& name) {
  // Counting without regard to case exposes a second file that differs only in its letters, which
  // a check for one exact name would miss. The name may also be a pattern such as "course2.*".
  int count = 0;
  for (const std::string& found : FindFiles(editor.Directory(), name)) {
    (void)found;
    ++count;
  }
  return count;
}

TEST(HoleSaving, WritesTheHoleFileAndTheNewCoursesRecordFile) {
  EditorSession editor;
  NewHole(editor, "2");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, 48), "  Save This Hole? [Y/n]                         ");
    EXPECT_EQ(editor.Screen().Foreground(4, 22), kYellow);
  });
  editor.Keys("\r").Keys("y");  // Enter is no answer here
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(4, 45), "Enter Course Name:                           ");
    EXPECT_EQ(editor.Screen().Foreground(4, 22), kBrightWhite);
    EXPECT_EQ(editor.Screen().CursorCol(), 23);
  });
  editor.Keys("lakeside\r");
  editor.AtWait([&] {
    EXPECT_EQ(editor.Text(22, 4, 55), std::string(36, ' ') + "Enter Hole Number: ");
    EXPECT_EQ(editor.Screen().CursorCol(), 59);
  });
  editor.Keys("4\r");
  editor.AtWait([&] {
    EXPECT_EQ(editor.Text(22, 4, 33), " Please Enter PAR for this hole: ");
    EXPECT_EQ(editor.Screen().CursorCol(), 37);
  });
  editor.Keys("3\r");
  editor.AtWait([&] {
    const std::string confirmation = "Lakeside -> Hole #: 4  Par: 3 [Y/n]";
    EXPECT_EQ(editor.Text(22, 4, confirmation.size()), confirmation);
    EXPECT_EQ(editor.Screen().Foreground(4, 22), kYellow);
    EXPECT_EQ(editor.Screen().Foreground(13, 22), kBlack);
    EXPECT_EQ(editor.Screen().Foreground(24, 22), kYellow);
  });
  editor.Keys("Y");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine);
    EXPECT_EQ(editor.ReadFile("course2.004"), HoleFileText("Lakeside:2:4:3"));
    EXPECT_EQ(editor.ReadFile("Course2.dat"), "Lakeside\r\n");
  });
  editor.Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  // Nothing else is left behind but the record file's lock.
  std::vector<std::string> files = FindFiles(editor.Directory(), "*");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Course2.dat", "Course2.lck", "DORINFO1.DEF",
                                             "course2.004", "tevoran1.cfg"}));
}

TEST(HoleSaving, FileIsEighteenLinesOfNinetySixAfterTheHeader) {
  EditorSession editor;
  NewHole(editor, "12").Keys("Y");
  Answer(editor, "Pines", "9", "5");
  // Enter counts as yes at the confirmation, unlike at the first question, where it is no answer.
  editor.Keys("\r").Keys("E");
  editor.Run();
  const std::string file = editor.ReadFile("course12.009");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find("\r\n", at);
    // A last line without its CR LF stops the test here; otherwise the next search would start
    // from a meaningless position.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Pines:12:9:5");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 96u) << i;
}

TEST(HoleSaving, DeclinedOrAbandonedWritesNothing) {
  // The first run declines at once; the second answers all three questions and leaves with Esc at
  // the confirmation. Both must reach the continue question.
  for (const std::string& keys : {std::string("N"), std::string("Y") + "Lakeside\r4\r3\r" + kEsc}) {
    EditorSession editor;
    NewHole(editor, "2").Keys(keys);
    editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine); });
    editor.Run();
    EXPECT_FALSE(editor.HasFile("course2.004"));
    EXPECT_FALSE(editor.HasFile("Course2.dat"));
  }
}

TEST(HoleSaving, NoAtTheConfirmationAsksAgain) {
  EditorSession editor;
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "Wrong", "4", "3");
  editor.Keys("n");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(4, 45), "Enter Course Name:                           ");
  });
  Answer(editor, "Right", "4", "3");
  editor.Keys("Y").Keys("E");
  editor.Run();
  // The 14 characters are the header of 11, its CR LF and the first letter of the grass row,
  // enough to show that the second name was the one saved.
  EXPECT_EQ(editor.ReadFile("course2.004").substr(0, 14), "Right:2:4:3\r\nG");
}

struct RefusalCase {
  const char* name;
  std::string courseName;
  std::string hole;
  std::string message;
};

class HoleSavingRefusal : public testing::TestWithParam<RefusalCase> {};

// A refused answer holds its message, blanks the line and asks again; nothing is written until
// good answers come.
TEST_P(HoleSavingRefusal, MessageThenTheQuestionsAgain) {
  EditorSession editor;
  editor.WriteFile("course1.001", HoleFileText("Meadow:1:1:3"));  // course 2 follows without a gap
  std::vector<std::string> holds;
  RecordHolds(editor, holds);
  NewHole(editor, "2").Keys("Y");
  Answer(editor, GetParam().courseName, GetParam().hole, "3");
  editor.Keys("Y");
  editor.AtWait([&] {
    EXPECT_EQ(editor.Text(22, 3, 1), " ");
    EXPECT_EQ(editor.MessageLine(4, 45), "Enter Course Name:                           ");
    EXPECT_EQ(FilesNamed(editor, "course2.*"), 0);
    EXPECT_FALSE(editor.HasFile("Course2.dat"));
  });
  Answer(editor, "Lakeside", "4", "3");
  editor.Keys("Y").Keys("E");
  editor.Run();
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0].substr(0, GetParam().message.size()), GetParam().message);
  EXPECT_TRUE(editor.HasFile("course2.004"));
}

// The name cases sit just past the limit of 20 characters or contain the colon that separates the
// header's fields. An empty name is answered with the hole message, not the name message.
INSTANTIATE_TEST_SUITE_P(
    Editor, HoleSavingRefusal,
    testing::Values(
        RefusalCase{"NameOfTwentyOne", std::string(21, 'a'), "4", kNameMessage},
        RefusalCase{"NameWithColon", "Lake:side", "4", kNameMessage},
        RefusalCase{"EmptyName", "", "4", kHoleMessage},
        RefusalCase{"HoleZero", "Lakeside", "0", kHoleMessage},
        RefusalCase{"HoleTen", "Lakeside", "10", kHoleMessage},
        RefusalCase{"HoleLetter", "Lakeside", "A", kHoleMessage},
        RefusalCase{"HoleEmpty", "Lakeside", "", kHoleMessage}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(HoleSaving, TwentyCharacterNameIsAccepted) {
  EditorSession editor;
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "abcdefghijklmnopqrst", "1", "2");
  editor.Keys("Y").Keys("E");
  editor.Run();
  // The header is 26 characters, 20 of name and 6 of ":2:1:2", and the CR LF makes 28.
  EXPECT_EQ(editor.ReadFile("course2.001").substr(0, 28), "Abcdefghijklmnopqrst:2:1:2\r\n");
}

TEST(HoleSaving, ExistingHoleIsOverwrittenOnlyAfterYes) {
  EditorSession editor;
  const std::string old = "Old:2:4:3\r\nWTWT\r\n";
  editor.WriteFile("course2.004", old);
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "New", "4", "3");
  editor.Keys("Y");
  editor.AtWait([&] {
    const std::string question = "Hole: 4 on this course Exists! OverWrite? Y/N";
    EXPECT_EQ(editor.Text(22, 4, question.size()), question);
    EXPECT_EQ(editor.Screen().Foreground(4, 22), kBrightWhite);
    EXPECT_EQ(editor.Screen().Foreground(12, 22), kRed);
  });
  editor.Keys("N");
  editor.AtWait([&] {
    EXPECT_EQ(editor.ReadFile("course2.004"), old);
    EXPECT_EQ(editor.MessageLine(4, 18), "Enter Course Name:");
  });
  Answer(editor, "New", "4", "3");
  editor.Keys("Y").Keys("Y").Keys("E");
  editor.Run();
  EXPECT_EQ(editor.ReadFile("course2.004"), HoleFileText("New:2:4:3"));
}

// The file on disk in another letter case is the same hole: it is replaced where it is.
TEST(HoleSaving, HoleFileInOtherLetterCaseIsReplacedNotDuplicated) {
  EditorSession editor;
  editor.WriteFile("COURSE2.004", "Old:2:4:3\r\n");
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "New", "4", "3");
  editor.Keys("Y");
  editor.AtWait([&] { EXPECT_NE(editor.MessageLine(4, 45).find("Exists!"), std::string::npos); });
  editor.Keys("Y").Keys("E");
  editor.Run();
  EXPECT_EQ(FindFiles(editor.Directory(), "course2.004"), std::vector<std::string>{"COURSE2.004"});
  EXPECT_EQ(editor.ReadFile("COURSE2.004"), HoleFileText("New:2:4:3"));
}

// A record file already there, in any letter case, keeps its games.
TEST(HoleSaving, RecordFileIsCreatedOnlyWhenMissing) {
  for (const std::string& name : {std::string("Course5.dat"), std::string("course5.DAT")}) {
    SCOPED_TRACE(name);
    EditorSession editor;
    const std::string games = "Old Name\r\nAnn Smith  31\r\n";
    editor.WriteFile(name, games);
    NewHole(editor, "5").Keys("Y");
    Answer(editor, "Meadow", "1", "3");
    editor.Keys("Y").Keys("E");
    editor.Run();
    EXPECT_EQ(editor.ReadFile(name), games);
    // With "course5.DAT" already there, a "Course5.dat" created beside it would make this count 2.
    EXPECT_EQ(FilesNamed(editor, "course5.dat"), 1);
    EXPECT_TRUE(editor.HasFile("course5.001"));
  }
}

TEST(HoleSaving, SecondHoleOfANewCourseLeavesItsRecordFile) {
  EditorSession editor;
  NewHole(editor, "5").Keys("Y");
  Answer(editor, "Meadow", "1", "3");
  editor.Keys("Y").Keys("C");
  editor.Keys("N").Keys("5\r").Keys(kEsc).Keys("Y");
  Answer(editor, "Renamed", "2", "4");
  editor.Keys("Y").Keys("E");
  editor.Run();
  // The record file keeps the name given with the first hole, although the second hole's own
  // header carries the new one.
  EXPECT_EQ(editor.ReadFile("Course5.dat"), "Meadow\r\n");
  EXPECT_EQ(editor.ReadFile("course5.002").substr(0, 16), "Renamed:5:2:4\r\nG");
}

// A hole file that cannot be put in place (here a directory holds its name): the course-name
// message says so, and nothing is left behind, not even the half-written new file.
TEST(HoleSaving, HoleFileThatCannotBeWrittenIsReported) {
  EditorSession editor;
  std::vector<std::string> holds;
  RecordHolds(editor, holds);
  ASSERT_TRUE(std::filesystem::create_directory(editor.Directory() + "/course2.004"));
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "Lakeside", "4", "3");
  editor.Keys("Y");
  editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(4, 18), "Enter Course Name:"); });
  Answer(editor, "x", "4", "3");
  editor.Keys(kEsc).Keys("E");
  editor.Run();
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0], kNameMessage);
  EXPECT_EQ(FindFiles(editor.Directory(), ".*"), std::vector<std::string>{});
  EXPECT_FALSE(editor.HasFile("Course2.dat"));
}

// The messages held on the message line, with their colour (the saved hole's check aside).
struct Held {
  std::string text;
  int foreground;
};
void RecordColouredHolds(EditorSession& editor, std::vector<Held>& holds) {
  editor.Platform().OnPause = [&editor, &holds](int ms) {
    if (ms == 2500 && !IsHoleVerdict(editor.MessageLine(3, 47)))
      holds.push_back({editor.MessageLine(3, 47), editor.Screen().Foreground(3, 22)});
  };
}

#ifndef _WIN32  // FIFOs and device nodes are Linux's (CMakeLists.txt: TEVORAN_LINUX_TESTS)
// The hole file or the new course's record file linked onto a FIFO or a device: a device takes
// the text as a file would, a FIFO is a file that cannot be written, told with its reason;
// neither is replaced, and the editor goes on to the continue question.
TEST(HoleSaving, ALinkOntoADeviceOrAFifoIsNeverReplaced) {
  const struct {
    const char* name;
    const char* linked;
    bool (*make)(const std::string& path);
    const char* message;  // held on the message line; "" for none
  } cases[] = {
      {"hole file onto a FIFO", "course2.004", MakeFifo, "Could not write course2.004: not a file"},
      {"hole file onto a /dev/null-like device", "course2.004", MakeNullDevice, ""},
      {"record file onto a FIFO", "Course2.dat", MakeFifo, "Saved, but no Course2.dat: not a file"},
      {"record file onto a /dev/null-like device", "Course2.dat", MakeNullDevice, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession editor;
    editor.WriteFile("course1.001", HoleFileText("Meadow:1:1:3"));  // course 2 follows without a gap
    const NodeIdentity before = LinkOntoNewNode(editor.Directory(), c.linked, c.make);
    if (before.type == 0) continue;  // mknod needs root
    std::vector<Held> holds;
    RecordColouredHolds(editor, holds);
    NewHole(editor, "2").Keys("Y");
    Answer(editor, "Lakeside", "4", "3");
    editor.Keys("Y");
    bool continueSeen = false;
    editor.AtWait([&] {
      continueSeen = editor.MessageLine(2, kContinueLine.size()) == kContinueLine;
    });
    editor.Keys("E");
    EXPECT_TRUE(editor.Run().ended);
    EXPECT_TRUE(continueSeen);
    ASSERT_EQ(holds.size(), *c.message ? 1u : 0u);
    if (*c.message) {
      EXPECT_EQ(holds[0].text, MessageField(c.message));
      EXPECT_EQ(holds[0].foreground, kRed);
    }
    EXPECT_EQ(IdentityOf(editor.Directory() + "/node"), before);
    EXPECT_TRUE(std::filesystem::is_symlink(editor.Directory() + "/" + c.linked));
    if (std::string(c.linked) != "course2.004") {
      EXPECT_EQ(editor.ReadFile("course2.004"), HoleFileText("Lakeside:2:4:3"));
    }
    EXPECT_EQ(FindFiles(editor.Directory(), ".*"), std::vector<std::string>{});
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the device cases need root";
}
#endif

// A loaded hole's header puts its course number in force for saving, only when it is one
// the editor names files by; otherwise the number typed stays.
TEST(HoleSaving, LoadedHeaderNamesTheCourseSavedTo) {
  const struct {
    const char* headerNumber;
    const char* savedAs;
  } cases[] = {{"5", "course5.001"}, {"05", "course4.001"}, {"", "course4.001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headerNumber);
    EditorSession editor;
    editor.LocalNode();
    editor.WriteFile("course4.001", HoleFileText(std::string("Lakeside:") + c.headerNumber + ":1:3"));
    editor.Keys("E").Keys("4\r").Keys("1\r").Keys(kEsc).Keys("Y");
    Answer(editor, "Lakeside", "1", "3");
    editor.Keys("Y");
    if (std::string(c.savedAs) == "course4.001") editor.Keys("Y");  // over the hole loaded
    editor.Keys("E");
    EXPECT_TRUE(editor.Run().ended);
    const std::string number = std::string(c.savedAs).substr(6, 1);
    EXPECT_EQ(editor.ReadFile(c.savedAs), HoleFileText("Lakeside:" + number + ":1:3"));
    EXPECT_EQ(FilesNamed(editor, "course*.001"), number == "5" ? 2 : 1);
  }
}

// The editor screen as its picture draws it, before anything is written over it.
AnsiScreen EditorPicture() {
  AnsiScreen picture;
  for (std::string_view part : EditorFrame) picture.Feed(part);
  return picture;
}

// At the continue question after the save questions, the whole screen is the editor's picture
// but for the message line's question and the title box's details: the legend's bottom border
// that "Enter Hole Number:" and its answer ran over, and the rows below that a long name's echo
// wrapped into, are drawn again (already when the questions are asked again and at the
// confirmation). A hole saved puts its course in the title box; one abandoned
// with Esc leaves the box as the menu left it.
TEST(HoleSaving, ScreenAtTheContinueQuestionIsTheFrameWithTheCourseInTheTitleBox) {
  const struct {
    const char* name;
    std::string confirmation;
    const char* titleRow3;
    const char* titleRow4;
  } cases[] = {
      {"saved", "Y", "\263 Course: Lakeside          \263", "\263    Hole #: 4     Par: 3   \263"},
      {"abandoned", kEsc, "\263 Course: UnNamed Course    \263", "\263    Hole #: N/A  Par: N/A  \263"},
  };
  const AnsiScreen picture = EditorPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession editor;
    NewHole(editor, "2").Keys("Y");
    Answer(editor, std::string(70, 'x'), "4", "3");  // refused; its echo reaches row 23
    editor.Keys("Y");
    const auto frameBesideAndBelow = [&] {
      EXPECT_EQ(editor.Text(22, 50), picture.Text(22, 50));
      EXPECT_EQ(editor.Text(23), picture.Text(23));
    };
    editor.AtWait(frameBesideAndBelow);  // asked again
    Answer(editor, "lakeside", "4", "3");
    editor.AtWait(frameBesideAndBelow);  // the confirmation
    editor.Keys(c.confirmation);
    bool checked = false;
    editor.AtWait([&] {
      checked = true;
      const AnsiScreen& screen = editor.Screen();
      EXPECT_EQ(editor.MessageLine(2, 48), kContinueLine + " ");
      EXPECT_EQ(editor.Text(3, 51, 29), c.titleRow3);
      EXPECT_EQ(editor.Text(4, 51, 29), c.titleRow4);
      EXPECT_EQ(screen.Foreground(53, 3), kBlack);
      EXPECT_EQ(screen.Foreground(61, 3), kYellow);
      EXPECT_EQ(screen.Foreground(64, 4), kYellow);
      for (int row = 1; row <= AnsiScreen::kRows; ++row)
        for (int col = 1; col <= AnsiScreen::kColumns; ++col) {
          const bool drawingArea = row >= 2 && row <= 19 && col >= 2 && col <= 49;
          const bool titleDetails = (row == 3 || row == 4) && col >= 52 && col <= 78;
          const bool question = row == 22 && col >= 2 && col <= 49;
          if (drawingArea || titleDetails || question) continue;
          EXPECT_EQ(screen.At(col, row), picture.At(col, row)) << "cell " << col << "," << row;
        }
    });
    editor.Keys("E");
    EXPECT_TRUE(editor.Run().ended);
    EXPECT_TRUE(checked);
    EXPECT_EQ(editor.HasFile("course2.004"), c.confirmation == "Y");
  }
}

// A save killed while it wrote left its temporary file beside the hole's: the next save of
// that hole removes it once it is a minute old. A younger one may be another editor's at
// work, and the temporaries of other files are not the hole's to remove.
TEST(HoleSaving, ASaveRemovesItsHolesLeftoversOlderThanAMinute) {
  const struct {
    const char* name;
    int ageSeconds;
    bool removed;
  } files[] = {
      {".course2.004.Ab12Cd", 120, true},
      {".COURSE2.004.q9W8e7", 61, true},
      {".course2.004.Fresh1", 5, false},
      {".course2.005.Ab12Cd", 120, false},  // another hole
      {".Course2.dat.Ab12Cd", 120, false},  // the record file's: the door's rounds take those
      {".course2.004.Ab12Cde", 120, false},  // not the writer's name
  };
  EditorSession editor;
  for (const auto& file : files) {
    editor.WriteFile(file.name, "Half:2:4:3\r\nGRGR");
    ASSERT_TRUE(MakeOlder(editor.Directory() + "/" + file.name, file.ageSeconds));
  }
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "Lakeside", "4", "3");
  editor.Keys("Y").Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  EXPECT_EQ(editor.ReadFile("course2.004"), HoleFileText("Lakeside:2:4:3"));
  for (const auto& file : files) EXPECT_NE(editor.HasFile(file.name), file.removed) << file.name;
}

// What the message line holds during each pause of 2500 ms, and in which colour.

// The game directory's names that start with a dot: temporaries a write left behind.
std::vector<std::string> HiddenFiles(const EditorSession& editor) {
  return FindFiles(editor.Directory(), ".*");
}

// A disk that takes no hole: the reason, where and as long as the course-name message would
// stand, then the continue question; nothing on the disk changes, an old hole included.
TEST(HoleSaving, HoleTheDiskRefusesIsReportedWithItsReason) {
  const struct {
    const char* name;
    int error;
    bool holeThere;
    std::string message;
  } cases[] = {
      {"full", ENOSPC, false, "Could not write course2.004: the disk is full"},
      {"full, over an old hole", ENOSPC, true, "Could not write course2.004: the disk is full"},
      {"read-only", EROFS, false, "Could not write course2.004: a read-only disk"},
      {"read-only, over an old hole", EROFS, true, "Could not write course2.004: a read-only disk"},
  };
  const std::string old = "Old:2:4:3\r\nWTWT\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession editor;
    std::vector<Held> holds;
    RecordColouredHolds(editor, holds);
    if (c.holeThere) editor.WriteFile("course2.004", old);
    SetDiskFault({c.error, editor.Directory(), 0});
    NewHole(editor, "2").Keys("Y");
    Answer(editor, "Lakeside", "4", "3");
    editor.Keys("Y");
    if (c.holeThere) editor.Keys("Y");  // over it
    editor.AtWait([&] {
      EXPECT_EQ(editor.MessageLine(2, kContinueLine.size() + 1), kContinueLine + " ");
      EXPECT_EQ(editor.Text(3, 51, 29), "\263 Course: UnNamed Course    \263");
    });
    editor.Keys("E");
    EXPECT_TRUE(editor.Run().ended);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].text, MessageField(c.message));
    EXPECT_EQ(holds[0].foreground, kRed);
    if (c.holeThere) {
      EXPECT_EQ(editor.ReadFile("course2.004"), old);
    } else {
      EXPECT_FALSE(editor.HasFile("course2.004"));
    }
    EXPECT_FALSE(editor.HasFile("Course2.dat"));
    EXPECT_EQ(HiddenFiles(editor), std::vector<std::string>{});
  }
}

// The disk fills up after the hole: the hole is saved and in the title box, and the sysop is
// told that its course has no record file yet (the first round will make one).
TEST(HoleSaving, RecordFileTheDiskRefusesIsReportedAfterTheHole) {
  EditorSession editor;
  std::vector<Held> holds;
  RecordColouredHolds(editor, holds);
  editor.WriteFile("course1.001", HoleFileText("Meadow:1:1:3"));  // course 2 follows without a gap
  const std::string hole = HoleFileText("Lakeside:2:4:3");
  SetDiskFault({ENOSPC, editor.Directory(), hole.size()});
  NewHole(editor, "2").Keys("Y");
  Answer(editor, "Lakeside", "4", "3");
  editor.Keys("Y");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, kContinueLine.size() + 1), kContinueLine + " ");
    EXPECT_EQ(editor.Text(3, 51, 29), "\263 Course: Lakeside          \263");
  });
  editor.Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0].text, MessageField("Saved, but no Course2.dat: the disk is full"));
  EXPECT_EQ(holds[0].foreground, kRed);
  EXPECT_EQ(editor.ReadFile("course2.004"), hole);
  EXPECT_FALSE(editor.HasFile("Course2.dat"));
  EXPECT_EQ(HiddenFiles(editor), std::vector<std::string>{});
}

}  // namespace
