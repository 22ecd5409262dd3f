#include "platform/linux/linux_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/system_platform.h"
#include "screen/ansi_screen.h"

// The clock and the game directory's files keep working after 2038 and past 2 GiB on every
// target: a 32-bit build has 64-bit time_t and off_t (CMakeLists.txt asks the C library for them).
static_assert(sizeof(time_t) >= 8 && sizeof(off_t) >= 8);

namespace {

// The PC speaker's timer runs at this rate; KIOCSOUND takes its divisor.
constexpr int kTimerHz = 1193180;

// Signals only set these; the program acts on them at its next wait, pause or key check.
// Outside the program's state (program_state.h), as everything of this file that the process
// holds: a signal that came is the process's news, which a reset of the program must not lose.
volatile sig_atomic_t terminateRequested = 0;
volatile sig_atomic_t hangUpRequested = 0;
volatile sig_atomic_t resizeRequested = 0;

// What the restore needs, kept where the signal handlers and the exit path reach it. The
// terminal as the process found it: outside the program's state, since a reset must not forget
// how to give the terminal back.
struct SavedTerminal {
  volatile sig_atomic_t raw = 0;       // our settings are in force on stdin
  volatile sig_atomic_t sounding = 0;  // the console speaker is on
  termios settings{};                  // as the program found them
  const TerminalPainter* painter = nullptr;
  volatile sig_atomic_t titleSet = 0;  // the terminal's title was saved and replaced
  // The note for a terminal smaller than the screen, written below the drawing at the end;
  // empty while the terminal is large enough.
  char sizeNote[96] = {};
};
SavedTerminal savedTerminal;

// Every byte, or false when the descriptor fails (a terminal gone after its hang-up).
// Async-signal-safe: the crash handlers' restore writes through it too.
bool WriteAllRaw(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // stdout left non-blocking by whoever started us
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, 1000);
        continue;
      }
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Only async-signal-safe calls: this also runs from the crash handlers.
void RestoreSavedTerminal() {
  if (!savedTerminal.raw) return;
  savedTerminal.raw = 0;
  if (savedTerminal.sounding) {
    ioctl(STDOUT_FILENO, KIOCSOUND, 0);
    savedTerminal.sounding = 0;
  }
  char text[sizeof savedTerminal.sizeNote + 64];
  size_t length = 0;
  auto append = [&](const char* s) {
    while (*s && length < sizeof text) text[length++] = *s++;
  };
  append("\x1b[0m\x1b[?7h\x1b[?25h");
  if (savedTerminal.titleSet) append("\x1b[23;0t");  // the title as it was
  if (savedTerminal.painter && savedTerminal.painter->HasPainted()) {
    const int row = savedTerminal.painter->LastUsedRow();
    if (row == 0) {
      append("\x1b[H");
    } else {
      char number[3] = {static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10), 0};
      append("\x1b[");
      append(row >= 10 ? number : number + 1);
      append(";1H\r\n");
    }
  }
  if (savedTerminal.sizeNote[0]) {
    append(savedTerminal.sizeNote);
    append("\r\n");
  }
  WriteAllRaw(STDOUT_FILENO, text, length);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal.settings);
}

// The signal handlers write a byte here, and the key wait polls its other end: a signal that
// comes after the wait's last look at the flags but before its poll() still ends the sleep.
// The process's pipe, made once: outside the program's state.
int signalPipe[2] = {-1, -1};

void WakeKeyWait() {
  if (signalPipe[1] < 0) return;
  const int savedErrno = errno;
  const char byte = 0;
  (void)!write(signalPipe[1], &byte, 1);  // a full pipe wakes the wait already
  errno = savedErrno;
}

void DrainSignalPipe() {
  char bytes[64];
  while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
}

void OnEndSignal(int) { terminateRequested = 1; WakeKeyWait(); }
void OnHangUpSignal(int) { hangUpRequested = 1; WakeKeyWait(); }
void OnResizeSignal(int) { resizeRequested = 1; WakeKeyWait(); }

// A crash: give the terminal and the caller's line back, then die of the same signal.
void OnCrashSignal(int signal) {
  RestoreSavedTerminal();
  TtyUart::RestoreLineAfterCrash();
  raise(signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a signal must wake poll() and nanosleep() so that the flag is seen.
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

bool NamesUtf8(const char* codeset) {
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// Whether the locale's character set is UTF-8. The program's own locale stays "C", so that no
// library call treats code page 437 bytes as letters of some other character set.
bool LocaleIsUtf8() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  bool utf8 = false;
  if (setlocale(LC_CTYPE, "")) {
    utf8 = NamesUtf8(nl_langinfo(CODESET));
  } else {
    // The locale named is not installed: judge by its name.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = getenv(name);
      if (value && *value) {
        const char* dot = strchr(value, '.');
        std::string codeset = dot ? std::string(dot + 1) : std::string();
        codeset = codeset.substr(0, codeset.find('@'));
        utf8 = NamesUtf8(codeset.c_str());
        break;
      }
    }
  }
  setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

int64_t MonotonicNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t MonotonicNowMs() { return MonotonicNowNs() / 1000000; }

}  // namespace

// ---- LinuxPlatform ----

LinuxPlatform::LinuxPlatform() = default;

LinuxPlatform::~LinuxPlatform() {
  RestoreLocalTerminal();
  if (savedTerminal.painter == &painter_) savedTerminal.painter = nullptr;
}

namespace {
// The machine itself, as InstallPlatform's pointer is: outside the program's state.
LinuxPlatform* startedPlatform = nullptr;
void ActOnSignalsWhileIdle() { startedPlatform->ActOnSignals(); }
}  // namespace

void LinuxPlatform::Start() {
  startedPlatform = this;
  tty_.SetIdleHook(ActOnSignalsWhileIdle);
  telnet_.SetIdleHook(ActOnSignalsWhileIdle);
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    signalPipe[0] = signalPipe[1] = -1;
  // A write to a peer or a terminal that has gone fails with EPIPE, which each write handles.
  signal(SIGPIPE, SIG_IGN);
  InstallHandler(SIGTERM, OnEndSignal, 0);
  InstallHandler(SIGINT, OnEndSignal, 0);
  InstallHandler(SIGHUP, OnHangUpSignal, 0);
  // With or without a local terminal: the serial line is given back too. std::terminate ends
  // in abort(), so SIGABRT covers uncaught exceptions as well.
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    InstallHandler(signal, OnCrashSignal, SA_RESETHAND | SA_NODEFER);

  interactive_ = false;
  // Without a terminal nobody sees the local screen's cells: only its cursor is kept.
  LocalScreen().KeepCells(false);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  termios settings{};
  if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
  savedTerminal.settings = settings;

  // Raw: every key reaches the program as its bytes, nothing is echoed, no key raises a signal,
  // and output goes as written (LF stays LF). VMIN and VTIME 0 make read() return at once, so
  // the program reads without blocking and without changing the file's flags, which it shares
  // with the shell.
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) return;

  utf8Terminal_ = LocaleIsUtf8();
  painter_.SetUtf8(utf8Terminal_);
  savedTerminal.painter = &painter_;
  savedTerminal.raw = 1;
  interactive_ = true;
  LocalScreen().KeepCells(true);
  TakeTerminalSize();

  // Once per process, as atexit keeps it: outside the program's state.
  static bool exitRestoreInstalled = false;
  if (!exitRestoreInstalled) {
    std::atexit(RestoreSavedTerminal);
    exitRestoreInstalled = true;
  }
  InstallHandler(SIGWINCH, OnResizeSignal, 0);
}

void LinuxPlatform::ChooseCallerLine(const CallerLineChoice& line) {
  using Kind = CallerLineChoice::Kind;
  tty_.SetDevicePath(line.kind == Kind::kDevice ? line.device : std::string());
  if (line.kind == Kind::kTelnetSocket) {
    // A handle too wide for a descriptor is none: a port where no UART answers.
    telnet_.Adopt(line.socket >= 0 && line.socket <= INT_MAX ? static_cast<int>(line.socket) : -1);
    line_ = &telnet_;
  } else {
    line_ = &tty_;
  }
  tty_.SetUtf8(line.utf8);
  telnet_.SetUtf8(line.utf8);
}

void LinuxPlatform::ChooseLocalTerminal(bool utf8, int rowsNeeded) {
  rowsNeeded_ = rowsNeeded;
  if (utf8 && !utf8Terminal_) {
    utf8Terminal_ = true;
    painter_.SetUtf8(true);
  }
  if (interactive_) {
    TakeTerminalSize();
    ShowLocalScreen();
  }
}

void LinuxPlatform::RestoreLocalTerminal() {
  RestoreSavedTerminal();
  interactive_ = false;
}

void LinuxPlatform::WriteToTerminal(const std::string& bytes) {
  // The terminal is gone (EIO after its hang-up): the local screen goes nowhere now.
  if (!WriteAllRaw(STDOUT_FILENO, bytes.data(), bytes.size())) KeyboardLost(true);
}

void LinuxPlatform::ShowLocalScreen() {
  if (!interactive_) return;
  if (resizeRequested) {
    resizeRequested = 0;
    TakeTerminalSize();
  }
  WriteToTerminal(painter_.Paint(LocalScreen()));
}

void LinuxPlatform::TakeTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
  painter_.SetSize(size.ws_col, size.ws_row);  // also draws everything again
  char* note = savedTerminal.sizeNote;
  note[0] = 0;
  char text[sizeof savedTerminal.sizeNote] = {};
  if (!TerminalSizeNote(painter_.Columns(), painter_.Rows(), rowsNeeded_, text, sizeof text))
    return;
  // The sysop is told once, on the terminal's title, where it does not touch the picture (the
  // title the terminal had comes back at the end), and below the drawing when the program ends.
  if (!sizeNoteShown_) {
    sizeNoteShown_ = true;
    WriteToTerminal(std::string("\x1b[22;0t\x1b]2;") + text + "\x1b\\");
    savedTerminal.titleSet = 1;
  }
  // Its first byte last, so that a signal's restore sees all of the note or none of it.
  std::memcpy(note + 1, text + 1, sizeof text - 1);
  note[0] = text[0];
}

void LinuxPlatform::KeyboardLost(bool terminalGone) {
  if (!interactive_) return;
  // The settings cannot be given back to a terminal that is gone; after a SIGHUP it may still
  // be there, and the end restores it as ever.
  if (terminalGone) savedTerminal.raw = 0;
  interactive_ = false;
  if (LocalHangUpProc != nullptr) LocalHangUpProc();
}

void LinuxPlatform::ActOnSignals() {
  if (resizeRequested) ShowLocalScreen();
  if (terminateRequested) {
    terminateRequested = 0;
    EndProgram(0);
  }
  if (hangUpRequested) {
    hangUpRequested = 0;
    if (line_->Fd() >= 0) {
      line_->ForceHangUp();  // the door notices the lost carrier and ends through its log
    } else {
      // The terminal that started the program has hung up.
      KeyboardLost(false);
      EndProgram(0);
    }
  }
}

void LinuxPlatform::ReadKeyboard() {
  if (!interactive_ || keys_.KeyWaiting()) return;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0) return;
  if (in.revents & POLLIN) {
    // At most what the decoder holds, so no key is lost; the rest waits in the terminal.
    char bytes[KeyDecoder::kKeyCapacity];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      std::string_view typed(bytes, static_cast<size_t>(n));
      if (utf8Terminal_) {
        // Each character typed becomes at most one byte: the decoder never holds more.
        decodedKeys_.clear();
        keyboardCharset_.Decode(typed, decodedKeys_);
        typed = decodedKeys_;
      }
      keys_.Feed(typed, MonotonicMs());
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    KeyboardLost(true);  // end of file or an error: the terminal hung up
    return;
  }
  if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) KeyboardLost(true);
}

bool LinuxPlatform::LocalKeyPressed() {
  ActOnSignals();
  ReadKeyboard();
  keys_.Tick(MonotonicMs());
  return keys_.KeyWaiting();
}

uint8_t LinuxPlatform::NextLocalKeyByte() {
  if (!keys_.KeyWaiting()) LocalKeyPressed();
  return keys_.NextKey();
}

void LinuxPlatform::Tone(int hz, int ms) {
  bool sounding = false;
  if (interactive_ && hz > 0) {
    if (speaker_) {
      const int divisor = std::clamp(kTimerHz / hz, 1, 65535);
      if (ioctl(STDOUT_FILENO, KIOCSOUND, divisor) == 0) {
        sounding = true;
        savedTerminal.sounding = 1;
      } else {
        speaker_ = false;  // not a Linux console: the terminal's bell from now on
      }
    }
    if (!speaker_) WriteToTerminal("\a");
  }
  Pause(ms);
  if (sounding) {
    ioctl(STDOUT_FILENO, KIOCSOUND, 0);
    savedTerminal.sounding = 0;
  }
}

WallClock LinuxPlatform::Now() {
  const time_t seconds = time(nullptr);
  tm local{};
  localtime_r(&seconds, &local);
  WallClock clock;
  clock.year = local.tm_year + 1900;
  clock.month = local.tm_mon + 1;
  clock.day = local.tm_mday;
  clock.hour = local.tm_hour;
  clock.minute = local.tm_min;
  clock.second = local.tm_sec;
  return clock;
}

int64_t LinuxPlatform::MonotonicMs() { return MonotonicNowMs(); }

void LinuxPlatform::Pause(int ms) {
  ActOnSignals();
  line_->Service();
  // A hang-up of the caller's line ends the pause at once, so that the program goes on to
  // notice the lost carrier instead of holding a dead line. Nothing else wakes the wait but
  // pending output that can leave (POLLHUP and POLLERR are reported without being asked for;
  // without a device the entry is ignored and poll() only sleeps).
  //
  // The deadline is kept in nanoseconds and slept with ppoll(), and the thread's timer slack is
  // one nanosecond (the kernel's default lets a timer fire up to 50 microseconds late): a roll
  // pauses at every step, and whole milliseconds with the default slack came on top of each.
  static const bool preciseTimers = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
  (void)preciseTimers;
  const int64_t deadline = MonotonicNowNs() + int64_t{std::max(ms, 0)} * 1000000;
  while (!line_->HungUp()) {
    const int64_t left = deadline - MonotonicNowNs();
    if (left <= 0) break;
    const timespec wait{static_cast<time_t>(left / 1000000000),
                        static_cast<long>(left % 1000000000)};
    pollfd line{line_->Fd(), static_cast<short>(line_->PollEvents() & POLLOUT), 0};
    if (ppoll(&line, 1, &wait, nullptr) < 0) {
      if (errno != EINTR) break;
      ActOnSignals();  // a SIGHUP from the BBS is a hang-up too
      continue;
    }
    if (line.revents != 0) line_->Service();
  }
  line_->Service();
}

void LinuxPlatform::WaitForInput(int ms) {
  ActOnSignals();
  // Bytes or a hang-up that this first look at the line finds are what the wait is for, and
  // poll() would not report them again: the wait then ends at once.
  const uint32_t lineEvents = line_->InputEvents();
  line_->Service();
  const bool lineMoved = line_->InputEvents() != lineEvents;
  const int64_t deadline = MonotonicMs() + (lineMoved ? 0 : std::max(ms, 0));
  for (;;) {
    const int64_t now = MonotonicMs();
    keys_.Tick(now);
    if (keys_.KeyWaiting() || now >= deadline) break;

    // A lone ESC is decided when its time is up, not at the end of the whole wait.
    int64_t until = deadline;
    if (keys_.Deadline() >= 0) until = std::min(until, std::max(keys_.Deadline(), now));
    pollfd watched[3];
    nfds_t count = 0;
    if (signalPipe[0] >= 0) watched[count++] = pollfd{signalPipe[0], POLLIN, 0};
    if (interactive_) watched[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    const int uartFd = line_->Fd();
    const short uartEvents = line_->PollEvents();
    if (uartFd >= 0 && uartEvents != 0) watched[count++] = pollfd{uartFd, uartEvents, 0};
    const int ready = poll(watched, count, static_cast<int>(until - now));
    const bool signalled = ready < 0 || (count > 0 && watched[0].fd == signalPipe[0] &&
                                         watched[0].revents != 0);
    if (ready < 0 && errno != EINTR) break;
    if (signalled) {
      DrainSignalPipe();
      const bool hangUp = hangUpRequested;
      ActOnSignals();
      if (hangUp) break;  // the carrier is gone now: let the program see it
      continue;
    }
    if (ready == 0) continue;  // a lone ESC's time, or the end of the wait
    bool serialEvent = false;
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == STDIN_FILENO) {
        ReadKeyboard();
      } else {
        line_->Service();
        // Output leaving is no reason to stop waiting; input or a hang-up is.
        serialEvent = (watched[i].revents & ~POLLOUT) != 0;
      }
    }
    if (serialEvent) break;
  }
  line_->Service();
}

bool LinuxPlatform::TerminationRequested() { return terminateRequested != 0; }

void LinuxPlatform::Exit(int code) {
  RestoreLocalTerminal();
  std::exit(code);
}

int RunWithLinuxPlatform(int (*entry)(int, char**), int argc, char** argv) {
  static LinuxPlatform platform;  // the machine itself: outside the program's state
  platform.Start();
  InstallPlatform(&platform);
  EndProgram(entry(argc, argv));
}

int RunOnThisSystem(int (*entry)(int, char**), int argc, char** argv) {
  return RunWithLinuxPlatform(entry, argc, argv);
}
