#pragma once
// A hole searched through with the game's own engine: from the ball's starting cell, every
// direction the aiming accepts by every strength of the bar, each stroke played by PlayStroke,
// then the same from every cell a stroke leaves the ball on, until no new resting cell appears.
// What it finds: the fewest strokes into the cup (water penalties counted), the resting cells,
// and which of them lie inside a wall or have no way left into the cup.
//
// The search runs on a platform of its own that nobody watches: pauses and tones return at once
// and the console stream is dropped. The caller is taken as one at the console while it runs,
// and the ball, the stroke count and the round total are as they were afterwards.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"

// The places a stroke can end: the 864 cells of the hole, numbered row by row, then the cup.
constexpr int kSearchCells = kHoleRows * kHoleColumns;
constexpr int kCupPlace = kSearchCells;
constexpr int kOutsidePlace = -1;  // a stroke that left the playing area (a fault of the engine)
constexpr int kNeverReached = 1 << 20;

// The strength bar gives 4 energy per cell drawn, 48 cells at most.
constexpr int kEnergyPerBarCell = 4;
constexpr int kBarCells = 48;

int PlaceOf(CellPosition cell);
CellPosition CellOf(int place);
// "(col, row)", the screen position of the cell.
std::string CellText(CellPosition cell);
// The cells' texts one after the other, separated by spaces.
std::string CellListText(const std::vector<CellPosition>& cells);

// One stroke from a resting cell: where the ball ended and what it cost (the stroke and any
// water penalty).
struct SearchShot {
  std::string_view Direction;
  int Energy = 0;
  int To = kOutsidePlace;
  int Strokes = 1;
};

struct HoleSearch {
  CellPosition Start;                          // where the ball lay before the first stroke
  std::string ParText;                         // the hole's par as its header gives it
  std::vector<int> Rests;                      // every resting cell reached, the start first
  std::vector<std::vector<SearchShot>> Shots;  // [cell]: for each place reached, its cheapest
  std::vector<int> Fewest;                     // [place]: fewest strokes from the start
  std::vector<int> CameFrom;                   // [place]: the cell before it on such a way, or -1
  std::vector<SearchShot> LastShot;            // [place]: the shot from there
  std::vector<bool> LeadsIntoCup;              // [place]: some strokes from here drop
  std::vector<CellPosition> LeftArea;          // cells a stroke from which left the area
  std::vector<CellPosition> CannotAim;         // resting cells where every direction is refused
  // Resting cells by what they are, in the order they were reached.
  std::vector<CellPosition> WallRests;      // on "WL"
  std::vector<CellPosition> WaterRests;     // on "WT"
  std::vector<CellPosition> HalfWallRests;  // on "Lg" or "Gl"
  std::vector<CellPosition> DeadRests;      // no strokes lead from here into the cup
  int StrokesPlayed = 0;
  int64_t BallSteps = 0;  // the steps of all those strokes

  bool CupReached() const { return Fewest[kCupPlace] != kNeverReached; }
  // kNeverReached when the cup cannot be reached.
  int FewestStrokes() const { return Fewest[kCupPlace]; }
  // The shots from the start to `place` along a way of fewest strokes: "after SW92 E40", or
  // "on the pad" for the start itself.
  std::string WayTo(int place) const;
};

// Searches the hole that stands in HoleMap, as LoadHole left it (its tunnel exit), with the ball
// starting on `start`.
HoleSearch SearchHole(CellPosition start);

// Loads hole `holeDigit` of course `courseNumber` as a round does (LoadHole, from the current
// directory) and searches it from the ball's starting cell. False, with nothing loaded, when the
// hole file cannot be opened.
bool SearchCourseHole(const std::string& courseNumber, const std::string& holeDigit,
                      HoleSearch& search);
