/*
 * Writes the files a caller's node needs and plays a round purely from what the caller's screen
 * shows, with no knowledge of the course's layout. PlayRound goes from key wait to key wait: each
 * one ends the round, shows the scorecard or gives a hole number, and in the last case the due
 * detours run and one stroke is sent. It expects a started door with the course already chosen.
 */
#include "tests/e2e/caller_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/e2e/sysop_and_caller.h"
#include "tests/harness/door_session.h"
#include "tests/harness/game_directory.h"

void CopyDemoCourse(const GameDirectory& game) {
  // copy_file throws if the target already exists, so copy the course before writing a file of the
  // same name.
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(TEVORAN_SOURCE_DIR) + "/courses"))
    std::filesystem::copy_file(file.path(), game.Path() + "/" + file.path().filename().string());
}

void WriteRemoteDropFile(const GameDirectory& game, const std::string& firstName,
                         const std::string& lastName) {
  game.Write("DORINFO1.DEF", "TWO SCREENS BBS\r\nSYS\r\nOP\r\nCOM1\r\n9600 BAUD,N,8,1\r\n0\r\n" +
                                 firstName + "\r\n" + lastName + "\r\nTOWN\r\n1\r\n10\r\n60\r\n");
}

void WriteRemoteCaller(const GameDirectory& game, const std::string& firstName,
                       const std::string& lastName) {
  game.Write("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF", "Two Screens BBS"));
  WriteRemoteDropFile(game, firstName, lastName);
  WriteScriptDelays(game);
}

void WriteScriptDelays(const GameDirectory& game) {
  // Gives "0,20", the fourth of the eight lines.
  const std::string nine = "0," + std::to_string(kScriptBarDelayMs) + "\r\n";
  game.Write("delay.dat", "50,80\r\n2,15\r\n15,65\r\n" + nine + "50,90\r\n45,85\r\n45,85\r\n"
                          "45,85\r\n");
}

namespace {

// The hole on the screen: columns 2-49, rows 2-19.
constexpr int kHoleFirstCol = 2, kHoleLastCol = 49, kHoleFirstRow = 2, kHoleLastRow = 19;

struct Spot {
  int col, row;
};

// Scans row by row and returns the first match. Staying inside the hole keeps an o or O in text
// elsewhere on the screen from passing for the ball or the cup.
std::optional<Spot> Find(const VtScreen& screen, char32_t glyph) {
  for (int row = kHoleFirstRow; row <= kHoleLastRow; ++row)
    for (int col = kHoleFirstCol; col <= kHoleLastCol; ++col)
      if (screen.At(col, row).glyph == glyph) return Spot{col, row};
  return std::nullopt;
}

// The aim key whose step points closest to the cup; a row is about two columns high.
char AimTowards(Spot ball, Spot cup) {
  const struct {
    char key;
    int colStep, rowStep;
  } aims[] = {{'1', -2, 1}, {'2', 0, 1},  {'3', 2, 1},  {'4', -1, 0},
              {'6', 1, 0},  {'7', -2, -1}, {'8', 0, -1}, {'9', 2, -1}};
  const double dx = cup.col - ball.col, dy = 2.0 * (cup.row - ball.row);
  char best = '6';
  double bestCosine = -2;
  for (const auto& aim : aims) {
    const double ax = aim.colStep, ay = 2.0 * aim.rowStep;
    // Ball (10,10) and cup (20,6) give dx 10, dy -8: '9' scores about 0.99 and '6' about 0.78, so
    // '9' wins. The tiny term keeps the divisor above zero.
    const double cosine = (dx * ax + dy * ay) / (std::hypot(dx, dy) * std::hypot(ax, ay) + 1e-9);
    if (cosine > bestCosine) {
      bestCosine = cosine;
      best = aim.key;
    }
  }
  return best;
}

// Keys as a failure message can show them: control and high bytes in hex.
std::string Printable(const std::string& keys) {
  std::string text;
  // Unsigned, so that 0xFF prints as <FF> and is not sign-extended; "z\xff\r" becomes "z<FF><0D>".
  for (unsigned char key : keys) {
    if (key >= 0x20 && key < 0x7F) {
      text += static_cast<char>(key);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", key);
      text += hex;
    }
  }
  return text;
}

bool ShowsScoreCard(const VtScreen& screen) {
  return screen.RowText(16).find("Your score is") != std::string::npos;
}

int HoleShown(const VtScreen& screen) {
  // atoi gives 0 when no number stands there.
  return std::atoi(screen.Text(64, 21, 2).c_str());
}

}  // namespace

RoundPlayed PlayRound(SysopAndCaller& door, int holes, const std::vector<Detour>& detours) {
  RoundPlayed round;
  int lastHole = 0;
  int strokeInHole = 0;
  // Ten strokes a hole at most, and a key wait before each.
  for (int wait = 0; wait <= holes * 10; ++wait) {
    if (!door.AtKeyWait("stroke " + std::to_string(round.strokes + 1) + " (hole " +
                        std::to_string(lastHole) + ")")) {
      // A missed wait counts as a failure only if the door is still running; the counts so far are
      // kept.
      round.ended = door.Ended();
      round.failed = !round.ended;
      return round;
    }
    const VtScreen& screen = door.CallerScreen();
    if (ShowsScoreCard(screen)) {
      door.Press("\r");
      round.failed = !door.AtKeyWait("main menu after the round");
      return round;
    }
    const int hole = HoleShown(screen);
    if (hole != lastHole) {
      // Counts changes of the number, starting from 0.
      ++round.holes;
      strokeInHole = 0;
    }
    lastHole = hole;
    ++strokeInHole;
    for (const Detour& detour : detours) {
      // Strokes a detour plays itself don't advance strokeInHole, so later detours still count the
      // script's strokes alone.
      if (detour.hole != hole || detour.stroke != strokeInHole) continue;
      for (const std::string& key : detour.keys) {
        door.Press(key);
        if (!door.AtKeyWait("hole " + std::to_string(hole) + ", after keys " + Printable(key))) {
          round.ended = door.Ended();
          round.failed = !round.ended;
          return round;
        }
      }
    }
    const std::optional<Spot> ball = Find(screen, U'o'), cup = Find(screen, U'O');
    // Without both glyphs in view the stroke goes right, so the round still moves on.
    const char aim = ball && cup ? AimTowards(*ball, *cup) : '6';
    // The aim, the space that ends aiming, and the space that stops the bar at its first cell.
    door.Press(std::string(1, aim) + "  ");
    ++round.strokes;
  }
  round.failed = true;  // more key waits than ten strokes a hole can need
  return round;
}
