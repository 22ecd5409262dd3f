#include "editor/hole_saving.h"

#include "course/hole_file.h"
#include "editor/course_check.h"
#include "editor/course_menu.h"
#include "editor/editor_keys.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "records/record_file.h"

namespace {

constexpr int kBlack = 0, kRed = 4, kGrey = 7, kWhite = 15, kYellow = 14;
constexpr int kMessageRow = 22;
constexpr int kQuestionCol = 4;
constexpr int kMessageHoldMs = 2500;
constexpr std::size_t kMaxCourseName = 20;

constexpr std::string_view kNameMessage = "Invalid Course Name! Try again (20 chars Max)!";
constexpr std::string_view kHoleMessage = "    Invalid Hole Number! Must be 1 to 9!    ";

void Ask(std::string_view prompt) {
  WriteText(kQuestionCol, kMessageRow, kWhite, kGrey, prompt);
  SetTextColours(kBlack, kGrey);
}

char AnswerOf(std::string_view keys) {
  do {
    ReadLocalKey();
  } while (KeyChar == 0 || keys.find(KeyChar) == std::string_view::npos);
  return KeyChar;
}

// A failed check: its message for a while, then the line blanked for the questions again.
void Refuse(std::string_view message) {
  WriteText(3, kMessageRow, kRed, kGrey, message);
  Pause(kMessageHoldMs);
  WriteText(3, kMessageRow, kBlack, kGrey, std::string(45, ' '));
}

// The message of the first check the answers fail, or empty when they pass. A ":" in the name
// would end the header's first field there and shift the others.
std::string_view CheckAnswers() {
  if (CourseName.size() > kMaxCourseName || CourseName.find(':') != std::string::npos)
    return kNameMessage;
  if (CourseName.empty() || !IsHoleDigit(HoleNumberText)) return kHoleMessage;
  return {};
}

bool WriteHoleFile() {
  TextFileWriter writer;
  if (!writer.Create(HoleFileName(CourseNumber, HoleNumberText))) return false;
  writer.WriteLine(CourseName + ":" + CourseNumber + ":" + HoleNumberText + ":" + ParText);
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    std::string line;
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) line += CellCode(col, row);
    writer.WriteLine(line);
  }
  return writer.Commit();
}

// A course's first hole brings its record file with the name alone. Under the lock the door's
// rounds write it by, and only where there is none: a game a node has just recorded stays.
void CreateRecordFile() {
  FileLock lock;
  if (!lock.Acquire(RecordLockName(CourseNumber))) return;  // the first round makes it then
  const std::string path = RecordFileName(CourseNumber);
  if (FileExists(path)) return;
  TextFileWriter writer;
  if (!writer.Create(path)) return;
  writer.WriteLine(CourseName);
  writer.Commit();
}

}  // namespace

void SaveHole() {
  WriteText(2, kMessageRow, kYellow, kGrey, "  Save This Hole? [Y/n]                         ");
  if (AnswerOf("YN") == 'N') return;
  for (;;) {
    Ask("Enter Course Name:                           ");
    LocalCursorTo(23, kMessageRow);
    CourseName = ReadLine();
    Ask(std::string(36, ' ') + "Enter Hole Number: ");
    HoleNumberText = ReadLine();
    Ask(" Please Enter PAR for this hole: ");
    ParText = ReadLine();
    CapitaliseCourseName();

    WritePieces(kQuestionCol, kMessageRow, kGrey,
                {{CourseName, kYellow}, {" -> Hole #: ", kBlack}, {HoleNumberText, kYellow},
                 {"  Par: ", kBlack}, {ParText, kYellow}, {" [Y/n]", kBlack}});
    const char confirmed = AnswerOf("YN\r\x1b");
    if (confirmed == kEscapeKey) return;
    if (confirmed == 'N') {
      WriteText(kQuestionCol, kMessageRow, kBlack, kGrey, std::string(43, ' '));
      continue;
    }

    if (FileExists(HoleFileName(CourseNumber, HoleNumberText))) {
      WritePieces(kQuestionCol, kMessageRow, kGrey,
                  {{"Hole: ", kWhite}, {HoleNumberText, kWhite},
                   {" on this course Exists! OverWrite? Y/N", kRed}});
      if (AnswerOf("YN") == 'N') continue;
    }

    if (std::string_view refused = CheckAnswers(); !refused.empty()) {
      Refuse(refused);
      continue;
    }
    // Written beside the old file and renamed over it: a failure leaves the old hole whole.
    if (!WriteHoleFile()) {
      Refuse(kNameMessage);
      continue;
    }
    CreateRecordFile();
    WarnIfCallersCannotChoose();
    return;
  }
}

void ResetHoleSaving() {}
