#pragma once
// The sysop's chat with the caller: a window over the right-hand panel of the game screen
// (title on row 11, text in rows 12-22 from column 53) where both sides type, the caller in
// black and the sysop in yellow, until the sysop presses Alt-X. GetKey opens it on Alt-C.
#include <cstdint>

// Runs after the window has closed, to draw again what it covered. The door installs the
// Personal Info box here at start-up; the runtime draws nothing of the game screen itself.
using AfterChatProcedure = void (*)();
extern AfterChatProcedure& AfterChatProc;

// Runs the chat until Alt-X: ExtendedKey is then "-" and LastKey NUL. Ends the program as a
// lost carrier when the caller hangs up meanwhile.
void ChatWindow();

// What the window takes of the caller's bytes. What follows an ESC from his terminal is no text:
// a control sequence (ESC "[", parameter and intermediate bytes, one final byte) as a terminal
// sends for its arrows and other keys, or ESC "O" and one byte (function keys). Of the rest,
// characters (32-126, 128-255), carriage return, backspace and the bell are echoed as they are
// and DEL as a backspace; any other control byte is dropped (it would move the cursor out of
// the window, scroll, or draw differently on the two screens).
class ChatInputFilter {
 public:
  // The byte to echo for the caller's next byte, or -1 when it is dropped.
  int Take(uint8_t byte);

 private:
  enum class Escape { kNone, kAfterEscape, kControlSequence, kSingleShift };
  Escape escape_ = Escape::kNone;
};
