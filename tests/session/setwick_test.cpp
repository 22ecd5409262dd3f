// setwick: the questions on its one screen, the configuration and speed files its answers
// give, a write that fails, and the door starting from what it wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/version.h"
#include "runtime/speed_file.h"
#include "tests/harness/door_session.h"
#include "tests/harness/game_directory.h"
#include "tests/harness/nonregular_files.h"
#include "tests/harness/setup_session.h"

namespace {

// One typed answer for each prompt, kept in the order the prompts come. The test cases fill it by
// position and Typed sends it in the same order, so a new question must be added at the same place
// in the struct, in Typed and in each initializer list.
struct Answers {
  std::string type, node, path, port, rate, name, ansi, ascii, speeds;
};

// The keys that answer the eight questions (speeds not set).
std::string Typed(const Answers& a) {
  // Each answer is closed by its own Enter, so an empty one still sends a bare "\r". Answers "1",
  // "1", "", "1" become "1\r1\r\r1\r"; dropping the empty one would hand the port to the path
  // question and shift all that follows.
  std::string keys;
  for (const std::string* answer :
       {&a.type, &a.node, &a.path, &a.port, &a.rate, &a.name, &a.ansi, &a.ascii, &a.speeds})
    keys += *answer + "\r";
  return keys;
}

// Joins the lines with CR LF after each, the last included, and an empty element gives a blank
// line: {"NO", ""} becomes "NO\r\n\r\n". Expected files are compared byte for byte, so the blank
// lines count.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One run of setwick: the answers typed, the file they should produce and its exact contents. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct FileCase {
  const char* name;
  Answers answers;
  const char* file;
  std::string contents;
};

// The expected file has eight lines: port, locked rate, userfile type with its path, ANSI
// bulletin, ASCII bulletin, two blank lines and the board name. Empty answers fall back to "COM",
// "NO" and the VuZori names. A path that ends in either kind of slash is kept, another gets "/",
// and an empty one leaves the bare file name. Type 8 is the exception: its line is the path alone,
// without number or file name.
const FileCase kFileCases[] = {
    {"AllEmptyButTypeAndNode", {"1", "1", "", "", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM", "NO", "1 dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"PathEndingInBackslash", {"1", "1", "C:\\RA\\", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "1 C:\\RA\\dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"PathEndingInSlash", {"1", "1", "/home/bbs/node1/", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "1 /home/bbs/node1/dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "",
            ""})},
    {"PathGetsASlash", {"1", "1", "/home/bbs/node1", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "1 /home/bbs/node1/dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "",
            ""})},
    {"TypeEightLeavesThePath", {"8", "1", "/bbs", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "/bbs/", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"NodeTwelve", {"1", "12", "", "3", "", "", "", "", ""}, "tevoran12.cfg",
     Lines({"COM3", "NO", "1 dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"PortTypedWithCom", {"1", "1", "", "COM2", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM2", "NO", "1 dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"PortTypedWithLowerCaseCom", {"1", "1", "", "com2", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM2", "NO", "1 dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"EveryAnswerGiven",
     {"6", "2", "/bbs/n2", "4", "19200", "The Long Green", "/bbs/gfx/vz.ans", "/bbs/txt/vz.asc",
      "n"},
     "tevoran2.cfg",
     Lines({"COM4", "19200", "6 /bbs/n2/door.sys", "/bbs/gfx/vz.ans", "/bbs/txt/vz.asc", "", "",
            "The Long Green"})},
    {"TypeTwo", {"2", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "2 /p/PCBoard.sys", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"TypeThree", {"3", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "3 /p/pcboard.sys", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"TypeFour", {"4", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "4 /p/Callinfo.bbs", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"TypeFive", {"5", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "5 /p/sfdoors.dat", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"TypeSeven", {"7", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "7 /p/chain.txt", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"TypeNine", {"9", "1", "/p", "1", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"COM1", "NO", "9 /p/door32.sys", "VuZori.ans", "VuZori.asc", "", "", ""})},
    {"PortGivenAsDevicePath", {"9", "5", "/bbs/n5", "/dev/ttyUSB4", "", "", "", "", ""},
     "tevoran5.cfg",
     Lines({"/dev/ttyUSB4", "NO", "9 /bbs/n5/door32.sys", "VuZori.ans", "VuZori.asc", "", "",
            ""})},
    {"DevicePathKeptAsTyped", {"9", "1", "", "/dev/pts/7 ", "", "", "", "", ""}, "tevoran1.cfg",
     Lines({"/dev/pts/7 ", "NO", "9 door32.sys", "VuZori.ans", "VuZori.asc", "", "", ""})},
};

class SetwickFiles : public testing::TestWithParam<FileCase> {};

// Runs once for each entry of kFileCases, with a new session each time, so no case sees a file
// that an earlier one wrote.
TEST_P(SetwickFiles, AnswersGiveTheFile) {
  SetupSession setup;
  setup.Keys(Typed(GetParam().answers));
  const SessionResult result = setup.Run();
  // A program still waiting for input when the script gives out has not ended. This therefore
  // fails if setwick asks more questions than Typed answers, and the checks below would then mean
  // little.
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(setup.ReadFile(GetParam().file), GetParam().contents);
  // The last answer in each case is empty or "n", so the speeds are declined and no speed file may
  // appear.
  EXPECT_FALSE(setup.HasFile("delay.dat"));
}

INSTANTIATE_TEST_SUITE_P(Answers, SetwickFiles, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                           // Gives readable names such as
                           // Answers/SetwickFiles.AnswersGiveTheFile/NodeTwelve in place of a
                           // running number.
                           return std::string(info.param.name);
                         });

// Sixteen speed answers: Local Play first, ball then bar for each speed.
std::string SpeedKeys(const std::vector<std::pair<std::string, std::string>>& speeds) {
  std::string keys = "\r";  // past "Press Enter"
  // The pair {"50", "77"} is typed as "50\r77\r" and ends up as the line "50,77". The list must
  // hold eight pairs, since setwick asks for all eight speeds before it writes.
  for (const auto& [ball, bar] : speeds) keys += ball + "\r" + bar + "\r";
  return keys;
}
// The first pair is Local Play, whose bar figure 77 the round trip test looks for again in the
// door. The last pair holds both ends of the range the prompt names, 32767 and 1. kSpeedFile below
// repeats these figures and must change with them.
const std::vector<std::pair<std::string, std::string>> kSpeeds = {
    {"50", "77"}, {"2", "15"}, {"15", "65"}, {"45", "85"},
    {"50", "90"}, {"40", "88"}, {"45", "85"}, {"32767", "1"}};
const std::string kSpeedFile =
    Lines({"50,77", "2,15", "15,65", "45,85", "50,90", "40,88", "45,85", "32767,1"});

TEST(SetwickSpeeds, SetSpeedsReplaceDelayDatLineByLine) {
  for (const char* yes : {"Y", "y"}) {
    SetupSession setup;
    // An old file with a line that is not among the new ones: comparing the whole file afterwards
    // shows that it was replaced and not added to.
    setup.WriteFile("delay.dat", "9,9\r\n");
    setup.Keys(Typed({"1", "1", "", "1", "", "", "", "", yes}) + SpeedKeys(kSpeeds));
    const SessionResult result = setup.Run();
    ASSERT_TRUE(result.ended) << yes;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(setup.ReadFile("delay.dat"), kSpeedFile) << yes;
  }
}

// Only a single "Y" or "y" counts as consent; even "yes" is a refusal. No speed keys follow here,
// so a run that took one of these answers for a yes would be left waiting and fail the check that
// it ended.
TEST(SetwickSpeeds, AnyOtherAnswerLeavesAnOldDelayDatAlone) {
  for (const char* answer : {"n", "", "yes", "N"}) {
    SetupSession setup;
    setup.WriteFile("delay.dat", "1,2\r\n");
    setup.Keys(Typed({"1", "1", "", "1", "", "", "", "", answer}));
    const SessionResult result = setup.Run();
    ASSERT_TRUE(result.ended) << answer;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(setup.ReadFile("delay.dat"), "1,2\r\n") << answer;
    // Declining the speeds does not hold back the configuration, which is written all the same.
    EXPECT_TRUE(setup.HasFile("tevoran1.cfg"));
  }
}

// Line editing in a field: Backspace takes the last character back, two-byte keys are ignored,
// control keys are not taken, and no answer grows past 255 characters.
TEST(SetwickInput, FieldEditing) {
  SetupSession setup;
  const std::string longName(300, 'x');
  // "/bx" loses its x to the Backspace, Alt-C adds nothing, "bs" follows and the control key is
  // dropped, which leaves "/bbs". No Enter is sent yet, so that the field can be looked at while
  // it is still open.
  setup.Keys("1\r1\r").Keys("/bx\b").Keys(kAltC).Keys("bs\x01");
  setup.AtWait([&] {
    EXPECT_EQ(setup.Text(12, 36, 6), "/bbs\xb1\xb1");  // the path as the screen shows it
    // The path field starts at column 36, so four characters put the cursor at 40. A key wrongly
    // taken would move it further.
    EXPECT_EQ(setup.Screen().CursorCol(), 40);
  });
  // The first Enter closes the path, "1" is the port, the next bare Enter leaves the rate empty,
  // and then the 300 characters go into the board name.
  setup.Keys("\r1\r\r" + longName + "\r");
  setup.AtWait([&] {
    // The name's echo ran on over the panel's border and the shading below: both put back.
    EXPECT_EQ(setup.Text(14, 70, 11), "\xba" + std::string(10, '\xb0'));
    EXPECT_EQ(setup.Screen().Background(75, 14), kBlue);
    EXPECT_EQ(setup.Text(15, 1, 7), std::string(7, '\xb0'));
    EXPECT_EQ(setup.Text(15, 8, 1), "\xba");
  });
  // Three empty answers for the two bulletins and the speeds question, which bring the run to its
  // end.
  setup.Keys("\r\r\r");
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  const std::string file = setup.ReadFile("tevoran1.cfg");
  EXPECT_NE(file.find("\r\n1 /bbs/dorinfo1.def\r\n"), std::string::npos) << file;
  // The line breaks on both sides pin the length at exactly 255: the other 45 characters typed are
  // lost, and they do not spill into the next answer.
  EXPECT_NE(file.find("\r\n" + std::string(255, 'x') + "\r\n"), std::string::npos);
  EXPECT_EQ(file.find(std::string(256, 'x')), std::string::npos);
}

// A run of text in one colour, starting at a screen cell counted from 1. A line in several colours
// needs several entries. Row comes before column here, as in Text(), while Foreground() and
// Background() take the column first.
struct Shown {
  int row, col;
  std::string text;
  int fg;
};
// One stop in setwick's dialogue: the answer to type, what the screen must show before it, where
// the cursor waits and the colour in which the answer is echoed. The field's position is column
// first, the reverse of Shown.
struct Question {
  std::string answer;
  std::vector<Shown> shown;  // the prompt first
  int fieldCol, fieldRow, answerFg;
};

constexpr int kWhite = kBrightWhite;

TEST(SetwickScreenSequence, EveryQuestionAsTheSysopSeesIt) {
  // The entries follow the order in which setwick asks, since each answer brings up the next
  // screen. Only the listed runs are checked; cells between them are not. An entry with an empty
  // list is a second field on a screen already checked.
  const std::vector<Question> questions = {
      {"1",
       {{12, 12, "Select your BBS userfile type from the list below: \xb1", kWhite},
        {14, 11, "(", kWhite},
        {14, 12, "1", kYellow},
        {14, 13, ")-QBBS/RA  (", kWhite},
        {14, 41, "3", kYellow},
        {14, 53, "(", kWhite},
        {14, 54, "4", kYellow},
        {14, 55, ")-Wildcat 2.x ", kWhite},
        {15, 11, "(", kWhite},
        {15, 12, "5", kYellow},
        {15, 13, ")-Spitfire (", kWhite},
        {15, 41, "7", kYellow},
        {15, 42, ")-WWIV", kWhite},
        {15, 48, " (", kWhite},
        {15, 50, "9", kYellow},
        {15, 51, ")-DOOR32", kWhite},
        {15, 59, std::string(11, ' '), kBlack},
        {16, 12, "Note", kYellow},
        {16, 16, ": If you do not run one of these BBS types you must", kBlack},
        {17, 12, "use a converter to create one of the above Userfiles.", kBlack}},
       63, 12, kBlack},
      {"1",
       {{12, 12, "Enter node number this config file will be used for: \xb1  ", kWhite},
        {14, 10, "    Valid node numbers are 1 through 9. Enter the NODE    ", kBlack},
        {15, 10, "    NUMBER ONLY. Repeat Setwick.exe for each node and     ", kBlack},
        {16, 10, "    change this number, comport, userfile, accordingly.   ", kBlack},
        {17, 12, "   Please read Tevoran.doc for full details on this.   ", kWhite}},
       65, 12, kBlack},
      {"",
       {{12, 12, "Enter path to userfile: " + std::string(30, '\xb1'), kWhite},
        {14, 14, "   Example: \"C:\\RA\"    --> path to Dorinfo1.def     ", kWhite},
        {15, 12, "I need PATH ONLY to the userfile written by your BBS   ", kBlack},
        {16, 12, "Software. Please read the section in \"Tevoran.doc\" on  ", kBlack},
        {17, 12, "\"Setwick.exe\" for more information if you are not sure.", kBlack}},
       36, 12, kBlack},
      {"1",
       {{12, 12, "Please Enter the ComPort you are using [COM1-COM4]: \xb1", kWhite},
        {14, 12, "      Tevoran has support for Com1 through Com4          ", kWhite},
        {15, 12, "      Enter only the number. [1, 2, 3, or 4]           ", kWhite},
        {16, 9, std::string(61, ' '), kBlack},
        {17, 9, std::string(61, ' '), kBlack}},
       64, 12, kBlack},
      {"",
       {{12, 12, "If you lock your ComPort enter locked rate here: \xb1\xb1\xb1\xb1\xb1", kWhite},
        {14, 12, "Since locked bauds usually use modem buffers which can", kWhite},
        {15, 12, "cause action problems on slower modems I suggest you do", kWhite},
        {16, 12, "not lock it. However, if you must lock it for the game ", kWhite},
        {17, 12, "to work, put your locked rate above. Else, hit Enter ", kWhite}},
       61, 12, kBlack},
      {"Board",
       {{12, 12, "Enter The name of your Bulletin Board                  ", kWhite},
        {14, 12, "     Board Name:  " + std::string(36, '\xb1'), kWhite},
        {16, 9, std::string(61, ' '), kBlack},
        {17, 9, std::string(61, ' '), kBlack}},
       30, 14, kBlack},
      {"",
       {{12, 12, "Enter Full Path and FileName of Bulletins to create:   ", kWhite},
        {14, 12, "  ANSI Bulletin:  " + std::string(36, '\xb1'), kWhite},
        {15, 12, "        Example:  C:\\RA\\TXTFILES\\VUZORI.ANS               ", kYellow},
        {16, 12, "  ASCII Bulletin: " + std::string(36, '\xb1'), kWhite},
        {17, 12, "        Example : C:\\RA\\TXTFILES\\VUZORI.ASC               ", kYellow}},
       30, 14, kBlack},
      {"", {}, 30, 16, kBlack},  // the ASCII bulletin, asked on the same screen
      {"y",
       {{12, 12, "Enter the Delay Rate (1 to 32767) for each Baud Rate ", kWhite},
        {14, 12, "This part is optional. If you are happy with the delay ", kBlack},
        {15, 12, "rate then answer \"N\" below. If you wish to manually set", kBlack},
        {16, 12, "the delay rate for Ball speed and Curve Bar speed then ", kBlack},
        {17, 12, "answer \"Y\"es. ", kBlack},
        {17, 26, "Do you wish to set Ball and Bar Speed? \xb1 ", kWhite}},
       65, 17, kYellow},
      {"",
       {{14, 12, "Please remember...The higher the number the more Delay ", kRed},
        {15, 12, "If you are unsure of what numbers to use Please read   ", kRed},
        {16, 12, "the file \"Tevoran.Doc\" for details!                    ", kRed},
        {17, 12, "                       Press Enter                     ", kBlack}},
       12, 17, kBlack},
  };

  // Keys() and AtWait() only queue steps; they are carried out in order once Run() is called near
  // the end. What the queued lambdas refer to must still exist then.
  SetupSession setup;
  auto checkShown = [&](const std::string& where, const std::vector<Shown>& shown, int fieldCol,
                        int fieldRow) {
    // The text is compared with its blanks, so a run of spaces proves that older text was wiped
    // from those cells.
    for (const Shown& s : shown) {
      EXPECT_EQ(setup.Text(s.row, s.col, static_cast<int>(s.text.size())), s.text) << where;
      for (int i = 0; i < static_cast<int>(s.text.size()); ++i) {
        // A space shows no foreground, so its colours are not compared. For an entry made only of
        // spaces the fg value therefore has no effect.
        if (s.text[i] == ' ') continue;
        EXPECT_EQ(setup.Screen().Foreground(s.col + i, s.row), s.fg)
            << where << " at " << s.col + i << "," << s.row;
        EXPECT_EQ(setup.Screen().Background(s.col + i, s.row), kGrey) << where;
      }
    }
    EXPECT_EQ(setup.Screen().CursorCol(), fieldCol) << where;
    EXPECT_EQ(setup.Screen().CursorRow(), fieldRow) << where;
  };
  // Queued ahead of the first key, so this sees the title and the blue surround as they stand when
  // setwick first waits.
  setup.AtWait([&] {
    EXPECT_EQ(setup.Text(4, 23, 34), "Tevoran Configuration File Utility");
    EXPECT_EQ(setup.Screen().Foreground(23, 4), kBrightWhite);
    EXPECT_EQ(setup.Screen().Background(23, 4), kGrey);
    EXPECT_EQ(setup.Text(5, 37, 6), "ver" TEVORAN_VERSION);
    EXPECT_EQ(setup.Screen().Foreground(37, 5), kYellow);
    EXPECT_EQ(setup.Screen().Background(1, 1), kBlue);
    EXPECT_EQ(setup.Screen().Background(80, 23), kBlue);
    EXPECT_TRUE(setup.Screen().CursorVisible());
  });
  for (std::size_t q = 0; q < questions.size(); ++q) {
    const Question& question = questions[q];
    const std::string where = "question " + std::to_string(q + 1);
    // The string is copied into the lambda because it dies at the end of each pass, long before
    // Run(). The question may be held by reference, as it is an element of the table, which
    // outlives the run.
    setup.AtWait([&, where] {
      checkShown(where, question.shown, question.fieldCol, question.fieldRow);
      // Column 12 marks the "Press Enter" screen, the one entry with no shaded field under the
      // cursor. Every other entry must show the first cell of its empty field there.
      if (question.fieldCol != 12) {
        EXPECT_EQ(setup.Text(question.fieldRow, question.fieldCol, 1), "\xb1") << where;
      }
    });
    // An empty answer leaves nothing to echo, so Enter alone moves on to the next screen.
    if (question.answer.empty()) {
      setup.Keys("\r");
      continue;
    }
    // Typed without Enter, so that the echo can be checked before the screen changes. "Board" in
    // the field at column 30 leaves the cursor at 35.
    setup.Keys(question.answer);
    setup.AtWait([&, where] {  // the answer echoed in the field, in the answer's colour
      const int n = static_cast<int>(question.answer.size());
      EXPECT_EQ(setup.Text(question.fieldRow, question.fieldCol, n), question.answer) << where;
      EXPECT_EQ(setup.Screen().Foreground(question.fieldCol, question.fieldRow), question.answerFg)
          << where;
      EXPECT_EQ(setup.Screen().CursorCol(), question.fieldCol + n) << where;
    });
    setup.Keys("\r");
  }
  // The speeds, one line on row 16 after another.
  const char* labels[] = {"Local Play: ", "1200 Baud : ", "2400 Baud : ", "9600 Baud : ",
                          "14400 Baud: ", "16800 Baud: ", "19200 Baud: ", "38400 Baud: "};
  setup.AtWait([&] {
    // Row 16 is left out because it belongs to the speed lines, which are checked one by one
    // below. The cursor already stands in the first ball field, at column 30.
    checkShown("speed heading",
               {{14, 12, "               Ball Speed   Curve Bar Speed            ", kYellow},
                {15, 9, std::string(61, ' '), kBlack},
                {17, 9, std::string(61, ' '), kBlack}},
               30, 16);
  });
  for (const char* label : labels) {
    // The pieces add up to 6 + 12 + 5 + 10 + 5 + 17 = 55 columns, from column 12 to 66. The ball
    // field thus starts at 12 + 6 + 12 = 30 and the bar field at 30 + 5 + 10 = 45, the two cursor
    // columns checked below. Both fields are shaded afresh for each speed, so the figures of the
    // line before must be gone.
    const std::string line = "      " + std::string(label) + std::string(5, '\xb1') +
                             std::string(10, ' ') + std::string(5, '\xb1') +
                             std::string(17, ' ');
    setup.AtWait([&, line] { checkShown(line, {{16, 12, line, kWhite}}, 30, 16); });
    setup.Keys("10\r");
    setup.AtWait([&, line] { EXPECT_EQ(setup.Text(16, 30, 2), "10") << line; });
    setup.AtWait([&, line] {
      EXPECT_EQ(setup.Screen().CursorCol(), 45) << line;
      EXPECT_EQ(setup.Screen().CursorRow(), 16) << line;
    });
    setup.Keys("20\r");
  }
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(setup.ReadFile("delay.dat"), Lines(std::vector<std::string>(8, "10,20")));
  EXPECT_EQ(setup.ReadFile("tevoran1.cfg"),
            Lines({"COM1", "NO", "1 dorinfo1.def", "VuZori.ans", "VuZori.asc", "", "", "Board"}));
  // The closing clear: light grey on black everywhere.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(setup.Text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(setup.Screen().Background(1, row), kBlack);
  }
  EXPECT_EQ(setup.Screen().CurrentAttribute(), 0x07);
}

// Rows 12, 16 and 17 of the panel at each pause of the writing, with the pause's length.
struct PauseView {
  int ms;
  // The row 16 and 17 messages are read over 40 columns from column 25, and their colours are
  // taken at the first letter. Row 12 is read from column 12, where the text begins with three
  // blanks, so writingFg at column 15 is the colour of the "W" in "Writing".
  std::string row12, row16, row17;
  int fg16, fg17, writingFg;
};
void WatchPauses(SetupSession& setup, std::vector<PauseView>& views) {
  // The messages are up only while setwick pauses, and the final clear wipes them, so each pause
  // copies what it needs. The handler keeps references to both arguments, which must outlive the
  // run.
  setup.Platform().OnPause = [&setup, &views](int ms) {
    views.push_back({ms, setup.Text(12, 12, 55), setup.Text(16, 25, 40), setup.Text(17, 25, 40),
                     setup.Screen().Foreground(25, 16), setup.Screen().Foreground(25, 17),
                     setup.Screen().Foreground(15, 12)});
  };
}

TEST(SetwickWriting, TheWritingMessagesAndTheirPauses) {
  SetupSession setup;
  std::vector<PauseView> views;
  WatchPauses(setup, views);
  setup.Keys(Typed({"1", "3", "", "1", "", "", "", "", "y"}) + SpeedKeys(kSpeeds));
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(views.size(), 2u);
  // The pause is short after the configuration because another file is still to come, and long
  // after the last message. Row 17 stays blank until delay.dat has been dealt with.
  EXPECT_EQ(views[0].ms, 250);
  EXPECT_EQ(views[0].row12, "   Writing Tevoran3.cfg with your information now...   ");
  EXPECT_EQ(views[0].row16, "Tevoran3.cfg Written Successfully       ");
  EXPECT_EQ(views[0].fg16, kBlue);
  EXPECT_EQ(views[0].row17, std::string(40, ' '));
  EXPECT_EQ(views[1].ms, 2000);
  EXPECT_EQ(views[1].row12, "   Writing Delay.dat with your information now...      ");
  EXPECT_EQ(views[1].row17, "Delay.dat Written Successfully          ");
  EXPECT_EQ(views[1].fg17, kBlue);
  EXPECT_EQ(views[1].writingFg, kYellow);  // "Writing"
}

TEST(SetwickWriting, AFileThatCannotBeWrittenIsReported) {
  // The node answer names a file in a directory that does not exist.
  SetupSession setup;
  std::vector<PauseView> views;
  WatchPauses(setup, views);
  // A neighbour whose name starts like the failing "tevoran1/x.cfg". It must come through
  // untouched.
  setup.WriteFile("tevoran1.cfg", "old\r\n");
  setup.Keys(Typed({"1", "1/x", "", "1", "", "", "", "", "y"}) + SpeedKeys(kSpeeds));
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_EQ(setup.ReadFile("tevoran1.cfg"), "old\r\n");
  EXPECT_FALSE(setup.HasFile("delay.dat"));  // nothing more is written after a failure
  std::vector<std::string> left;
  // Listing the whole directory also shows that the failed write left no temporary file behind.
  for (const auto& entry : std::filesystem::directory_iterator(setup.Directory()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"tevoran1.cfg"});
  // One pause only, and the long one: setwick stops at the failure although the speeds had been
  // answered.
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].ms, 2000);
  EXPECT_EQ(views[0].row16, "Tevoran1/x.cfg could not be written!    ");
  EXPECT_EQ(views[0].fg16, kRed);
}

TEST(SetwickWriting, ADelayFileThatCannotBeWrittenIsReported) {
  // A directory stands where delay.dat would go.
  SetupSession setup;
  std::filesystem::create_directory(setup.Directory() + "/delay.dat");
  std::vector<PauseView> views;
  WatchPauses(setup, views);
  setup.Keys(Typed({"1", "1", "", "1", "", "", "", "", "y"}) + SpeedKeys(kSpeeds));
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_directory(setup.Directory() + "/delay.dat"));
  // The configuration was finished before the second write failed, and that failure does not take
  // it back.
  EXPECT_TRUE(setup.HasFile("tevoran1.cfg"));
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].row16, "Tevoran1.cfg Written Successfully       ");
  EXPECT_EQ(views[1].row17, "Delay.dat could not be written!         ");
  EXPECT_EQ(views[1].fg17, kRed);
}

// A setwick killed while it wrote left its temporary files; the next one that writes the same
// files removes those a minute old. A fresh one may be another setwick's at work, and stays.
TEST(SetwickWriting, LeftoversOfAKilledSetwickGoWhenAMinuteOld) {
  SetupSession setup;
  const std::vector<std::string> old = {".tevoran1.cfg.k1LLed", ".delay.dat.k1LLed"};
  // Each of these meets only one of the two conditions for removal. The first belongs to a file
  // this run writes but is fresh; the second is made old below but belongs to node 2's
  // configuration, which this run does not write.
  const std::vector<std::string> kept = {".tevoran1.cfg.wr1tes", ".tevoran2.cfg.k1LLed"};
  for (const std::string& name : old) setup.WriteFile(name, "half a file");
  for (const std::string& name : kept) setup.WriteFile(name, "not this one's to remove");
  // 61 seconds puts them just past the one-minute limit. The fresh file is left out on purpose.
  for (const std::string& name : {old[0], old[1], kept[1]})
    ASSERT_TRUE(MakeOlder(setup.Directory() + "/" + name, 61));
  setup.Keys(Typed({"1", "1", "", "1", "", "", "", "", "y"}) + SpeedKeys(kSpeeds));
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  for (const std::string& name : old) EXPECT_FALSE(setup.HasFile(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(setup.HasFile(name)) << name;
  EXPECT_EQ(setup.ReadFile("delay.dat"), kSpeedFile);
}

#ifndef _WIN32  // FIFOs and device nodes are Linux's (CMakeLists.txt: TEVORAN_LINUX_TESTS)
// Either file linked onto a FIFO or a device: the device is written as the file would be, the
// FIFO is a file that cannot be written; neither is replaced.
TEST(SetwickWriting, ALinkOntoADeviceOrAFifoIsNeverReplaced) {
  const struct {
    const char* name;
    const char* linked;
    bool (*make)(const std::string& path);
    std::size_t pause;  // the pause that shows the file's message
    const char* message;  // on the panel's 40 columns
    int colour;
  } cases[] = {
      {"configuration onto a FIFO", "tevoran1.cfg", MakeFifo, 0,
       "Tevoran1.cfg could not be written!", kRed},
      {"configuration onto a /dev/null-like device", "tevoran1.cfg", MakeNullDevice, 0,
       "Tevoran1.cfg Written Successfully", kBlue},
      {"delay.dat onto a FIFO", "delay.dat", MakeFifo, 1,
       "Delay.dat could not be written!", kRed},
      {"delay.dat onto a /dev/null-like device", "delay.dat", MakeNullDevice, 1,
       "Delay.dat Written Successfully", kBlue},
  };
  // Each case links one of the two files and leaves the other ordinary. The configuration reports
  // at pause 0 on row 16, delay.dat at pause 1 on row 17, which is how the pause number picks the
  // row below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupSession setup;
    const NodeIdentity before = LinkOntoNewNode(setup.Directory(), c.linked, c.make);
    if (before.type == 0) continue;  // mknod needs root
    std::vector<PauseView> views;
    WatchPauses(setup, views);
    setup.Keys(Typed({"1", "1", "", "1", "", "", "", "", "y"}) + SpeedKeys(kSpeeds));
    const SessionResult result = setup.Run();
    ASSERT_TRUE(result.ended);
    // The expected colour doubles as the expected outcome: blue for a file written, red for one
    // that was not, and only the first goes with exit code 0.
    const bool written = c.colour == kBlue;
    EXPECT_EQ(result.exitCode == 0, written);
    // A failed configuration ends the run after a single pause, so the number of views differs
    // between cases. This guards the index that follows.
    ASSERT_GT(views.size(), c.pause);
    const PauseView& shown = views[c.pause];
    std::string message = c.message;
    message.resize(40, ' ');
    EXPECT_EQ(c.pause == 0 ? shown.row16 : shown.row17, message);
    EXPECT_EQ(c.pause == 0 ? shown.fg16 : shown.fg17, c.colour);
    // An unchanged node together with a link that is still a link shows that the text went through
    // the link, or nowhere, and that no new file was put in place of either.
    EXPECT_EQ(IdentityOf(setup.Directory() + "/node"), before);
    EXPECT_TRUE(std::filesystem::is_symlink(setup.Directory() + "/" + c.linked));
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the device cases need root";
}
#endif

TEST(SetwickStart, WithoutATerminalNothingIsAskedOrWritten) {
  SetupSession setup;
  setup.Platform().SetLocalConsole(false);
  const SessionResult result = setup.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_NE(result.exitCode, 0);
  // Zero waits means that setwick gave up before it asked for a single key.
  EXPECT_EQ(setup.IdleWaits(), 0);
  EXPECT_FALSE(setup.HasFile("tevoran1.cfg"));
}

// What setwick wrote, read by the door: a local caller reaches the main menu, and with the
// speeds set the door paces the bar with the Local Play figure.
TEST(SetwickRoundTrip, TheDoorStartsFromSetwicksFiles) {
  for (bool speeds : {false, true}) {
    // The files pass from one program to the other as strings, because the setup session is closed
    // before the door session opens with a directory of its own.
    std::string config, delays;
    {
      SetupSession setup;
      setup.Keys(Typed({"1", "1", "", "1", "", "Round Trip BBS", "", "", speeds ? "y" : "n"}) +
                 (speeds ? SpeedKeys(kSpeeds) : ""));
      ASSERT_TRUE(setup.Run().ended);
      config = setup.ReadFile("tevoran1.cfg");
      if (speeds) delays = setup.ReadFile("delay.dat");
    }
    DoorSession door;
    door.WriteFile("tevoran1.cfg", config);
    if (speeds) door.WriteFile("delay.dat", delays);
    // The caller's data, which setwick does not write. The configuration names it in lower case
    // and the file is in capitals, so the door must find it whatever the case of its letters.
    door.WriteFile("DORINFO1.DEF", DorinfoText("Ann", "Smith", 60, "0 BAUD,N,8,1", "COM0"));
    bool menu = false;
    door.AtWait([&] {
      // Kept in a variable and checked after the run, so that a door which never gets as far as
      // waiting for a key also fails the test.
      menu = door.Text(13, 18, 13) == "Please select";
      // 77 is the bar figure of the first pair in kSpeeds; without a delay.dat the door uses 80.
      EXPECT_EQ(BarDelay, speeds ? 77 : 80);
    });
    door.Keys("Q").Keys("Y");
    const SessionResult result = door.Run();
    EXPECT_TRUE(menu) << speeds;
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
  }
}

}  // namespace
