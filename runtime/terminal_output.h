#pragma once
// Output to both screens: the local console and, in remote mode, the caller's line.
#include <string_view>

#include "screen/ansi_text.h"

// Writes text (cut at 255 bytes) to the console stream and, in remote mode, to the caller after
// a carrier check.
void SendText(std::string_view text);
// False when SendText would reach no one: the console stream is dropped and the caller sits at
// the console. Drawing on a hot path (the ball's steps) skips building its text then.
bool SentTextIsSeen();
