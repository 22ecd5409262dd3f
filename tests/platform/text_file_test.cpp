// The file layer under every reader and writer of the game directory: the end of a text, reads
// that fail, replacement through symbolic links, devices and FIFOs in a file's place, and what
// killed writers leave behind.
#include "platform/text_file.h"

#include <errno.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/game_directory.h"
#ifndef _WIN32
#include "tests/harness/nonregular_files.h"
#endif

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const std::string& path) {
  TextFileReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

bool Replace(const std::string& path, const std::string& line) {
  TextFileWriter writer;
  if (!writer.Create(path)) return false;
  writer.WriteLine(line);
  return writer.Commit();
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TextFileReader, CtrlZEndsTheText) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"after the last line end", "one\r\ntwo\r\n\x1a", {"one", "two"}},
      {"right after the last line", "one\r\ntwo\x1a", {"one", "two"}},
      {"what follows is never read", "one\r\n\x1atwo\r\nthree\r\n", {"one"}},
      {"first byte", "\x1aone\r\n", {}},
      {"none", "one\r\ntwo", {"one", "two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game.Write("file.txt", c.bytes);
    EXPECT_EQ(ReadLines("file.txt"), c.lines);
  }
  // The raw bytes keep it: PCBOARD.SYS is a record, not a text.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("file.txt", bytes));
  EXPECT_EQ(bytes, "one\r\ntwo");
  game.Write("record.sys", std::string("ab\x1a" "cd", 5));
  ASSERT_TRUE(ReadWholeFile("record.sys", bytes));
  EXPECT_EQ(bytes, "ab\x1a" "cd");
}

// A read that fails is a file that cannot be read, not a shorter text.
TEST(ReadWholeFile, AFailedReadIsAFailure) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  game.Write("dir/inside.txt", "x\r\n");
  std::string bytes = "left over";
  EXPECT_FALSE(ReadWholeFile("dir", bytes));
  EXPECT_EQ(bytes, "");
#ifndef _WIN32  // /proc is Linux's
  // A regular file whose every read fails with EIO: the memory of this process at address 0.
  bytes = "left over";
  EXPECT_FALSE(ReadWholeFile("/proc/self/mem", bytes));
  EXPECT_EQ(bytes, "");
  TextFileReader reader;
  EXPECT_FALSE(reader.Open("/proc/self/mem"));
#endif
}

#ifndef _WIN32  // symbolic links, FIFOs, devices and sockets are Linux's (CMakeLists.txt)
// Sysops link the bulletins into the BBS's directories: the link stays, the file it names is
// replaced in its own directory, through any chain of links, relative ones read from the
// directory of the link itself.
TEST(TextFileWriter, ReplacesTheFileALinkNames) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  game.Write("bbs/text/bulletin.ans", "old\r\n");
  fs::create_symlink("text/bulletin.ans", "bbs/middle.ans");     // relative to bbs/
  fs::create_symlink(game.Path() + "/bbs/middle.ans", "VuZori.ans");  // absolute
  ASSERT_TRUE(Replace("VuZori.ans", "new"));
  EXPECT_TRUE(fs::is_symlink("VuZori.ans"));
  EXPECT_TRUE(fs::is_symlink("bbs/middle.ans"));
  EXPECT_EQ(fs::read_symlink("bbs/middle.ans"), "text/bulletin.ans");
  EXPECT_EQ(game.Read("bbs/text/bulletin.ans"), "new\r\n");
  EXPECT_EQ(Names(game.Path() + "/bbs/text"), std::vector<std::string>{"bulletin.ans"});
  EXPECT_EQ(Names(game.Path() + "/bbs"), (std::vector<std::string>{"middle.ans", "text"}));

  // A link to a file not there yet: the file is made where the link points.
  fs::create_directory("elsewhere");
  fs::create_symlink("elsewhere/fresh.asc", "VuZori.asc");
  ASSERT_TRUE(Replace("VuZori.asc", "first"));
  EXPECT_TRUE(fs::is_symlink("VuZori.asc"));
  EXPECT_EQ(game.Read("elsewhere/fresh.asc"), "first\r\n");

  // A chain that comes back on itself is refused, and left as it was.
  fs::create_symlink("loop.b", "loop.a");
  fs::create_symlink("loop.a", "loop.b");
  EXPECT_FALSE(Replace("loop.a", "never"));
  EXPECT_TRUE(fs::is_symlink("loop.a"));
  EXPECT_TRUE(fs::is_symlink("loop.b"));
}

// What a sysop may find at the end of a bulletin's link instead of a file.
struct NonRegularNode {
  const char* name;
  std::function<bool(const std::string&)> make;  // false: cannot be made here, skip
  bool writable;  // a character device takes the text; nothing else is written at all
};

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

const NonRegularNode kNonRegularNodes[] = {
    {"character device like /dev/null", MakeNullDevice, true},
    {"FIFO", MakeFifo, false},
    {"socket", MakeSocket, false},
    {"directory", [](const std::string& path) { return fs::create_directory(path); }, false},
    {"block device",
     [](const std::string& path) {
       return ::mknod(path.c_str(), S_IFBLK | 0600, ::makedev(7, 250)) == 0;
     },
     false},
};

// A link onto anything but a regular file never has it replaced: a device is written as it
// stands, the rest is a write that fails. Neither way leaves a temporary file behind.
TEST(TextFileWriter, ALinkOntoADeviceOrAFifoNeverReplacesIt) {
  for (const NonRegularNode& node : kNonRegularNodes) {
    SCOPED_TRACE(node.name);
    GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
    fs::create_directory("bbs");
    if (!node.make(game.Path() + "/bbs/node")) {
      ASSERT_NE(::geteuid(), 0u) << "cannot make it even as root";
      continue;  // mknod needs root
    }
    fs::create_symlink("bbs/node", "VuZori.ans");
    const NodeIdentity before = IdentityOf("bbs/node");
    FifoRescue rescue({"bbs/node"}, std::chrono::seconds(1));
    EXPECT_EQ(Replace("VuZori.ans", "Pines"), node.writable);
    EXPECT_EQ(AppendToFile("VuZori.ans", "record\r\n"), node.writable);
    EXPECT_EQ(AppendToFile("bbs/node", "record\r\n"), node.writable);
    EXPECT_FALSE(rescue.Rescued());
    EXPECT_EQ(IdentityOf("bbs/node"), before);
    EXPECT_TRUE(fs::is_symlink("VuZori.ans"));

    // One that takes the file's place while the new version is written is not renamed over.
    TextFileWriter writer;
    ASSERT_TRUE(writer.Create("bbs/late"));
    writer.WriteLine("Pines");
    ASSERT_TRUE(node.make(game.Path() + "/bbs/late"));
    const NodeIdentity late = IdentityOf("bbs/late");
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(IdentityOf("bbs/late"), late);
    EXPECT_EQ(Names(game.Path() + "/bbs"), (std::vector<std::string>{"late", "node"}));
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the devices need root";
}

// A FIFO someone reads gets nothing from the writers either.
TEST(TextFileWriter, AFifoWithAReaderIsNotWritten) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  ASSERT_TRUE(MakeFifo(game.Path() + "/fifo"));
  fs::create_symlink("fifo", "Course1.dat");
  const int reader = ::open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(Replace("Course1.dat", "Pines"));
  EXPECT_FALSE(AppendToFile("Course1.dat", "record"));
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing came through
  ::close(reader);
  EXPECT_EQ(IdentityOf("fifo").type, S_IFIFO);
}

// The text goes into the device itself, whole: here a pseudo-terminal, whose other end shows
// what was written.
TEST(TextFileWriter, ADeviceGetsTheWholeText) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);  // keeps it up
  ASSERT_GE(held, 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(held, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(held, TCSANOW, &raw), 0);
  fs::create_symlink(terminal, "VuZori.asc");

  // What arrives at the other end, up to `length` bytes or a second with nothing more.
  auto received = [&](std::size_t length) {
    std::string bytes;
    char buffer[256];
    pollfd ready{master, POLLIN, 0};
    while (bytes.size() < length && ::poll(&ready, 1, 1000) > 0) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  };
  TextFileWriter writer;
  ASSERT_TRUE(writer.Create("VuZori.asc"));
  writer.WriteLine("Pines");
  writer.WriteLine("Ann Smith  27");
  EXPECT_TRUE(writer.Commit());
  const std::string text = "Pines\r\nAnn Smith  27\r\n";
  EXPECT_EQ(received(text.size()), text);
  const std::string record = "carrier dropped!!\r\n";
  EXPECT_TRUE(AppendToFile("VuZori.asc", record));
  EXPECT_EQ(received(record.size()), record);
  EXPECT_TRUE(fs::is_symlink("VuZori.asc"));
  EXPECT_EQ(IdentityOf(terminal).type, S_IFCHR);
  ::close(held);
  ::close(master);
}

// Every reader takes what is not a regular file for a file missing, at once, not after waiting
// for a FIFO's writer; the existence check agrees.
TEST(ReadWholeFile, WhatIsNotARegularFileIsMissingAtOnce) {
  for (const NonRegularNode& node : kNonRegularNodes) {
    SCOPED_TRACE(node.name);
    GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
    if (!node.make(game.Path() + "/node")) continue;  // mknod needs root
    fs::create_symlink("node", "DORINFO1.DEF");
    FifoRescue rescue({"node"}, std::chrono::seconds(1));
    std::string bytes = "left over";
    EXPECT_FALSE(ReadWholeFile("dorinfo1.def", bytes));
    EXPECT_EQ(bytes, "");
    TextFileReader reader;
    EXPECT_FALSE(reader.Open("DORINFO1.DEF"));
    EXPECT_FALSE(FileExists("DORINFO1.DEF"));
    EXPECT_FALSE(rescue.Rescued());
  }
  // A FIFO with a writer at the other end and bytes waiting is no file either.
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  ASSERT_TRUE(MakeFifo(game.Path() + "/delay.dat"));
  const int writer = ::open("delay.dat", O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "10 20\r\n", 7), 7);
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile("delay.dat", bytes));
  char buffer[8];
  EXPECT_EQ(::read(writer, buffer, sizeof buffer), 7);  // none of them taken
  ::close(writer);
}
#endif

// Temporary files are named "." + the file's name + "." + six letters or digits.
TEST(RemoveLeftoverTemporaries, OnlyTheFilesOwnAndOnlyOldEnough) {
  GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
  game.Write("Course1.dat", "Pines\r\n");
  const std::vector<std::string> ours = {".Course1.dat.aB3xYz", ".COURSE1.DAT.000000"};
  const std::vector<std::string> others = {".Course1.dat.aB3xY",  ".Course1.dat.aB3xYzz",
                                           ".Course1.dat.aB-xYz", ".Course2.dat.aB3xYz",
                                           "Course1.dat.aB3xYz",  ".Course1.datXaB3xYz"};
  for (const std::string& name : ours) game.Write(name, "half");
  for (const std::string& name : others) game.Write(name, "not a leftover");

  RemoveLeftoverTemporaries("Course1.dat", 60);  // all just written: none is old enough
  for (const std::string& name : ours) EXPECT_TRUE(game.Has(name)) << name;

  // One made two minutes ago goes; the fresh one stays.
  ASSERT_TRUE(MakeOlder(ours[0], 120));
  RemoveLeftoverTemporaries("Course1.dat", 60);
  EXPECT_FALSE(game.Has(ours[0]));
  EXPECT_TRUE(game.Has(ours[1]));

  RemoveLeftoverTemporaries("course1.DAT", 0);
  EXPECT_FALSE(game.Has(ours[1]));
  for (const std::string& name : others) EXPECT_TRUE(game.Has(name)) << name;
  EXPECT_EQ(game.Read("Course1.dat"), "Pines\r\n");

#ifndef _WIN32  // symbolic links are Linux's
  // Through a link, the leftovers are those beside the file it names.
  game.Write("bbs/real.asc", "text");
  game.Write("bbs/.real.asc.Q1w2E3", "half");
  game.Write(".VuZori.asc.Q1w2E3", "not this one");
  fs::create_symlink("bbs/real.asc", "VuZori.asc");
  RemoveLeftoverTemporaries("VuZori.asc", 0);
  EXPECT_FALSE(game.Has("bbs/.real.asc.Q1w2E3"));
  EXPECT_TRUE(game.Has(".VuZori.asc.Q1w2E3"));
#endif
}

// A full or read-only disk: nothing written there replaces or extends a file by halves, and
// nothing is left behind. Files elsewhere are written as ever.
TEST(DiskFault, FailedWritesLeaveEveryFileAsItWas) {
  const struct {
    const char* name;
    DiskFault fault;  // its directory filled in below
    bool lockable;    // a full disk still makes the lock's empty file
  } cases[] = {
      {"full", {ENOSPC, "", 0}, true},
      {"full while the record is appended", {ENOSPC, "", 30}, true},
      {"read-only", {EROFS, "", 0}, false},
  };
  const std::string oldRecords = "Pines\r\nBob  30\r\n";
  const std::string oldLog = "  Tevoran On-Line Game error checking  \r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
    game.Write("disk/Course1.dat", oldRecords);
    game.Write("disk/tevoran.log", oldLog);
    DiskFault fault = c.fault;
    fault.Directory = game.Path() + "/disk";
    SetDiskFault(fault);

    EXPECT_FALSE(AppendToFile("disk/tevoran.log", std::string(100, 'x')));
    EXPECT_FALSE(Replace("disk/Course1.dat", "Pines\r\nAnn Smith  27"));
    EXPECT_FALSE(Replace("disk/new.asc", "never"));
    FileLock lock;
    EXPECT_EQ(lock.Acquire("disk/Course1.lck"), c.lockable);
    EXPECT_EQ(game.Read("disk/Course1.dat"), oldRecords);
    EXPECT_EQ(game.Read("disk/tevoran.log"), oldLog);
    std::vector<std::string> expected = {"Course1.dat", "tevoran.log"};
    if (c.lockable) expected.insert(expected.begin() + 1, "Course1.lck");
    EXPECT_EQ(Names(game.Path() + "/disk"), expected);
    EXPECT_TRUE(Replace("elsewhere.asc", "written"));  // another disk

    SetDiskFault({});
    EXPECT_TRUE(Replace("disk/Course1.dat", "Pines"));
    EXPECT_TRUE(AppendToFile("disk/tevoran.log", "more\r\n"));
    EXPECT_EQ(game.Read("disk/tevoran.log"), oldLog + "more\r\n");
  }
}

// Why a file failed, for the message its writer's user reads: the first error of the kernel's
// (or of the test's faulty disk), 0 once a file is written.
TEST(DiskFault, WriterTellsWhyTheFileFailed) {
  const struct {
    const char* name;
    DiskFault fault;
    const char* path;
    int error;
  } cases[] = {
      {"full", {ENOSPC, "", 0}, "hole.001", ENOSPC},
      {"full after some bytes", {ENOSPC, "", 3}, "hole.001", ENOSPC},
      {"read-only", {EROFS, "", 0}, "hole.001", EROFS},
      {"a directory holds the name", {}, "taken", EISDIR},
      {"no such directory", {}, "missing/hole.001", ENOENT},
#ifndef _WIN32  // symbolic links are Linux's
      {"links in a ring", {}, "ring", ELOOP},
#endif
      {"written", {}, "hole.001", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game("tevoran-textfile", GameDirectory::kMakeCurrent);
    fs::create_directory("taken");
#ifndef _WIN32
    fs::create_symlink("ring", "ring");
#endif
    SetDiskFault(c.fault);
    TextFileWriter writer;
    if (writer.Create(c.path)) {
      writer.WriteLine("Pines:1:1:3");
      EXPECT_EQ(writer.Commit(), c.error == 0);
    }
    EXPECT_EQ(writer.Error(), c.error);
    SetDiskFault({});
    // A new file on a good disk starts with no error.
    EXPECT_TRUE(writer.Create("other.001"));
    EXPECT_EQ(writer.Error(), 0);
  }
}

}  // namespace
