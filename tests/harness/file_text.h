#pragma once
// The text of game files as the programs write them, for tests to put on disk or to compare:
// lines ended by CR LF, and hole files built from cell codes or from ASCII pictures. Built on
// the course layer alone, header only, so that the course layer's own test program can use it
// without the rest of the harness.
//
// Picture characters:
//   .  "GR"   o  "GR" with the ball on it   #  "WL"   ~  "WT"   :  "SA"   O  "HO"   P  "SP"
//   <  "DL"   >  "DR"   ^  "DT"   v  "DB"   1  "T1"   2  "T2"
//   split cells, upper-case letter = that terrain in the upper half, lower-case = in the lower:
//   L  "Lg"   l  "Gl"   W  "Wg"   w  "Gw"   S  "Sg"   s  "Gs"   Y  "Sw"   y  "Ws"
//   space  the empty code (a missing cell)   ?  "ZZ", a code without a look
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"

// Lines joined as the game writes them, each ended by CR LF.
inline std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline std::string_view FixtureCode(char c) {
  switch (c) {
    case '.': case 'o': return "GR";
    case '#': return "WL";
    case '~': return "WT";
    case ':': return "SA";
    case 'O': return "HO";
    case 'P': return "SP";
    case '<': return "DL";
    case '>': return "DR";
    case '^': return "DT";
    case 'v': return "DB";
    case '1': return "T1";
    case '2': return "T2";
    case 'L': return "Lg";
    case 'l': return "Gl";
    case 'W': return "Wg";
    case 'w': return "Gw";
    case 'S': return "Sg";
    case 's': return "Gs";
    case 'Y': return "Sw";
    case 'y': return "Ws";
    case '?': return "ZZ";
    default: return "";
  }
}

// The grid line of a hole file for one picture row of up to 48 characters (the rest "GR").
inline std::string GridLine(std::string_view pictureRow) {
  std::string line;
  for (int i = 0; i < kHoleColumns; ++i)
    line += i < static_cast<int>(pictureRow.size()) ? FixtureCode(pictureRow[i]) : "GR";
  return line;
}

// One cell of a hole and its code, in screen coordinates (columns 2-49, rows 2-19).
struct HoleCell {
  int col, row;
  std::string_view code;
};

// The cells a picture sets, its first character on cell (2, 2); what lies outside the playing
// area is left out.
inline std::vector<HoleCell> PictureCells(const std::vector<std::string_view>& picture) {
  std::vector<HoleCell> cells;
  for (std::size_t r = 0; r < picture.size(); ++r)
    for (std::size_t c = 0; c < picture[r].size(); ++c)
      cells.push_back({kFirstHoleCol + static_cast<int>(c), kFirstHoleRow + static_cast<int>(r),
                       FixtureCode(picture[r][c])});
  return cells;
}

// A whole hole file: the header, then 18 grid lines of 48 codes, each ended by CR LF. Every
// cell holds `fill` but the `cells` given (the last one given for a cell counts); an empty code
// leaves its cell out of its line, as a picture's space does.
inline std::string HoleFileText(std::string_view header, const std::vector<HoleCell>& cells = {},
                                std::string_view fill = "GR") {
  std::array<std::array<std::string_view, kHoleColumns>, kHoleRows> grid;
  for (auto& row : grid) row.fill(fill);
  for (const HoleCell& cell : cells)
    if (InPlayingArea(cell.col, cell.row))
      grid[cell.row - kFirstHoleRow][cell.col - kFirstHoleCol] = cell.code;
  std::string text = std::string(header) + "\r\n";
  for (const auto& row : grid) {
    for (std::string_view code : row) text += code;
    text += "\r\n";
  }
  return text;
}
