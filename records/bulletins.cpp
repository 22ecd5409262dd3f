/*
 * Turns the per-course record files into two score boards, one drawn with ANSI colours and cursor
 * positions, the other laid out in plain columns. Each writer begins a new version of its file,
 * writes the fixed banner or heading, then reads the record files afresh and adds one row per
 * course before committing. Nothing is kept between calls: the record files are the only source,
 * and both bulletins are rewritten whole each time. A bulletin that cannot be started is skipped
 * without a report to the caller.
 */
#include "records/bulletins.h"

#include <string>

#include "platform/text_file.h"
#include "records/record_file.h"
#include "runtime/node_config.h"
#include "screen/ansi_text.h"

// Rows 1-11 as they show (frame black on grey, letters blue, box red with black words,
// captions yellow):
//
// ╔═════════════════════════════════════════════════════════════════════════════╗
// ║                                                                             ║
// ║                                                       ┌─────────────────┐   ║
// ║   ══╦══  ╔════  ╦   ╦  ╔═══╗  ╔═══╗  ╔═══╗  ╔═╗ ╦     │                 │   ║
// ║     ║    ║      ║   ║  ║   ║  ║   ║  ║   ║  ║ ║ ║     │   Best Games    │   ║
// ║     ║    ╠═══   ╚╗ ╔╝  ║   ║  ╠══╦╝  ╠═══╣  ║ ║ ║     │    for each     │   ║
// ║     ║    ║       ║ ║   ║   ║  ║  ╚╗  ║   ║  ║ ║ ║     │     Course      │   ║
// ║     ╩    ╚════   ╚═╝   ╚═══╝  ╩   ╩  ╩   ╩  ╩ ╚═╝     │  ■ ■ ■ ■ ■ ■ ■  │   ║
// ║                                                       └─────────────────┘   ║
// ║                                                                             ║
// ╚════════[Course Name]════════════[Player Name]═════════════[Best Game]═══════╝
//
// then "1:" to "10:" down rows 12-21, digits red and colons yellow on black. Column 80 is left
// alone: a glyph there would wrap the cursor onto the next row.
const std::array<std::string_view, kBulletinBannerParts> BulletinBanner = {
    "\x1b[0m\x1b[2J"
    "\x1b[1;1H\x1b[0;30;47m\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"
    "\x1b[2;1H\x1b[0;30;47m\xBA                                                              "
    "               \xBA\x1b[s",
    "\x1b[u"
    "\x1b[3;1H\x1b[0;30;47m\xBA                                                       "
    "\x1b[31m\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF   "
    "\x1b[30m\xBA"
    "\x1b[4;1H\x1b[0;30;47m\xBA   \x1b[34m\xCD\xCD\xCB\xCD\xCD  \xC9\xCD\xCD\xCD\xCD  \xCB   "
    "\xCB  \xC9\xCD\xCD\xCD\xBB  \xC9\xCD\xCD\xCD\xBB  \xC9\xCD\xCD\xCD\xBB  \xC9\xCD\xBB "
    "\xCB     \x1b[31m\xB3                 \xB3   \x1b[30m\xBA\x1b[s",
    "\x1b[u"
    "\x1b[5;1H\x1b[0;30;47m\xBA     \x1b[34m\xBA    \xBA      \xBA   \xBA  \xBA   \xBA  \xBA "
    "  \xBA  \xBA   \xBA  \xBA \xBA \xBA     \x1b[31m\xB3   \x1b[30mBest Games    \x1b[31m"
    "\xB3   \x1b[30m\xBA"
    "\x1b[6;1H\x1b[0;30;47m\xBA     \x1b[34m\xBA    \xCC\xCD\xCD\xCD   \xC8\xBB \xC9\xBC  "
    "\xBA   \xBA  \xCC\xCD\xCD\xCB\xBC  \xCC\xCD\xCD\xCD\xB9  \xBA \xBA \xBA     \x1b[31m\xB3"
    "    \x1b[30mfor each     \x1b[31m\xB3   \x1b[30m\xBA\x1b[s",
    "\x1b[u"
    "\x1b[7;1H\x1b[0;30;47m\xBA     \x1b[34m\xBA    \xBA       \xBA \xBA   \xBA   \xBA  \xBA "
    " \xC8\xBB  \xBA   \xBA  \xBA \xBA \xBA     \x1b[31m\xB3     \x1b[30mCourse      \x1b[31m"
    "\xB3   \x1b[30m\xBA"
    "\x1b[8;1H\x1b[0;30;47m\xBA     \x1b[34m\xCA    \xC8\xCD\xCD\xCD\xCD   \xC8\xCD\xBC   "
    "\xC8\xCD\xCD\xCD\xBC  \xCA   \xCA  \xCA   \xCA  \xCA \xC8\xCD\xBC     \x1b[31m\xB3  \xFE"
    " \xFE \xFE \xFE \xFE \xFE \xFE  \xB3   \x1b[30m\xBA\x1b[s",
    "\x1b[u"
    "\x1b[9;1H\x1b[0;30;47m\xBA                                                       "
    "\x1b[31m\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   "
    "\x1b[30m\xBA"
    "\x1b[10;1H\x1b[0;30;47m\xBA                                                             "
    "                \xBA\x1b[s",
    "\x1b[u"
    "\x1b[11;1H\x1b[0;30;47m\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[\x1b[1;33mCourse Name"
    "\x1b[0;30;47m]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[\x1b[1;33mPlayer Name"
    "\x1b[0;30;47m]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[\x1b[1;33mBest Game"
    "\x1b[0;30;47m]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\x1b[s",
    "\x1b[u"
    "\x1b[12;4H\x1b[0;31;40m1\x1b[1;33m:"
    "\x1b[13;4H\x1b[0;31;40m2\x1b[1;33m:"
    "\x1b[14;4H\x1b[0;31;40m3\x1b[1;33m:"
    "\x1b[15;4H\x1b[0;31;40m4\x1b[1;33m:\x1b[s",
    "\x1b[u"
    "\x1b[16;4H\x1b[0;31;40m5\x1b[1;33m:"
    "\x1b[17;4H\x1b[0;31;40m6\x1b[1;33m:"
    "\x1b[18;4H\x1b[0;31;40m7\x1b[1;33m:\x1b[s",
    "\x1b[u"
    "\x1b[19;4H\x1b[0;31;40m8\x1b[1;33m:"
    "\x1b[20;4H\x1b[0;31;40m9\x1b[1;33m:"
    "\x1b[21;3H\x1b[0;31;40m10\x1b[1;33m:\x1b[0m\x1b[s",
};

namespace {

// The rule under the captions is made of code page 437 bytes (0xCD, the double line), so even this
// plain version needs a reader that shows that code page.
constexpr std::string_view kAsciiHeading[] = {
    "                    Tevoran - Best Games Score Board",
    " ",
    "       Course Name               Name              Best Game",
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD",
    " ",
};
constexpr std::string_view kAsciiClosing = " ";

// Field widths of the plain-text rows; a longer field pushes the rest of its row right.
constexpr std::size_t kAsciiCourseWidth = 25;
// With the three leading spaces and the 25 of the course field, the player starts in column 29 and
// the score in column 56.
constexpr std::size_t kAsciiPlayerWidth = 27;

// The first two lines of one course's record file: its name and its best entry.
struct CourseRow {
  std::string CourseName;
  // Only its name and score text reach the bulletins; the score is copied as text, never parsed or
  // compared here.
  RecordLine Best;
};

// Only the first Count rows are filled; the others stay empty, so a loop over Rows must stop at
// Count.
struct CourseRows {
  std::array<CourseRow, kBulletinCourses> Rows;
  int Count = 0;
};

// Courses from 1 on, up to the first whose record file cannot be opened.
CourseRows ReadCourseRows() {
  CourseRows courses;
  // Stopping at the first gap keeps Rows[i] equal to course i + 1, which the banner's printed
  // numbers rely on. If files 1, 2 and 4 exist but 3 does not, only courses 1 and 2 are listed.
  for (int course = 1; course <= kBulletinCourses; ++course) {
    TextFileReader reader;
    if (!reader.Open(RecordFileName(std::to_string(course)))) break;
    // Count moves on only after the file has opened, so a failed open leaves no blank row behind.
    CourseRow& row = courses.Rows[courses.Count++];
    std::string nameLine;
    // The result of the read is not tested: a file that opens keeps its row even if it has no
    // lines.
    reader.ReadLine(nameLine);
    row.CourseName = RecordCourseName(nameLine);
    std::string best;
    reader.ReadLine(best);
    row.Best = SplitRecordLine(best);
    reader.Close();
  }
  return courses;
}

// Never cuts: a 5-character name padded to 25 gains 20 spaces, while one of 25 or more comes back
// unchanged with no space after it. The size test also keeps the unsigned subtraction from
// wrapping round.
std::string PaddedTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Starts the new version of a bulletin; false for an empty path or one that cannot be created.
bool CreateBulletin(TextFileWriter& file, const std::string& path) {
  // Tested first, so that an empty path neither starts a clean-up nor creates a file.
  if (path.empty()) return false;
  RemoveLeftoverTemporaries(path, kUnlockedLeftoverAgeSeconds);  // nodes write them unlocked
  return file.Create(path);
}

void WriteAnsiBulletin(const std::string& path) {
  TextFileWriter file;
  if (!CreateBulletin(file, path)) return;
  // The banner must come first, since its opening part clears the screen. WriteLine's break after
  // each part moves the cursor, which is why a part ends by saving the position and the next
  // begins by restoring it.
  for (std::string_view part : BulletinBanner) file.WriteLine(part);
  // The course rows are positioned text on the numbered rows, with no line breaks.
  CourseRows courses = ReadCourseRows();
  for (int i = 0; i < courses.Count; ++i) {
    const CourseRow& row = courses.Rows[i];
    // Matches the banner's numbering: i = 0 goes to row 12 beside "1:", i = 9 to row 21 beside
    // "10:".
    const std::string screenRow = std::to_string(12 + i);
    // The fields start at fixed columns 7, 33 and 65, so a course name has 26 columns and a player
    // 32; the tail of a longer one is drawn over by the next field.
    file.Write(CSI + "1;37;40m" + CSI + screenRow + ";7H" + row.CourseName);
    file.Write(CSI + "1;33;40m" + CSI + screenRow + ";33H" + row.Best.Name);
    file.Write(CSI + "1;32;40m" + CSI + screenRow + ";65H" + row.Best.ScoreText);
  }
  // Leaves the cursor at the start of row 22, below the tenth course, with colours reset for
  // whatever is shown next.
  file.Write(CSI + "22H" + CSI + "0m");
  file.Commit();
}

void WriteAsciiBulletin(const std::string& path) {
  TextFileWriter file;
  if (!CreateBulletin(file, path)) return;
  for (std::string_view line : kAsciiHeading) file.WriteLine(line);
  CourseRows courses = ReadCourseRows();
  for (int i = 0; i < courses.Count; ++i) {
    const CourseRow& row = courses.Rows[i];
    file.WriteLine("   " + PaddedTo(row.CourseName, kAsciiCourseWidth) +
                   PaddedTo(row.Best.Name, kAsciiPlayerWidth) + row.Best.ScoreText);
  }
  file.WriteLine(kAsciiClosing);
  file.Commit();
}

}  // namespace

// The two are independent: a missing path or failed creation of one does not stop the other. Each
// reads the records itself, so a score saved between the two can appear in the second alone.
void WriteBulletins() {
  WriteAnsiBulletin(NodeConfig.AnsiBulletinPath);
  WriteAsciiBulletin(NodeConfig.AsciiBulletinPath);
}
