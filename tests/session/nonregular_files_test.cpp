// Devices and FIFOs where the programs keep their files. A link onto one is never replaced: a
// device such as the sysop's /dev/null takes the text, anything else is a write that fails and
// is reported as one. A FIFO in the place of a file read is that file missing, at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/file_text.h"
#include "tests/harness/fixture_course.h"
#include "tests/harness/nonregular_files.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kWaitLimit(1000);

struct NodeKind {
  const char* name;
  bool (*make)(const std::string& path);  // false: cannot be made here (mknod needs root)
  bool writable;                          // a device takes the text
};
const NodeKind kNodeKinds[] = {
    {"FIFO", MakeFifo, false},
    {"/dev/null-like device", MakeNullDevice, true},
};

std::vector<std::string> Leftovers(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

// The record file and both bulletins linked onto nodes in sink/: the round goes on to the
// scorecard and the menu as ever, and every node is still what it was.
TEST(NonRegularFiles, ARoundEndsIntoDevicesAndLeavesFifosAsTheyAre) {
  const std::vector<std::string> linked = {"Course1.dat", "bbs/VuZori.ans", "bbs/VuZori.asc"};
  for (const NodeKind& kind : kNodeKinds) {
    SCOPED_TRACE(kind.name);
    DoorSession door;
    fs::create_directories(door.Directory() + "/bbs");
    fs::create_directories(door.Directory() + "/sink");
    std::vector<std::string> nodes;
    std::vector<NodeIdentity> before;
    for (std::size_t i = 0; i < linked.size(); ++i) {
      const std::string node = "sink/node" + std::to_string(i);
      nodes.push_back(door.Directory() + "/" + node);
      before.push_back(LinkOntoNewNode(door.Directory(), linked[i], kind.make, node));
    }
    if (before[0].type == 0) continue;  // mknod needs root

    FifoRescue rescue(nodes, kWaitLimit);
    const RoundEnd end = PlayRoundToTheMenu(door);
    EXPECT_FALSE(rescue.Rescued());
    EXPECT_FALSE(end.result.ended) << "exit code " << end.result.exitCode;
    EXPECT_TRUE(end.scoreCardSeen);
    EXPECT_TRUE(end.menuSeen);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(IdentityOf(nodes[i]), before[i]) << linked[i];
      EXPECT_TRUE(fs::is_symlink(door.Directory() + "/" + linked[i])) << linked[i];
    }
    EXPECT_EQ(Leftovers(door.Directory()), std::vector<std::string>{});
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the device case needs root";
}

// A caller who drops carrier is logged in tevoran.log: into a device as into a file, while a
// FIFO in its place is the log that cannot be written.
TEST(NonRegularFiles, TheCarrierLogGoesIntoADeviceNeverIntoAFifo) {
  for (const NodeKind& kind : kNodeKinds) {
    SCOPED_TRACE(kind.name);
    DoorSession door;
    door.RemoteCaller("Ann", "Smith");
    const std::string log = door.Directory() + "/tevoran.log";
    if (!kind.make(log)) continue;  // not root
    const NodeIdentity before = IdentityOf(log);
    door.HangUp();
    FifoRescue rescue({log}, kWaitLimit);
    const SessionResult result = door.Run();
    EXPECT_FALSE(rescue.Rescued());
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, kind.writable ? 0 : 1);
    EXPECT_EQ(door.Text(1, 1, 39) == "Runtime error: cannot write tevoran.log", !kind.writable);
    EXPECT_EQ(IdentityOf(log), before);
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the device case needs root";
}

// What a run showed and how long it took.
struct Outcome {
  SessionResult result;
  std::vector<std::string> screen;  // the local screen's rows
  milliseconds took{};
  bool rescued = false;
};

template <class Session>
Outcome RunOnce(Session& session, const std::string& file, bool fifo) {
  const std::string path = session.Directory() + "/" + file;
  fs::remove(path);
  if (fifo) {
    EXPECT_TRUE(MakeFifo(path));
  }
  Outcome outcome;
  FifoRescue rescue({path}, kWaitLimit);
  const auto start = std::chrono::steady_clock::now();
  outcome.result = session.Run();
  outcome.took =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  outcome.rescued = rescue.Rescued();
  for (int row = 1; row <= AnsiScreen::kRows; ++row)
    outcome.screen.push_back(session.Text(row));
  return outcome;
}

// The door with course 1 and its records, shown on the boards (key B).
Outcome DoorRun(const std::string& file, bool fifo) {
  DoorSession door;
  door.LocalCaller("Ann", "Smith");
  WriteFixtureCourse(door);
  door.WriteFile("Course1.dat", "Fixture Links\r\nBob Old  30\r\n");
  std::string speeds;
  for (int line = 0; line < 8; ++line) speeds += "50,77\r\n";
  door.WriteFile("delay.dat", speeds);
  door.Keys("B");
  return RunOnce(door, file, fifo);
}

// The editor's start, which lists the courses by their first holes.
Outcome EditorRun(const std::string& file, bool fifo) {
  EditorSession editor;
  editor.LocalNode();
  editor.WriteFile("course1.001", HoleFileText("Fixture Links:1:1:3"));
  return RunOnce(editor, file, fifo);
}

TEST(NonRegularFiles, AFifoInThePlaceOfAFileReadIsThatFileMissing) {
  const struct {
    const char* program;
    Outcome (*run)(const std::string& file, bool fifo);
    const char* file;
  } cases[] = {
      {"door", DoorRun, "tevoran1.cfg"},     {"door", DoorRun, "DORINFO1.DEF"},
      {"door", DoorRun, "delay.dat"},        {"door", DoorRun, "Course1.dat"},
      {"door", DoorRun, "course1.001"},      {"editor", EditorRun, "tevoran1.cfg"},
      {"editor", EditorRun, "DORINFO1.DEF"}, {"editor", EditorRun, "course1.001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", " + c.file);
    const Outcome missing = c.run(c.file, false);
    const Outcome fifo = c.run(c.file, true);
    EXPECT_FALSE(fifo.rescued);
    EXPECT_LT(fifo.took, kWaitLimit);
    EXPECT_EQ(fifo.result.ended, missing.result.ended);
    EXPECT_EQ(fifo.result.exitCode, missing.result.exitCode);
    EXPECT_EQ(fifo.screen, missing.screen);
  }
}

}  // namespace
