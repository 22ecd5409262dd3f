#pragma once
// The instructions behind the main menu's key I: a guided tour of the elements of a hole in
// eight pages, each with a scripted demonstration on a small cut-away hole.
#include <array>
#include <string_view>

// The screen of the tour: the demonstration hole, the title box, the text box with the
// introduction.
extern const std::array<std::string_view, 12> InstructionScreen;

// Sends the screen, then the pages: Enter goes on, "Q" leaves at any wait. The screen is
// cleared at the end; the caller draws its own again.
void ShowInstructions();
