#pragma once
// Leaving the game: the question, and on yes the farewell screen with the bulletins written.
#include <array>
#include <string_view>

extern const std::array<std::string_view, 8> ClosingScreen;

// Asks on the top line; ends the program on "Y" or space, returns with LastKey "N" otherwise.
void ConfirmQuit();
