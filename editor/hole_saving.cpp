#include "editor/hole_saving.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "course/hole_file.h"
#include "editor/course_check.h"
#include "editor/edited_hole.h"
#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "records/record_file.h"

namespace {

constexpr int kBlack = 0, kRed = 4, kGrey = 7, kWhite = 15, kYellow = 14;
constexpr int kQuestionCol = 4;
constexpr std::size_t kMaxCourseName = 20;

constexpr std::string_view kNameMessage = "Invalid Course Name! Try again (20 chars Max)!";
constexpr std::string_view kHoleMessage = "    Invalid Hole Number! Must be 1 to 9!    ";

// The message box's inside ends at column 49; messages start at column 3.
constexpr std::size_t kMessageRoom = 49 - 3 + 1;
// The questions' echo of a long answer runs on from row 22 into the rows below.
constexpr int kLastEchoRow = 25;

// Errors of a name the system makes no file by (or one that a directory holds): for those
// the course-name message stays.
constexpr int kNameErrors[] = {ENAMETOOLONG, ENOENT, ENOTDIR, EINVAL, EILSEQ, ELOOP, EISDIR};

struct ErrorWords {
  int error;
  std::string_view words;
};
// Why a write failed, in words short enough to follow a file name on the message line.
constexpr ErrorWords kWriteErrorWords[] = {
    {ENOSPC, "the disk is full"}, {EROFS, "a read-only disk"},
    {EACCES, "no permission"},    {EPERM, "no permission"},      {EIO, "a disk error"},
    {ENXIO, "not a file"},  // a FIFO or a socket where the file would go
#ifdef EDQUOT  // POSIX's; Windows has no errno of its own for a full quota
    {EDQUOT, "the quota is full"},
#endif
};

std::string ErrorText(int error) {
  for (const ErrorWords& known : kWriteErrorWords)
    if (known.error == error) return std::string(known.words);
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
  return text;
}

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
  HoldMessage(message);
  WriteText(3, kMessageRow, kBlack, kGrey, std::string(45, ' '));
}

// A failure of the disk's, or a warning: the message, cut to the box, for a while, then blanked.
void ReportFailure(std::string message) {
  message.resize(std::min(message.size(), kMessageRoom));
  HoldMessage(message);
  WriteText(3, kMessageRow, kBlack, kGrey, std::string(message.size(), ' '));
}

// A message longer than the box: a line's worth of words at a time, each held as above.
void ReportInParts(std::string_view message) {
  while (!message.empty()) {
    std::size_t end = message.size();
    if (end > kMessageRoom) {
      end = message.rfind(' ', kMessageRoom);
      if (end == std::string_view::npos || end == 0) end = kMessageRoom;
    }
    ReportFailure(std::string(message.substr(0, end)));
    message.remove_prefix(std::min(message.size(), end + 1));
  }
}

// What the questions, their answers and the confirmation wrote over the frame beside and below
// the message line goes back to the picture: "Enter Hole Number:" stands over the legend's
// bottom border, and a long answer's echo runs on into the rows below.
void RestoreFrame() { RedrawEditorRows(kMessageRow, kLastEchoRow); }

// The message of the first check the answers fail, or empty when they pass. A ":" in the name
// would end the header's first field there and shift the others.
std::string_view CheckAnswers() {
  if (CourseName.size() > kMaxCourseName || CourseName.find(':') != std::string::npos)
    return kNameMessage;
  if (CourseName.empty() || !IsHoleDigit(HoleNumberText)) return kHoleMessage;
  return {};
}

// Written beside the old file and renamed over it: a failure leaves the old hole whole. The
// errno of a failure, 0 when the hole is written.
int WriteHoleFile() {
  const std::string path = HoleFileName(CourseNumber, HoleNumberText);
  RemoveLeftoverTemporaries(path, kUnlockedLeftoverAgeSeconds);  // of a killed save
  TextFileWriter writer;
  if (writer.Create(path)) {
    writer.WriteLine(CourseName + ":" + CourseNumber + ":" + HoleNumberText + ":" + ParText);
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
      std::string line;
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) line += CellCode(col, row);
      writer.WriteLine(line);
    }
    if (writer.Commit()) return 0;
  }
  return writer.Error();
}

// A course's first hole brings its record file with the name alone. Under the lock the door's
// rounds write it by, and only where there is none: a game a node has just recorded stays.
// The errno of a failure, 0 when the file is there; without it the first round makes one.
int CreateRecordFile() {
  FileLock lock;
  // Acquire fails where the lock's file cannot be opened, errno saying why.
  if (!lock.Acquire(RecordLockName(CourseNumber))) return errno != 0 ? errno : EIO;
  const std::string path = RecordFileName(CourseNumber);
  if (FileExists(path)) return 0;
  TextFileWriter writer;
  if (writer.Create(path)) {
    writer.WriteLine(CourseName);
    if (writer.Commit()) return 0;
  }
  return writer.Error();
}

}  // namespace

void SaveHole() {
  WriteText(2, kMessageRow, kYellow, kGrey, "  Save This Hole? [Y/n]                         ");
  if (AnswerOf("YN") == 'N') return;
  for (;;) {
    RestoreFrame();  // asked again: nothing of the last answers stays
    Ask("Enter Course Name:                           ");
    LocalCursorTo(23, kMessageRow);
    CourseName = ReadLine();
    Ask(std::string(36, ' ') + "Enter Hole Number: ");
    HoleNumberText = ReadLine();
    Ask(" Please Enter PAR for this hole: ");
    ParText = ReadLine();
    CapitaliseCourseName();
    RestoreFrame();

    WritePieces(kQuestionCol, kMessageRow, kGrey,
                {{CourseName, kYellow}, {" -> Hole #: ", kBlack}, {HoleNumberText, kYellow},
                 {"  Par: ", kBlack}, {ParText, kYellow}, {" [Y/n]", kBlack}});
    const char confirmed = AnswerOf("YN\r\x1b");
    if (confirmed == kEscapeKey) {
      RestoreFrame();
      return;
    }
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
    RestoreFrame();
    if (const int error = WriteHoleFile(); error != 0) {
      if (std::find(std::begin(kNameErrors), std::end(kNameErrors), error) !=
          std::end(kNameErrors)) {
        Refuse(kNameMessage);
        continue;
      }
      // The disk took nothing: back to the continue question, the hole on the screen only.
      ReportFailure("Could not write " + HoleFileName(CourseNumber, HoleNumberText) + ": " +
                    ErrorText(error));
      return;
    }
    ShowCourseDetails();
    if (const int error = CreateRecordFile(); error != 0)
      ReportFailure("Saved, but no " + RecordFileName(CourseNumber) + ": " + ErrorText(error));
    if (!CallersCanChooseCourse(CourseNumber)) ReportInParts(CourseChoiceWarning(CourseNumber));
    for (const std::string& sentence : SavedHoleVerdict(CourseNumber, HoleNumberText, kMessageRoom))
      ReportInParts(sentence);
    return;
  }
}
