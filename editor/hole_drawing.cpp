#include "editor/hole_drawing.h"

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "editor/edited_hole.h"
#include "editor/editor_keys.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "screen/ansi_screen.h"

namespace {

constexpr std::string_view kPadGlyph = "   ";  // the pad is placed three cells at a time

struct FKeyName {
  uint8_t scanCode;
  std::string_view code;
  std::string_view legend;
  int upperColour = kLegendTextColour, lowerColour = kLegendTextColour;
};

// Legend colours of the split cells' abbreviations: each half named in its terrain's colour.
constexpr int kGrassWord = 10, kWaterWord = 1, kSandWord = 6, kWallWord = 0;

constexpr std::array<FKeyName, kFKeyCount> kFKeyNames = {{
    {59, "GR", "Greens"},
    {60, "WT", "Water"},
    {61, "SA", "Sand"},
    {62, "WL", "Wall"},
    {63, "DL", "Down Hill to Left"},
    {64, "DR", "Down Hill to Right"},
    {65, "DT", "Down Hill to Top"},
    {66, "DB", "Down Hill to Bottom"},
    {67, "HO", "Hole"},
    {68, "T1", "Tunnel In"},
    {84, "Gw", "Gr Wtr", kGrassWord, kWaterWord},
    {85, "Wg", "Wtr Gr", kWaterWord, kGrassWord},
    {86, "Gs", "Gr Snd", kGrassWord, kSandWord},
    {87, "Sg", "Snd Gr", kSandWord, kGrassWord},
    {88, "Ws", "Wt Snd", kWaterWord, kSandWord},
    {89, "Sw", "Snd Wt", kSandWord, kWaterWord},
    {90, "Gl", "Gr Wall", kGrassWord, kWallWord},
    {91, "Lg", "Wal Gr", kWallWord, kGrassWord},
    {92, "SP", "Starting Pad"},
    {93, "T2", "Tunnel Out"},
}};

// Every drawing key places a code that has a look; the key draws it with that look.
std::array<FKeyRow, kFKeyCount> MakeFKeyTable() {
  std::array<FKeyRow, kFKeyCount> table{};
  for (int i = 0; i < kFKeyCount; ++i) {
    const FKeyName& key = kFKeyNames[i];
    const CellLookRow& look = *FindCellLook(key.code);
    std::string_view glyph = key.code == "SP" ? kPadGlyph : std::string_view(&look.Glyph, 1);
    table[i] = {key.scanCode,          key.code,        glyph,          look.EditorForeground,
                look.EditorBackground, key.legend,      key.upperColour, key.lowerColour};
  }
  return table;
}

}  // namespace

const std::array<FKeyRow, kFKeyCount> FKeyTable = MakeFKeyTable();

const FKeyRow* FindFKey(uint8_t scanCode) {
  for (const FKeyRow& row : FKeyTable)
    if (row.ScanCode == scanCode) return &row;
  return nullptr;
}

namespace {

constexpr uint8_t kEscape = 27;

// The refusal: a key that would leave the drawing area or place what does not fit.
void Refuse() { Tone(175, 150); }

enum class Move { kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown };

struct CursorKey {
  uint8_t scanCode;
  Move move;
};

constexpr CursorKey kCursorKeys[] = {
    {72, Move::kUp},   {80, Move::kDown}, {75, Move::kLeft},   {77, Move::kRight},
    {71, Move::kHome}, {79, Move::kEnd},  {73, Move::kPageUp}, {81, Move::kPageDown},
};

const CursorKey* FindCursorKey(uint8_t scanCode) {
  for (const CursorKey& key : kCursorKeys)
    if (key.scanCode == scanCode) return &key;
  return nullptr;
}

// The cursor cell after `move` from (col, row), or false when the move is refused. The cursor
// may stand in column 50 after a cell was placed in column 49: Left brings it back, Right is
// refused there as in column 49.
bool MovedCursor(Move move, int& col, int& row) {
  switch (move) {
    case Move::kUp:
      if (row <= kFirstHoleRow) return false;
      --row;
      return true;
    case Move::kDown:
      if (row >= kLastHoleRow) return false;
      ++row;
      return true;
    case Move::kLeft:
      if (col <= kFirstHoleCol) return false;
      --col;
      return true;
    case Move::kRight:
      if (col >= kLastHoleCol) return false;
      ++col;
      return true;
    case Move::kHome: col = kFirstHoleCol; return true;
    case Move::kEnd: col = kLastHoleCol; return true;
    case Move::kPageUp: row = kFirstHoleRow; return true;
    case Move::kPageDown: row = kLastHoleRow; return true;
  }
  return false;
}

struct HoleDrawingState {
  // The drawing key chosen last: the look the next placement writes. It stays from hole to
  // hole.
  const FKeyRow* pendingKey = nullptr;
  // The menu's E branch has shown a stored hole and left it in HoleMap for the drawing.
  bool storedHoleShown = false;
};
ProgramState<HoleDrawingState> holeDrawingState;

// A header's fields as the editor's current hole: the name and par always, the number only
// when it is one the editor accepts as a course number, so a damaged or foreign header never
// points the saving at a file name that the course lists cannot show.
void TakeStoredHeader(const HoleHeader& header) {
  CourseName = header.CourseName;
  ParText = header.ParText;
  if (IsEditorCourseNumber(header.CourseNumber)) CourseNumber = header.CourseNumber;
}

}  // namespace

bool ShowStoredHole(std::string_view courseNumber, std::string_view holeDigit) {
  HoleHeader header;
  if (!ReadHoleFile(courseNumber, holeDigit, header)) return false;
  TakeStoredHeader(header);
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) {
      const CellLookRow* look = FindCellLook(CellCode(col, row));
      if (look == nullptr) continue;  // a code without a look is drawn as nothing
      LocalWrite(col, row, look->EditorForeground, look->EditorBackground,
                 std::string_view(&look->Glyph, 1));
    }
  }
  holeDrawingState->storedHoleShown = true;
  return true;
}

void PrepareHoleMap() {
  // A stored hole keeps the map read while it was shown: its file is not read a second time,
  // so a header naming another course cannot make the drawing lose its hole.
  if (!(ExistingHole && holeDrawingState->storedHoleShown)) FillHoleMap("GR");
  holeDrawingState->storedHoleShown = false;
}

void PlaceCell() {
  const FKeyRow* key = FindFKey(ScanCode);
  if (key == nullptr) return;
  holeDrawingState->pendingKey = key;
  const AnsiScreen& screen = LocalScreen();
  const int col = screen.CursorCol(), row = screen.CursorRow();
  for (int cell = 0; cell < static_cast<int>(key->Glyph.size()); ++cell)
    SetCellCode(col + cell, row, key->Code);
}

void DrawHole() {
  LocalShowCursor(true);
  LocalCursorTo(kFirstHoleCol, kFirstHoleRow);
  for (;;) {
    int col = LocalScreen().CursorCol(), row = LocalScreen().CursorRow();
    ReadLocalKey();
    if (static_cast<uint8_t>(KeyChar) == kEscape) return;
    // An ordinary key leaves ScanCode as it was: it repeats the last two-byte key.
    if (const CursorKey* cursorKey = FindCursorKey(ScanCode)) {
      if (MovedCursor(cursorKey->move, col, row)) {
        LocalCursorTo(col, row);
      } else {
        Refuse();
      }
    } else if (const FKeyRow* key = FindFKey(ScanCode)) {
      const int width = static_cast<int>(key->Glyph.size());
      if (col + width - 1 > kLastHoleCol) {  // past column 49, or a pad that would not fit
        Refuse();
        continue;
      }
      PlaceCell();
      const FKeyRow& placed = *holeDrawingState->pendingKey;
      LocalWrite(col, row, placed.Foreground, placed.Background, placed.Glyph);
      LocalCursorTo(col + width, row);
    }
  }
}
