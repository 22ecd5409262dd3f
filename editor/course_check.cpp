#include "editor/course_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"
#include "editor/course_menu.h"
#include "golf/course_search.h"
#include "platform/linux_platform.h"
#include "platform/platform.h"

namespace {

constexpr int kHoles = 9;

enum ExitCode { kAllPlayable = 0, kFaultsFound = 1, kBadCourseNumber = 2 };

std::string CellsText(const std::vector<CellPosition>& cells) {
  if (cells.empty()) return "none";
  return "(" + std::to_string(cells.size()) + ") " + CellListText(cells);
}

// The par as the header gives it, safe to print: a damaged file's control bytes become "?".
std::string ParShown(std::string_view parText) {
  if (parText.empty()) return "(none)";
  std::string shown;
  for (const char c : parText) shown += c >= ' ' && c <= '~' ? c : '?';
  return shown;
}

struct HoleCheck {
  std::string line;  // without its line end
  bool fine = false;
};

HoleCheck CheckHole(const std::string& courseNumber, int hole) {
  const std::string digit = std::to_string(hole);
  HoleCheck check;
  HoleSearch search;
  if (!SearchCourseHole(courseNumber, digit, search)) {
    check.line = "Hole " + digit + ": " + HoleFileName(courseNumber, digit) + " is missing";
    return check;
  }
  check.line = "Hole " + digit + ", par " + ParShown(search.ParText) + ": " +
               (search.CupReached() ? "fewest strokes " + std::to_string(search.FewestStrokes())
                                    : std::string("the cup cannot be reached")) +
               "; rests inside a wall: " + CellsText(search.WallRests) +
               "; no way to the cup from: " + CellsText(search.DeadRests);
  check.fine = search.CupReached() && search.WallRests.empty() && search.DeadRests.empty();
  return check;
}

// The engine keeps the hole and the ball in globals, so the holes are searched side by side in
// child processes, each sending back its verdict ('0' or '1') and its line through a pipe.
struct HoleChild {
  pid_t pid = -1;
  int pipe = -1;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A child searching the hole; pid -1 when none could be started.
HoleChild StartHoleChild(const std::string& courseNumber, int hole) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    const HoleCheck check = CheckHole(courseNumber, hole);
    const bool sent = WriteAll(ends[1], (check.fine ? "0" : "1") + check.line);
    _exit(sent ? 0 : 1);  // no exit chain: the parent's terminal and files stay its own
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return {};
  }
  return HoleChild{pid, ends[0]};
}

HoleCheck FinishHoleChild(const HoleChild& child, int hole) {
  std::string reply;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(child.pipe, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(child.pipe);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty())
    return HoleCheck{"Hole " + std::to_string(hole) + ": the search stopped before its end", false};
  return HoleCheck{reply.substr(1), reply[0] == '0'};
}

std::vector<HoleCheck> CheckHoles(const std::string& courseNumber) {
  std::vector<HoleChild> children(kHoles);
  for (int hole = 1; hole <= kHoles; ++hole)
    children[hole - 1] = StartHoleChild(courseNumber, hole);
  std::vector<HoleCheck> checks;
  for (int hole = 1; hole <= kHoles; ++hole) {
    const HoleChild& child = children[hole - 1];
    checks.push_back(child.pid < 0 ? CheckHole(courseNumber, hole)
                                   : FinishHoleChild(child, hole));
  }
  return checks;
}

}  // namespace

int CheckCourse(const char* courseNumber) {
  return CheckCourse(courseNumber, std::cout, std::cerr);
}

int CheckCourse(const char* courseNumber, std::ostream& out, std::ostream& errors) {
  // Started from a terminal, the Linux platform has put it in raw mode for the editor's screens;
  // the check writes plain lines, so it gives the terminal back first.
  if (auto* machine = dynamic_cast<LinuxPlatform*>(&ActivePlatform())) machine->RestoreTerminal();
  const std::string number = courseNumber == nullptr ? "" : courseNumber;
  if (!IsEditorCourseNumber(number)) {
    errors << "Invalid Course Number. Must be 1 to 99!" << std::endl;
    return kBadCourseNumber;
  }
  bool playable = true;
  for (const HoleCheck& check : CheckHoles(number)) {
    out << check.line << std::endl;
    playable = playable && check.fine;
  }
  return playable ? kAllPlayable : kFaultsFound;
}
