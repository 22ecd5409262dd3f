// The sysop's chat (ChatWindow) on anything a caller types into it, played over a UART on COM1
// as a remote caller's line: the first byte of the input chooses how the bytes arrive and
// whether the caller hangs up after them, the rest is what the caller sends. Checked: the
// cursor in the window's text area at every step of the chat; at its end nothing outside the
// window changed on the sysop's screen, the caller's screen the same as the sysop's (cells,
// cursor, bells), and in what the caller was sent no control byte but the window's own colour,
// position and cursor-left sequences, CR, BS and BEL; the same screen and the same bytes
// whether the caller's bytes come one at a time or many at once; Alt-X ends the chat, and a
// hang-up ends the program as a lost carrier, with its record in "tevoran.log".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "line/uart_8250.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "runtime/chat.h"
#include "runtime/drop_file.h"
#include "runtime/last_key.h"
#include "runtime/terminal_output.h"
#include "screen/ansi_screen.h"
#include "screen/ansi_text.h"
#include "serial/uart_driver.h"

namespace {

// The window: the title on row 11 and the text rows 12-22, columns 52-78; text in 53-78.
constexpr int kWindowTop = 11, kWindowBottom = 22, kWindowLeft = 52, kWindowRight = 78;
constexpr int kTextTop = 12, kTextLeft = 53;
constexpr int kGameRows = 23;  // the rows both screens share
const std::string kAltX("\0-", 2);
constexpr int kMostWaitsAfterHangUp = 100;

bool InWindow(int col, int row) {
  return row >= kWindowTop && row <= kWindowBottom && col >= kWindowLeft && col <= kWindowRight;
}

// The caller's line: an 8250 on COM1 with the carrier and CTS up that sends at once. The
// caller's bytes reach it a piece at a time, the next piece when the program waits for input;
// when all have been read the caller hangs up, or the sysop's Alt-X becomes the next key.
class CallerUart : public Uart8250 {
 public:
  CallerUart(std::string_view bytes, std::size_t pieceSize, bool hangUp)
      : toSend_(bytes), pieceSize_(pieceSize), hangUp_(hangUp) {
    answeringPort_ = 1;
    msr_ = kMsrDcd | kMsrDsr | kMsrCts;
  }

  void SendNextPiece() {
    if (toSend_.empty()) {
      if (hangUp_ && (msr_ & kMsrDcd) != 0) SetModemLine(kMsrDcd, false);
    } else {
      const std::string_view piece = toSend_.substr(0, pieceSize_);
      toSend_.remove_prefix(piece.size());
      received_.insert(received_.end(), piece.begin(), piece.end());
      ++inputEvents_;
    }
    RaisePending();
  }
  bool AllRead() const { return toSend_.empty() && received_.empty(); }
  bool HangsUp() const { return hangUp_; }
  const std::string& Sent() const { return sent_; }

  void Idle() override { RaisePending(); }
  void Service() override { RaisePending(); }
  int Fd() const override { return -1; }
  short PollEvents() const override { return 0; }
  uint32_t InputEvents() const override { return inputEvents_; }
  bool HungUp() const override { return (mcr_ & kMcrOut2) != 0 && (msr_ & kMsrDcd) == 0; }
  void ForceHangUp() override { SetModemLine(kMsrDcd, false); }
  void SetIdleHook(void (*)()) override {}

 private:
  void Transmit(uint8_t byte) override { sent_.push_back(static_cast<char>(byte)); }
  bool ReceiveReady() const override { return !received_.empty(); }
  uint8_t TakeReceived() override {
    const uint8_t byte = received_.front();
    received_.pop_front();
    return byte;
  }
  uint8_t TransmitterStatus() const override { return kLsrHoldingEmpty | kLsrTransmitterEmpty; }

  std::string_view toSend_;
  std::size_t pieceSize_;
  bool hangUp_;
  std::deque<uint8_t> received_;
  std::string sent_;
  uint32_t inputEvents_ = 0;
};

struct ProgramEnded {
  int code;
};

// The sysop's side: no key but Alt-X once the caller's bytes are all read (unless he hangs
// up). Each look at the keyboard is a step of the chat: the cursor must be in the text area.
class ChatPlatform : public Platform {
 public:
  void Start(CallerUart* uart) {
    uart_ = uart;
    keys_.clear();
    altXGiven_ = false;
    waitsAfterHangUp_ = 0;
  }

  void ShowLocalScreen() override {}
  bool LocalKeyPressed() override {
    CheckCursor();
    if (!altXGiven_ && !uart_->HangsUp() && uart_->AllRead() && ReceiveEmpty()) {
      keys_.assign(kAltX.begin(), kAltX.end());
      altXGiven_ = true;
    }
    return !keys_.empty();
  }
  uint8_t NextLocalKeyByte() override {
    if (keys_.empty()) return 0;
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Tone(int, int ms) override { Pause(ms); }
  WallClock Now() override { return WallClock{2024, 5, 17, 21, 30, 0}; }
  int64_t MonotonicMs() override { return nowMs_; }
  void Pause(int ms) override {
    if (ms > 0) nowMs_ += ms;
  }
  void WaitForInput(int) override {
    if (uart_->AllRead() && uart_->HangsUp())
      FUZZ_CHECK(++waitsAfterHangUp_ < kMostWaitsAfterHangUp);  // the hang-up ends the call
    uart_->SendNextPiece();
    ++nowMs_;
  }
  UartHardware& SerialHardware() override { return *uart_; }
  [[noreturn]] void Exit(int code) override { throw ProgramEnded{code}; }

 private:
  void CheckCursor() {
    const AnsiScreen& screen = LocalScreen();
    FUZZ_CHECK(screen.CursorRow() >= kTextTop && screen.CursorRow() <= kWindowBottom);
    FUZZ_CHECK(screen.CursorCol() >= kTextLeft && screen.CursorCol() <= kWindowRight);
  }

  CallerUart* uart_ = nullptr;
  std::deque<uint8_t> keys_;
  bool altXGiven_ = false;
  int waitsAfterHangUp_ = 0;
  int64_t nowMs_ = 0;
};

ChatPlatform platform;

// What the caller is sent holds no control byte but CR, BS, BEL and ESC "["
// digits and ";" ending in "m" (colour), "H" (position) or "D" (cursor left).
bool OnlyTheWindowsControls(std::string_view sent) {
  for (std::size_t at = 0; at < sent.size(); ++at) {
    const auto byte = static_cast<uint8_t>(sent[at]);
    if (byte == '\r' || byte == '\b' || byte == '\a' || (byte >= 0x20 && byte != 0x7F)) continue;
    if (byte != 0x1B || at + 1 >= sent.size() || sent[at + 1] != '[') return false;
    at += 2;
    while (at < sent.size() && ((sent[at] >= '0' && sent[at] <= '9') || sent[at] == ';')) ++at;
    if (at >= sent.size() || (sent[at] != 'm' && sent[at] != 'H' && sent[at] != 'D'))
      return false;
  }
  return true;
}

struct ChatRun {
  AnsiScreen screen;  // the sysop's, after the chat
  std::string sent;   // everything the caller was sent, the game screen before the chat too
  bool ended = false;
  int code = -1;
};

constexpr const char* kLogFile = "tevoran.log";

ChatRun RunChat(std::string_view bytes, std::size_t pieceSize, bool hangUp) {
  ResetProgramState();
  ExtendedKey.clear();
  CallerInfo.ConnectSpeed = "2400";  // a caller on the line
  CallerInfo.FirstName = "Ann";
  CallerInfo.LastName = "Smith";
  LocalScreen() = AnsiScreen();
  CallerUart uart(bytes, pieceSize, hangUp);
  UseUartHardware(&uart);
  FUZZ_CHECK(OpenPort(1) == 0);

  // A game screen around the window, on both sides, for the window to leave as it is.
  for (int row = 1; row <= kGameRows; ++row) {
    std::string text;
    for (int col = 1; col < AnsiScreen::kColumns; ++col)
      text.push_back(static_cast<char>('A' + (row + col) % 26));
    SendText(CSI + "0;3" + std::to_string(row % 8) + ";40m" + CursorTo(row, 1) + text);
  }
  const std::size_t chatStart = uart.Sent().size();
  const AnsiScreen before = LocalScreen();
  platform.Start(&uart);
  std::error_code ignored;
  std::filesystem::remove(kLogFile, ignored);

  ChatRun run;
  try {
    ChatWindow();
    FUZZ_CHECK(ExtendedKey == "-" && LastKey == '\0');
  } catch (const ProgramEnded& end) {
    run.ended = true;
    run.code = end.code;
  }
  FUZZ_CHECK(run.ended == hangUp);
  if (hangUp) FUZZ_CHECK(run.code == 0 && std::filesystem::exists(kLogFile));
  run.screen = LocalScreen();
  run.sent = uart.Sent();
  ClosePort();
  UseUartHardware(nullptr);

  // What is drawn outside the window stays there: the screen at the end shows it.
  for (int row = 1; row <= AnsiScreen::kRows; ++row)
    for (int col = 1; col <= AnsiScreen::kColumns; ++col)
      if (!InWindow(col, row)) FUZZ_CHECK(run.screen.At(col, row) == before.At(col, row));
  FUZZ_CHECK(OnlyTheWindowsControls(std::string_view(run.sent).substr(chatStart)));
  AnsiScreen caller;
  caller.Feed(run.sent);
  for (int row = 1; row <= kGameRows; ++row)
    for (int col = 1; col <= AnsiScreen::kColumns; ++col)
      FUZZ_CHECK(caller.At(col, row) == run.screen.At(col, row));
  FUZZ_CHECK(caller.CursorCol() == run.screen.CursorCol());
  FUZZ_CHECK(caller.CursorRow() == run.screen.CursorRow());
  FUZZ_CHECK(caller.BellCount() == run.screen.BellCount());
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkInFreshDirectory("tevoran-chat");  // for the carrier's record
  InstallPlatform(&platform);
  return 0;
}

// Byte 0: bit 0 the caller hangs up after his bytes; bits 1-7 the size of the pieces of the
// second run (1-128) beside the first run's single bytes. The rest: the caller's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool hangUp = (data[0] & 1) != 0;
  const std::size_t pieceSize = (data[0] >> 1) + 1u;
  const std::string_view bytes = InputText(data + 1, size - 1);

  const ChatRun byteByByte = RunChat(bytes, 1, hangUp);
  const ChatRun inPieces = RunChat(bytes, pieceSize, hangUp);
  for (int row = 1; row <= AnsiScreen::kRows; ++row)
    for (int col = 1; col <= AnsiScreen::kColumns; ++col)
      FUZZ_CHECK(byteByByte.screen.At(col, row) == inPieces.screen.At(col, row));
  FUZZ_CHECK(byteByByte.sent == inPieces.sent);
  return 0;
}
