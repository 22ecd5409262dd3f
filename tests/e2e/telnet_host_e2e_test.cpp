// A real host in front of the door: Debian's telnet server runs a --stdio node (DOOR32.SYS comm
// type 0) on the pseudo-terminal of the call, and the caller reaches it over telnet, negotiating
// as a terminal does. What his terminal shows at each key wait must be what a caller on a plain
// pseudo-terminal sees there: the server in between changes nothing on the screen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bitset>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/tmux_util.h"
#include "tests/e2e/vt_screen.h"
#include "tests/harness/game_directory.h"

namespace {

constexpr char kTelnetd[] = "/usr/sbin/telnetd";

// Telnet's commands, and the options the caller's terminal takes.
constexpr unsigned char kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254,
                        kIac = 255;
constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kTerminalType = 24,
                        kWindowSize = 31;
constexpr unsigned char kIs = 0, kSend = 1;

// The terminal's own side: 8-bit bytes, no go-ahead, its type and its 80x25 window. The
// server's side: 8-bit bytes, no go-ahead, and its echo (character at a time).
bool TerminalWill(unsigned char option) {
  return option == kBinary || option == kSuppressGoAhead || option == kTerminalType ||
         option == kWindowSize;
}
bool TerminalLetsServer(unsigned char option) {
  return option == kBinary || option == kSuppressGoAhead || option == kEcho;
}

// The caller's terminal on a telnet connection: it offers its options as it connects, answers
// the server's requests without loops (an answer only where an option changes), sends its type
// and window size when asked, and draws what is left of the bytes on the suite's emulator.
// telnetd takes binary for the caller's keys but refuses it for its own output: it goes by the
// pseudo-terminal's modes as the call starts (cooked) and keeps to that after the door has made
// the terminal raw. Its output is then telnet's plain data, whose CR NUL is a CR; the door's
// 8-bit bytes come through as they are all the same.
class TelnetTerminal {
 public:
  explicit TelnetTerminal(int fd) : line_(fd) {
    std::string opening;
    for (unsigned char option : {kBinary, kSuppressGoAhead, kTerminalType, kWindowSize}) {
      mine_.requested[option] = true;
      opening += {static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(option)};
    }
    for (unsigned char option : {kBinary, kSuppressGoAhead}) {
      his_.requested[option] = true;
      opening += {static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(option)};
    }
    line_.Send(opening);
  }

  // Reads until the screen satisfies `done` (true), or the deadline passes or the server
  // closes the connection (false).
  bool WaitFor(const std::function<bool(const VtScreen&)>& done, int seconds = 10) {
    return line_.ReadUntil(
        [&] {
          TakeReceived();
          return done(screen_);
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
  }
  // True when the server closes the connection within the deadline.
  bool WaitForClose(int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    line_.ReadUntil([&] { return TakeReceived(), false; }, deadline);
    return std::chrono::steady_clock::now() < deadline;
  }
  // The keys as telnet sends them: 0xFF doubled.
  void Type(const std::string& keys) {
    std::string bytes;
    for (char key : keys) {
      bytes += key;
      if (static_cast<unsigned char>(key) == kIac) bytes += key;
    }
    line_.Send(bytes);
  }
  const VtScreen& Screen() const { return screen_; }

 private:
  enum class State { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };

  void TakeReceived() {
    std::string terminal, answers;
    const std::string& received = line_.Received();
    for (; taken_ < received.size(); ++taken_) {
      const auto byte = static_cast<unsigned char>(received[taken_]);
      switch (state_) {
        case State::kData:
          if (byte == kIac) {
            state_ = State::kCommand;
          } else if (byte != 0 || !afterCr_ || his_.inForce[kBinary]) {
            terminal += static_cast<char>(byte);  // outside binary, CR NUL is a CR alone
          }
          afterCr_ = byte == '\r';
          break;
        case State::kCommand:
          verb_ = byte;
          if (byte == kIac) terminal += static_cast<char>(byte);
          subnegotiation_.clear();
          state_ = byte == kSb                      ? State::kSubnegotiation
                   : byte >= kWill && byte <= kDont ? State::kOption
                                                    : State::kData;
          break;
        case State::kOption:
          Negotiate(verb_, byte, answers);
          state_ = State::kData;
          break;
        case State::kSubnegotiation:
          if (byte == kIac)
            state_ = State::kSubnegotiationIac;
          else
            subnegotiation_ += static_cast<char>(byte);
          break;
        case State::kSubnegotiationIac:
          if (byte == kSe) {
            Subnegotiation(answers);
            state_ = State::kData;
          } else {
            subnegotiation_ += static_cast<char>(byte);  // IAC IAC: one 0xFF
            state_ = State::kSubnegotiation;
          }
          break;
      }
    }
    screen_.Feed(terminal);
    if (!answers.empty()) line_.Send(answers);
  }

  static void Append(std::string& answers, unsigned char verb, unsigned char option) {
    answers += {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
  }

  // One side's options: the terminal's own (the server's DO and DONT, answered WILL and WONT)
  // or the server's (its WILL and WONT, answered DO and DONT).
  struct Side {
    bool (*takes)(unsigned char option);
    unsigned char yes, no;  // the terminal's answers
    std::bitset<256> inForce{};
    std::bitset<256> requested{};  // by the terminal, not answered yet
  };

  // The server asks for an option to be on or off, or answers the terminal's request: only a
  // change is answered. True when the option has just come on.
  static bool Request(Side& side, unsigned char option, bool on, std::string& answers) {
    const bool requested = side.requested[option];
    side.requested[option] = false;
    if (on && !side.takes(option)) {
      Append(answers, side.no, option);
    } else if (on != side.inForce[option]) {
      side.inForce[option] = on;
      if (!requested) Append(answers, on ? side.yes : side.no, option);
      return on;
    }
    return false;
  }

  void Negotiate(unsigned char verb, unsigned char option, std::string& answers) {
    const bool terminalsOwn = verb == kDo || verb == kDont;
    if (Request(terminalsOwn ? mine_ : his_, option, verb == kDo || verb == kWill, answers) &&
        terminalsOwn && option == kWindowSize)
      SendWindowSize(answers);
  }

  static void SendWindowSize(std::string& answers) {
    answers += {static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kWindowSize),
                0, VtScreen::kColumns, 0, VtScreen::kRows, static_cast<char>(kIac),
                static_cast<char>(kSe)};
  }

  void Subnegotiation(std::string& answers) {
    const std::string sendYourType{static_cast<char>(kTerminalType), static_cast<char>(kSend)};
    if (subnegotiation_ != sendYourType || !mine_.inForce[kTerminalType]) return;
    answers += {static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kTerminalType),
                static_cast<char>(kIs)};
    answers += "ANSI";
    answers += {static_cast<char>(kIac), static_cast<char>(kSe)};
  }

  CallerEnd line_;
  VtScreen screen_;  // code page 437, as a PC terminal reads the door
  std::size_t taken_ = 0;
  State state_ = State::kData;
  unsigned char verb_ = 0;
  bool afterCr_ = false;
  std::string subnegotiation_;
  Side mine_{TerminalWill, kWill, kWont};
  Side his_{TerminalLetsServer, kDo, kDont};
};

// Node 1 read from DOOR32.SYS with comm type 0: the caller is on the door's standard input and
// output. A quick bar (the local row of delay.dat) keeps the stroke short.
void WriteStdioNode(const GameDirectory& game) {
  game.Write("tevoran1.cfg", "COM1\r\nNO\r\n9 door32.sys\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                             "Telnet Host BBS\r\n");
  game.Write("door32.sys", "0\r\n0\r\n38400\r\nTelnet Host BBS\r\n7\r\nTomas Telnetd\r\ntomas\r\n"
                           "100\r\n60\r\n1\r\n1\r\n");
  game.Write("delay.dat", "0,20\r\n");
  CopyDemoCourse(game);
}

// The call, one answer per key wait from the main menu on: play, the demo course, a stroke east
// through the gap of hole 1 (the aim, the space that ends aiming and the space that stops the
// bar at its first cell, sent together as in the other rounds), then quit and yes.
struct KeyWait {
  const char* where;
  std::string keys;
};
const std::vector<KeyWait> kCall = {{"main menu", "p"},
                                    {"course selection", "1"},
                                    {"hole 1", "6  "},
                                    {"hole 1 after the stroke", "q"},
                                    {"quit question", "y"}};

// A process of the test's, killed if the test leaves it running.
struct Running {
  Door process;
  ~Running() {
    if (process.pidFd >= 0) WaitForStatus(process, 0);
  }
};

// The ball on the hole (columns 2-49, rows 2-19), if the screen shows it.
std::optional<std::pair<int, int>> Ball(const VtScreen& screen) {
  for (int row = 2; row <= 19; ++row)
    for (int col = 2; col <= 49; ++col)
      if (screen.At(col, row).glyph == U'o') return std::pair{col, row};
  return std::nullopt;
}

// Where `shown` differs from `expected` as an eye sees them, the cursor too; empty when alike.
std::string Differences(const VtScreen& expected, const VtScreen& shown) {
  std::string differences = ComparePanes(AsSeen(PaneFromVt(expected)), "plain terminal",
                                         AsSeen(PaneFromVt(shown)), "telnet caller");
  if (expected.CursorCol() != shown.CursorCol() || expected.CursorRow() != shown.CursorRow())
    differences += "cursor: plain terminal " + std::to_string(expected.CursorCol()) + "," +
                   std::to_string(expected.CursorRow()) + ", telnet caller " +
                   std::to_string(shown.CursorCol()) + "," + std::to_string(shown.CursorRow()) +
                   "\n";
  return differences;
}

// The call on a plain pseudo-terminal of 80x25, the door started on it as a host starts it:
// the caller's screen at each key wait, which the kernel tells (the door blocked on its input
// with everything read).
class PlainTerminalCall {
 public:
  PlainTerminalCall() { WriteStdioNode(game_); }
  void Play(std::vector<VtScreen>& screens) {
    const winsize size{VtScreen::kRows, VtScreen::kColumns, 0, 0};
    ASSERT_EQ(ioctl(terminal_.Fd(), TIOCSWINSZ, &size), 0);
    terminal_.HoldDoorSide();
    // The locale telnetd gives its programs: none, so the door paints in code page 437.
    door_.process = StartDoor(game_, DoorLaunch{.arguments = {"1", "--stdio"},
                                                .terminal = terminal_.DoorSide(),
                                                .environment = {"LC_ALL=C"}});
    VtScreen screen;
    std::size_t fed = 0;
    for (const KeyWait& wait : kCall) {
      ASSERT_TRUE(WaitForKeyWait(door_.process, terminal_)) << wait.where;
      screen.Feed(std::string_view(terminal_.Received()).substr(fed));
      fed = terminal_.Received().size();
      screens.push_back(screen);
      terminal_.Send(wait.keys);
    }
  }
  // After the last key the door ends as a quit ends it (meanwhile the test goes on).
  void ExpectQuitEnded() {
    EXPECT_EQ(WaitForExit(door_.process), 0);
    EXPECT_FALSE(game_.Has("tevoran.log"));
  }

 private:
  GameDirectory game_{"tevoran-plain-stdio"};
  CallerLine terminal_{game_, ""};
  Running door_;
};

// telnetd as inetd starts it, the accepted connection its standard input, output and error,
// running `program` in place of login and printing nothing of the host before it.
Door StartTelnetd(int connection, const std::string& program) {
  Door server;
  server.pid = fork();
  if (server.pid == 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(connection, fd);
    execl(kTelnetd, "telnetd", "-h", "-E", program.c_str(), nullptr);
    _exit(127);
  }
  server.pidFd = static_cast<int>(syscall(SYS_pidfd_open, server.pid, 0));
  return server;
}

// A call through telnetd to node 1 of a fresh game directory. telnetd runs a script in place of
// login that starts the door there and then tells its exit code (telnetd tells nobody) through
// a FIFO the test reads; the script outlives a hang-up of the call to tell it.
class DoorBehindTelnetd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kTelnetd, X_OK) != 0)
      GTEST_SKIP() << kTelnetd
                   << " is missing (Debian's inetutils-telnetd, which scripts/setup.sh installs)";
    WriteStdioNode(game);
    const std::string exitCode = game.Path() + "/door-exit-code";
    ASSERT_EQ(mkfifo(exitCode.c_str(), 0600), 0);
    exitCode_ = open(exitCode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(exitCode_, 0);
    // Opened for reading and writing, the FIFO never holds the script up, reader or none.
    game.Write("telnet-node.sh", "#!/bin/sh\ntrap true HUP\ncd '" + game.Path() +
                                     "' || exit 126\necho $$ >telnet-node.pid\n'" + kDoor +
                                     "' 1 --stdio\necho $? 1<>door-exit-code\n");
    const std::string script = game.Path() + "/telnet-node.sh";
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    int ends[2];
    ASSERT_TRUE(ConnectOverTcp(ends));
    server_.process = StartTelnetd(ends[0], script);
    close(ends[0]);
    caller = std::make_unique<TelnetTerminal>(ends[1]);
  }
  void TearDown() override {
    if (exitCode_ >= 0) close(exitCode_);
    // A door that did not end: the script leads the call's session, the door in its group.
    const int script = std::atoi(game.Read("telnet-node.pid").c_str());
    if (!doorEnded_ && script > 0) kill(-script, SIGKILL);
  }

  // The door's exit code once it has ended, or "" when it has not within the deadline.
  std::string DoorExitCode(int seconds = 10) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (text.find('\n') == std::string::npos) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{exitCode_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) < 0) return "";
      char buffer[16];
      const ssize_t got = read(exitCode_, buffer, sizeof buffer);
      if (got == 0) return "";  // the script went without a word
      if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
    doorEnded_ = true;
    return text.substr(0, text.find('\n'));
  }

  GameDirectory game{"tevoran-telnetd"};
  std::unique_ptr<TelnetTerminal> caller;

 private:
  int exitCode_ = -1;
  bool doorEnded_ = false;
  Running server_;
};

TEST_F(DoorBehindTelnetd, TheCallerPlaysAStrokeAndQuitsSeeingWhatAPlainTerminalShows) {
  std::vector<VtScreen> expected;
  PlainTerminalCall plain;
  ASSERT_NO_FATAL_FAILURE(plain.Play(expected));
  // What the plain terminal showed is the game: the menu, the hole with its ball, the ball
  // moved by the stroke, the question.
  ASSERT_EQ(expected.size(), kCall.size());
  EXPECT_NE(expected[0].RowText(13).find("Please select"), std::string::npos);
  EXPECT_EQ(expected[0].CellText(1, 1), "\u250c");  // the menu's frame, from code page 437
  ASSERT_TRUE(Ball(expected[2]));
  ASSERT_TRUE(Ball(expected[3]));
  EXPECT_NE(Ball(expected[2]), Ball(expected[3]));
  EXPECT_NE(expected[4].RowWith("Are You Sure you want to Quit"), 0);

  for (std::size_t i = 0; i < kCall.size(); ++i) {
    const auto alike = [&](const VtScreen& shown) {
      return Differences(expected[i], shown).empty();
    };
    if (!caller->WaitFor(alike)) {
      std::string rows;
      for (int row = 1; row <= VtScreen::kRows; ++row) rows += caller->Screen().RowText(row) + "\n";
      FAIL() << kCall[i].where << ": the telnet caller's screen differs\n"
             << Differences(expected[i], caller->Screen()) << "his screen:\n" << rows;
    }
    caller->Type(kCall[i].keys);
  }
  ASSERT_TRUE(caller->WaitForClose()) << "telnetd kept the call after the door had ended";
  EXPECT_EQ(DoorExitCode(), "0");
  EXPECT_FALSE(game.Has("tevoran.log"));  // a quit is no lost carrier
  plain.ExpectQuitEnded();
}

// The caller's terminal closes the connection at the menu: telnetd hangs up the door's
// terminal, and the door ends at once with the carrier-loss record.
TEST_F(DoorBehindTelnetd, ACallerWhoHangsUpIsALostCarrier) {
  ASSERT_TRUE(caller->WaitFor([](const VtScreen& shown) {
    return shown.RowText(13).find("Please select") != std::string::npos;
  }));
  const auto hungUp = std::chrono::steady_clock::now();
  caller.reset();
  EXPECT_EQ(DoorExitCode(), "0");
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(1));
  const std::string log = game.Read("tevoran.log");
  EXPECT_NE(log.find("carrier dropped!!"), std::string::npos);
  EXPECT_NE(log.find("           by Tomas Telnetd\r\n"), std::string::npos);
}

}  // namespace
