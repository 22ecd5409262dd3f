#pragma once
// The drawing board: a stored hole shown as the game shows it, the editor's HoleMap, and the
// drawing loop over the 48 x 18 area with the cursor keys and the twenty drawing keys.
#include <array>
#include <cstdint>
#include <string_view>

// One drawing key: its scan code, the code it places, and the look the editor gives it.
struct FKeyRow {
  uint8_t ScanCode;
  std::string_view Code;
  std::string_view Glyph;  // one character, three spaces for the pad
  int Foreground, Background;
  std::string_view Legend;
};
constexpr int kFKeyCount = 20;
extern const std::array<FKeyRow, kFKeyCount> FKeyTable;

// Reads the open hole file (the stored hole of the menu's E branch) into HoleMap while drawing
// every cell; its header's fields replace CourseName, CourseNumber and ParText. False, with
// nothing drawn, when the file cannot be read.
bool ShowStoredHole(std::string_view courseNumber, std::string_view holeDigit);
// HoleMap for the hole being edited: the stored hole as ShowStoredHole read it, or all grass.
void PrepareHoleMap();
// The drawing loop, until Esc.
void DrawHole();

void ResetHoleDrawing();
