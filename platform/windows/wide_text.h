#pragma once
// Windows speaks UTF-16 in its wide calls; the programs' paths and names are bytes, taken here
// as UTF-8 (a game directory's names are ASCII as a rule), so that a name FindFiles gives back
// opens again as it stands.
#include <string>
#include <string_view>

std::wstring WideOf(std::string_view text);
std::string Utf8Of(std::wstring_view text);
