#pragma once
// The main menu's picture over the game screen's frame.
#include <array>
#include <string_view>

extern const std::array<std::string_view, 8> TitleOverlay;
