#pragma once
// The fixed game screen around the hole: the frame that the main menu and every redraw send,
// the side panel's info boxes with their values, and the full-screen redraw.
#include <array>
#include <string_view>

extern const std::array<std::string_view, 15> MainFrame;
extern const std::array<std::string_view, 4> InfoBoxScreen;

// Sends InfoBoxScreen with the caller's name and minutes left; the output position is left
// where it was.
void DrawInfoBox();

// Frame, clock, info box and status bar; during play the hole and its panel figures again.
void RedrawScreen();

void SendMainFrame();

// The in-play panel: menu lines S and Q, course name, hole, par and the caller's best game.
void ShowHolePanel();
