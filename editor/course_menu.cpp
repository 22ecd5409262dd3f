#include "editor/course_menu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "course/hole_file.h"
#include "editor/course_check.h"
#include "editor/edited_hole.h"
#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/hole_drawing.h"
#include "editor/hole_saving.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "platform/version.h"
#include "runtime/last_key.h"
#include "runtime/node_config.h"
#include "runtime/node_files.h"

namespace {

constexpr int kBlack = 0, kGreen = 2, kGrey = 7, kDarkGrey = 8, kLightBlue = 9;
constexpr int kWhite = 15, kYellow = 14, kLightGrey = 7;

constexpr int kListTitleRow = 4;
constexpr int kFirstListRow = 6;   // course k on row 5 + k
constexpr int kLastListRow = 15;   // the tenth slot
constexpr int kListCourses = kLastListRow - kFirstListRow + 1;
constexpr int kNumberCol = 17;
constexpr int kNameCol = 19;
constexpr int kListBlankCol = 14;

constexpr int kScrollLines = 25;
constexpr int kScrollPauseMs = 15;

constexpr char kSquare = '\xfe';

void BlankCourseList() {
  // The list's names reach column 38 (20 characters from column 19): the whole width of the
  // drawing area from the list's first column is blanked, so nothing of them stays on the
  // new hole's grass.
  for (int row = kListTitleRow; row <= kLastListRow; ++row)
    LocalWrite(kListBlankCol, row, kWhite, kGreen, std::string(kLastHoleCol - kListBlankCol + 1, ' '));
}

// E: the course and hole asked for, then the stored hole drawn. False, after the message, when
// there is no such hole.
bool LoadExistingHole() {
  ExistingHole = true;
  WriteText(2, kMessageRow, kYellow, kGrey, " Enter Course Number :                          ");
  LocalCursorTo(25, kMessageRow);
  SetTextColours(kBlack, kGrey);
  CourseNumber = ReadLine();
  WriteText(33, kMessageRow, kYellow, kGrey, " Hole # : ");
  SetTextColours(kBlack, kGrey);
  HoleNumberText = ReadLine();
  if (!IsHoleDigit(HoleNumberText)) {
    HoldMessage("   Invalid Hole number. Must be 1 to 9!     ");
    return false;
  }
  // A course number the lists never show names no course of this editor's either.
  if (!IsEditorCourseNumber(CourseNumber) || !ShowStoredHole(CourseNumber, HoleNumberText)) {
    HoldMessage("   Invalid or missing Course Name/Number!  ");
    return false;
  }
  return true;
}

// N: the new course's number, then the list blanked and the title box saying so. False, after
// the message, for a number no file may be named by.
bool StartNewCourse() {
  WriteText(2, kMessageRow, kWhite, kGrey, " Please select New Course Number from above:    ");
  LocalCursorTo(47, kMessageRow);
  SetTextColours(kYellow, kGrey);
  std::string typed = ReadLine();
  if (!IsEditorCourseNumber(typed)) {
    HoldMessage("   Invalid Course Number. Must be 1 to 99!  ");
    return false;
  }
  CourseNumber = typed;
  BlankCourseList();
  BlankCourseDetails();
  WritePieces(53, 3, kGrey, {{"Course: ", kBlack}, {"UnNamed Course  ", kYellow}});
  WritePieces(56, 4, kGrey,
              {{"Hole #: ", kBlack}, {"N/A", kYellow}, {"  Par: ", kBlack}, {"N/A", kYellow}});
  return true;
}

bool WantsAnotherHole() {
  WritePieces(2, kMessageRow, kGrey,
              {{" (", kYellow}, {"C", kBlack}, {")reate/Modify another Hole or (", kYellow},
               {"E", kBlack}, {")xit [", kYellow}, {"C/E", kBlack}, {"]  ", kYellow}});
  do {
    ReadLocalKey();
  } while (KeyChar != 'C' && KeyChar != 'E');
  return KeyChar == 'C';
}

// The screen scrolls away upward, and the editor's marks are left on the bottom row.
[[noreturn]] void CloseEditor() {
  SetTextColours(kWhite, kBlack);
  LocalCursorTo(1, 1);
  for (int line = 0; line < kScrollLines; ++line) {
    LocalDeleteLine(1, kWhite, kBlack);
    Pause(kScrollPauseMs);
  }
  const std::string marks = {kSquare, ' ', kSquare};
  LocalWrite(11, 25, kLightBlue, kBlack, marks);
  LocalWrite(15, 25, kWhite, kBlack,
             "Holewright v" TEVORAN_VERSION " - the course editor for Tevoran");
  LocalWrite(63, 25, kLightBlue, kBlack, marks);
  LocalCursorTo(1, 1);
  SetTextColours(kLightGrey, kBlack);
  LocalCursorTo(1, 2);  // the end of the line
  EndProgram(0);
}

}  // namespace

void ListCourses() {
  LocalWrite(14, kListTitleRow, kWhite, kGreen,
             std::string(1, kSquare) + " Available Courses " + kSquare);
  int k = 1;
  for (const std::string& found : FindFiles(".", "*.001")) {
    (void)found;  // each file found is one try at the next course number
    if (k > kListCourses) break;
    TextFileReader reader;
    if (!reader.Open(HoleFileName(std::to_string(k), "1"))) continue;  // k is tried again
    CourseNumber = std::to_string(k);
    std::string header;
    reader.ReadLine(header);
    reader.Close();
    const int row = kFirstListRow - 1 + k;
    LocalWrite(kNumberCol, row, kWhite, kGreen, CourseNumber);
    // A damaged header's long name stops at the drawing area's edge.
    std::string name = SplitHoleHeader(header).CourseName;
    name.resize(std::min<std::size_t>(name.size(), kLastHoleCol - kNameCol + 1));
    LocalWrite(kNameCol, row, kYellow, kGreen, name);
    ++k;
  }
  // The free slots, the tenth with room for its two digits.
  for (; kFirstListRow - 1 + k <= kLastListRow - 1; ++k) {
    LocalWrite(kNumberCol, kFirstListRow - 1 + k, kWhite, kGreen, std::to_string(k));
    LocalWrite(kNumberCol + 1, kFirstListRow - 1 + k, kDarkGrey, kGreen, " Open");
  }
  if (k <= kListCourses) {
    LocalWrite(kNumberCol - 1, kLastListRow, kWhite, kGreen, std::to_string(k));
    LocalWrite(kNumberCol + 1, kLastListRow, kDarkGrey, kGreen, " Open");
  }
}

void CourseMenu() {
  for (;;) {
    ExistingHole = false;
    WritePieces(3, kMessageRow, kGrey,
                {{"Load (", kWhite}, {"E", kBlack}, {")xisting/(", kWhite}, {"N", kBlack},
                 {")ew Course or e(", kWhite}, {"X", kBlack}, {")it [", kWhite},
                 {"E/N/X", kBlack}, {"]", kWhite}});
    do {
      ReadLocalKey();
    } while (KeyChar != 'E' && KeyChar != 'N' && KeyChar != 'X');
    if (KeyChar == 'E' && !LoadExistingHole()) continue;
    if (KeyChar == 'N' && !StartNewCourse()) continue;
    break;
  }
  const char answer = KeyChar;
  WritePieces(2, kMessageRow, kGrey,
              {{"  Press [", kYellow}, {"Esc", kBlack}, {"] when Done - [", kYellow},
               {"Fkeys", kBlack}, {"] for obstacles", kYellow}});
  if (ExistingHole) ShowCourseDetails();
  KeyChar = answer;
}

constexpr std::string_view kHolewrightForms = "holewright [node], holewright --check <n>";

const ProgramInfo HolewrightInfo = {"holewright", R"(Usage: holewright [node]
       holewright --check <n>
       holewright --help | --version

The course editor, run by the sysop at the console in the game directory (it
needs a terminal, and opens no serial port). It reads tevoran<node>.cfg (node 1
when none is given) and the drop file it names for the sysop's name, draws
holes with the function keys and saves them as course<N>.00<h>, a new course
with its record file Course<N>.dat.

)" + SwitchUsage("--check <n>",
                 "plays every stroke the game allows on each hole of course <n>\n"
                 "and prints a line per hole: the fewest strokes beside the par,\n"
                 "the cells where a ball rests inside a wall and those with no\n"
                 "way to the cup; then whether callers can choose the course") +
                                        InfoSwitchUsage() + R"(
Exit codes: 0 when the editor ends (X, or a missing configuration or drop
file); 1 without a terminal; 2 for a switch it does not know. With --check: 0
when the course is sound, 1 when not (or a hole is missing, or callers cannot
choose the course), 2 for a bad course number.

The sysop's manual is Tevoran.doc, in /usr/share/doc/tevoran/ or in the game
directory of the release archive; the manual page is holewright(6).
)"};

int HolewrightMain(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--check") == 0)
    EndProgram(CheckCourse(argc > 2 ? argv[2] : ""));
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--")) RefuseParameter(argv[i], kHolewrightForms);
  if (!LocalConsoleAvailable()) {
    WriteErrorLine("holewright: the course editor needs a terminal to draw on and read keys from.");
    EndProgram(1);
  }
  SetTextColours(kWhite, kBlack);
  LocalClearScreen();
  NodeNumber = (argc > 1 && argv[1][0] != '\0') ? argv[1] : "1";
  ReadNodeFiles();
  DrawEditorFrame();

  for (;;) {
    ListCourses();
    ExistingHole = false;
    SetTextColours(kWhite, kBlack);
    LocalCursorTo(2, 2);
    CourseMenu();
    if (KeyChar == 'X') break;
    PrepareHoleMap();
    DrawHole();
    SaveHole();
    if (!WantsAnotherHole()) break;
    ClearHoleArea();
  }
  CloseEditor();
}
