#pragma once
// The local terminal's test card: what programs/local_terminal_card.cpp draws through the Linux
// platform in tmux, and what local_terminal_test.cpp expects the window to show.
#include <cstdint>
#include <string>
#include <vector>

class AnsiScreen;

// One drawing step of the card: console stream text, or direct output at (col, row).
struct CardStep {
  bool direct;
  int col, row;
  uint8_t attribute;
  std::string text;
};

// The whole card, in drawing order: colours on every background, box and block glyphs, every
// byte as a glyph, the last cell of the screen; the cursor left on row 20.
std::vector<CardStep> Card();

// The card drawn on the console model.
void DrawCardOn(AnsiScreen& model);

// The line that shows the codes of the keys pressed, on row 22.
std::string KeyLine(const std::string& keys);
