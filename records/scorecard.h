#pragma once
// The scorecard: par and strokes of the nine holes and the result against par.
#include <array>
#include <string_view>

extern const std::array<std::string_view, 8> ScoreCardScreen;
