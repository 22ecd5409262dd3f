#pragma once
// The hole files "course<N>.00<h>": a header line "name:number:hole:par" and 18 grid lines of
// 48 two-character cell codes, and HoleMap, the grid of the hole in memory, addressed by the
// screen column (2-49) and row (2-19) each cell is drawn at. The game and the course editor
// both read hole files through here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kFirstHoleCol = 2;
constexpr int kLastHoleCol = 49;
constexpr int kFirstHoleRow = 2;
constexpr int kLastHoleRow = 19;
constexpr int kHoleColumns = kLastHoleCol - kFirstHoleCol + 1;  // 48
constexpr int kHoleRows = kLastHoleRow - kFirstHoleRow + 1;     // 18
constexpr std::size_t kCellCodeLength = 2;

// A cell of the hole by the screen column and row it is drawn at.
struct CellPosition {
  int col = 0;
  int row = 0;
  bool operator==(const CellPosition&) const = default;
};

// The terrain codes as small numbers, so that the ball engine tests a cell in a cycle or two
// rather than comparing texts. Every other text (a code no terrain has, a half or an empty code)
// numbers as kOtherCode, or kOtherSlopeCode when its first letter is "D": the turn rules take
// any such code for a slope. The text itself stays beside the number for all that shows or
// writes a code.
enum CodeNumber : uint8_t {
  kOtherCode,  // first, so that a number not yet set reads as no terrain
  kOtherSlopeCode,
  kGR, kWT, kSA, kWL, kDL, kDR, kDT, kDB, kHO, kGw, kWg, kGs, kSg, kWs, kSw, kGl, kLg, kSP, kT1,
  kT2,
};
constexpr int kFirstTerrainCode = kGR;
constexpr int kCodeNumberCount = kT2 + 1;
// The texts of the terrain codes, by number.
constexpr std::array<std::string_view, kCodeNumberCount> kTerrainCodes = {
    "", "", "GR", "WT", "SA", "WL", "DL", "DR", "DT", "DB", "HO", "Gw",
    "Wg", "Gs", "Sg", "Ws", "Sw", "Gl", "Lg", "SP", "T1", "T2"};

constexpr CodeNumber CodeNumberOf(std::string_view code) {
  for (int number = kFirstTerrainCode; number < kCodeNumberCount; ++number)
    if (kTerrainCodes[number] == code) return static_cast<CodeNumber>(number);
  return !code.empty() && code[0] == 'D' ? kOtherSlopeCode : kOtherCode;
}

// A set of code numbers, one bit each.
using CodeSet = uint32_t;
constexpr CodeSet CodeBit(CodeNumber number) { return CodeSet{1} << number; }
constexpr bool InCodeSet(CodeSet set, CodeNumber number) { return (set >> number) & 1u; }
constexpr CodeSet kSlopeCodes =
    CodeBit(kDL) | CodeBit(kDR) | CodeBit(kDT) | CodeBit(kDB) | CodeBit(kOtherSlopeCode);

// One code as read: at most two characters, shorter or empty where a grid line was short.
struct CellCodeText {
  std::array<char, kCellCodeLength> text{};
  unsigned char length = 0;
  std::string_view View() const { return std::string_view(text.data(), length); }
};

// Beside the texts, their numbers, the grid the ball engine reads: row by row, with a border of
// kOtherCode two cells wide all round, so that a step or a look two cells ahead from any cell of
// the playing area reads a number without a test of where it lies.
constexpr int kNumberBorder = 2;
constexpr int kNumberedColumns = kHoleColumns + 2 * kNumberBorder;
constexpr int kNumberedRows = kHoleRows + 2 * kNumberBorder;
// Where cell (col, row) of the playing area or its border lies in that grid.
constexpr int NumberIndex(int col, int row) {
  return (row - kFirstHoleRow + kNumberBorder) * kNumberedColumns +
         (col - kFirstHoleCol + kNumberBorder);
}
// How far a step of (cols, rows) moves in that grid.
constexpr int NumberOffset(int cols, int rows) { return rows * kNumberedColumns + cols; }
// The cell of a grid index.
constexpr CellPosition CellOfNumberIndex(int index) {
  return CellPosition{index % kNumberedColumns + kFirstHoleCol - kNumberBorder,
                      index / kNumberedColumns + kFirstHoleRow - kNumberBorder};
}

struct HoleMapRecord {
  std::array<std::array<CellCodeText, kHoleColumns>, kHoleRows> cells{};  // [row][column]
  // SetCellCode sets a cell's text and its number; the border stays kOtherCode.
  std::array<CodeNumber, kNumberedColumns * kNumberedRows> numbers{};  // by NumberIndex
};

// The hole being played or drawn, and its course (hole_file.cpp's state).
extern HoleMapRecord& HoleMap;
extern std::string& CourseNumber;  // decimal text, used in file names exactly as it stands
extern std::string& CourseName;
extern std::string& ParText;       // at most two characters, shown in the panel

inline bool InPlayingArea(int col, int row) {
  return col >= kFirstHoleCol && col <= kLastHoleCol && row >= kFirstHoleRow &&
         row <= kLastHoleRow;
}

// The code of cell (col, row). Outside the playing area every cell reads as the empty code, as
// a missing cell does, so neighbourhood rules may look past the border.
std::string_view CellCode(int col, int row);
// The number of that code: kOtherCode outside the playing area. Inline, for the ball engine.
inline CodeNumber CellNumber(int col, int row) {
  if (!InPlayingArea(col, row)) return kOtherCode;
  return HoleMap.numbers[NumberIndex(col, row)];
}
inline CodeNumber CellNumber(CellPosition cell) { return CellNumber(cell.col, cell.row); }
// Stores the first two characters of `code`, and its number; cells outside the playing area
// are ignored.
void SetCellCode(int col, int row, std::string_view code);
// How many cells have been set since the program started: what is worked out from HoleMap
// holds while this stays the same.
uint64_t HoleMapChanges();
// Every cell of the map set to `code` (a new hole starts as all "GR").
void FillHoleMap(std::string_view code);

// Cuts one grid line into the 48 codes of `row`: the cell of column c is the two characters at
// position 2(c-2) of the line (0-based); a short line leaves shorter or empty codes.
void StoreGridLine(int row, std::string_view line);

// The header line split at its first three ":" (a missing ":" leaves its field empty and the
// rest of the line as it was). The par field keeps the first two characters of the rest; it and
// the course name lose their control bytes.
struct HoleHeader {
  std::string CourseName;
  std::string CourseNumber;
  std::string HoleNumber;  // read and not used
  std::string ParText;
};

HoleHeader SplitHoleHeader(std::string_view line);

// True for a course number the file names can use: one or more decimal digits.
bool IsCourseNumberText(std::string_view text);

// Takes a header's fields as the current course: its name and par always, its number only when
// it is made of digits alone (otherwise the number in force stays), so the next hole is looked
// up under the number the header names.
void TakeHoleHeader(const HoleHeader& header);

// "course" + N + ".00" + h. Opening goes through ResolvePath, so any letter case on disk is found.
std::string HoleFileName(std::string_view courseNumber, std::string_view holeDigit);

// The header line of a hole file alone; false when the file cannot be opened.
bool ReadHoleHeader(std::string_view courseNumber, std::string_view holeDigit, HoleHeader& header);

// A hole file's bytes: the header returned, the 18 grid lines that follow it into HoleMap (lines
// missing at the end read as empty). The text ends at its first Ctrl-Z, as every text file's.
HoleHeader ReadHoleText(std::string_view fileBytes);

// The whole file: header, then the 18 grid lines into HoleMap (lines missing at the end read as
// empty). False, with HoleMap untouched, when the file cannot be opened.
bool ReadHoleFile(std::string_view courseNumber, std::string_view holeDigit, HoleHeader& header);

