#include "platform/windows/windows_platform.h"

#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/system_platform.h"
#include "platform/windows/wide_text.h"
#include "screen/ansi_screen.h"
#include "screen/cp437.h"

namespace {

// The console's control handler runs on a thread of its own and only sets these, then wakes
// the main thread's wait; the program acts on them at its next wait, pause or key check.
// Outside the program's state (program_state.h), as everything of this file that the process
// holds: a request that came is the process's news, which a reset of the program must not lose.
volatile LONG terminateRequested = 0;
volatile LONG hangUpRequested = 0;
HANDLE wakeEvent = nullptr;       // auto-reset: ends the main thread's current wait
HANDLE terminationEvent = nullptr;  // manual-reset: set for good by a request to end

// The console as the process found it, kept where the exit path and the crash handler reach
// it: outside the program's state, since a reset must not forget how to give it back.
struct SavedConsole {
  volatile LONG taken = 0;  // our modes are in force
  HANDLE input = nullptr, output = nullptr;
  DWORD inputMode = 0, outputMode = 0;
  UINT inputCodePage = 0, outputCodePage = 0;
  const TerminalPainter* painter = nullptr;
  bool titleSet = false;
  wchar_t title[512] = {};
  // The note for a console smaller than the screen, written below the drawing at the end;
  // empty while the console is large enough.
  char sizeNote[96] = {};
};
SavedConsole savedConsole;

bool WriteAllToConsole(HANDLE output, const char* data, size_t length) {
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(output, data, static_cast<DWORD>(std::min<size_t>(length, 1 << 16)), &written,
                   nullptr) ||
        written == 0)
      return false;
    data += written;
    length -= written;
  }
  return true;
}

void RestoreSavedConsole() {
  if (InterlockedExchange(&savedConsole.taken, 0) == 0) return;
  std::string text = "\x1b[0m\x1b[?7h\x1b[?25h";
  if (savedConsole.painter && savedConsole.painter->HasPainted()) {
    const int row = savedConsole.painter->LastUsedRow();
    text += row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + ";1H\r\n";
  }
  if (savedConsole.sizeNote[0]) text += std::string(savedConsole.sizeNote) + "\r\n";
  WriteAllToConsole(savedConsole.output, text.data(), text.size());
  if (savedConsole.titleSet) SetConsoleTitleW(savedConsole.title);
  SetConsoleMode(savedConsole.input, savedConsole.inputMode);
  SetConsoleMode(savedConsole.output, savedConsole.outputMode);
  SetConsoleCP(savedConsole.inputCodePage);
  SetConsoleOutputCP(savedConsole.outputCodePage);
}

void WakeMainThread() {
  if (wakeEvent != nullptr) SetEvent(wakeEvent);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&terminateRequested, 1);
      if (terminationEvent != nullptr) SetEvent(terminationEvent);
      WakeMainThread();
      return TRUE;
    case CTRL_CLOSE_EVENT:
      InterlockedExchange(&hangUpRequested, 1);
      break;
    default:  // a log-off or a shut-down
      InterlockedExchange(&terminateRequested, 1);
      if (terminationEvent != nullptr) SetEvent(terminationEvent);
      break;
  }
  WakeMainThread();
  // Windows ends the process as soon as this returns: the main thread ends it first, through
  // EndProgram, within the few seconds Windows allows.
  Sleep(INFINITE);
  return TRUE;
}

// A crash: give the console and the caller's line back, then let it take its course.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreSavedConsole();
  ComPortUart::RestoreLineAfterCrash();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal) {
  RestoreSavedConsole();
  ComPortUart::RestoreLineAfterCrash();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int64_t MonotonicNowNs() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return static_cast<int64_t>(value.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const int64_t ticks = now.QuadPart;
  return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

int64_t MonotonicNowMs() { return MonotonicNowNs() / 1000000; }

// A wait's timeout for what is left of it, rounded up: a wait never ends before its time.
DWORD TimeoutOf(int64_t leftNs) {
  return static_cast<DWORD>(std::max<int64_t>((leftNs + 999999) / 1000000, 0));
}

// ---- Keys ----

// The keys that come as NUL and their scan code: F1-F10 (59-68; with Shift 84-93), Home, Up,
// PgUp, Left, Right, End, Down, PgDn, Ins, Del. The console gives the PC's own scan codes.
constexpr WORD kF1 = 59, kF10 = 68, kShiftedFunctionKeys = 84 - 59;
constexpr WORD kNavigationScanCodes[] = {71, 72, 73, 75, 77, 79, 80, 81, 82, 83};

// A typed character's byte, as the Linux terminal's keys become: LF is Enter and DEL is
// Backspace; a character code page 437 has no byte for is none.
std::string CharacterKey(wchar_t character) {
  if (character == L'\n') return "\r";
  if (character == 0x7F) return "\b";
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  if (character >= 0xD800 && character <= 0xDFFF) return {};  // outside code page 437 anyway
  const int byte = Utf8ToCp437(Utf8Of(std::wstring_view(&character, 1)));
  return byte < 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

std::string ExtendedKey(WORD scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::string BytesOfKey(const KEY_EVENT_RECORD& key) {
  const wchar_t character = key.uChar.UnicodeChar;
  // A character made with Alt and the number pad comes as Alt is let go.
  if (!key.bKeyDown) return key.wVirtualKeyCode == VK_MENU && character != 0 ? CharacterKey(character)
                                                                           : std::string();
  const DWORD state = key.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;  // AltGr is both
  const WORD scan = key.wVirtualScanCode;
  std::string once;
  if (alt && !ctrl && key.wVirtualKeyCode >= 'A' && key.wVirtualKeyCode <= 'Z') {
    once = ExtendedKey(scan);
  } else if (character != 0) {
    once = CharacterKey(character);
  } else if (key.wVirtualKeyCode == VK_ESCAPE) {
    once = "\x1b";  // Wine's console gives Esc without its character
  } else if (scan >= kF1 && scan <= kF10) {
    once = ExtendedKey((state & SHIFT_PRESSED) ? scan + kShiftedFunctionKeys : scan);
  } else if (std::find(std::begin(kNavigationScanCodes), std::end(kNavigationScanCodes), scan) !=
             std::end(kNavigationScanCodes)) {
    once = ExtendedKey(scan);
  }
  std::string bytes;
  for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) bytes += once;
  return bytes;
}

// ---- The speaker ----

// Beep holds its thread for the tone's length: it sounds on one of its own while the program
// pauses as long, serving the caller's line.
DWORD WINAPI SoundTone(void* packed) {
  const auto tone = reinterpret_cast<std::uintptr_t>(packed);
  Beep(static_cast<DWORD>(tone >> 16), static_cast<DWORD>(tone & 0xFFFF));
  return 0;
}

}  // namespace

void* TerminationEvent() { return terminationEvent; }

// ---- WindowsPlatform ----

WindowsPlatform::~WindowsPlatform() {
  RestoreLocalTerminal();
  if (savedConsole.painter == &painter_) savedConsole.painter = nullptr;
}

namespace {
// The machine itself, as InstallPlatform's pointer is: outside the program's state.
WindowsPlatform* startedPlatform = nullptr;
void ActOnSignalsWhileIdle() { startedPlatform->ActOnSignals(); }
}  // namespace

void WindowsPlatform::Start() {
  startedPlatform = this;
  com_.SetIdleHook(ActOnSignalsWhileIdle);
  socket_.SetIdleHook(ActOnSignalsWhileIdle);
  if (wakeEvent == nullptr) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (terminationEvent == nullptr) terminationEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  // With or without a console: the serial line is given back too. std::terminate ends in
  // abort(), so SIGABRT covers uncaught exceptions as well.
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
  // The waits' timeouts to the millisecond: a roll pauses at every step, and the system's
  // default tick (15.6 ms) came on top of each.
  timeBeginPeriod(1);

  interactive_ = false;
  // Without a console nobody sees the local screen's cells: only its cursor is kept.
  LocalScreen().KeepCells(false);
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0, outputMode = 0;
  if (!GetConsoleMode(input_, &inputMode) || !GetConsoleMode(output_, &outputMode)) return;
  savedConsole.input = input_;
  savedConsole.output = output_;
  savedConsole.inputMode = inputMode;
  savedConsole.outputMode = outputMode;
  savedConsole.inputCodePage = GetConsoleCP();
  savedConsole.outputCodePage = GetConsoleOutputCP();
  // VT mode, and output as written (LF stays LF); a console without VT mode (before Windows
  // 10) cannot show the screen, and the program goes on as without one.
  if (!SetConsoleMode(output_, outputMode | ENABLE_PROCESSED_OUTPUT |
                                   ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                   DISABLE_NEWLINE_AUTO_RETURN))
    return;
  // Key events as they come, Ctrl-C among them, nothing echoed, the size's changes reported;
  // no quick edit, whose selection would stop the program's output, the caller's too.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  savedConsole.titleSet = false;
  painter_.SetUtf8(true);
  savedConsole.painter = &painter_;
  InterlockedExchange(&savedConsole.taken, 1);
  interactive_ = true;
  LocalScreen().KeepCells(true);
  TakeConsoleSize();

  // Once per process, as atexit keeps it: outside the program's state.
  static bool exitRestoreInstalled = false;
  if (!exitRestoreInstalled) {
    std::atexit(RestoreSavedConsole);
    exitRestoreInstalled = true;
  }
}

void WindowsPlatform::ChooseCallerLine(const CallerLineChoice& line) {
  using Kind = CallerLineChoice::Kind;
  com_.SetDevicePath(line.kind == Kind::kDevice ? line.device : std::string());
  if (line.kind == Kind::kTelnetSocket) {
    socket_.Adopt(line.socket);
    line_ = &socket_;
  } else {
    line_ = &com_;
  }
  com_.SetUtf8(line.utf8);
  socket_.SetUtf8(line.utf8);
}

void WindowsPlatform::ChooseLocalTerminal(bool, int rowsNeeded) {
  // The console is drawn in UTF-8 always.
  rowsNeeded_ = rowsNeeded;
  if (interactive_) {
    TakeConsoleSize();
    ShowLocalScreen();
  }
}

void WindowsPlatform::RestoreLocalTerminal() {
  RestoreSavedConsole();
  interactive_ = false;
}

void WindowsPlatform::WriteToConsole(const std::string& bytes) {
  if (!WriteAllToConsole(output_, bytes.data(), bytes.size())) KeyboardLost(true);
}

void WindowsPlatform::ShowLocalScreen() {
  if (!interactive_) return;
  if (resizeRequested_) {
    resizeRequested_ = false;
    TakeConsoleSize();
  }
  WriteToConsole(painter_.Paint(LocalScreen()));
}

void WindowsPlatform::TakeConsoleSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  int columns = 0, rows = 0;
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  painter_.SetSize(columns, rows);  // also draws everything again
  char* note = savedConsole.sizeNote;
  note[0] = 0;
  char text[sizeof savedConsole.sizeNote] = {};
  if (!TerminalSizeNote(painter_.Columns(), painter_.Rows(), rowsNeeded_, text, sizeof text))
    return;
  // The sysop is told once, on the console's title (the title it had comes back at the end),
  // and below the drawing when the program ends.
  if (!sizeNoteShown_) {
    sizeNoteShown_ = true;
    if (GetConsoleTitleW(savedConsole.title, std::size(savedConsole.title)) > 0 ||
        GetLastError() == ERROR_SUCCESS) {
      SetConsoleTitleW(WideOf(text).c_str());
      savedConsole.titleSet = true;
    }
  }
  std::memcpy(note, text, sizeof text);
}

void WindowsPlatform::KeyboardLost(bool consoleGone) {
  if (!interactive_) return;
  // Modes cannot be given back to a console that is gone.
  if (consoleGone) InterlockedExchange(&savedConsole.taken, 0);
  interactive_ = false;
  if (LocalHangUpProc != nullptr) LocalHangUpProc();
}

void WindowsPlatform::ActOnSignals() {
  if (resizeRequested_) ShowLocalScreen();
  if (InterlockedExchange(&terminateRequested, 0) != 0) EndProgram(0);
  if (InterlockedExchange(&hangUpRequested, 0) != 0) {
    if (line_->WaitObject() != SerialLine::kNoWaitObject) {
      line_->ForceHangUp();  // the door notices the lost carrier and ends through its log
    } else {
      // The console the program was started in has been closed.
      KeyboardLost(false);
      EndProgram(0);
    }
  }
}

void WindowsPlatform::ReadKeyboard() {
  if (!interactive_ || keysTaken_ < keys_.size()) return;
  keys_.clear();
  keysTaken_ = 0;
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
    KeyboardLost(true);
    return;
  }
  if (waiting == 0) return;
  INPUT_RECORD events[16];
  DWORD got = 0;
  if (!ReadConsoleInputW(input_, events, static_cast<DWORD>(std::size(events)), &got)) {
    KeyboardLost(true);
    return;
  }
  for (DWORD i = 0; i < got; ++i) {
    if (events[i].EventType == KEY_EVENT) keys_ += BytesOfKey(events[i].Event.KeyEvent);
    if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resizeRequested_ = true;
  }
}

bool WindowsPlatform::LocalKeyPressed() {
  ActOnSignals();
  ReadKeyboard();
  return keysTaken_ < keys_.size();
}

uint8_t WindowsPlatform::NextLocalKeyByte() {
  if (keysTaken_ >= keys_.size()) LocalKeyPressed();
  if (keysTaken_ >= keys_.size()) return 0;
  return static_cast<uint8_t>(keys_[keysTaken_++]);
}

void WindowsPlatform::Tone(int hz, int ms) {
  // Beep's range; the console's speaker, or the sound card's on Windows 7 and later.
  if (interactive_ && hz >= 37 && hz <= 32767 && ms > 0 && ms <= 0xFFFF) {
    const auto packed = (static_cast<std::uintptr_t>(hz) << 16) | static_cast<std::uintptr_t>(ms);
    if (HANDLE thread = CreateThread(nullptr, 0, SoundTone, reinterpret_cast<void*>(packed), 0,
                                     nullptr))
      CloseHandle(thread);
  }
  Pause(ms);
}

WallClock WindowsPlatform::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  WallClock clock;
  clock.year = local.wYear;
  clock.month = local.wMonth;
  clock.day = local.wDay;
  clock.hour = local.wHour;
  clock.minute = local.wMinute;
  clock.second = local.wSecond;
  return clock;
}

int64_t WindowsPlatform::MonotonicMs() { return MonotonicNowMs(); }

void WindowsPlatform::Pause(int ms) {
  ActOnSignals();
  line_->Service();
  // A hang-up of the caller's line ends the pause at once, so that the program goes on to
  // notice the lost carrier instead of holding a dead line. Nothing else wakes the wait but
  // the line while output waits for it, and the control handler.
  const int64_t deadline = MonotonicNowNs() + int64_t{std::max(ms, 0)} * 1000000;
  while (!line_->HungUp()) {
    const int64_t left = deadline - MonotonicNowNs();
    if (left <= 0) break;
    HANDLE watched[2] = {wakeEvent, nullptr};
    DWORD count = 1;
    const auto lineEvent = reinterpret_cast<HANDLE>(line_->WaitObject());
    if (lineEvent != nullptr && (line_->PollEvents() & POLLOUT)) watched[count++] = lineEvent;
    const DWORD ready = WaitForMultipleObjects(count, watched, FALSE, TimeoutOf(left));
    if (ready == WAIT_FAILED) break;
    if (ready == WAIT_OBJECT_0) ActOnSignals();  // a closed console is a hang-up too
    if (ready == WAIT_OBJECT_0 + 1) line_->Service();
  }
  line_->Service();
}

void WindowsPlatform::WaitForInput(int ms) {
  ActOnSignals();
  // Bytes or a hang-up that this first look at the line finds are what the wait is for, and
  // its event would not report them again: the wait then ends at once.
  const uint32_t lineEvents = line_->InputEvents();
  line_->Service();
  const bool lineMoved = line_->InputEvents() != lineEvents;
  const int64_t deadline = MonotonicMs() + (lineMoved ? 0 : std::max(ms, 0));
  for (;;) {
    ReadKeyboard();
    const int64_t now = MonotonicMs();
    if (keysTaken_ < keys_.size() || now >= deadline) break;
    if (resizeRequested_) ShowLocalScreen();

    HANDLE watched[3];
    DWORD count = 0;
    watched[count++] = wakeEvent;
    const DWORD consoleIndex = interactive_ ? count : MAXDWORD;
    if (interactive_) watched[count++] = input_;
    const auto lineEvent = reinterpret_cast<HANDLE>(line_->WaitObject());
    if (lineEvent != nullptr && line_->PollEvents() != 0) watched[count++] = lineEvent;
    const DWORD ready =
        WaitForMultipleObjects(count, watched, FALSE, static_cast<DWORD>(deadline - now));
    if (ready == WAIT_FAILED) break;
    if (ready == WAIT_TIMEOUT) continue;  // the end of the wait
    if (ready == WAIT_OBJECT_0) {
      const bool hangUp = hangUpRequested != 0;
      ActOnSignals();
      if (hangUp) break;  // the carrier is gone now: let the program see it
      continue;
    }
    if (ready == WAIT_OBJECT_0 + consoleIndex) continue;  // read at the top
    // Output leaving is no reason to stop waiting; input or a hang-up is.
    const uint32_t before = line_->InputEvents();
    line_->Service();
    if (line_->InputEvents() != before) break;
  }
  line_->Service();
}

bool WindowsPlatform::TerminationRequested() { return terminateRequested != 0; }

void WindowsPlatform::Exit(int code) {
  RestoreLocalTerminal();
  timeEndPeriod(1);
  std::exit(code);
}

int RunWithWindowsPlatform(int (*entry)(int, char**), int argc, char** argv) {
  static WindowsPlatform platform;  // the machine itself: outside the program's state
  platform.Start();
  InstallPlatform(&platform);
  EndProgram(entry(argc, argv));
}

int RunOnThisSystem(int (*entry)(int, char**), int argc, char** argv) {
  return RunWithWindowsPlatform(entry, argc, argv);
}
