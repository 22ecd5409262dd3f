/*
 * Runs a program in a window on a private tmux server, drives it with keys, reads the window back
 * and compares it with an expected screen. The tmux calls go through RunProgram, which starts a
 * child process and waits for it. Start has to succeed before keys or waits do anything, because
 * running_ gates them; Kill ends the server and removes its config file. ParseCapture,
 * PaneFromModel and PaneFromVt turn their different sources into the same PaneScreen grid, which
 * ComparePanes then reads cell by cell.
 */
#include "tests/e2e/tmux_util.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "screen/ansi_screen.h"
#include "screen/cp437.h"
#include "tests/e2e/vt_screen.h"

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void SignalChannelNamedIn(const char* name) {
  const std::string channel = FromEnvironment(name);
  if (!channel.empty()) RunProgram({"tmux", "wait-for", "-S", channel});
}

// Forks, runs the program and reaps it. The output is read to its end before waitpid, because a
// child blocked on a full pipe would never exit.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  if (argv.empty()) return -1;
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps the original pipe ends out of the new program; dup2 clears the flag on its
  // copy, so standard output stays open there.
  if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (output) dup2(pipeFds[1], STDOUT_FILENO);
    // With /dev/null as standard input the child reads end of file at once instead of taking the
    // test's own input.
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // _exit, so that the child does not run the parent's exit handlers or flush its copied stdio
    // buffers. The caller sees a failed exec as exit status 127.
    _exit(127);
  }
  if (output) {
    // The parent's copy of the write end must be closed first: read returns 0 only when no write
    // end is left open, so the loop would otherwise never finish.
    close(pipeFds[1]);
    output->clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      output->append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
  }
  int status = 0;
  // A signal may interrupt the wait; giving up then would leave the child unreaped and its status
  // lost.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The version text is caught only to keep it out of the test's output; the exit status decides.
bool TmuxAvailable() {
  std::string version;
  return RunProgram({"tmux", "-V"}, &version) == 0;
}

TmuxSession::TmuxSession() {
  static int sessions = 0;
  // The process id keeps test processes that run side by side apart, the counter the sessions
  // within one process.
  socket_ = "tevoran-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

TmuxSession::~TmuxSession() { Kill(); }

// Puts the socket option before the arguments and splits the output at newlines. The exit status
// is dropped, so a failed call that printed nothing looks like an empty answer.
std::vector<std::string> TmuxSession::Tmux(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  std::string output;
  RunProgram(arguments, &output);
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Ends an earlier session first, so one object can be started again. The config goes into a file
// because tmux reads it when the new server starts.
bool TmuxSession::Start(const std::string& shellCommand, int width, int height) {
  Kill();
  // Below the system's temporary directory (TMPDIR), as the tests' directories are.
  std::string path = (std::filesystem::temp_directory_path() / "tevoran-tmux-XXXXXX").string();
  // mkstemp writes the chosen name over the six X's in place, so path holds the real name only
  // after this call.
  const int fd = mkstemp(path.data());
  if (fd < 0) return false;
  // The alert-bell hook runs only when monitor-bell is on and bell-action covers the window; "any"
  // includes the current window.
  const std::string config =
      "set -g status off\n"
      "set -s escape-time 0\n"
      "set -g remain-on-exit on\n"
      "set -g default-shell /bin/sh\n"
      "set -g monitor-bell on\n"
      "set -g bell-action any\n"
      "set-hook -g alert-bell 'wait-for -S " + BellChannel() + "'\n";
  const bool written =
      write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
  close(fd);
  // Kept before the write is checked, so that Kill also removes a file that was only partly
  // written.
  configPath_ = path;
  if (!written) return false;
  // With -d the call returns once the window exists: success does not mean that the command has
  // drawn anything yet.
  const int status = RunProgram({"tmux", "-L", socket_, "-f", configPath_, "new-session", "-d",
                                 "-s", "check", "-x", std::to_string(width), "-y",
                                 std::to_string(height), shellCommand});
  running_ = status == 0;
  return running_;
}

bool TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"tmux", "-L", socket_, "send-keys", "-t", "check"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return running_ && RunProgram(arguments) == 0;
}

// With -l tmux does not look up key names: "Enter" arrives as five letters, not as the key.
bool TmuxSession::SendText(const std::string& text) {
  return running_ &&
         RunProgram({"tmux", "-L", socket_, "send-keys", "-t", "check", "-l", text}) == 0;
}

// When the time runs out, timeout ends the waiting tmux client and returns a nonzero status, so
// only a signal gives true.
bool TmuxSession::WaitFor(const std::string& channel, int timeoutSeconds) {
  return running_ && RunProgram({"timeout", std::to_string(timeoutSeconds), "tmux", "-L", socket_,
                                 "wait-for", channel}) == 0;
}

// -N keeps the spaces at the end of each row.
std::vector<std::string> TmuxSession::CaptureText() {
  return Tmux({"capture-pane", "-p", "-N", "-t", "check"});
}

// Captures before it looks at the clock, so even a timeout of 0 gets one look.
bool TmuxSession::WaitForText(int row, const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // A short pause between looks, doubled up to a bound: the first looks come soon after the
  // text may have shown, and a longer wait does not keep tmux busy answering.
  std::chrono::steady_clock::duration pause = std::chrono::milliseconds(2);
  const std::chrono::steady_clock::duration longestPause = std::chrono::milliseconds(16);
  for (;;) {
    const std::vector<std::string> rows = CaptureText();
    // row must be at least 1. The size check covers a capture with too few rows, such as the empty
    // one after a failed call.
    if (static_cast<int>(rows.size()) >= row && rows[row - 1].find(text) != std::string::npos)
      return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min(pause, deadline - now));  // a last look at the deadline
    pause = std::min(pause * 2, longestPause);
  }
}

std::string TmuxSession::CaptureWithColours() {
  std::string output;
  RunProgram({"tmux", "-L", socket_, "capture-pane", "-p", "-e", "-N", "-t", "check"}, &output);
  return output;
}

// Keeps only the first line of the answer; no answer gives an empty string.
std::string TmuxSession::Query(const std::string& format) {
  const std::vector<std::string> lines = Tmux({"display-message", "-p", "-t", "check", format});
  return lines.empty() ? std::string() : lines.front();
}

// Resets the flag and the path, so a second call does nothing. The file is removed even when the
// server never started.
void TmuxSession::Kill() {
  if (running_) RunProgram({"tmux", "-L", socket_, "kill-server"});
  running_ = false;
  if (!configPath_.empty()) unlink(configPath_.c_str());
  configPath_.clear();
}

// The first "ended" channel of the first session in process 812 is tevoran-test-812-1-ended-1.
std::string TmuxSession::NewChannel(const std::string& purpose) {
  return socket_ + "-" + purpose + "-" + std::to_string(++channels_);
}

std::string TmuxSession::StartIn(const std::string& directory, const std::string& command,
                                 const std::string& statusFile) {
  // The semicolons let the status be written and the signal sent even when the command fails, so
  // WaitFor need not run into its timeout. The status comes before the signal, so the file is
  // there when the wait returns. The directory and file name enter the shell text as they stand,
  // so each must read as one shell word.
  const std::string ended = NewChannel("ended");
  if (!Start("cd " + directory + " && " + command + "; echo $? > " + statusFile +
             "; tmux wait-for -S " + ended))
    return "";
  return ended;
}

namespace {

// The terminal's pen as SGR sets it: bold and the bright colours 90-97 are separate things
// there, and both show as the PC's bright foreground.
struct Pen {
  int foreground = -1;  // 0-7, 8-15 for 90-97, 100 for colours outside these
  int background = -1;
  bool bold = false, blink = false;

  // Foreground 12 becomes 4 with bright set, the same cell as bold with 4. The value 100 passes
  // through unchanged and so matches no PC colour.
  PaneCell Cell(int glyph) const {
    PaneCell cell;
    cell.glyph = glyph;
    cell.foreground = foreground >= 8 && foreground < 16 ? foreground - 8 : foreground;
    cell.background = background;
    cell.bright = bold || (foreground >= 8 && foreground < 16);
    cell.blink = blink;
    return cell;
  }
};

// The added semicolon closes the last number, and an empty number counts as 0: "0;1;34" resets,
// sets bold and picks foreground 4, while "" only resets.
void ApplySgr(const std::string& parameters, Pen& pen) {
  std::vector<int> values;
  std::string current;
  for (char ch : parameters + ";") {
    if (ch == ';' || ch == ':') {
      values.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current += ch;
    }
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      pen = Pen{};
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 5) {
      pen.blink = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 25) {
      pen.blink = false;
    } else if (v >= 30 && v <= 37) {
      pen.foreground = v - 30;
    } else if (v == 39) {
      pen.foreground = -1;
    } else if (v >= 40 && v <= 47) {
      pen.background = v - 40;
    } else if (v == 49) {
      pen.background = -1;
    } else if (v >= 90 && v <= 97) {
      pen.foreground = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.background = 100;  // never a PC background: reported as a difference
    } else if (v == 38 || v == 48) {
      // 256 or true colours: not what the program draws; kept as out of range.
      const size_t skip = i + 1 < values.size() && values[i + 1] == 5 ? 2 : 4;
      (v == 38 ? pen.foreground : pen.background) = 100;
      // Steps over the colour's own numbers, so that they are not taken for attributes: for 38;5;1
      // the index moves to the 1 and the loop passes it, leaving bold alone.
      i += skip;
    }
  }
}

}  // namespace

// Each character fills one column. Rows past the grid end the loop; columns past it are counted
// but not stored.
PaneScreen ParseCapture(const std::string& capture) {
  PaneScreen screen;
  Pen pen;  // tmux carries the colours on from line to line
  int row = 0, col = 0;
  size_t i = 0;
  while (i < capture.size() && row < TmuxSession::kHeight) {
    const unsigned char b = capture[i];
    if (b == '\n') {
      ++row;
      col = 0;
      ++i;
      continue;
    }
    if (b == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      // Only sequences ending in m change the pen; others are skipped. An unfinished one reaches
      // the end of the text and ends the loop.
      if (end < capture.size() && capture[end] == 'm')
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
      continue;
    }
    // The lead byte gives the UTF-8 length, so a box glyph starting with 0xE2 takes three bytes
    // but one column.
    const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (col < TmuxSession::kWidth)
      screen.cells[row][col] = pen.Cell(Utf8ToCp437(capture.substr(i, length)));
    ++col;
    i += length;
  }
  return screen;
}

PaneScreen PaneFromModel(const AnsiScreen& model) {
  PaneScreen pane;
  for (int row = 1; row <= AnsiScreen::kRows; ++row) {
    for (int col = 1; col <= AnsiScreen::kColumns; ++col) {
      const AnsiScreen::Cell& cell = model.At(col, row);
      PaneCell& expected = pane.cells[row - 1][col - 1];
      expected.glyph = cell.glyph == 0 ? ' ' : cell.glyph;
      // PC and ANSI numbers differ by swapped red and blue bits, and the swap undoes itself, so
      // one function serves both ways. Attribute 0x1E gives foreground 6, shown as 3 with bright,
      // on background 1, shown as 4.
      expected.foreground = AnsiScreen::AnsiToPcColour(cell.attribute & 0x07);  // PC to ANSI
      expected.background = AnsiScreen::AnsiToPcColour((cell.attribute >> 4) & 0x07);
      expected.bright = (cell.attribute & 0x08) != 0;
      expected.blink = (cell.attribute & 0x80) != 0;
    }
  }
  return pane;
}

PaneScreen PaneFromVt(const VtScreen& screen) {
  PaneScreen pane;
  for (int row = 1; row <= VtScreen::kRows; ++row) {
    for (int col = 1; col <= VtScreen::kColumns; ++col) {
      const VtScreen::Cell& cell = screen.At(col, row);
      // Uses the same glyph conversion as ParseCapture, so equal characters get equal numbers; the
      // colours are taken over unchanged.
      pane.cells[row - 1][col - 1] = PaneCell{Utf8ToCp437(screen.CellText(col, row)),
                                              cell.foreground, cell.background, cell.bold,
                                              cell.blink};
    }
  }
  return pane;
}

// Apply it to both sides of a comparison, or the dropped foregrounds would themselves show up as
// differences.
PaneScreen AsSeen(PaneScreen screen) {
  for (auto& row : screen.cells)
    for (PaneCell& cell : row)
      if (cell.glyph == ' ') cell = PaneCell{' ', -1, cell.background, false, false};
  return screen;
}

namespace {

// A glyph of -1 has no byte to convert, so only its number is printed. A plus after the foreground
// marks bright.
void Describe(std::ostream& out, const PaneCell& cell) {
  out << "glyph " << cell.glyph;
  if (cell.glyph >= 0) out << " '" << Cp437ToUtf8(static_cast<uint8_t>(cell.glyph)) << "'";
  out << " fg " << cell.foreground << (cell.bright ? "+" : "") << " bg " << cell.background
      << (cell.blink ? " blink" : "");
}

}  // namespace

std::string ComparePanes(const PaneScreen& expected, const char* expectedName,
                         const PaneScreen& shown, const char* shownName, int limit, int rows) {
  std::ostringstream differences;
  int count = 0;
  for (int row = 1; row <= std::min(rows, TmuxSession::kHeight); ++row) {
    for (int col = 1; col <= TmuxSession::kWidth; ++col) {
      const PaneCell& want = expected.cells[row - 1][col - 1];
      const PaneCell& got = shown.cells[row - 1][col - 1];
      if (got == want) continue;
      // Counting goes on past the limit for the closing line: 25 differences with a limit of 20
      // give 20 lines and "... 5 more".
      if (++count > limit) continue;
      differences << "col " << col << " row " << row << ": " << expectedName << " ";
      Describe(differences, want);
      differences << ", " << shownName << " ";
      Describe(differences, got);
      differences << "\n";
    }
  }
  if (count > limit) differences << "... " << count - limit << " more\n";
  return differences.str();
}

// Neither side goes through AsSeen here, so a blank whose foreground alone differs is reported.
std::string CompareWithModel(const AnsiScreen& model, const PaneScreen& pane, int limit,
                             int rows) {
  return ComparePanes(PaneFromModel(model), "model", pane, "terminal", limit, rows);
}
