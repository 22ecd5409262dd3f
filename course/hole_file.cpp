#include "course/hole_file.h"

#include <algorithm>

#include "platform/program_state.h"
#include "platform/text_file.h"
#include "screen/cp437.h"

namespace {
struct HoleFileState {
  HoleMapRecord HoleMap;
  std::string CourseNumber;
  std::string CourseName;
  std::string ParText;
  uint64_t holeMapChanges = 0;
};
ProgramState<HoleFileState> holeFileState;
}  // namespace

HoleMapRecord& HoleMap = holeFileState->HoleMap;
std::string& CourseNumber = holeFileState->CourseNumber;
std::string& CourseName = holeFileState->CourseName;
std::string& ParText = holeFileState->ParText;

namespace {

constexpr std::size_t kParTextLength = 2;

// Removes the text up to and including the first ":" of `rest` and returns what stood before
// it. Without a ":" the field is empty and nothing is removed, as a string search that finds
// nothing gives position 0.
std::string TakeField(std::string_view& rest) {
  std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::string();
  std::string field(rest.substr(0, colon));
  rest.remove_prefix(colon + 1);
  return field;
}

}  // namespace

std::string_view CellCode(int col, int row) {
  if (!InPlayingArea(col, row)) return std::string_view();
  // The view points into HoleMap itself, so a later store to this cell changes what it shows.
  return HoleMap.cells[row - kFirstHoleRow][col - kFirstHoleCol].View();
}

void SetCellCode(int col, int row, std::string_view code) {
  if (!InPlayingArea(col, row)) return;
  ++holeFileState->holeMapChanges;
  CellCodeText& cell = HoleMap.cells[row - kFirstHoleRow][col - kFirstHoleCol];
  cell.length = static_cast<unsigned char>(std::min(code.size(), kCellCodeLength));
  std::copy_n(code.data(), cell.length, cell.text.data());
  HoleMap.numbers[NumberIndex(col, row)] = CodeNumberOf(cell.View());
}

uint64_t HoleMapChanges() { return holeFileState->holeMapChanges; }

void FillHoleMap(std::string_view code) {
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) SetCellCode(col, row, code);
}

void StoreGridLine(int row, std::string_view line) {
  for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) {
    std::size_t start = kCellCodeLength * static_cast<std::size_t>(col - kFirstHoleCol);
    // substr throws when it starts past the end, hence the test. A line of 5 characters gives
    // columns 2 and 3 full codes, column 4 (start 4) one character, and column 5 (start 6) onward
    // empty ones.
    SetCellCode(col, row, start < line.size() ? line.substr(start, kCellCodeLength) : "");
  }
}

HoleHeader SplitHoleHeader(std::string_view line) {
  HoleHeader header;
  std::string_view rest = line;
  header.CourseName = TakeField(rest);
  // Hole files travel between boards: the name goes to callers' screens and into the record
  // file and the bulletins, and the par to the hole's panel, where a control byte would act on
  // the caller's terminal.
  StripControlBytes(header.CourseName);
  header.CourseNumber = TakeField(rest);
  header.HoleNumber = TakeField(rest);
  header.ParText = std::string(rest.substr(0, std::min(rest.size(), kParTextLength)));
  StripControlBytes(header.ParText);
  return header;
}

bool IsCourseNumberText(std::string_view text) {
  // all_of is true for an empty range, so emptiness needs its own test.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TakeHoleHeader(const HoleHeader& header) {
  CourseName = header.CourseName;
  if (IsCourseNumberText(header.CourseNumber)) CourseNumber = header.CourseNumber;
  ParText = header.ParText;
}

std::string HoleFileName(std::string_view courseNumber, std::string_view holeDigit) {
  // Course "3", hole "7" gives "course3.007"; "03" would name a different file.
  std::string name = "course";
  name += courseNumber;
  name += ".00";
  name += holeDigit;
  return name;
}

bool ReadHoleHeader(std::string_view courseNumber, std::string_view holeDigit,
                    HoleHeader& header) {
  TextFileReader reader;
  if (!reader.Open(HoleFileName(courseNumber, holeDigit))) return false;
  std::string line;
  reader.ReadLine(line);
  header = SplitHoleHeader(line);
  return true;
}

HoleHeader ReadHoleText(std::string_view fileBytes) {
  const std::string_view text = TextPart(fileBytes);
  std::size_t position = 0;
  // At the end of the text a line reads as empty.
  auto nextLine = [&] {
    return position < text.size() ? NextLine(text, position) : std::string_view();
  };
  HoleHeader header = SplitHoleHeader(nextLine());
  // Each nextLine() call moves position on, so the header must be taken before this loop.
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) StoreGridLine(row, nextLine());
  return header;
}

bool ReadHoleFile(std::string_view courseNumber, std::string_view holeDigit, HoleHeader& header) {
  std::string bytes;
  if (!ReadWholeFile(HoleFileName(courseNumber, holeDigit), bytes)) return false;
  header = ReadHoleText(bytes);
  return true;
}
