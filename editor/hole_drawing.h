#pragma once
// The drawing board: a stored hole shown as the game shows it, the editor's HoleMap, and the
// drawing loop over the 48 x 18 area with the cursor keys and the twenty drawing keys.
#include <array>
#include <cstdint>
#include <string_view>

// The colour of a legend word that is written in the key legend's own text colour.
constexpr int kLegendTextColour = -1;

// One drawing key: its scan code, the code it places, and the look the editor gives it (the
// same look the game gives the code). The legend shows the look as the key's colour sample
// (Glyph in Foreground on Background), then Legend.
struct FKeyRow {
  uint8_t ScanCode;
  std::string_view Code;
  std::string_view Glyph;  // one character, three spaces for the pad
  int Foreground, Background;
  // The key's name in the legend. A split cell's name is two abbreviations separated by one
  // space, upper half first ("Gr Wtr"), each written in the colour of its half: UpperColour
  // and LowerColour. Other names are one text with both colours kLegendTextColour.
  std::string_view Legend;
  int UpperColour, LowerColour;
};
constexpr int kFKeyCount = 20;
// F1-F10, then Shift+F1-F10, in the legend's order. Filled before main from CellLook, which
// gives every code its look (read it at run time, not from another file's static initializer).
extern const std::array<FKeyRow, kFKeyCount> FKeyTable;

// The row of the drawing key with this scan code, or nullptr.
const FKeyRow* FindFKey(uint8_t scanCode);

// Reads the stored hole of the menu's E branch, hole file "course<N>.00<h>", into HoleMap and
// draws every cell that has a look, as the game shows it. The header's name and par replace
// CourseName and ParText; its course number replaces CourseNumber only when it is a course
// number the editor accepts (IsEditorCourseNumber). False, with nothing drawn and nothing
// changed, when the file cannot be opened.
bool ShowStoredHole(std::string_view courseNumber, std::string_view holeDigit);
// HoleMap for the hole being edited: for an existing hole the map ShowStoredHole read (the file
// is not read again), for a new one all grass.
void PrepareHoleMap();
// The drawing loop, until Esc: the cursor keys move over columns 2-49 and rows 2-19 (the
// refusal tone at a border), each drawing key places its code at the cursor and the cursor
// goes on to the right, and an ordinary key repeats the last two-byte key.
void DrawHole();
// The drawing key in ScanCode stored in HoleMap at the console cursor (the pad in three cells)
// and chosen as the look the drawing writes there.
void PlaceCell();
