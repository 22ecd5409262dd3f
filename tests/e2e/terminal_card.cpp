/*
 * Builds the test card as one list of steps, so that different outputs can draw the same picture,
 * and replays that list on the console model. Direct steps carry their own position and attribute;
 * the others are stream text and continue from the cursor the earlier steps left, so the order
 * matters.
 */
#include "tests/e2e/terminal_card.h"

#include "screen/ansi_screen.h"

std::vector<CardStep> Card() {
  std::vector<CardStep> steps;
  steps.push_back({false, 0, 0, 0,
                   "\x1b[0m\x1b[2J\x1b[1;37mLocal terminal check\x1b[0m: PC colours, glyphs, "
                   "the last cell"});
  // Rows 3-10: one row per background, the 16 foregrounds on it.
  for (int background = 0; background < 8; ++background) {
    steps.push_back({false, 0, 0, 0, "\x1b[" + std::to_string(3 + background) + ";1H"});
    for (int foreground = 0; foreground < 16; ++foreground) {
      // Bright foregrounds are bold plus a base colour: foreground 12 on background 3 gives
      // 0;1;34;43. The leading 0 drops the bold of the step before.
      steps.push_back({false, 0, 0, 0,
                       std::string("\x1b[0;") + (foreground >= 8 ? "1;" : "") +
                           std::to_string(30 + foreground % 8) + ";" +
                           std::to_string(40 + background) + "m Ab"});
    }
  }
  steps.push_back(
      {false, 0, 0, 0,
       "\x1b[0m\x1b[12;1H\xc9\xcd\xcd\xbb \xda\xc4\xbf \xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf "
       "\xfe \x10\x11\x15\x1e\x1f \x01\x02\x03\x7f\xe0\xe3\xf8"
       "\x1b[13;1H\xc8\xcd\xcd\xbc \xc0\xc4\xd9 \x1b[5;1;33;41m blinking \x1b[0m"});
  // Every byte as a glyph, four rows of 64.
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  for (int row = 0; row < 4; ++row)
    steps.push_back({true, 1, 15 + row, 0x1F, all.substr(row * 64, 64)});
  // The status bar's corner: the last cell of the screen.
  steps.push_back({true, 61, 25, 0x1E, "Time left: 59 min  \xfe"});
  steps.push_back({false, 0, 0, 0, "\x1b[20;33H"});
  return steps;
}

void DrawCardOn(AnsiScreen& model) {
  for (const CardStep& step : Card()) {
    if (step.direct) {
      model.WriteDirect(step.col, step.row, step.attribute, step.text);
    } else {
      model.Feed(step.text);
    }
  }
}

// The closing erase removes the tail of a longer key line drawn earlier.
std::string KeyLine(const std::string& keys) { return "\x1b[22;1H\x1b[0mkeys: " + keys + "\x1b[K"; }
