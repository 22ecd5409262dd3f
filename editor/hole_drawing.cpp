#include "editor/hole_drawing.h"

#include "course/cell_look.h"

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

void ResetHoleDrawing() {}
