// The three built programs' --help and --version: answered on standard output with exit code 0
// before anything starts (no terminal, node configuration or drop file needed, nothing written,
// a terminal left as it was), an unknown switch refused with exit code 2, and the version every
// fixed picture shows being the one the programs report.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "door/boards.h"
#include "editor/editor_screen.h"
#include "golf/screen_frame.h"
#include "platform/version.h"
#include "screen/ansi_screen.h"
#include "setup/setup_dialogue.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kSetwick = std::string(TEVORAN_BINARY_DIR) + "/setwick";

struct Program {
  const char* name;
  std::string path;
  const char* manualPage;  // under doc/
  std::vector<std::string> switches;  // every switch its usage must list
};

const Program kPrograms[] = {
    {"tevoran", kDoor, "tevoran.6", {"--utf8", "--stdio", "--help", "--version"}},
    {"holewright", kEditor, "holewright.6", {"--check", "--help", "--version"}},
    {"setwick", kSetwick, "setwick.8", {"--help", "--version"}},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string ReadSourceFile(const std::string& name) {
  std::ifstream file(std::string(TEVORAN_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

int EntriesIn(const GameDirectory& game) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(game.Path()),
                                        std::filesystem::directory_iterator()));
}

int ExitCode(const ProgramRun& run) {
  return run.status != -1 && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

TEST(ProgramInfo, HelpAndVersionAnswerWithoutTerminalOrFiles) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    // In an empty directory: no node configuration, no drop file, no course.
    GameDirectory game(std::string("tevoran-help-") + program.name);

    const ProgramRun version = RunWithoutTerminal(program.path, {"--version"}, game.Path());
    EXPECT_EQ(ExitCode(version), 0);
    EXPECT_EQ(version.out, std::string(program.name) + " " TEVORAN_VERSION "\n");
    EXPECT_EQ(version.err, "");

    // --help wins over everything else on the line, the program's own parameters too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"2", "--version", "--help"}}) {
      const ProgramRun help = RunWithoutTerminal(program.path, arguments, game.Path());
      EXPECT_EQ(ExitCode(help), 0);
      EXPECT_EQ(help.err, "");
      const std::vector<std::string> lines = Lines(help.out);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].rfind(std::string("Usage: ") + program.name, 0), 0u) << lines[0];
      for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
      for (const std::string& name : program.switches) {
        EXPECT_NE(help.out.find("  " + name + " "), std::string::npos) << name << " not listed";
      }
      EXPECT_NE(help.out.find("\nExit codes: 0 "), std::string::npos);
      EXPECT_NE(help.out.find("Tevoran.doc"), std::string::npos);
    }
    EXPECT_EQ(EntriesIn(game), 0) << "an answer wrote into the game directory";
  }
}

TEST(ProgramInfo, TheManualPageListsEverySwitch) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.manualPage);
    const std::string page = ReadSourceFile(std::string("doc/") + program.manualPage);
    ASSERT_FALSE(page.empty());
    for (const std::string& name : program.switches) {
      // roff writes a switch's hyphens as \- so that they print as hyphens.
      const std::string written = "\\-\\-" + name.substr(2);
      EXPECT_NE(page.find(written), std::string::npos) << name << " missing";
    }
  }
}

// A parameter beginning with "--" that the program does not know ends it with exit code 2 and
// its name on standard error, before it looks for a terminal or reads a file; a plain parameter
// setwick has no use for is left alone as ever.
TEST(ProgramInfo, AnUnknownSwitchIsRefused) {
  const struct {
    std::string path;
    std::vector<std::string> arguments;
    int exitCode;
    const char* err;
  } cases[] = {
      {kDoor, {"1", "--utf-8"}, 2,
       "Unknown parameter --utf-8 (tevoran [node] [--utf8] [--stdio])\n"},
      {kEditor, {"--chek", "1"}, 2,
       "Unknown parameter --chek (holewright [node], holewright --check <n>)\n"},
      {kEditor, {"2", "--x"}, 2,
       "Unknown parameter --x (holewright [node], holewright --check <n>)\n"},
      {kSetwick, {"--node=2"}, 2, "Unknown parameter --node=2 (setwick)\n"},
      {kSetwick, {"2"}, 1,
       "setwick: the configuration utility needs a terminal to ask its questions on.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.arguments[0]);
    GameDirectory game("tevoran-unknown-switch");
    const ProgramRun run = RunWithoutTerminal(c.path, c.arguments, game.Path());
    EXPECT_EQ(ExitCode(run), c.exitCode);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(EntriesIn(game), 0);
  }
}

// On the sysop's terminal the usage comes out as plain lines, each from the first column, and
// the shell goes on below it: the program took no raw mode and drew no screen.
TEST(ProgramInfo, HelpOnATerminalIsPlainLines) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    GameDirectory game("tevoran-help-tty");
    const ProgramRun expected = RunWithoutTerminal(program.path, {"--help"}, game.Path());
    const std::vector<std::string> usage = Lines(expected.out);

    // A window tall enough for all of it, so that it stands from the top row on; the shell
    // stays, as a sysop's would (a window that has ended gets tmux's own line at its foot).
    TmuxSession tmux;
    const std::string ended = tmux.NewChannel("help");
    ASSERT_TRUE(tmux.Start("cd " + game.Path() + " && " + program.path +
                               " --help; echo $? > help-exit; tmux wait-for -S " + ended +
                               "; sleep 60",
                           TmuxSession::kWidth, 40));
    ASSERT_TRUE(tmux.WaitFor(ended));
    EXPECT_EQ(game.Read("help-exit"), "0\n");
    std::vector<std::string> rows = tmux.CaptureText();
    ASSERT_GE(rows.size(), usage.size());
    rows.resize(usage.size());
    EXPECT_EQ(rows, usage);
  }
}

// Every fixed picture that names the version shows the one the programs report: a new version
// in VERSION needs the pictures made again (tools/screen_pictures.py).
TEST(ProgramVersion, EveryPictureShowsTheVersion) {
  const struct {
    const char* name;
    std::span<const std::string_view> parts;
    int row, col;
    std::string text;
  } cases[] = {
      {"MainFrame", MainFrame, 3, 59, "Tevoran v" TEVORAN_VERSION},
      {"BoardScreen", BoardScreen, 1, 7, "Tevoran v" TEVORAN_VERSION "  - ScoreBoard"},
      {"EditorFrame", EditorFrame, 3, 56, "\xfe Holewright v" TEVORAN_VERSION " \xfe"},
      {"SetwickScreen", SetwickScreen, 5, 37, "ver" TEVORAN_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsiScreen screen;
    for (std::string_view part : c.parts) screen.Feed(part);
    EXPECT_EQ(screen.Text(c.row, c.col, static_cast<int>(c.text.size())), c.text)
        << "run tools/screen_pictures.py";
  }
}

}  // namespace
