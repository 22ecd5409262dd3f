#pragma once
// What a scripted caller needs to play the built door: node 1's files for a caller on COM1, and
// a round played from what his screen shows.
#include <string>
#include <vector>

class GameDirectory;
class SysopAndCaller;

// A DORINFO1.DEF for a caller on COM1 at 9600 baud.
void WriteRemoteDropFile(const GameDirectory& game, const std::string& firstName,
                         const std::string& lastName);
// A delay.dat whose 9600 line has the script's bar pause.
void WriteScriptDelays(const GameDirectory& game);
// Node 1 for that caller: tevoran1.cfg, the drop file, and the script's delay.dat.
void WriteRemoteCaller(const GameDirectory& game, const std::string& firstName,
                       const std::string& lastName);

// The bundled demo course's hole and record files, copied into the game directory.
void CopyDemoCourse(const GameDirectory& game);

// The delay.dat line for 9600 baud: the bar's pause per cell, which is also the ball's first
// step pause. Every stroke of the script stops the bar at its first cell with a key that is
// already waiting when the bar starts, so a stroke's strength never depends on how fast the
// machine is; the pause only sets the pace.
constexpr int kScriptBarDelayMs = 20;

struct RoundPlayed {
  int holes = 0;    // different hole numbers the panel showed
  int strokes = 0;  // strokes the script played
  bool failed = false;  // a key wait was not reached, or the screens differed
  bool ended = false;   // the door ended during the round
};

// Keys the caller presses at a hole's key wait before the script's stroke `stroke` there (1:
// the first), one after the other, each followed by a key wait and the comparison. A key
// string may hold a whole stroke of the caller's own (aim, space, space).
struct Detour {
  int hole, stroke;
  std::vector<std::string> keys;
};

// From the course's first hole to its scorecard, which is left with Enter (the main menu
// follows): at each key wait the two screens are compared, then the caller aims from the ball
// towards the cup as his screen shows them, in the nearest of the eight directions, and plays
// the weakest stroke. The stroke limit ends a hole the script cannot finish. A door that ends
// ends the round.
RoundPlayed PlayRound(SysopAndCaller& door, int holes, const std::vector<Detour>& detours = {});
