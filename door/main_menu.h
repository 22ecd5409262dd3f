#pragma once
// The door's entry: start-up in order, then the main menu until the caller quits.
#include <array>
#include <string_view>

// The main menu's title lettering and selection box, sent over the game screen's frame.
extern const std::array<std::string_view, 8> TitleOverlay;

// Runs the door with its command line; returns only through EndProgram.
int TevoranMain(int argc, char** argv);
