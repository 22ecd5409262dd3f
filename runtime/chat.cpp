#include "runtime/chat.h"

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/program_state.h"
#include "runtime/carrier_log.h"
#include "runtime/last_key.h"
#include "runtime/line_watch.h"
#include "runtime/terminal_output.h"
#include "screen/ansi_screen.h"
#include "serial/uart_driver.h"

namespace {

constexpr int kTitleRow = 11;
constexpr int kMarginCol = 52;
constexpr int kFirstRow = 12, kLastRow = 22;
constexpr int kFirstCol = 53;
constexpr int kTextWidth = 26;
// Reaching this column wraps the line: text is written in columns 53-77.
constexpr int kWrapCol = 78;
// The noted row right after the window is drawn or cleared: one past the last text row.
constexpr int kNoRowNoted = kLastRow + 1;

// The chat has no clock to keep: its wait ends on a key, a caller's byte or the hang-up of the
// line, and otherwise once a minute for a look at the carrier, for a line that would not
// report its hang-up to the wait.
constexpr int kCarrierLookIntervalMs = 60 * 1000;

const std::string kFrameColour = "1;37;47m";

// How each side's text looks: its characters, its line end's colour and its erase.
struct Side {
  const char* echo;
  const char* lineEnd;
  const char* erase;
};
const Side kCaller{"0;30;47m", "0;30;47m", "0;30;47m"};
const Side kSysop{"0;1;33;47m", "1;33;47m", "0;1;33;47m"};

constexpr uint8_t kNul = 0x00, kBell = 0x07, kBackspace = 0x08, kCarriageReturn = 0x0D,
                  kEscape = 0x1B, kDelete = 0x7F;
const std::string kAltX = "-";  // its second byte

// The byte as the window echoes it, the caller's after ChatInputFilter's escape sequences and
// the sysop's as he types it: -1 for a control byte that is dropped.
int EchoedByte(uint8_t byte) {
  if (byte == kDelete) return kBackspace;
  if (byte >= 0x20) return byte;
  if (byte == kCarriageReturn || byte == kBackspace || byte == kBell) return byte;
  return -1;
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

}  // namespace

int ChatInputFilter::Take(uint8_t byte) {
  switch (escape_) {
    case Escape::kNone:
      break;
    case Escape::kAfterEscape:
      escape_ = Escape::kNone;
      if (byte == '[') {
        escape_ = Escape::kControlSequence;
        return -1;
      }
      if (byte == 'O') {
        escape_ = Escape::kSingleShift;
        return -1;
      }
      break;  // an ESC on its own: the byte counts as it is
    case Escape::kControlSequence:
      if (InRange(byte, 0x20, 0x3F)) return -1;  // parameters and intermediates
      escape_ = Escape::kNone;
      if (InRange(byte, 0x40, 0x7E)) return -1;  // the final byte
      break;  // anything else breaks the sequence off and counts as it is
    case Escape::kSingleShift:
      escape_ = Escape::kNone;
      if (InRange(byte, 0x20, 0x7E)) return -1;
      break;
  }
  if (byte == kEscape) {
    escape_ = Escape::kAfterEscape;
    return -1;
  }
  return EchoedByte(byte);
}

namespace {

struct ChatState {
  AfterChatProcedure AfterChatProc = nullptr;
  int notedRow = kNoRowNoted;
  ChatInputFilter fromCaller;
};
ProgramState<ChatState> chatState;

void MoveTo(const std::string& colour, int row) {
  SendText(CSI + colour + CursorTo(row, kFirstCol));
}

void DrawWindow() {
  SendText(CursorTo(kTitleRow, kMarginCol) + CSI + kFrameColour +
           "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Chat Window \xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  for (int row = kFirstRow; row <= kLastRow; ++row)
    SendText(CSI + kFrameColour + CursorTo(row, kMarginCol) + std::string(kTextWidth + 1, ' '));
}

void ClearTextArea() {
  for (int row = kFirstRow; row <= kLastRow; ++row)
    SendText(CSI + kFrameColour + CursorTo(row, kFirstCol) + std::string(kTextWidth, ' '));
}

// After each character of either side. A line that reached column 78 goes on at column 53 of
// the next row; the text area is cleared instead, and writing starts again at its top, when
// the row noted last was 21 or the full line is the last one, and after a line end on the last
// row.
void WrapOrClear() {
  const int col = LocalScreen().CursorCol();
  const int row = LocalScreen().CursorRow();
  const bool endOfLastLine = chatState->notedRow == kLastRow && LastKey == kCarriageReturn;
  if (col != kWrapCol && !endOfLastLine) return;
  if (chatState->notedRow == kLastRow - 1 || endOfLastLine || row >= kLastRow) {
    ClearTextArea();
    MoveTo(kFrameColour, kFirstRow);
    chatState->notedRow = kNoRowNoted;
    return;
  }
  chatState->notedRow = row + 1;
  MoveTo(kFrameColour, chatState->notedRow);
}

// Echoes one byte of either side to both screens and follows it: a line end moves to the next
// row, a backspace erases the character before it (at the start of a line the cursor stays).
void Echo(const Side& side, uint8_t byte) {
  LastKey = static_cast<char>(byte);
  SendText(CSI + side.echo + static_cast<char>(byte));
  const int row = LocalScreen().CursorRow();
  if (byte == kCarriageReturn) {
    chatState->notedRow = row;
    MoveTo(side.lineEnd, chatState->notedRow + 1);
  } else if (byte == kBackspace) {
    if (LocalScreen().CursorCol() > kFirstCol) {
      SendText(CSI + side.erase + " " + CSI + "1D");
    } else {
      chatState->notedRow = row;
      SendText(CSI + kFrameColour + CursorTo(chatState->notedRow, kFirstCol) + " \b");
    }
  }
  WrapOrClear();
}

// One key of the local keyboard; a two-byte key is not echoed and only Alt-X does anything.
void TakeSysopKey() {
  const uint8_t key = NextLocalKeyByte();
  if (key == kNul) {
    LastKey = 0;
    ExtendedKey = std::string(1, static_cast<char>(NextLocalKeyByte()));
    return;
  }
  const int echoed = EchoedByte(key);
  if (echoed >= 0) Echo(kSysop, static_cast<uint8_t>(echoed));
}

}  // namespace

AfterChatProcedure& AfterChatProc = chatState->AfterChatProc;

void ChatWindow() {
  LastKey = 0;
  chatState->notedRow = kNoRowNoted;
  chatState->fromCaller = ChatInputFilter();
  DrawWindow();
  SendText(CSI + kCaller.echo + CursorTo(kFirstRow, kFirstCol));
  while (ExtendedKey != kAltX) {
    // A hang-up wakes the wait below: it ends the call here, not at the next echo.
    CheckCarrier();
    WatchLine();
    const bool fromCaller = !ReceiveEmpty();
    if (fromCaller) {
      const int echoed = chatState->fromCaller.Take(ReceiveByte());
      if (echoed >= 0) Echo(kCaller, static_cast<uint8_t>(echoed));
    }
    const bool fromSysop = LocalKeyPressed();
    if (fromSysop) TakeSysopKey();
    if (!fromCaller && !fromSysop) WaitForInput(kCarrierLookIntervalMs);
  }
  ClearTextArea();
}
