// A record file "Course<n>.dat" on any bytes, as a finished round reads and merges it. The
// input's first byte chooses the round's total (9 to 99, what nine holes of at most eleven
// strokes each can give), its first line up to LF the caller's name as a drop file gives it, the
// rest the record file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "records/record_file.h"
#include "runtime/drop_file.h"
#include "screen/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int roundTotal = 9 + data[0] % 91;
  std::string_view rest = InputText(data + 1, size - 1);
  const std::size_t lineEnd = rest.find('\n');
  CallerInfo = CallerInfoRecord();
  // What a drop file gives as a name: no control bytes.
  CallerInfo.FirstName = std::string(rest.substr(0, lineEnd));
  StripControlBytes(CallerInfo.FirstName);
  rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
  const std::string fullName = CallerFullName();
  FUZZ_CHECK(fullName.find("  ") == std::string::npos);  // two spaces end a record's name

  const std::string best = BestGameIn(rest, fullName);
  FUZZ_CHECK(best == "N/A" || best.size() <= 2);
  FUZZ_CHECK(!HasControlBytes(best));

  // What the boards and the bulletins show of the entries holds no control byte.
  const std::vector<RecordLine> entries = RecordEntries(rest);
  FUZZ_CHECK(!entries.empty() && entries.size() <= static_cast<std::size_t>(kRecordEntriesRead));
  for (const RecordLine& entry : entries) {
    FUZZ_CHECK(entry.ScoreText.size() <= 2);
    FUZZ_CHECK(!HasControlBytes(entry.Name) && !HasControlBytes(entry.ScoreText));
  }

  const std::vector<std::string> merged = MergeRecord("Course", entries, fullName, roundTotal);
  FUZZ_CHECK(merged.front() == "Course");
  FUZZ_CHECK(merged.size() >= 2 && merged.size() <= entries.size() + 2);

  // Read back, the new file holds the caller once, with this game or his better old one, and
  // every other player's entry of the old file except one without a usable score it replaced.
  std::vector<RecordLine> written;
  std::string newFile;
  for (std::size_t i = 0; i < merged.size(); ++i) {
    if (i > 0) written.push_back(SplitRecordLine(merged[i]));
    newFile += merged[i] + "\r\n";
  }
  // The file as written reads back as the same entries.
  const std::vector<RecordLine> reread = RecordEntries(newFile);
  FUZZ_CHECK(reread.size() == std::min<std::size_t>(written.size(), kRecordEntriesRead));
  for (std::size_t i = 0; i < reread.size(); ++i)
    FUZZ_CHECK(reread[i].Name == written[i].Name && reread[i].ScoreText == written[i].ScoreText);
  const auto isCaller = [&](const RecordLine& line) { return line.Name == fullName; };
  FUZZ_CHECK(std::count_if(written.begin(), written.end(), isCaller) == 1);
  const RecordLine& caller = *std::find_if(written.begin(), written.end(), isCaller);
  const int keptScore = ScoreValue(caller.ScoreText);
  FUZZ_CHECK(caller.ScoreText == std::to_string(roundTotal) || (keptScore > 0 && keptScore < roundTotal));

  int replaced = 0;
  for (const RecordLine& entry : entries) {
    if (entry.Name == fullName) continue;
    const bool kept = std::any_of(written.begin(), written.end(), [&](const RecordLine& line) {
      return line.Name == entry.Name && line.ScoreText == entry.ScoreText;
    });
    if (!kept) {
      FUZZ_CHECK(ScoreValue(entry.ScoreText) == 0);
      ++replaced;
    }
  }
  FUZZ_CHECK(replaced <= 1);

  // Entries in order stay in order.
  const auto ascending = [](const std::vector<RecordLine>& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const int before = ScoreValue(lines[i - 1].ScoreText);
      const int after = ScoreValue(lines[i].ScoreText);
      if (before == 0 || after == 0 || after < before) return false;
    }
    return true;
  };
  if (ascending(entries)) FUZZ_CHECK(ascending(written));
  return 0;
}
