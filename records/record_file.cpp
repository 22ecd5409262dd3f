#include "records/record_file.h"

#include "course/hole_file.h"
#include "platform/program_state.h"
#include "platform/text_file.h"
#include "runtime/drop_file.h"
#include "screen/cp437.h"

namespace {
struct RecordFileState {
  std::string CallerBest;
};
ProgramState<RecordFileState> recordFileState;
}  // namespace

std::string& CallerBest = recordFileState->CallerBest;

namespace {

constexpr std::string_view kEntrySeparator = "  ";
constexpr std::string_view kNoBestGame = "N/A";
constexpr std::size_t kMaxScoreLength = 2;
constexpr std::size_t kMaxPlayerNameLength =
    kMaxLineLength - kEntrySeparator.size() - kMaxScoreLength;

std::string EntryText(std::string_view name, std::string_view scoreText) {
  std::string text(name);
  text += kEntrySeparator;
  text += scoreText;
  return text;
}

}  // namespace

RecordLine SplitRecordLine(std::string_view entryLine) {
  // Record files travel with their courses: a control byte would reach the boards and the
  // bulletins. It goes before the split, so that a name can never come to hold the separator.
  std::string cleanLine(entryLine);
  StripControlBytes(cleanLine);
  const std::string_view line = cleanLine;
  RecordLine parts;
  std::size_t separator = line.find(kEntrySeparator);
  if (separator == std::string_view::npos) {
    if (line.size() > 1) parts.ScoreText = std::string(line.substr(1, 2));
    return parts;
  }
  parts.Name = std::string(line.substr(0, separator));
  parts.ScoreText = std::string(line.substr(separator + kEntrySeparator.size(), 2));
  return parts;
}

int ScoreValue(std::string_view scoreText) {
  if (scoreText.empty()) return 0;
  int value = 0;
  for (char c : scoreText) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string RecordFileName(std::string_view courseNumber) {
  return "Course" + std::string(courseNumber) + ".dat";
}

std::string RecordLockName(std::string_view courseNumber) {
  return "Course" + std::string(courseNumber) + ".lck";
}

std::string CallerFullName() {
  const std::string joined = CallerInfo.FirstName + " " + CallerInfo.LastName;
  std::string name;
  for (char c : joined) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  // Its record line must fit in the 255 bytes a line is read back as.
  if (name.size() > kMaxPlayerNameLength) name.resize(kMaxPlayerNameLength);
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string RecordCourseName(std::string_view nameLine) {
  std::string name(nameLine);
  StripControlBytes(name);
  return name;
}

std::vector<RecordLine> RecordEntries(std::string_view fileBytes) {
  const std::string_view text = TextPart(fileBytes);
  std::size_t position = 0;
  // Past the end a line reads as empty.
  auto nextLine = [&] {
    return position < text.size() ? NextLine(text, position) : std::string_view();
  };
  nextLine();  // the old course name, replaced by the one hole 1 gives
  std::vector<RecordLine> entries;
  do {
    entries.push_back(SplitRecordLine(nextLine()));
  } while (static_cast<int>(entries.size()) < kRecordEntriesRead && position < text.size());
  return entries;
}

std::string BestGameIn(std::string_view fileBytes, std::string_view fullName) {
  const std::string_view text = TextPart(fileBytes);
  std::size_t position = 0;
  while (position < text.size()) {
    RecordLine parts = SplitRecordLine(NextLine(text, position));
    if (parts.Name == fullName) return parts.ScoreText;
  }
  return std::string(kNoBestGame);
}

void LoadCallerBest(std::string_view courseNumber) {
  std::string bytes;
  CallerBest = ReadWholeFile(RecordFileName(courseNumber), bytes)
                   ? BestGameIn(bytes, CallerFullName())
                   : std::string(kNoBestGame);
}

std::vector<std::string> MergeRecord(std::string_view courseName,
                                     const std::vector<RecordLine>& entries,
                                     std::string_view fullName, int roundTotal) {
  const std::string newEntry = EntryText(fullName, std::to_string(roundTotal));
  std::vector<std::string> lines;
  lines.emplace_back(courseName);
  bool placed = false;
  for (const RecordLine& entry : entries) {
    int value = ScoreValue(entry.ScoreText);
    if (!placed && value == 0) {
      // An entry without a usable score gives way to the new game.
      lines.push_back(newEntry);
      placed = true;
      continue;
    }
    if (!placed && roundTotal <= value) {
      lines.push_back(newEntry);
      placed = true;
      // The old entry is still looked at below: it is the caller's older game, or it moves down.
    }
    if (entry.Name == fullName && placed) continue;
    lines.push_back(EntryText(entry.Name, entry.ScoreText));
    // The caller's own better game stays, and the new one is not written after it.
    if (entry.Name == fullName) placed = true;
  }
  if (!placed) lines.push_back(newEntry);
  return lines;
}

void UpdateRecords(std::string_view courseNumber, int roundTotal) {
  // The course name comes from hole 1 every time, so that a course renamed in the editor shows
  // its new name. Without it there is no sound first line: the record file is left alone.
  HoleHeader header;
  if (!ReadHoleHeader(courseNumber, "1", header)) return;
  const std::string& courseName = header.CourseName;

  // Held until the new file is in place. Should the lock file itself be unusable the update
  // goes on without it: a game kept at some risk is better than a game dropped for sure.
  FileLock lock;
  lock.Acquire(RecordLockName(courseNumber));

  const std::string recordPath = RecordFileName(courseNumber);
  RemoveLeftoverTemporaries(recordPath, 0);
  std::vector<RecordLine> entries;
  std::string bytes;
  if (ReadWholeFile(recordPath, bytes)) {
    entries = RecordEntries(bytes);
  } else if (FileExists(recordPath)) {
    // There but unreadable: rewriting it from nothing would throw its games away.
    return;
  }

  TextFileWriter writer;
  if (!writer.Create(recordPath)) return;
  for (const std::string& line : MergeRecord(courseName, entries, CallerFullName(), roundTotal))
    writer.WriteLine(line);
  // A failed commit leaves the old file in place; the round goes on to its scorecard either way.
  writer.Commit();
}
