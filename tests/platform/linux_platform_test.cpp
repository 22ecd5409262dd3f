// The Linux platform on a pseudo-terminal of a chosen size: the bytes its local terminal gets
// for bells, tones, a terminal smaller than the screen, and the restore at the end.
#include "platform/linux/linux_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

constexpr char kEndMark[] = "<end of the run>";

void SetSize(int fd, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(fd, TIOCSWINSZ, &size);
}

// Runs `body` in a child process on the Linux platform, with a new pseudo-terminal of
// columns x rows as its controlling terminal, standard input and output; returns every byte
// that terminal received up to the child's end (the platform's restore included).
std::string RunOnPseudoTerminal(int columns, int rows, void (*body)()) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  const std::string slaveName = ptsname(master);
  // Held open here as well, so that nothing the child wrote is lost when it closes its side.
  const int held = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  SetSize(master, columns, rows);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);  // the session's controlling terminal
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    LinuxPlatform platform;
    platform.Start();
    InstallPlatform(&platform);
    body();
    platform.RestoreLocalTerminal();
    (void)!write(STDOUT_FILENO, kEndMark, sizeof kEndMark - 1);
    _exit(0);
  }
  std::string output;
  char buffer[4096];
  while (child > 0 && output.find(kEndMark) == std::string::npos) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 20000) <= 0) {
      ADD_FAILURE() << "the child stopped writing";
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  close(held);
  close(master);
  EXPECT_TRUE(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return output.substr(0, output.find(kEndMark));
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const std::string kSizeNote = "Tevoran wants an 80x25 terminal; this one is ";

// Draws the two status rows and some text, as the door does.
void DrawScreen() {
  ConsoleWrite("\x1b[0;1;37;44m\x1b[2J\x1b[3;5Hgame");
  LocalWrite(1, 24, 0, 7, "ROW-24");
  LocalWrite(1, 25, 14, 7, "ROW-25");
}

TEST(LinuxPlatformTerminal, EveryBellAndEveryToneRingsTheTerminal) {
  const std::string output = RunOnPseudoTerminal(80, 25, [] {
    ConsoleWrite("ab\a");
    ConsoleWrite("\a\a");
    LocalWrite(1, 1, 7, 0, "\a");  // direct output draws byte 7 as a glyph: no bell
    Tone(440, 0);                  // a pseudo-terminal has no speaker
    Tone(1800, 0);
    Tone(0, 0);                    // silence
  });
  EXPECT_EQ(Count(output, "\a"), 5);
  EXPECT_EQ(output.find(kSizeNote), std::string::npos);  // 80x25 is enough
}

TEST(LinuxPlatformTerminal, SmallerTerminalGetsWhatFitsAndANote) {
  const std::string output = RunOnPseudoTerminal(80, 24, [] {
    DrawScreen();
    LocalShowCursor(false);
    ConsoleWrite("\x1b[25;1Hbottom");
  });
  EXPECT_EQ(output.find("\x1b[25;"), std::string::npos) << "drawn on row 25";
  EXPECT_EQ(output.find("ROW-25"), std::string::npos);
  EXPECT_NE(output.find("ROW-24"), std::string::npos);
  // Told once on the title, which comes back at the end, and once below the drawing.
  const std::string note = kSizeNote + "80x24.";
  EXPECT_EQ(Count(output, "\x1b[22;0t\x1b]2;" + note + "\x1b\\"), 1);
  // The restore: colours, wrap, the cursor shown again (it was hidden), the title back, the
  // cursor below the drawing on the last row there is, then the note.
  const std::string restore = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[23;0t";
  const size_t at = output.rfind(restore);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(output.substr(at + restore.size()), "\x1b[24;1H\r\n" + note + "\r\n");
}

TEST(LinuxPlatformTerminal, ResizeRedrawsForTheNewSize) {
  const std::string output = RunOnPseudoTerminal(80, 25, [] {
    DrawScreen();
    SetSize(STDIN_FILENO, 80, 24);  // SIGWINCH for this process
    ConsoleWrite("\x1b[5;5Hsmaller");
    SetSize(STDIN_FILENO, 80, 23);
    ConsoleWrite("\x1b[5;5Hsmallest");
    SetSize(STDIN_FILENO, 100, 30);
    ConsoleWrite("\x1b[5;5Hlarge");
  });
  const size_t shrunk = output.find("smaller");
  const size_t grown = output.find("large");
  ASSERT_NE(shrunk, std::string::npos);
  ASSERT_NE(grown, std::string::npos);
  EXPECT_EQ(Count(output, "\x1b[2J"), 4) << "one full drawing per size";
  const std::string whileSmall = output.substr(shrunk, grown - shrunk);
  EXPECT_EQ(whileSmall.find("ROW-25"), std::string::npos);
  EXPECT_EQ(Count(whileSmall, "ROW-24"), 1);  // on 80x24, not on 80x23
  EXPECT_EQ(Count(output, "ROW-25"), 2);      // at 80x25 and at 100x30
  // Told once, on the title; large enough again at the end, so no note below the drawing.
  EXPECT_EQ(Count(output, "\x1b]2;" + kSizeNote + "80x24."), 1);
  EXPECT_EQ(Count(output, kSizeNote), 1);
  EXPECT_NE(output.rfind("\x1b[25;1H\r\n"), std::string::npos);
}

}  // namespace
