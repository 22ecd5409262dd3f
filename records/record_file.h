#pragma once
// The best-game record file "Course<n>.dat" of each course: line 1 the course name, then one
// line per entry, best first, "<player name>  <score>". Shared by every node and the course
// editor; the game reads it at the start of a round and merges the round into it at the end.
#include <string>
#include <string_view>
#include <vector>

// UpdateRecords reads back at most this many entries; a sixth line, written when a game is worse
// than all of them, lasts until the next update of the course.
constexpr int kRecordEntriesRead = 5;

// One entry line, its control bytes taken out, cut at its first two consecutive spaces. Without
// two consecutive spaces the name is empty and the score text is the line's second and third
// characters.
struct RecordLine {
  std::string Name;
  std::string ScoreText;  // at most two characters
};

RecordLine SplitRecordLine(std::string_view entryLine);

// The course name of a record file's first line, its control bytes taken out.
std::string RecordCourseName(std::string_view nameLine);

// The value of a score text: its decimal digits, or 0 when it is empty or holds anything else.
int ScoreValue(std::string_view scoreText);

// File names of a course, from its course number text used exactly as stored.
std::string RecordFileName(std::string_view courseNumber);  // "Course<n>.dat"
std::string RecordLockName(std::string_view courseNumber);  // "Course<n>.lck"

// CallerInfo's first name, a space, its last name, with the spaces at either end removed and
// every run of spaces inside made one: the player name of the record files and bulletins. A
// name of one word, or one padded with spaces, would otherwise reach its score through more
// than two spaces, and its entry would read as a score of 0. A name longer than 251 characters
// is cut there, so that "<name>  <score>" still reads back whole as a line of 255.
std::string CallerFullName();

// The caller's score on the course being played as the record file holds it (at most two
// characters), or "N/A" without an entry. Shown as "Your Best Game" during the round.
extern std::string& CallerBest;

// The entries UpdateRecords reads back from a record file's bytes: after the course-name line,
// the first kRecordEntriesRead lines at most, in file order, and at least one (a file of its name
// line alone, or none, gives one empty entry, of score 0).
std::vector<RecordLine> RecordEntries(std::string_view fileBytes);

// The score of the first line of a record file's bytes whose name is `fullName`, looking at every
// line (the course-name line and a sixth entry included); "N/A" without one.
std::string BestGameIn(std::string_view fileBytes, std::string_view fullName);

// Sets CallerBest from the record file of the course, as BestGameIn reads it. The round's own scores (HoleScores, ScoreTexts) are zeroed
// by their owner at the same moment, before this is called.
void LoadCallerBest(std::string_view courseNumber);

// The merge of one finished game into the entries read back from a record file (the first
// kRecordEntriesRead at most, in file order): the whole new file, course name first. The list
// stays in ascending order, a tie puts the newer game first, the caller's name stays once, and
// an entry whose score is 0 or not a number, met before the new game has its place, gives way
// to it.
std::vector<std::string> MergeRecord(std::string_view courseName,
                                     const std::vector<RecordLine>& entries,
                                     std::string_view fullName, int roundTotal);

// Merges the caller's finished round into the record file of the course, with the course name
// taken again from its hole-1 file. The read, merge and rewrite happen under an exclusive lock
// on "Course<n>.lck", and the new file replaces the old one whole, so that two nodes finishing
// together both keep their games; the node holding the lock also clears away the temporary
// files of a node killed while it wrote. When hole 1 cannot be read or the file cannot be written,
// the record file stays as it was and the round goes on to its scorecard.
void UpdateRecords(std::string_view courseNumber, int roundTotal);
