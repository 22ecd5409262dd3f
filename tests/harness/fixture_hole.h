#pragma once
// Holes drawn as ASCII pictures, and a reader of the console stream that notes where the ball
// was drawn, for the tests of the hole display, the end-of-run rules and the rolling ball. The
// picture characters are file_text.h's.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"
#include "golf/ball_motion.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "runtime/drop_file.h"
#include "runtime/speed_file.h"
#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"

// Paints the picture onto HoleMap with its first character at (left, top); every other cell of
// the map holds `fill`. Returns the cell marked "o" ({0, 0} without one).
inline CellPosition PaintHole(std::initializer_list<std::string_view> picture, int left = 2,
                              int top = 2, std::string_view fill = "GR") {
  FillHoleMap(fill);
  CellPosition ball;
  int row = top;
  for (std::string_view line : picture) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int col = left + static_cast<int>(i);
      SetCellCode(col, row, FixtureCode(line[i]));
      if (line[i] == 'o') ball = CellPosition{col, row};
    }
    ++row;
  }
  return ball;
}

// Follows cursor positions and glyphs of the console stream and keeps every cell of the hole a
// ball image ("o") was drawn on, in order (messages on row 1 are not the ball).
class BallTrace {
 public:
  void Feed(std::string_view bytes) {
    for (char c : bytes) {
      if (state_ == 1) {
        state_ = c == '[' ? 2 : 0;
        parameters_.clear();
      } else if (state_ == 2) {
        if (c >= 0x40 && c <= 0x7e) {
          if (c == 'H') Position();
          state_ = 0;
        } else {
          parameters_ += c;
        }
      } else if (c == '\x1b') {
        state_ = 1;
      } else if (c != '\a' && c != '\r' && c != '\n') {
        if (c == 'o' && InPlayingArea(col_, row_)) shows_.push_back(CellPosition{col_, row_});
        ++col_;
      }
    }
  }
  const std::vector<CellPosition>& Shows() const { return shows_; }
  int Col() const { return col_; }
  int Row() const { return row_; }

 private:
  void Position() {
    std::size_t semicolon = parameters_.find(';');
    row_ = std::stoi(parameters_.substr(0, semicolon));
    col_ = semicolon == std::string::npos ? 1 : std::stoi(parameters_.substr(semicolon + 1));
  }
  int state_ = 0;
  std::string parameters_;
  int col_ = 1, row_ = 1;
  std::vector<CellPosition> shows_;
};

// What the screen showed during one pause.
struct PauseSeen {
  int ms = 0;
  CellPosition ball;   // the last ball image drawn before the pause; {0, 0} when none yet
  int energy = 0;      // BallEnergy as the pause began
};

// A test with its own game directory, the test platform in local mode and every state record
// back at its program-start values. Each pause is noted with the ball shown during it.
class GolfTest : public ::testing::Test {
 protected:
  GolfTest() {
    CallerInfo.ConnectSpeed = "0 BA";
    CallerInfo.FirstName = "Ann";
    BarDelay = 40;
    door_.Platform().OnPause = [this](int ms) {
      FollowOutput();
      const std::vector<CellPosition>& shows = trace_.Shows();
      pauses_.push_back({ms, shows.empty() ? CellPosition{} : shows.back(), BallEnergy});
    };
  }

  // Forgets the output and the pauses so far.
  void ClearOutput() {
    door_.Platform().TakeConsoleBytes();
    followed_ = 0;
    trace_ = BallTrace{};
    pauses_.clear();
  }
  // Everything sent since the last ClearOutput.
  std::string Output() {
    FollowOutput();
    return door_.Platform().ConsoleBytes();
  }

  void PlaceBall(CellPosition cell) {
    BallCol = static_cast<int16_t>(cell.col);
    BallRow = static_cast<int16_t>(cell.row);
  }

  // Rolls from `ball` in `direction` with `energy`; the pauses and the console are recorded.
  void Roll(CellPosition ball, std::string_view direction, int energy) {
    PlaceBall(ball);
    RollDirection = std::string(direction);
    BallEnergy = static_cast<int16_t>(energy);
    ClearOutput();
    RollBall();
    FollowOutput();
  }

  // Columns (or rows) of the ball shown during each pause of the last roll.
  std::vector<int> ShownColumns() const {
    std::vector<int> cols;
    for (const PauseSeen& pause : pauses_) cols.push_back(pause.ball.col);
    return cols;
  }
  std::vector<int> ShownRows() const {
    std::vector<int> rows;
    for (const PauseSeen& pause : pauses_) rows.push_back(pause.ball.row);
    return rows;
  }
  std::vector<int> PauseLengths() const {
    std::vector<int> lengths;
    for (const PauseSeen& pause : pauses_) lengths.push_back(pause.ms);
    return lengths;
  }

  // Every "o" on the local screen inside the hole frame.
  static std::vector<CellPosition> BallsOnScreen() {
    std::vector<CellPosition> balls;
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        if (LocalScreen().At(col, row).glyph == 'o') balls.push_back(CellPosition{col, row});
    return balls;
  }

  DoorSession door_;
  BallTrace trace_;
  std::vector<PauseSeen> pauses_;

 private:
  void FollowOutput() {
    const std::string& bytes = door_.Platform().ConsoleBytes();
    trace_.Feed(std::string_view(bytes).substr(followed_));
    followed_ = bytes.size();
  }
  std::size_t followed_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const CellPosition& cell) {
  return out << "(" << cell.col << ", " << cell.row << ")";
}

inline std::vector<int> Range(int from, int to) {
  std::vector<int> values;
  for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1) values.push_back(v);
  return values;
}
